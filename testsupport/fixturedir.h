#ifndef FIXTUREDIR_H
#define FIXTUREDIR_H

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary folder of fixture files, removed with the object. Files are written whole,
// with parent folders created as needed.
class FixtureDir
{
public:
    FixtureDir();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Writes the file and returns its absolute path, or an empty string on failure.
    QString write(const QString &name, const QByteArray &contents) const;

private:
    QTemporaryDir m_dir;
};

#endif // FIXTUREDIR_H

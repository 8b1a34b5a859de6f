/*
 * Declares the recent-files list, whose public slots change or store the names and whose signals
 * tell listeners, such as a menu, to read fileNames() again.
 */
#pragma once

#include <QObject>
#include <QStringList>

class QSettings;

// Names of recently opened files, most recent first.
class RecentFiles : public QObject
{
    Q_OBJECT

public:
    enum class RemoveReason { Other = 0, Duplicate = 1 };
    Q_ENUM(RemoveReason)

    explicit RecentFiles(QObject *parent = nullptr);

    qint64 maxFiles() const { return m_maxFiles; }
    // Only stores the limit; entries are trimmed in a later addFile().
    void setMaxFiles(qint64 maxFiles) { m_maxFiles = maxFiles; }
    QStringList fileNames() const { return m_files; }
    qsizetype count() const { return m_files.size(); }

public slots:
    void addFile(const QString &fileName);
    void addFiles(const QStringList &fileNames);
    void removeFile(const QString &fileName);
    void removeFile(qsizetype index);
    void saveSettings(QSettings &settings, const QString &key) const;
    bool restoreFromSettings(QSettings &settings, const QString &key);
    void clear();

signals:
    void countChanged(int count);
    void changed();

private:
    // NeverEmit is for addFiles() and restoreFromSettings(), which emit after their loops instead
    // of once per name.
    enum class EmitPolicy { EmitWhenChanged = 0, NeverEmit = 1 };

    void addFile(const QString &fileName, EmitPolicy policy);
    void removeFile(qsizetype index, RemoveReason reason);

    qint64 m_maxFiles = 10;
    QStringList m_files;
};

/*
 * Writes fixture files through QSaveFile, which puts the target in place only at commit(), so a
 * failed write leaves no partial file behind.
 */
#include "fixturedir.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

FixtureDir::FixtureDir()
{
    m_dir.setAutoRemove(true);
}

QString FixtureDir::write(const QString &name, const QByteArray &contents) const
{
    const QString path = m_dir.filePath(name);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return {};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size()
        || !file.commit())
        return {};
    return path;
}

/*
 * Keeps a list of file names with the newest in front and stores it in QSettings. The public ways
 * of adding, and the restore, check that a file is readable and then go through the private
 * addFile(), which drops stale and duplicate entries before it prepends. An emit policy lets
 * batches hold back that method's own signals until the whole batch is in.
 */
#include "recentfiles.h"

#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {
bool isReadable(const QString &fileName)
{
    return QFileInfo(fileName).isReadable();
}
} // namespace

RecentFiles::RecentFiles(QObject *parent)
    : QObject(parent)
{
}

void RecentFiles::addFile(const QString &fileName)
{
    if (isReadable(fileName))
        addFile(fileName, EmitPolicy::EmitWhenChanged);
}

void RecentFiles::addFile(const QString &fileName, EmitPolicy policy)
{
    const qsizetype oldCount = m_files.size();

    // The index moves on only when an entry stays, because a removal shifts the next entry into
    // the same place.
    for (qsizetype index = 0; index < m_files.size();) {
        const QString entry = m_files.at(index);
        if (!isReadable(entry))
            removeFile(m_files.indexOf(entry), RemoveReason::Other);
        else if (entry == fileName)
            removeFile(m_files.indexOf(entry), RemoveReason::Duplicate);
        else
            ++index;
    }

    while (!m_files.isEmpty() && m_files.size() > m_maxFiles)
        removeFile(m_files.size() - 1, RemoveReason::Other);

    m_files.prepend(fileName);

    if (policy == EmitPolicy::EmitWhenChanged) {
        emit changed();
        // Adding a name that is already listed removes one entry and prepends one, so the count
        // stays the same and only changed() is emitted.
        if (m_files.size() != oldCount)
            emit countChanged(int(m_files.size()));
    }
}

void RecentFiles::addFiles(const QStringList &fileNames)
{
    if (fileNames.isEmpty())
        return;
    if (fileNames.size() == 1) {
        addFile(fileNames.constFirst());
        return;
    }
    const qsizetype oldCount = m_files.size();
    // Each name is prepended in turn, so the last readable one ends up in front: adding A, then B
    // gives B, A.
    for (const QString &fileName : fileNames) {
        if (isReadable(fileName))
            addFile(fileName, EmitPolicy::NeverEmit);
    }
    emit changed();
    if (m_files.size() != oldCount)
        emit countChanged(int(m_files.size()));
}

void RecentFiles::removeFile(const QString &fileName)
{
    // indexOf() gives -1 for an unknown name, which the range check in the private overload turns
    // into a no-op.
    removeFile(m_files.indexOf(fileName), RemoveReason::Other);
}

void RecentFiles::removeFile(qsizetype index)
{
    removeFile(index, RemoveReason::Other);
}

void RecentFiles::removeFile(qsizetype index, RemoveReason reason)
{
    if (index < 0 || index >= m_files.size())
        return;
    m_files.removeAt(index);
    // A duplicate goes quietly, since addFile() puts the same name back in front.
    if (reason == RemoveReason::Other)
        emit changed();
}

void RecentFiles::clear()
{
    if (m_files.isEmpty())
        return;
    m_files.clear();
    emit countChanged(0);
}

void RecentFiles::saveSettings(QSettings &settings, const QString &key) const
{
    settings.beginGroup(key);
    settings.setValue("maxFiles"_L1, m_maxFiles);
    if (!m_files.isEmpty()) {
        settings.beginWriteArray("fileNames"_L1, int(m_files.size()));
        for (qsizetype index = 0; index < m_files.size(); ++index) {
            settings.setArrayIndex(int(index));
            settings.setValue("file"_L1, m_files.at(index));
        }
        settings.endArray();
    }
    settings.endGroup();
}

bool RecentFiles::restoreFromSettings(QSettings &settings, const QString &key)
{
    settings.beginGroup(key);
    // Read before the names, as addFile() trims by this limit; without a stored value the current
    // limit stays.
    m_maxFiles = settings.value("maxFiles"_L1, m_maxFiles).toLongLong();
    m_files.clear();
    const int size = settings.beginReadArray("fileNames"_L1);
    // Runs from the oldest entry to the newest because addFile() prepends: stored A, B is added as
    // B, then A, and comes out as A, B again.
    for (int index = size - 1; index >= 0; --index) {
        settings.setArrayIndex(index);
        const QString fileName = settings.value("file"_L1).toString();
        if (isReadable(fileName))
            addFile(fileName, EmitPolicy::NeverEmit);
    }
    settings.endArray();
    settings.endGroup();
    if (!m_files.isEmpty())
        emit changed();
    return true;
}

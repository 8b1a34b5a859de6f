#ifndef MEMORYFILEINTERCEPTOR_H
#define MEMORYFILEINTERCEPTOR_H

#include <QHash>
#include <QQmlAbstractUrlInterceptor>
#include <QString>
#include <QUrl>

// Hands the documents' embedded files of the given suffixes to their users as files that live
// in memory only (/proc/self/fd/N of a memory file holding a copy). The media player copies an
// embedded clip into a named temporary file otherwise, which a killed process leaves behind;
// a memory file goes with the process. Other URLs pass unchanged, and so does an embedded file
// that cannot be copied.
class MemoryFileInterceptor : public QQmlAbstractUrlInterceptor
{
public:
    explicit MemoryFileInterceptor(QStringList suffixes);
    ~MemoryFileInterceptor() override;
    MemoryFileInterceptor(const MemoryFileInterceptor &) = delete;
    MemoryFileInterceptor &operator=(const MemoryFileInterceptor &) = delete;

    QUrl intercept(const QUrl &url, DataType type) override;

private:
    QStringList m_suffixes;
    // The memory file of each resource path, kept open for the whole run.
    QHash<QString, int> m_files;
};

#endif // MEMORYFILEINTERCEPTOR_H

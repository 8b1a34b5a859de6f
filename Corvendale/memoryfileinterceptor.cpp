/*
 * Copies a matching qrc file into a memory file on its first request and answers this and later
 * requests with the descriptor's path under /proc/self/fd. The hash from resource path to
 * descriptor owns the descriptors, so those paths hold only while the interceptor lives.
 */
#include "memoryfileinterceptor.h"

#include <QFile>
#include <QFileInfo>

#include <sys/mman.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A memory file with a copy of the resource; -1 when it cannot be made.
int copyToMemory(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QFileInfo(resource).fileName().toLocal8Bit();
    const int fd = ::memfd_create(name.constData(), MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    const QByteArray data = file.readAll();
    qsizetype done = 0;
    // write may take fewer bytes than offered, so each round goes on from what is done. An empty
    // resource skips the loop.
    while (done < data.size()) {
        const ssize_t written = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (written <= 0) {
            ::close(fd);
            return -1;
        }
        done += written;
    }
    return fd;
}

} // namespace

MemoryFileInterceptor::MemoryFileInterceptor(QStringList suffixes)
    : m_suffixes(std::move(suffixes))
{
}

MemoryFileInterceptor::~MemoryFileInterceptor()
{
    for (int fd : std::as_const(m_files))
        ::close(fd);
}

QUrl MemoryFileInterceptor::intercept(const QUrl &url, DataType type)
{
    if (type != UrlString || url.scheme() != "qrc"_L1
        || !m_suffixes.contains(QFileInfo(url.path()).suffix()))
        return url;
    // The URL qrc:/a/clip.mp4 becomes :/a/clip.mp4, the form that QFile opens.
    const QString resource = u':' + url.path();
    auto found = m_files.constFind(resource);
    if (found == m_files.cend()) {
        const int fd = copyToMemory(resource);
        if (fd < 0)
            return url;
        found = m_files.insert(resource, fd);
    }
    return QUrl::fromLocalFile(u"/proc/self/fd/%1"_s.arg(*found));
}

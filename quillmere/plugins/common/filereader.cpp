#include "filereader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
QString displayName(const QFile *file)
{
    return QDir::toNativeSeparators(file->fileName());
}

} // namespace

// Opens the file without blocking on a pipe and refuses anything but a regular file.
QString FileReader::openRegular(QFile *file)
{
    if (file->isOpen()) {
        struct stat info{};
        if (fstat(file->handle(), &info) == 0 && !S_ISREG(info.st_mode))
            return tr("%1 is not a regular file.").arg(displayName(file));
        return {};
    }
    const int fd = ::open(QFile::encodeName(file->fileName()).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return tr("Cannot read %1: %2").arg(displayName(file), QString::fromLocal8Bit(strerror(errno)));
    struct stat info{};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return tr("%1 is not a regular file.").arg(displayName(file));
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return tr("Cannot read %1: %2").arg(displayName(file), file->errorString());
    }
    return {};
}

qint64 FileReader::limit()
{
    bool ok = false;
    const qint64 configured = qEnvironmentVariable("QUILLMERE_MAX_FILE_SIZE").toLongLong(&ok);
    if (ok && configured > 0)
        return configured;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return qint64(1) << 30;
    return qint64(pages) * pageSize / 4;
}

FileReader::Result FileReader::read(QFile *file, qsizetype padding)
{
    Result result;
    result.error = openRegular(file);
    if (!result.error.isEmpty())
        return result;
    if (!file->seek(0)) {
        result.error = tr("Cannot read %1: %2").arg(displayName(file), file->errorString());
        return result;
    }

    const qint64 max = limit();
    const qint64 size = file->size();
    const qint64 wanted = qMin(size, max);
    result.truncated = size > max;
    result.bytes.resize(qsizetype(wanted + padding));
    qint64 done = 0;
    while (done < wanted) {
        const qint64 n = file->read(result.bytes.data() + done, wanted - done);
        if (n < 0) {
            result.error = tr("Cannot read %1: %2").arg(displayName(file), file->errorString());
            result.bytes.clear();
            return result;
        }
        if (n == 0)
            break; // truncated by another program meanwhile
        done += n;
    }
    result.size = qsizetype(done);
    result.bytes.resize(qsizetype(done + padding));
    if (padding > 0)
        std::memset(result.bytes.data() + done, 0, size_t(padding));
    return result;
}

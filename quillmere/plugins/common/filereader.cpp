/*
 * Loads a file into one buffer that is sized up front and cut down to what really arrived. Whether
 * the caller opened the file or it is opened here by descriptor, the source is wrapped in
 * readSome, so that a single loop serves both. Each failure returns a Result with an error text
 * and no bytes.
 */
#include "filereader.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {
QString displayName(const QFile *file)
{
    return QDir::toNativeSeparators(file->fileName());
}
} // namespace

qint64 FileReader::limit()
{
    bool ok = false;
    // An unset, empty or non-numeric variable leaves ok false, and zero or a negative number is
    // ignored too, so the memory-based limit applies.
    const qint64 configured = qEnvironmentVariable("QUILLMERE_MAX_FILE_SIZE").toLongLong(&ok);
    if (ok && configured > 0)
        return configured;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return qint64(1) << 30;
    // The cast comes before the multiplication so that it is done in 64 bits: 2097152 pages of
    // 4096 bytes are 8 GiB, which gives a limit of 2 GiB.
    return qint64(pages) * pageSize / 4;
}

FileReader::Result FileReader::read(QFile *file, qsizetype padding)
{
    Result result;
    auto cannotRead = [&](const QString &reason) {
        result.error = tr("Cannot read %1: %2").arg(displayName(file), reason);
        result.bytes.clear();
        return result;
    };

    // A file the caller opened (data written to a temporary file) is read through it; any
    // other is opened here without blocking on a pipe, and only a regular file is read.
    int fd = -1;
    struct stat info{};
    std::function<qint64(char *, qint64)> readSome;
    if (file->isOpen()) {
        if (fstat(file->handle(), &info) == 0 && !S_ISREG(info.st_mode)) {
            result.error = tr("%1 is not a regular file.").arg(displayName(file));
            return result;
        }
        // The caller may have left the position at the end after writing.
        if (!file->seek(0))
            return cannotRead(file->errorString());
        readSome = [file](char *to, qint64 n) { return file->read(to, n); };
        info.st_size = file->size();
    } else {
        fd = ::open(QFile::encodeName(file->fileName()).constData(),
                    O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return cannotRead(QString::fromLocal8Bit(strerror(errno)));
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            result.error = tr("%1 is not a regular file.").arg(displayName(file));
            return result;
        }
        // Non-blocking mode is needed only for the open itself; the reads below expect to wait for
        // their data.
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0)
            fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        readSome = [fd](char *to, qint64 n) -> qint64 {
            ssize_t got = 0;
            // A signal can interrupt a read before any data arrives, which is no error, so the
            // read is repeated.
            do
                got = ::read(fd, to, size_t(n));
            while (got < 0 && errno == EINTR);
            return got;
        };
    }

    const qint64 max = limit();
    const qint64 size = info.st_size;
    const qint64 wanted = qMin(size, max);
    result.truncated = size > max;
    result.bytes.resize(qsizetype(wanted + padding));
    qint64 done = 0;
    while (done < wanted) {
        const qint64 n = readSome(result.bytes.data() + done, qMin<qint64>(wanted - done, 1 << 30));
        if (n < 0) {
            // The reason is fetched before close(), which may overwrite errno.
            const QString reason = fd >= 0 ? QString::fromLocal8Bit(strerror(errno))
                                           : file->errorString();
            if (fd >= 0)
                ::close(fd);
            return cannotRead(reason);
        }
        if (n == 0)
            break; // truncated by another program meanwhile
        done += n;
    }
    if (fd >= 0)
        ::close(fd);
    result.size = qsizetype(done);
    // With 10 bytes wanted, 7 read and a padding of 64, the buffer shrinks to 71 bytes, and bytes
    // 7 to 70 are then zeroed, since resize() does not initialise what it adds.
    result.bytes.resize(qsizetype(done + padding));
    if (padding > 0)
        std::memset(result.bytes.data() + done, 0, size_t(padding));
    return result;
}

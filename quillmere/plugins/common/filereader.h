#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class QFile;

// Reads a document whole into memory. Only regular files are read (a named pipe or a device
// would block or never end), and reading stops at a size the machine can hold. The file is
// read, not mapped: a mapped file that another program truncates would crash the viewer.
class FileReader
{
    Q_DECLARE_TR_FUNCTIONS(FileReader)

public:
    struct Result
    {
        QByteArray bytes;       // the content, then the padding
        qsizetype size = 0;     // bytes of content
        QString error;          // empty when the file was read
        bool truncated = false; // only the first limit() bytes were read
    };

    // Reads the file (opening it first when it is not open) and appends `padding` zero bytes.
    static Result read(QFile *file, qsizetype padding = 0);

    // The largest number of bytes read from one file: a quarter of the physical memory, or
    // QUILLMERE_MAX_FILE_SIZE bytes when that is set (for machines with little memory).
    static qint64 limit();
};

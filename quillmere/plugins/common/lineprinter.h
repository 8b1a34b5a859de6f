#pragma once

#include <QFont>
#include <QString>

class QPrinter;

// Lines of a document, read one after the other from a position that can be kept and
// returned to, so that pages are printed without building the whole text.
class LineSource
{
public:
    struct Position
    {
        qint64 first = 0;
        qint64 second = 0;
    };

    virtual ~LineSource() = default;
    virtual Position position() const = 0;
    virtual void seek(const Position &position) = 0;
    virtual bool atEnd() const = 0;
    // The next line, without its line break; tabs already expanded.
    virtual QString nextLine() = 0;
};

// Prints the lines of a source page by page in a fixed-width font; lines longer than the page
// is wide go on in the next rows. Honours the printer's page range, order and copies.
class LinePrinter
{
public:
    static bool print(QPrinter *printer, LineSource &source, const QFont &font);
    // The number of pages print() makes.
    static int pageCount(QPrinter *printer, LineSource &source, const QFont &font);
};

#pragma once

#include <QList>

class QPrinter;

// The pages to print, in print order, as the print dialog set them up: the page range, the
// order, and copies when the printer does not make them itself. Pages count from 0.
class PageSequence
{
public:
    static QList<int> pages(const QPrinter &printer, int pageCount);
};

/*
 * Builds the list in three steps: the range is clipped to the document, then reversed if asked,
 * then repeated for copies. Reversing first keeps each collated copy in the chosen order.
 */
#include "pagesequence.h"

#include <QPrinter>

#include <algorithm>

QList<int> PageSequence::pages(const QPrinter &printer, int pageCount)
{
    int first = 0;
    int last = pageCount - 1;
    // With 4 pages, a range from 3 to 5 becomes the indexes 2 and 3.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = qMin(last, printer.toPage() > 0 ? printer.toPage() - 1 : last);
    }
    QList<int> range;
    for (int page = first; page <= last; ++page)
        range.append(page);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(range.begin(), range.end());

    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    if (copies == 1)
        return range;
    QList<int> sequence;
    // Two copies of pages 0 and 1 give 0, 1, 0, 1 collated and 0, 0, 1, 1 otherwise.
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            sequence.append(range);
    } else {
        for (int page : std::as_const(range))
            for (int copy = 0; copy < copies; ++copy)
                sequence.append(page);
    }
    return sequence;
}

/*
 * Prints in two passes over the same source. The first wraps each line into rows and records where
 * each page begins, without drawing; the second seeks to those places in the order PageSequence
 * gives. Both passes must wrap alike, or pages would repeat or lose rows.
 */
#include "lineprinter.h"
#include "pagesequence.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <vector>

namespace {
struct PageStart
{
    LineSource::Position line; // the source line the page begins in
    qsizetype column = 0;      // where in that line
};
} // namespace

bool LinePrinter::print(QPrinter *printer, LineSource &source, const QFont &font)
{
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    painter.setFont(font);
    const QFontMetricsF metrics(font, printer);
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    const qreal lineHeight = metrics.lineSpacing();
    // At least one row and one column, so that the modulo below never divides by zero and the
    // column loops advance.
    const int rows = qMax(1, int(page.height() / lineHeight));
    const qsizetype columns = qMax<qsizetype>(1, qsizetype(page.width()
                                                           / metrics.horizontalAdvance(QLatin1Char('M'))));

    // First pass: where each page begins.
    std::vector<PageStart> starts;
    source.seek({});
    int row = 0;
    while (!source.atEnd()) {
        const LineSource::Position at = source.position();
        const qsizetype length = source.nextLine().size();
        // The test for column 0 gives an empty line its row. With 80 columns, a line of 200
        // characters takes three rows, at 0, 80 and 160.
        for (qsizetype column = 0; column == 0 || column < length; column += columns) {
            if (row == 0)
                starts.push_back({at, column});
            row = (row + 1) % rows;
        }
    }
    // An empty source still prints as one blank page.
    if (starts.empty())
        starts.push_back({});

    const QList<int> sequence = PageSequence::pages(*printer, int(starts.size()));
    bool first = true;
    for (int pageIndex : sequence) {
        if (!first && !printer->newPage())
            return false;
        first = false;
        const PageStart &start = starts[size_t(pageIndex)];
        source.seek(start.line);
        qsizetype column = start.column;
        for (int r = 0; r < rows && !source.atEnd();) {
            const LineSource::Position at = source.position();
            const QString line = source.nextLine();
            for (; r < rows && (column == 0 || column < line.size()); column += columns, ++r) {
                painter.drawText(QPointF(0, r * lineHeight + metrics.ascent()),
                                 line.mid(column, columns));
            }
            if (column != 0 && column < line.size()) {
                source.seek(at); // the line goes on on the next page
                break;
            }
            // Only the first line of a page can begin in its middle.
            column = 0;
        }
    }
    // A page range that selects nothing counts as failure, but the painter is ended first either
    // way.
    return painter.end() && !sequence.isEmpty();
}

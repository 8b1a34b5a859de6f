/*
 * Prints a line source in two passes: layOut() walks all lines and notes where each page begins,
 * then print() seeks to those places in the order PageSequence gives. pageCount() uses the same
 * layout, so both break pages alike. Each pass moves the source's position.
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

struct Layout
{
    QFontMetricsF metrics;
    qreal lineHeight = 0;
    int rows = 1;
    qsizetype columns = 1;
    std::vector<PageStart> starts{}; // at least one page
};

// Where each page begins.
Layout layOut(QPrinter *printer, LineSource &source, const QFont &font)
{
    // Measured against the printer, so the metrics are in the same device units as the page
    // rectangle.
    Layout layout{QFontMetricsF(font, printer)};
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    layout.lineHeight = layout.metrics.lineSpacing();
    layout.rows = qMax(1, int(page.height() / layout.lineHeight));
    // At least 1, as a step of 0 would keep the column loop below from ending.
    layout.columns = qMax<qsizetype>(
            1, qsizetype(page.width() / layout.metrics.horizontalAdvance(QLatin1Char('M'))));
    source.seek({});
    int row = 0;
    while (!source.atEnd()) {
        const LineSource::Position at = source.position();
        const qsizetype length = source.nextLine().size();
        // With 80 columns, a line of 200 characters takes rows at 0, 80 and 160; an empty line
        // still takes one.
        for (qsizetype column = 0; column == 0 || column < length; column += layout.columns) {
            if (row == 0)
                layout.starts.push_back({at, column});
            // Wraps to 0 on a full page, but the next page is recorded only once another row needs
            // it, so no blank page trails.
            row = (row + 1) % layout.rows;
        }
    }
    if (layout.starts.empty())
        layout.starts.push_back({});
    return layout;
}
} // namespace

int LinePrinter::pageCount(QPrinter *printer, LineSource &source, const QFont &font)
{
    return int(layOut(printer, source, font).starts.size());
}

bool LinePrinter::print(QPrinter *printer, LineSource &source, const QFont &font)
{
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    painter.setFont(font);
    const Layout layout = layOut(printer, source, font);
    const QFontMetricsF &metrics = layout.metrics;
    const qreal lineHeight = layout.lineHeight;
    const int rows = layout.rows;
    const qsizetype columns = layout.columns;
    const std::vector<PageStart> &starts = layout.starts;

    const QList<int> sequence = PageSequence::pages(*printer, int(starts.size()));
    bool first = true;
    for (int pageIndex : sequence) {
        // begin() has already opened the first page, so newPage() is called only between pages.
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
            // Only the first line of a page can start partway in; the following ones start at
            // their beginning.
            column = 0;
        }
    }
    return painter.end() && !sequence.isEmpty();
}

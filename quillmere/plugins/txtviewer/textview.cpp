/*
 * Shows a TextBuffer as a grid of equal cells, one row per line, and turns keys, mouse and timer
 * ticks into a cursor and a selection. A position is a line and a byte offset; cellAt() and
 * offsetAt() convert between offsets and cells, both starting from nearestCheckpoint() so that a
 * very long line is not walked from its start each time. The scroll bars count lines and cells
 * instead of pixels and hold the scroll position that painting and hit testing read. moveCursor()
 * scrolls and repaints, while putSelection() hands the selected text to the clipboard as a
 * separate step.
 */
#include "textview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace {
constexpr qsizetype tabWidth = 8;
// A multiple of tabWidth, so a tab cannot jump over a checkpoint: from cell 4095 it ends at 4096
// exactly.
constexpr qsizetype checkpointEvery = 4096; // cells
constexpr qsizetype longLine = 4096;        // bytes; shorter lines are walked from their start
// Limits how many long lines keep checkpoints; nearestCheckpoint() drops them all once the map has
// grown past this.
constexpr qsizetype maxCheckpointLines = 256;
constexpr qsizetype eagerClipboardBytes = 1 << 20; // larger selections are decoded on request
constexpr int dragScrollMs = 50;

// A large selection for the clipboard. It shares the file's bytes and is decoded only when a
// program asks for it, so selecting or copying much of a large file does not stop the view.
// Another program's paste asks for UTF-8 bytes: a UTF-8 file's own are handed over as they
// are, with no copy of the text as a QString.
class SelectionMimeData : public QMimeData
{
public:
    explicit SelectionMimeData(TextBuffer::Range range)
        : m_range(std::move(range))
    {
    }

    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString &format) const override { return formats().contains(format); }

protected:
    // Runs each time a program asks for the data, and nothing is kept between calls. A request for
    // a byte array gets UTF-8; any other type gets the decoded string.
    QVariant retrieveData(const QString &format, QMetaType type) const override
    {
        if (!hasFormat(format))
            return {};
        if (type.id() == QMetaType::QByteArray)
            return m_range.utf8();
        return m_range.text();
    }

private:
    TextBuffer::Range m_range;
};

// A tab runs to the next multiple of eight: from cell 5 to 8, from cell 8 to 16. Any other
// character takes one cell, whatever its width in the font.
qsizetype cellAfter(char32_t c, qsizetype cell)
{
    return c == U'\t' ? (cell / tabWidth + 1) * tabWidth : cell + 1;
}

// Scroll bars work in int while lines and cells are counted in qsizetype. Negative values, such as
// the range of a text shorter than the view, become 0.
int clampToInt(qsizetype value)
{
    return int(qBound<qsizetype>(0, value, qsizetype(INT_MAX)));
}
} // namespace

TextView::TextView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    // Sets the cell and line sizes that visibleLines() and visibleCells() divide by, so it has to
    // run before either is used.
    updateMetrics();
}

void TextView::setBuffer(TextBuffer buffer)
{
    m_buffer = std::move(buffer);
    // Checkpoints, anchor and cursor hold byte offsets into the old buffer and would point at the
    // wrong places in the new one.
    m_checkpoints.clear();
    m_anchor = m_cursor = Position{0, m_buffer.lineBegin(0)};
    // A negative goal cell means that no column is remembered for vertical moves.
    m_goalCell = -1;
    m_dragScroll.stop();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void TextView::setPlaceholderText(const QString &text)
{
    m_placeholder = text;
    viewport()->update();
}

void TextView::updateMetrics()
{
    const QFontMetricsF metrics(font());
    // The width of one letter stands for every cell, so text lines up with the cursor and the
    // selection only in a fixed-pitch font. The lower limit of 1 keeps later divisions from
    // dividing by zero.
    m_cellWidth = qMax<qreal>(1, metrics.horizontalAdvance(QLatin1Char('M')));
    m_lineHeight = qMax(1, int(std::ceil(metrics.lineSpacing())));
    m_ascent = int(std::ceil(metrics.ascent()));
    updateScrollBars();
    viewport()->update();
}

int TextView::visibleLines() const
{
    // Counts whole lines only: a height of 100 with lines of 16 gives 6. paintEvent() draws one
    // row more for the part that is left.
    return qMax(1, viewport()->height() / m_lineHeight);
}

int TextView::visibleCells() const
{
    return qMax(1, int(viewport()->width() / m_cellWidth));
}

void TextView::updateScrollBars()
{
    QScrollBar *vertical = verticalScrollBar();
    vertical->setRange(0, clampToInt(m_buffer.lineCount() - visibleLines()));
    vertical->setPageStep(visibleLines());
    vertical->setSingleStep(1);
    QScrollBar *horizontal = horizontalScrollBar();
    // The extra cell leaves room for the cursor behind the last character of the widest line: 80
    // cells in a view of 50 give a maximum of 31.
    horizontal->setRange(0, clampToInt(m_buffer.widestLine() + 1 - visibleCells()));
    horizontal->setPageStep(visibleCells());
    horizontal->setSingleStep(qMax(1, visibleCells() / 20));
}

qsizetype TextView::topLine() const
{
    return verticalScrollBar()->value();
}

void TextView::setTopLine(qsizetype line)
{
    verticalScrollBar()->setValue(clampToInt(line));
}

void TextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TextView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateMetrics();
}

// Finds a known point of the line that lies beyond neither target, from which the caller walks the
// rest. A caller that has only one target passes LLONG_MAX for the other. The result is a copy, so
// clearing the map later does not affect it.
TextView::Checkpoint TextView::nearestCheckpoint(qsizetype line, qsizetype cell,
                                                 qsizetype offset) const
{
    const qsizetype begin = m_buffer.lineBegin(line);
    const qsizetype end = m_buffer.lineEnd(line);
    if (end - begin < longLine)
        return {0, begin};
    // Has to come before the reference into the map is taken below, which clearing would leave
    // dangling. Lines already in the map do not trigger it.
    if (m_checkpoints.size() > maxCheckpointLines && !m_checkpoints.contains(line))
        m_checkpoints.clear();
    std::vector<Checkpoint> &points = m_checkpoints[line];
    if (points.empty())
        points.push_back({0, begin});
    // Extend the checkpoints until they pass the target.
    while (points.back().offset < end && points.back().cell <= cell
           && points.back().offset <= offset) {
        Checkpoint at = points.back();
        // Each round adds a point 4096 cells on, or at the line's end if that comes first. For
        // cell 5000 in a line of 10000 plain letters the points become 0, 4096 and 8192; the
        // search then picks 4096, and the caller walks 904 characters.
        const qsizetype stop = at.cell + checkpointEvery;
        while (at.offset < end && at.cell < stop) {
            at.cell = cellAfter(m_buffer.codePoint(at.offset), at.cell);
            at.offset = m_buffer.next(at.offset);
        }
        points.push_back(at);
    }
    // The binary search needs points that ascend in both cell and offset, which holds because they
    // are only appended while walking forward.
    auto it = std::upper_bound(points.begin(), points.end(), Checkpoint{cell, offset},
                               [](const Checkpoint &target, const Checkpoint &point) {
                                   return point.cell > target.cell || point.offset > target.offset;
                               });
    // With a target before the line's start even the first point lies beyond it, and there is none
    // before that to return.
    return it == points.begin() ? points.front() : *(it - 1);
}

qsizetype TextView::cellAt(qsizetype line, qsizetype offset) const
{
    // An offset inside the line break counts as the end of the line, so the walk does not run into
    // the break.
    const qsizetype end = qMin(offset, m_buffer.lineEnd(line));
    Checkpoint at = nearestCheckpoint(line, LLONG_MAX, end);
    while (at.offset < end) {
        at.cell = cellAfter(m_buffer.codePoint(at.offset), at.cell);
        at.offset = m_buffer.next(at.offset);
    }
    return at.cell;
}

// Gives the start of the character that covers the cell or, with `nearest`, the closer of its two
// edges. A cell behind the text gives the line's end.
qsizetype TextView::offsetAt(qsizetype line, qsizetype cell, bool nearest) const
{
    const qsizetype end = m_buffer.lineEnd(line);
    Checkpoint at = nearestCheckpoint(line, cell, LLONG_MAX);
    while (at.offset < end) {
        const qsizetype after = cellAfter(m_buffer.codePoint(at.offset), at.cell);
        // For a tab over cells 0 to 7, cell 3 gives 6 >= 8, which fails, and stays before the tab;
        // cell 5 gives 10 >= 8 and goes behind it.
        if (after > cell) {
            // The character covers the cell: take the boundary nearer to it.
            if (nearest && 2 * (cell - at.cell) >= after - at.cell)
                at.offset = m_buffer.next(at.offset);
            break;
        }
        at.cell = after;
        at.offset = m_buffer.next(at.offset);
    }
    return at.offset;
}

// fromCell has to be the cell at which the character at fromOffset starts, because the width of a
// tab depends on it.
QString TextView::displayText(qsizetype line, qsizetype fromOffset, qsizetype fromCell,
                              qsizetype cells) const
{
    const qsizetype end = m_buffer.lineEnd(line);
    const qsizetype stop = fromCell + cells;
    QString text;
    text.reserve(qMin<qsizetype>(cells + tabWidth, 4096));
    qsizetype cell = fromCell;
    for (qsizetype pos = fromOffset; pos < end && cell < stop; pos = m_buffer.next(pos)) {
        const char32_t c = m_buffer.codePoint(pos);
        // Tabs are written out as spaces and control characters as visible signs, so that the
        // string advances by the same cells as cellAfter() counts.
        const qsizetype after = cellAfter(c, cell);
        if (c == U'\t')
            text.append(QString(after - cell, QLatin1Char(' ')));
        else if (c < 0x20)
            text.append(QChar(char16_t(0x2400 + c))); // the control picture
        else if (c == 0x7F)
            text.append(QChar(char16_t(0x2421)));
        else if (QChar::requiresSurrogates(c))
            text.append(QChar(QChar::highSurrogate(c))).append(QChar(QChar::lowSurrogate(c)));
        else
            text.append(QChar(char16_t(c)));
        cell = after;
    }
    return text;
}

void TextView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const QPalette &pal = palette();
    if (m_buffer.isEmpty() && !m_placeholder.isEmpty()) {
        QColor color = pal.color(QPalette::Text);
        color.setAlphaF(0.6);
        painter.setPen(color);
        painter.drawText(viewport()->rect().adjusted(8, 8, -8, -8),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_placeholder);
        return;
    }

    const qsizetype first = topLine();
    const qsizetype leftCell = horizontalScrollBar()->value();
    // Two cells more than fit, for the ones that are cut off at the edges.
    const qsizetype cells = visibleCells() + 2;
    const Position selBegin = std::min(m_anchor, m_cursor);
    const Position selEnd = std::max(m_anchor, m_cursor);
    const int width = viewport()->width();
    painter.setPen(pal.color(QPalette::Text));

    for (int row = 0; row <= visibleLines(); ++row) {
        const qsizetype line = first + row;
        if (line >= m_buffer.lineCount())
            break;
        const int y = row * m_lineHeight;
        // The first character drawn may begin left of the view. With leftCell 5 inside a tab over
        // cells 0 to 7, the row starts at cell 0.
        const Checkpoint start = [&] {
            const qsizetype offset = offsetAt(line, leftCell);
            return Checkpoint{offset == m_buffer.lineBegin(line) ? 0 : cellAt(line, offset), offset};
        }();
        // The cells hidden on the left are added to the count, or the row would end too early on
        // the right.
        const QString text = displayText(line, start.offset, start.cell,
                                         cells + leftCell - start.cell);
        // Negative when the first character begins left of the view; in the tab example the text
        // is drawn five cells to the left of the edge.
        const qreal x = (start.cell - leftCell) * m_cellWidth;
        painter.drawText(QPointF(x, y + m_ascent), text);

        // Selected text is drawn a second time over the highlight, as the same string at the same
        // place and clipped to the band, so glyphs do not shift where the selection begins or
        // ends.
        if (hasSelection() && line >= selBegin.line && line <= selEnd.line) {
            // Lines after the first are marked from cell 0, and lines before the last up to the
            // right edge, which also shows their line breaks as selected.
            const qsizetype from = line == selBegin.line ? cellAt(line, selBegin.offset) : 0;
            const qreal left = qMax<qreal>(0, (from - leftCell) * m_cellWidth);
            const qreal right = line == selEnd.line
                    ? (cellAt(line, selEnd.offset) - leftCell) * m_cellWidth
                    : width;
            // Fails when the selected part lies wholly left of the view, or when the selection
            // ends at the very start of this line.
            if (right > left) {
                const QRectF band(left, y, qMin<qreal>(right, width) - left, m_lineHeight);
                painter.fillRect(band, pal.brush(QPalette::Highlight));
                painter.save();
                painter.setClipRect(band);
                painter.setPen(pal.color(QPalette::HighlightedText));
                painter.drawText(QPointF(x, y + m_ascent), text);
                painter.restore();
            }
        }
    }

    if (hasFocus() && m_cursor.line >= first && m_cursor.line <= first + visibleLines()) {
        const qreal x = (cellAt(m_cursor.line, m_cursor.offset) - leftCell) * m_cellWidth;
        const int y = int(m_cursor.line - first) * m_lineHeight;
        painter.fillRect(QRectF(x, y, 1, m_lineHeight), pal.color(QPalette::Text));
    }
}

// Decodes the whole selection at once, however large; putSelection() has its own way for large
// ones.
QString TextView::selectedText() const
{
    const Position from = std::min(m_anchor, m_cursor);
    const Position to = std::max(m_anchor, m_cursor);
    return m_buffer.text(from.offset, to.offset);
}

void TextView::selectAll()
{
    m_anchor = Position{0, m_buffer.lineBegin(0)};
    const qsizetype last = m_buffer.lineCount() - 1;
    // Sets the cursor directly instead of through moveCursor(), so the view does not jump to the
    // end of the text.
    m_cursor = Position{last, m_buffer.lineEnd(last)};
    putSelection(QClipboard::Selection);
    viewport()->update();
}

void TextView::selectLine(qsizetype line)
{
    // The line with its line break, as a triple click selects it; the view stays where it is.
    m_anchor = Position{line, m_buffer.lineBegin(line)};
    // The last line has no line after it, so its selection stops at its own end.
    m_cursor = line + 1 < m_buffer.lineCount() ? Position{line + 1, m_buffer.lineBegin(line + 1)}
                                               : Position{line, m_buffer.lineEnd(line)};
    m_goalCell = -1;
    putSelection(QClipboard::Selection);
    viewport()->update();
}

void TextView::copy() const
{
    putSelection(QClipboard::Clipboard);
}

// With nothing selected it returns early and leaves the clipboard's present contents alone. The
// separate mouse selection exists only on some platforms, hence the supportsSelection() test.
void TextView::putSelection(QClipboard::Mode mode) const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!hasSelection() || (mode == QClipboard::Selection && !clipboard->supportsSelection()))
        return;
    TextBuffer::Range range = m_buffer.range(std::min(m_anchor, m_cursor).offset,
                                             std::max(m_anchor, m_cursor).offset);
    if (range.end - range.begin > eagerClipboardBytes) {
        // The clipboard takes ownership of the object, so it is not deleted here. The range inside
        // shares the bytes and stays usable after setBuffer() replaces the buffer.
        clipboard->setMimeData(new SelectionMimeData(std::move(range)), mode);
        return;
    }
    auto *data = new QMimeData;
    data->setText(range.text());
    clipboard->setMimeData(data, mode);
}

void TextView::zoomBy(qreal points)
{
    QFont zoomed = font();
    const qreal size = zoomed.pointSizeF() + points;
    // A font sized in pixels reports a point size of -1 and cannot be zoomed this way; sizes below
    // one point are refused.
    if (zoomed.pointSizeF() <= 0 || size < 1)
        return;
    zoomed.setPointSizeF(size);
    // The font change comes back through changeEvent(), which measures the cells again and updates
    // the scroll bars.
    setFont(zoomed);
}

TextView::Position TextView::hitTest(const QPoint &point) const
{
    // Integer division rounds toward zero, which would put points just above the view into row 0.
    // With lines of 16, y = -1 gives row -1 and y = -17 gives row -2, so dragging above the view
    // reaches earlier lines.
    const qsizetype row = point.y() < 0 ? -1 - (-point.y() - 1) / m_lineHeight : point.y() / m_lineHeight;
    // Points above the first line or below the last are taken to that line.
    const qsizetype line = qBound<qsizetype>(0, topLine() + row, m_buffer.lineCount() - 1);
    const qsizetype cell = qMax<qsizetype>(0, horizontalScrollBar()->value()
                                                      + qsizetype(std::floor(point.x() / m_cellWidth)));
    const qreal fraction = point.x() / m_cellWidth - std::floor(point.x() / m_cellWidth);
    // Asks for the character that covers the cell, not the nearer edge, because the choice below
    // also needs the fraction of a cell, which offsetAt() does not know.
    qsizetype offset = offsetAt(line, cell, false);
    // A click on the right half of a character puts the cursor after it.
    if (offset < m_buffer.lineEnd(line)) {
        const qsizetype startCell = cellAt(line, offset);
        const qsizetype after = cellAfter(m_buffer.codePoint(offset), startCell);
        // For a tab over cells 0 to 7 the middle is 4.0: a click at 3.9 stays before the tab, one
        // at 4.0 goes behind it.
        if ((cell - startCell) + fraction >= (after - startCell) / 2.0)
            offset = m_buffer.next(offset);
    }
    return Position{line, offset};
}

// Without `select` the anchor follows the cursor, which drops the selection. The goal cell and the
// clipboard are left to the caller.
void TextView::moveCursor(const Position &position, bool select)
{
    m_cursor = position;
    if (!select)
        m_anchor = position;
    ensureCursorVisible();
    viewport()->update();
}

void TextView::ensureCursorVisible()
{
    QScrollBar *vertical = verticalScrollBar();
    const qsizetype lines = visibleLines();
    if (m_cursor.line < vertical->value())
        vertical->setValue(clampToInt(m_cursor.line));
    else if (m_cursor.line >= vertical->value() + lines)
        vertical->setValue(clampToInt(m_cursor.line - lines + 1));
    QScrollBar *horizontal = horizontalScrollBar();
    // Sideways the view jumps instead of creeping: the cursor lands a quarter of the width from
    // the left or three quarters across. With 80 cells shown from 0 and the cursor at cell 100,
    // the new value is 100 - 60 = 40.
    const qsizetype cell = cellAt(m_cursor.line, m_cursor.offset);
    const qsizetype cells = visibleCells();
    if (cell < horizontal->value())
        horizontal->setValue(clampToInt(cell - cells / 4));
    else if (cell >= horizontal->value() + cells)
        horizontal->setValue(clampToInt(cell - cells * 3 / 4));
}

void TextView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    const bool select = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    Position to = m_cursor;
    const qsizetype lastLine = m_buffer.lineCount() - 1;
    // The column is taken at the first vertical move and kept for those that follow. Going down
    // from cell 40 through a line of 10 cells, the cursor comes back to cell 40 in the next long
    // line.
    auto goalCell = [this] {
        if (m_goalCell < 0)
            m_goalCell = cellAt(m_cursor.line, m_cursor.offset);
        return m_goalCell;
    };
    auto toLine = [&](qsizetype line) {
        line = qBound<qsizetype>(0, line, lastLine);
        return Position{line, offsetAt(line, goalCell(), true)};
    };
    bool vertical = false;
    switch (event->key()) {
    // At a line's start the cursor goes to the end of the line before, so a break counts as one
    // step even when it is two characters.
    case Qt::Key_Left:
        if (to.offset > m_buffer.lineBegin(to.line))
            to.offset = m_buffer.previous(to.offset);
        else if (to.line > 0)
            to = Position{to.line - 1, m_buffer.lineEnd(to.line - 1)};
        break;
    case Qt::Key_Right:
        if (to.offset < m_buffer.lineEnd(to.line))
            to.offset = m_buffer.next(to.offset);
        else if (to.line < lastLine)
            to = Position{to.line + 1, m_buffer.lineBegin(to.line + 1)};
        break;
    case Qt::Key_Up:
        to = toLine(to.line - 1);
        vertical = true;
        break;
    case Qt::Key_Down:
        to = toLine(to.line + 1);
        vertical = true;
        break;
    case Qt::Key_PageUp:
        to = toLine(to.line - visibleLines());
        // The view moves by a page together with the cursor, which so keeps its row where there is
        // room; otherwise moveCursor() would scroll only as far as needed to show it.
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        vertical = true;
        break;
    case Qt::Key_PageDown:
        to = toLine(to.line + visibleLines());
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        vertical = true;
        break;
    case Qt::Key_Home:
        to = control ? Position{0, m_buffer.lineBegin(0)}
                     : Position{to.line, m_buffer.lineBegin(to.line)};
        break;
    case Qt::Key_End:
        to = control ? Position{lastLine, m_buffer.lineEnd(lastLine)}
                     : Position{to.line, m_buffer.lineEnd(to.line)};
        break;
    // Returns before the goal cell is cleared, so pressing a modifier key alone between two
    // vertical moves does not lose the column.
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (!vertical)
        m_goalCell = -1;
    moveCursor(to, select);
    // Plain cursor moves leave the mouse selection's last contents in place.
    if (select)
        putSelection(QClipboard::Selection);
}

void TextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_goalCell = -1;
    const QPoint point = event->position().toPoint();
    // Qt reports the third click as an ordinary press, so it is recognized by its time and
    // distance from the double click that mouseDoubleClickEvent() noted.
    const bool tripleClick = m_doubleClick.isValid()
            && m_doubleClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()
            && (point - m_doubleClickPoint).manhattanLength()
                    <= QGuiApplication::styleHints()->startDragDistance();
    // Cleared once tested, so that a fourth click counts as a single one.
    m_doubleClick.invalidate();
    if (tripleClick)
        selectLine(hitTest(point).line);
    else
        moveCursor(hitTest(point), event->modifiers() & Qt::ShiftModifier);
}

void TextView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_goalCell = -1;
    // Kept for timerEvent(), since a resting pointer sends no further moves. The timer below is
    // not started again while it runs, or constant movement would keep putting off its next tick.
    m_dragPoint = event->position().toPoint();
    moveCursor(hitTest(m_dragPoint), true);
    // Outside the view the selection goes on growing while the pointer rests there.
    if (viewport()->rect().contains(m_dragPoint))
        m_dragScroll.stop();
    else if (!m_dragScroll.isActive())
        m_dragScroll.start(dragScrollMs, this);
}

void TextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_dragScroll.stop();
    // Handed over once at the end of the drag, not on every move.
    putSelection(QClipboard::Selection);
}

void TextView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_dragScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // The same point reaches a further line on every tick, because moveCursor() has scrolled the
    // view since the last one. One row below the view it advances by one line per tick; further
    // out it goes faster.
    moveCursor(hitTest(m_dragPoint), true);
}

void TextView::wheelEvent(QWheelEvent *event)
{
    // Ctrl and the wheel zoom, as in the toolkit's read-only text views.
    if (event->modifiers() & Qt::ControlModifier) {
        // A wheel notch is usually 120 units, so it changes the font by one point; finer devices
        // change it by fractions.
        zoomBy(event->angleDelta().y() / 120.0);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void TextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A third click soon after selects the line.
    m_doubleClick.start();
    m_doubleClickPoint = event->position().toPoint();
    // Select the word under the pointer.
    const Position at = hitTest(m_doubleClickPoint);
    // Letters, digits and the underscore make up a word.
    auto isWord = [this](qsizetype pos) {
        const char32_t c = m_buffer.codePoint(pos);
        return c == U'_' || QChar::isLetterOrNumber(c);
    };
    const qsizetype begin = m_buffer.lineBegin(at.line);
    const qsizetype end = m_buffer.lineEnd(at.line);
    qsizetype from = at.offset;
    qsizetype to = at.offset;
    // hitTest() puts the position behind a character that is clicked on its right half. On the
    // last letter of a word that is already outside the word, so this steps back onto it.
    if (to < end && !isWord(to) && from > begin && isWord(m_buffer.previous(from)))
        to = from = m_buffer.previous(from);
    // A double click between words selects nothing and leaves the cursor where it was.
    if (to >= end || !isWord(to))
        return;
    while (from > begin && isWord(m_buffer.previous(from)))
        from = m_buffer.previous(from);
    while (to < end && isWord(to))
        to = m_buffer.next(to);
    // The anchor has to be set by hand, since moveCursor() with `select` moves only the cursor.
    m_anchor = Position{at.line, from};
    moveCursor(Position{at.line, to}, true);
    putSelection(QClipboard::Selection);
}

void TextView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The cursor is drawn only with focus, so gaining or losing it needs a repaint.
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Without focus the drag should not go on scrolling by timer.
    m_dragScroll.stop();
    viewport()->update();
}

void TextView::scrollContentsBy(int, int)
{
    // The arguments can be ignored, because painting reads the position from the scroll bars and
    // draws the whole viewport anew.
    viewport()->update();
}

void TextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(tr("&Copy"), this, &TextView::copy);
    // The shortcuts are set on actions that live only as long as this menu; at other times
    // keyPressEvent() handles the same keys.
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(hasSelection());
    QAction *selectAllAction = menu.addAction(tr("Select All"), this, &TextView::selectAll);
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    menu.exec(event->globalPos());
}

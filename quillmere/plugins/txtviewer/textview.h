#pragma once

#include "textbuffer.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHash>

#include <vector>

// A read-only view of a TextBuffer that lays out and paints only the lines in view and, of a
// long line, only the part in view. Characters sit in the cells of a fixed-width font; a tab
// reaches to the next multiple of eight cells. The vertical scroll bar counts lines, the
// horizontal one cells.
class TextView : public QAbstractScrollArea
{
    Q_OBJECT
    Q_PROPERTY(QString message READ placeholderText)

public:
    struct Position
    {
        qsizetype line = 0;
        qsizetype offset = 0; // byte offset in the buffer
        friend bool operator==(const Position &, const Position &) = default;
        friend auto operator<=>(const Position &a, const Position &b) = default;
    };

    explicit TextView(QWidget *parent = nullptr);

    void setBuffer(TextBuffer buffer);
    const TextBuffer &buffer() const { return m_buffer; }
    // Shown in place of the text while the buffer is empty, e.g. why a file did not open.
    void setPlaceholderText(const QString &text);
    QString placeholderText() const { return m_placeholder; }

    QString selectedText() const;
    bool hasSelection() const { return m_anchor != m_cursor; }
    Position cursorPosition() const { return m_cursor; }
    void selectAll();
    void copy() const;
    // Makes the text larger or smaller by that many points, as Ctrl and the wheel do.
    void zoomBy(qreal points);

    qsizetype topLine() const;
    void setTopLine(qsizetype line);
    // The cell column at a byte offset of a line, and the offset of the character at a cell.
    qsizetype cellAt(qsizetype line, qsizetype offset) const;
    qsizetype offsetAt(qsizetype line, qsizetype cell, bool nearest = false) const;
    qreal cellWidth() const { return m_cellWidth; }
    int lineHeight() const { return m_lineHeight; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct Checkpoint
    {
        qsizetype cell = 0;
        qsizetype offset = 0;
    };

    void updateMetrics();
    void updateScrollBars();
    int visibleLines() const;
    int visibleCells() const;
    Position hitTest(const QPoint &point) const;
    void moveCursor(const Position &position, bool select);
    // The selection to the clipboard; Selection is the X11 primary selection, which a
    // selection made with the mouse or the keyboard takes, as in the toolkit's text views.
    void putSelection(QClipboard::Mode mode) const;
    void selectLine(qsizetype line);
    void ensureCursorVisible();
    // Steps from a known (cell, offset) of a line to the one for a target cell or offset.
    Checkpoint nearestCheckpoint(qsizetype line, qsizetype cell, qsizetype offset) const;
    QString displayText(qsizetype line, qsizetype fromOffset, qsizetype fromCell,
                        qsizetype cells) const;

    TextBuffer m_buffer;
    QString m_placeholder;
    Position m_anchor;
    Position m_cursor;
    qsizetype m_goalCell = -1; // kept while moving up and down
    QBasicTimer m_dragScroll;  // while a drag with the mouse is outside the view
    QPoint m_dragPoint;
    QElapsedTimer m_doubleClick; // since the last double click, which a third click extends
    QPoint m_doubleClickPoint;
    qreal m_cellWidth = 8;
    int m_lineHeight = 16;
    int m_ascent = 12;
    // Every checkpointEvery cells of the long lines looked at, so that a far part of a long
    // line is found without walking it from its start.
    mutable QHash<qsizetype, std::vector<Checkpoint>> m_checkpoints;
};

/*
 * Tests a text buffer on its own and then a view that shows such a buffer. The buffer cases feed
 * raw bytes in and compare the encoding found, the lines and the steps from character to
 * character. The view cases show a small window, send it key, mouse, wheel and menu events, and
 * read the result back through the selected text, the clipboard and the X11 primary selection.
 * Positions in the buffer are byte offsets, while the view counts cells and rows, so many rows use
 * characters of several bytes to keep the two apart. The clipboard outlives a single case, so
 * cases that expect it untouched first put a known text there.
 */
#include "textbuffer.h"
#include "textview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

using Keys = QList<std::pair<Qt::Key, Qt::KeyboardModifiers>>;

// The text viewer's buffer and view: encodings, the line index, and selection and copy
// driven by real key and mouse events.
class TestTextView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void buffer_data();
    void buffer();
    void keyboardSelection_data();
    void keyboardSelection();
    void mouseSelection_data();
    void mouseSelection();
    void contextMenu_data();
    void contextMenu();
    void clicks_data();
    void clicks();
    void dragBeyondTheView();
    void largeSelectionDecodedOnRequest_data();
    void largeSelectionDecodedOnRequest();
    void ctrlWheelZooms();

private:
    void showView(TextView &view, const QByteArray &content);
    // A selection made in the view is also the X11 primary selection.
    static QString primarySelection(const QString &otherwise);
};

void TestTextView::init()
{
    // Every warning fails the test; those a test expects it ignores itself.
    QTest::failOnWarning();
}

// Where the platform has no primary selection, the caller's own text comes back. Callers pass the
// value they expect, so that their comparison then passes without testing anything.
QString TestTextView::primarySelection(const QString &otherwise)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard->supportsSelection() ? clipboard->text(QClipboard::Selection) : otherwise;
}

void TestTextView::buffer_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QStringList>("lines");

    const int utf8 = int(TextBuffer::Encoding::Utf8);
    const int latin1 = int(TextBuffer::Encoding::Latin1);
    const int le = int(TextBuffer::Encoding::Utf16LE);
    const int be = int(TextBuffer::Encoding::Utf16BE);
    // Even an empty buffer has one line, an empty one. In the same way a final line break below
    // opens one more empty line.
    QTest::newRow("empty") << QByteArray() << utf8 << QStringList{QString()};
    QTest::newRow("no final break") << QByteArray("a\nb") << utf8 << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("final break") << QByteArray("a\n") << utf8 << QStringList{u"a"_s, QString()};
    QTest::newRow("crlf") << QByteArray("one\r\ntwo\r\n") << utf8
                          << QStringList{u"one"_s, u"two"_s, QString()};
    QTest::newRow("utf-8") << QByteArray("gr\xC3\xBC\xC3\x9F\n\xE2\x82\xAC") << utf8
                           << QStringList{u"grüß"_s, u"€"_s};
    // The mark selects the encoding and is not part of the first line.
    QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBFx\ny") << utf8
                                << QStringList{u"x"_s, u"y"_s};
    QTest::newRow("latin-1 fallback") << QByteArray("caf\xE9\nna\xEFve") << latin1
                                      << QStringList{u"café"_s, u"naïve"_s};
    // The last byte starts a sequence that never ends. There is no valid sequence to speak for
    // UTF-8, so the text is read as Latin-1.
    QTest::newRow("cut utf-8 is latin-1") << QByteArray("ab\xC3") << latin1
                                          << QStringList{u"abÃ"_s};
    // UTF-8 with a few stray bytes stays UTF-8, each stray byte a replacement character.
    QTest::newRow("utf-8 with stray bytes")
            << QByteArray("Gr\xC3\xBC\xC3\x9F""e \xFC und \xE2\x82\xAC\n\x80ok") << utf8
            << QStringList{u"Grüße \uFFFD und €"_s, u"\uFFFDok"_s};
    // The first two bytes begin a three-byte sequence that "(" breaks off, and each becomes its
    // own replacement character. Four bytes in valid sequences outweigh these two, so the text
    // stays UTF-8.
    QTest::newRow("utf-8 with a cut sequence") << QByteArray("\xE2\x82(\xC3\xA4\xC3\xB6)")
                                               << utf8 << QStringList{u"\uFFFD\uFFFD(äö)"_s};
    // Neither form is valid UTF-8, so its bytes are replaced one by one: three for the surrogate
    // and two for the overlong form make five. The nine bytes of the Japanese text still outweigh
    // them.
    QTest::newRow("utf-8 with an encoded surrogate and an overlong form")
            << QByteArray("\xED\xA0\x80\xC0\xAF \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E")
            << utf8 << QStringList{u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD 日本語"_s};
    // With a mark the text stays UTF-8, although no valid sequence of several bytes follows it.
    QTest::newRow("utf-8 mark with stray bytes") << QByteArray("\xEF\xBB\xBF\x80x\xC3")
                                                 << utf8 << QStringList{u"\uFFFDx\uFFFD"_s};
    // The two bytes of the first character stand against two stray ones. A tie goes to Latin-1,
    // which also splits that first character into two.
    QTest::newRow("as many stray as valid bytes is latin-1")
            << QByteArray("\xC2\xA9 caf\xE9 na\xEFve") << latin1
            << QStringList{u"Â© café naïve"_s};
    // The length is given because the data holds zero bytes; without it, QByteArray would stop at
    // the first one.
    QTest::newRow("utf-16 le") << QByteArray("\xFF\xFEh\0i\0\n\0\xAC\x20", 10) << le
                               << QStringList{u"hi"_s, u"€"_s};
    QTest::newRow("utf-16 be") << QByteArray("\xFE\xFF\0h\0i\0\r\0\n\0!", 12) << be
                               << QStringList{u"hi"_s, u"!"_s};
    // 0x0A as the high half of U+0A0D is no line break.
    QTest::newRow("utf-16 le, 0x0A inside a character")
            << QByteArray("\xFF\xFE\x0D\x0A\x0A\0z\0", 8) << le
            << QStringList{u"\u0A0D"_s, u"z"_s};
    // Two 16-bit units form one character, and buffer() expects to step over them at once.
    QTest::newRow("utf-16 surrogates") << QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6) << le
                                       << QStringList{u"😀"_s};
    // Seven bytes: the mark, two whole units and one byte left over, which produces no character.
    QTest::newRow("utf-16 odd byte dropped") << QByteArray("\xFF\xFEo\0k\0!", 7) << le
                                             << QStringList{u"ok"_s};
}

void TestTextView::buffer()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QStringList, lines);

    // Both the line index and the stepping are checked on this one buffer. lineEnd() lies before
    // the line break, so the break, be it one character or two, does not show up in the text of a
    // line.
    const TextBuffer buffer(bytes);
    QCOMPARE(int(buffer.encoding()), encoding);
    QStringList shown;
    for (qsizetype line = 0; line < buffer.lineCount(); ++line)
        shown.append(buffer.text(buffer.lineBegin(line), buffer.lineEnd(line)));
    QCOMPARE(shown, lines);
    // Stepping forward and back over each line meets the same characters.
    for (qsizetype line = 0; line < buffer.lineCount(); ++line) {
        QList<qsizetype> forward;
        for (qsizetype pos = buffer.lineBegin(line); pos < buffer.lineEnd(line);
             pos = buffer.next(pos))
            forward.append(pos);
        QList<qsizetype> backward;
        // Walks from the end of the line towards its start. The position is recorded after the
        // step back, so both lists hold the offsets where characters begin and can be compared
        // directly.
        for (qsizetype pos = buffer.lineEnd(line); pos > buffer.lineBegin(line);) {
            pos = buffer.previous(pos);
            backward.prepend(pos);
        }
        QCOMPARE(backward, forward);
        // toUcs4() counts whole characters. The emoji row has a QString of length 2 but one
        // character, and so one step; a stray byte counts as one through its replacement
        // character.
        QCOMPARE(forward.size(), lines.at(line).toUcs4().size());
    }
}

// Prepares a view for events. The fixed size leaves long content larger than the view, which the
// scrolling cases rely on, and the wait for exposure makes sure that the window is on screen
// before input is sent.
void TestTextView::showView(TextView &view, const QByteArray &content)
{
    view.resize(400, 200);
    view.setBuffer(TextBuffer(content));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
}

void TestTextView::keyboardSelection_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("selected");

    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    QTest::newRow("shift+right") << QByteArray("hello world")
                                 << Keys{{Qt::Key_Right, shift}, {Qt::Key_Right, shift},
                                         {Qt::Key_Right, shift}}
                                 << u"hel"_s;
    // The selection is made backwards, from the end to the start, yet selectedText() returns it in
    // reading order.
    QTest::newRow("end, then shift+home") << QByteArray("hello world\nnext")
                                          << Keys{{Qt::Key_End, none}, {Qt::Key_Home, shift}}
                                          << u"hello world"_s;
    QTest::newRow("shift+down takes the line break") << QByteArray("ab\ncd\n")
                                                     << Keys{{Qt::Key_Down, shift}}
                                                     << u"ab\n"_s;
    // The cursor starts on the second line. The first step left crosses the break to the end of
    // "ab", the second takes the "b".
    QTest::newRow("shift+left over the line break")
            << QByteArray("ab\ncd") << Keys{{Qt::Key_Down, none}, {Qt::Key_Left, shift},
                                              {Qt::Key_Left, shift}}
            << u"b\n"_s;
    // Two key presses cover four bytes; moving by bytes would select just the first character.
    QTest::newRow("characters, not bytes") << QByteArray("\xC3\xA4\xC3\xB6\xC3\xBCx")
                                           << Keys{{Qt::Key_Right, shift}, {Qt::Key_Right, shift}}
                                           << u"äö"_s;
    // Three steps cross one, one and two bytes. The stray byte is selected as the replacement
    // character that stands for it.
    QTest::newRow("a stray byte is one character") << QByteArray("a\xFF\xC3\xA4\xC3\xB6")
                                                   << Keys{{Qt::Key_Right, shift}, {Qt::Key_Right, shift},
                                                           {Qt::Key_Right, shift}}
                                                   << u"a\uFFFDä"_s;
    // The two characters of the break are crossed in one step, so two key presses select three
    // characters.
    QTest::newRow("windows line break") << QByteArray("a\r\nb")
                                        << Keys{{Qt::Key_Right, shift}, {Qt::Key_Right, shift}}
                                        << u"a\r\n"_s;
    // The selection begins after the mark, and End stops before the line break.
    QTest::newRow("utf-16") << QByteArray("\xFF\xFEh\0i\0\n\0", 8) << Keys{{Qt::Key_End, shift}}
                            << u"hi"_s;
    // Past the tab the cursor is in cell 8; down keeps that column.
    QTest::newRow("tab and column") << QByteArray("\tx\nabcdefghij")
                                    << Keys{{Qt::Key_Right, none}, {Qt::Key_Down, none},
                                            {Qt::Key_Right, shift}}
                                    << u"i"_s;
    QTest::newRow("ctrl+end from the start") << QByteArray("one\ntwo")
                                             << Keys{{Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier}}
                                             << u"one\ntwo"_s;
    QTest::newRow("moving without shift drops the selection")
            << QByteArray("abc") << Keys{{Qt::Key_Right, shift}, {Qt::Key_Right, none}}
            << QString();
}

void TestTextView::keyboardSelection()
{
    QFETCH(QByteArray, content);
    QFETCH(Keys, keys);
    QFETCH(QString, selected);

    TextView view;
    showView(view, content);
    // A known text on the clipboard shows whether Copy left it alone: with nothing selected,
    // "before" must still be there afterwards.
    QGuiApplication::clipboard()->setText(u"before"_s);
    for (const auto &[key, modifiers] : std::as_const(keys))
        QTest::keyClick(&view, key, modifiers);
    QCOMPARE(view.selectedText(), selected);
    // A selection that is gone stays the primary selection until another one takes its place.
    if (!selected.isEmpty())
        QCOMPARE(primarySelection(selected), selected);
    QTest::keySequence(&view, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), selected.isEmpty() ? u"before"_s : selected);

    QTest::keySequence(&view, QKeySequence::SelectAll);
    QTest::keySequence(&view, QKeySequence::Copy);
    // The expected text is decoded from the content by a separate buffer, from byte 0 to the last,
    // so the view is compared with the buffer and not with a second table.
    QCOMPARE(QGuiApplication::clipboard()->text(), TextBuffer(content).text(0, content.size()));
}

void TestTextView::mouseSelection_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("scrollRight"); // to the end of the longest line first
    QTest::addColumn<QPoint>("from");      // cell and row in the view
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("selected");

    QTest::newRow("within a line") << QByteArray("abcdefg") << false << QPoint(2, 0)
                                   << QPoint(5, 0) << u"cde"_s;
    QTest::newRow("backwards") << QByteArray("abcdefg") << false << QPoint(5, 0) << QPoint(2, 0)
                               << u"cde"_s;
    QTest::newRow("across lines") << QByteArray("abc\ndef") << false << QPoint(1, 0)
                                  << QPoint(2, 1) << u"bc\nde"_s;
    // Cell 30 lies far behind the two characters of the line. The selection ends at the line end
    // and does not take the break.
    QTest::newRow("past the line end") << QByteArray("ab\ncd") << false << QPoint(0, 0)
                                       << QPoint(30, 0) << u"ab"_s;
    QTest::newRow("end of a long line")
            << QByteArray(20000, 'x') + "END" << true << QPoint(-4, 0) << QPoint(-1, 0)
            << u"END"_s;
    // Ten thousand characters take twenty thousand bytes here, so a view that mistook byte offsets
    // for cells would miss the end of the line by half its length.
    QTest::newRow("end of a long line of two-byte characters")
            << QByteArray("\xC3\xA9").repeated(10000) + "END" << true << QPoint(-4, 0)
            << QPoint(-1, 0) << u"END"_s;
}

void TestTextView::mouseSelection()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, scrollRight);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, selected);

    TextView view;
    showView(view, content);
    QScrollBar *horizontal = view.horizontalScrollBar();
    qsizetype endCell = 0;
    if (scrollRight) {
        // The cell just behind the last character, 20003 in the first long row. It is also the
        // origin for negative cells in point().
        endCell = view.cellAt(0, view.buffer().lineEnd(0));
        horizontal->setValue(horizontal->maximum());
        // The range reaches just past the end of the line, not into empty space.
        QVERIFY(horizontal->maximum() < endCell);
        QVERIFY(horizontal->maximum() + horizontal->pageStep() > endCell);
    }
    // Negative cells count back from the end of the line; a point sits in a cell's left part.
    auto point = [&](QPoint cellRow) {
        // The 1 is added so that -1 means the line end itself. With endCell at 20003, -4 gives
        // cell 20000, the "E", and -1 gives 20003, so the drag covers "END".
        const qsizetype cell = cellRow.x() < 0 ? endCell + cellRow.x() + 1 : cellRow.x();
        // The scroll bar counts in cells, so its value comes off before the conversion to pixels.
        // One pixel to the right keeps the point inside the cell, and half a line height puts it
        // in the middle of the row.
        return QPoint(int((cell - horizontal->value()) * view.cellWidth() + 1),
                      cellRow.y() * view.lineHeight() + view.lineHeight() / 2);
    };
    QWidget *viewport = view.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, point(from));
    QTest::mouseMove(viewport, point(to));
    // A move event with the left button held, built by hand, so that the view receives a real drag
    // whatever mouseMove() delivered.
    QMouseEvent move(QEvent::MouseMove, point(to), viewport->mapToGlobal(point(to)),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, point(to));
    QCOMPARE(view.selectedText(), selected);
    QCOMPARE(primarySelection(selected), selected);
    QTest::keySequence(&view, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), selected);
}

void TestTextView::contextMenu_data()
{
    QTest::addColumn<QStringList>("entries"); // chosen one after the other
    QTest::addColumn<QString>("copied");

    // The entries are matched by their full text, so "&Copy" includes the mark of its keyboard
    // shortcut.
    QTest::newRow("select all, then copy") << QStringList{u"Select All"_s, u"&Copy"_s}
                                           << u"first\nsecond"_s;
    // Without a selection Copy is offered but cannot be chosen.
    QTest::newRow("copy without a selection") << QStringList{u"&Copy"_s} << u"before"_s;
}

void TestTextView::contextMenu()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, copied);

    TextView view;
    showView(view, "first\nsecond");
    QGuiApplication::clipboard()->setText(u"before"_s);
    for (const QString &entry : std::as_const(entries)) {
        bool offered = false;
        QTimer picker;
        // The menu may run an event loop of its own, in which case the event sent below does not
        // return before the menu closes. The choice is therefore made by a timer, which keeps
        // firing until a popup is open.
        connect(&picker, &QTimer::timeout, &view, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before anything is triggered, so the choice is made once even if the action
            // runs events itself. The stopped timer is also the sign that the test waits for.
            picker.stop();
            for (QAction *action : menu->actions()) {
                if (action->text() == entry) {
                    offered = true;
                    // A disabled entry counts as offered but is not triggered, so the clipboard
                    // keeps "before" in the row without a selection.
                    if (action->isEnabled())
                        action->trigger();
                }
            }
            // Closing the menu ends its event loop, if it has one, and lets the test go on to the
            // next entry.
            menu->close();
        });
        picker.start(10);
        // What the window system sends on a right click.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 5),
                                view.viewport()->mapToGlobal(QPoint(20, 5)));
        QCoreApplication::sendEvent(view.viewport(), &click);
        // Covers a menu that opens without blocking: the timer then fires while this line
        // processes events.
        QTRY_VERIFY(!picker.isActive());
        QVERIFY(offered);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

void TestTextView::clicks_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("cell"); // on the second line
    QTest::addColumn<QString>("selected");

    // On the second line the word fills cells 2 to 12, underscore included, and the comma is in
    // cell 13. A double click there, just behind the word, still selects it.
    QTest::newRow("double click, a word") << 2 << 6 << u"second_word"_s;
    QTest::newRow("double click just after a word") << 2 << 13 << u"second_word"_s;
    // Cell 1 is one of the leading blanks. Nothing is selected, so the primary selection must keep
    // the text that was there before.
    QTest::newRow("double click on a blank") << 2 << 1 << QString();
    QTest::newRow("triple click, the line and its break") << 3 << 6 << u"  second_word, x\n"_s;
}

void TestTextView::clicks()
{
    QFETCH(int, clicks);
    QFETCH(int, cell);
    QFETCH(QString, selected);

    TextView view;
    showView(view, "first\n  second_word, x\nthird");
    QGuiApplication::clipboard()->setText(u"before"_s, QClipboard::Selection);
    // One and a half line heights down is the middle of the second row; the extra pixel keeps the
    // point within the chosen cell.
    const QPoint point(int(cell * view.cellWidth() + 1), view.lineHeight() * 3 / 2);
    QWidget *viewport = view.viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    // The order is that of a real mouse: a click, then the double click. The third click on the
    // same point has to extend the word to the whole line.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    if (clicks == 3)
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    QCOMPARE(view.selectedText(), selected);
    QCOMPARE(primarySelection(u"before"_s), selected.isEmpty() ? u"before"_s : selected);
}

void TestTextView::dragBeyondTheView()
{
    QByteArray content;
    for (int line = 0; line < 1000; ++line)
        content += "line " + QByteArray::number(line) + '\n';
    TextView view;
    showView(view, content);
    QWidget *viewport = view.viewport();
    const QPoint start(1, view.lineHeight() / 2);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // Three rows below the lower edge, outside the viewport but with the button still held.
    const QPoint below(1, viewport->height() + 3 * view.lineHeight());
    QMouseEvent move(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &move);
    // The pointer rests below the view: the view scrolls and the selection grows on.
    const qsizetype firstStep = view.cursorPosition().line;
    // No further mouse event is sent, so the cursor can move on only if the view scrolls by
    // itself. The wait processes the events which that needs.
    QTRY_VERIFY(view.cursorPosition().line > firstStep + 10);
    QVERIFY(view.topLine() > 10);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, below);
    const qsizetype released = view.cursorPosition().line;
    // After the release the scrolling must stop: a timer left running would move the cursor within
    // these 200 milliseconds.
    QTest::qWait(200);
    QCOMPARE(view.cursorPosition().line, released);
    QVERIFY(view.selectedText().startsWith(u"line 0\nline 1\n"_s));
    QCOMPARE(primarySelection(view.selectedText()), view.selectedText());
}

void TestTextView::largeSelectionDecodedOnRequest_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("shared"); // handed over as the file's own bytes, not a copy

    // Two-byte characters, so that a decoded text differs from the bytes.
    const QByteArray e = QByteArray("\xC3\xA9").repeated(3 << 20);
    // Valid UTF-8 without a mark is already what the clipboard hands out, so these six megabytes
    // need not be copied.
    QTest::newRow("utf-8") << e + "\nend" << true;
    // The mark moves the sequences across the pieces that are converted one at a time.
    QTest::newRow("utf-8 with a mark") << "\xEF\xBB\xBF" + e + "\nend" << false;
    // A stray byte turns into a replacement character, which takes three bytes in UTF-8, so the
    // file's own bytes cannot be handed out.
    QTest::newRow("utf-8 with stray bytes") << "\xEF\xBB\xBF" + e + "\xFF\nend\x80" << false;
    // One byte in Latin-1 becomes two in UTF-8, so the result is about twice the size of the
    // content.
    QTest::newRow("latin-1") << QByteArray("\xE9").repeated(3 << 20) + "\nend" << false;
    // Surrogate pairs that the pieces cut in two.
    QTest::newRow("utf-16 be") << "\xFE\xFF\0a" + QByteArray("\xD8\x3D\xDE\x00").repeated(1 << 20)
                               << false;
}

void TestTextView::largeSelectionDecodedOnRequest()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, shared);

    TextView view;
    showView(view, content);
    QTest::keySequence(&view, QKeySequence::SelectAll);
    QTest::keySequence(&view, QKeySequence::Copy);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    // A single format is offered, and other programs ask for it by this name.
    QCOMPARE(data->formats(), QStringList{u"text/plain"_s});
    // Decoded in one go, as the measure for the text that the clipboard delivers. A character
    // damaged where two pieces meet would show up as a difference.
    const QString text = TextBuffer(content).text(0, content.size());
    QCOMPARE(data->text(), text);
    // What another program is handed: the text in UTF-8, as the toolkit would convert it.
    QCOMPARE(data->data(u"text/plain"_s), text.toUtf8());
    QCOMPARE(primarySelection(text), text);

    const TextBuffer buffer(content);
    const TextBuffer::Range all = buffer.range(0, buffer.byteSize());
    // Checks for shared memory and not just equal content: only the row with plain UTF-8 may hand
    // out the bytes themselves, the others must have made a converted copy.
    QCOMPARE(all.utf8().isSharedWith(all.bytes), shared);
}

void TestTextView::ctrlWheelZooms()
{
    QByteArray content;
    for (int line = 0; line < 200; ++line)
        content += "line " + QByteArray::number(line) + '\n';
    TextView view;
    // A known start of 10 points, so that the sizes below can be counted in notches.
    view.setFont(QFont(view.font().family(), 10));
    showView(view, content);
    view.setTopLine(50);
    const int lineHeight = view.lineHeight();
    auto wheel = [&](int notches, Qt::KeyboardModifiers modifiers) {
        const QPointF at(20, 20);
        // Qt reports one notch of a usual wheel as 120; positive values turn it away from the
        // user.
        QWheelEvent event(at, view.viewport()->mapToGlobal(at), {}, QPoint(0, 120 * notches),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.viewport(), &event);
    };
    // One point a notch: 10 and 4 make 14.
    wheel(4, Qt::ControlModifier);
    QCOMPARE(view.font().pointSizeF(), 14.0);
    QVERIFY(view.lineHeight() > lineHeight);
    QCOMPARE(view.topLine(), 50); // the same place, larger
    // Twenty notches down would lead to -6 points. The step is refused as a whole, so the size
    // stays at 14 and is not cut to the smallest one.
    wheel(-20, Qt::ControlModifier);
    QCOMPARE(view.font().pointSizeF(), 14.0); // never below one point
    // Nine notches from 14 lead to 5, which also shows that the refused step left nothing behind
    // to be made up.
    wheel(-9, Qt::ControlModifier);
    QCOMPARE(view.font().pointSizeF(), 5.0);
    // Without Ctrl the wheel scrolls.
    wheel(-1, {});
    // A notch towards the user moves down the text, and the font size must not follow.
    QVERIFY(view.topLine() > 50);
    QCOMPARE(view.font().pointSizeF(), 5.0);
}

QTEST_MAIN(TestTextView)
#include "tst_textview.moc"

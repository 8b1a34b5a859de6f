/*
 * Drives a live main window through openFile(), its actions, its recent-files menu and hand-made
 * drag-and-drop events, then checks child widgets, status bar, stored settings, clipboard and
 * grabbed pictures. Sample files and the translator are set up once; before each test the settings
 * are emptied and the language goes back to English, and after each test the window is destroyed.
 * Tests that need stored settings write them before makeWindow(), and tests that check what is
 * saved on exit destroy the window first. Functions ending in _data() supply the rows that the
 * test of the same name fetches by column name.
 */
#include "boxcloser.h"
#include "mainwindow.h"
#include "testfiles.h"

#include <fixturedir.h>
#include <translator.h>

#include <QBuffer>
#include <QDir>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

using Formats = QList<std::pair<QString, QByteArray>>; // in the data's order

namespace {
// Encodes a real PNG in memory, so that the drop row with an "image/png" format carries bytes that
// decode as a picture.
QByteArray pngBytes()
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix from which QImage could derive it.
    picture.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// Qt Test finds the private slots by name and runs them in the order of declaration.
// initTestCase(), init() and cleanup() are its hooks, not tests; init() and cleanup() run around
// every data row, so rows share only the fixture files and the translator.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startState();
    void openFile_data();
    void openFile();
    void settingsWrittenOnClose();
    void viewerStateSavedAndRestored();
    void scrollPositionOutOfRangeIsDropped_data();
    void scrollPositionOutOfRangeIsDropped();
    void recentMenuShowsNamesAsTheyAre_data();
    void recentMenuShowsNamesAsTheyAre();
    void jsonCopyTakesTheWholeValue();
    void drop_data();
    void drop();
    void languageSwitchAndBack();
    void recentActionPlural_data();
    void recentActionPlural();
    void screenshots();

private:
    void makeWindow();
    // Lets data rows mix fixture files with system paths: "short.txt" becomes a path in the
    // fixture directory, while "/dev/zero" is passed on as it is.
    QString path(const QString &name) const
    {
        return name.startsWith(u'/') ? name : m_dir.filePath(name);
    }
    // Searches all descendants of the window by object name and type. It gives null when nothing
    // matches, and most callers dereference the result at once, so a renamed widget or action must
    // be renamed in the tests too.
    template<typename T>
    T *find(const char *name) const { return m_window->findChild<T *>(QLatin1StringView(name)); }
    QString statusText() const { return m_window->statusBar()->currentMessage(); }
    // The widget that the scroll area holds at this moment. Opening a file can put another one in
    // its place, so a pointer taken earlier must be fetched again after an open.
    QWidget *viewerWidget() const { return find<QScrollArea>("scrollArea")->widget(); }
    void switchLanguage(const char *action);

    FixtureDir m_dir;
    Translator m_translator;
    // Declared last, so it is destroyed first: the window goes before the translator it was built
    // with and the directory whose files it shows.
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindow::initTestCase()
{
    QTest::failOnWarning();
    QVERIFY(m_dir.isValid());
    // A default-constructed QSettings derives its store from these two names, so they are set
    // before the first one is made.
    QCoreApplication::setOrganizationName(u"Tervolde"_s);
    QCoreApplication::setApplicationName(u"Quillmere"_s);
    // The settings must go to this test's own store.
    QVERIFY(QSettings().fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    // Base name and language are set before install(). A failed check in initTestCase() makes Qt
    // Test skip the tests, so a translation that cannot be installed is reported here and not as
    // many wrong texts.
    m_translator.setBaseName(u"tamsk"_s);
    m_translator.setLanguage(QLocale::English);
    QVERIFY(m_translator.install());

    // The long files are sized for the scroll tests, which store position 400. wide.json has 1000
    // values at the top level; nested.json has as many two levels down, so its tree shows one row
    // until it is expanded. broken.json stops inside an array and corrupt.pdf has only a PDF's
    // first line.
    const QList<std::pair<QString, QByteArray>> files{
        {u"short.txt"_s, "Hello, viewer.\n"},
        {u"long.txt"_s, TestFiles::numberedLines(2000)},
        {u"other.txt"_s, TestFiles::numberedLines(1500)},
        {u"doc.json"_s, R"({"name": "sample", "items": [1, 2, 3], "nested": {"ok": true}})"},
        {u"broken.json"_s, R"({"name": "sample", "items": [1, 2)"},
        {u"doc.pdf"_s, TestFiles::pdf(3, true)},
        {u"corrupt.pdf"_s, "%PDF-1.4\nthis is not really a PDF\n"},
        {u"wide.json"_s, "[" + QByteArray("0,").repeated(999) + "0]"},
        {u"nested.json"_s, R"({"a": {"b": [)" + QByteArray("0,").repeated(999) + "0]}}"},
    };
    for (const auto &[name, content] : files)
        QVERIFY(!m_dir.write(name, content).isEmpty());
    // mkfifo() wants the name in the file system's byte encoding and returns 0 on success.
    QVERIFY(mkfifo(QFile::encodeName(path(u"pipe.txt"_s)).constData(), 0600) == 0);
    // The link's target is its own name, relative to the directory it lies in, so resolving it
    // leads back to itself until the system gives up.
    QVERIFY(QFile::link(u"loop.txt"_s, path(u"loop.txt"_s)));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path(u"picture.png"_s)));
    QVERIFY(QDir(m_dir.path()).mkdir(u"folder"_s));
}

void TestMainWindow::init()
{
    // Every warning fails the test; those a test expects it ignores itself.
    QTest::failOnWarning();
    QSettings().clear();
    // A test can leave German behind: recentActionPlural() ends in it for its German rows, and
    // languageSwitchAndBack() does if a check fails halfway.
    QLocale::setDefault(QLocale(QLocale::English));
    m_translator.setLanguage(QLocale::English);
    m_translator.install();
}

void TestMainWindow::cleanup()
{
    // A window writes settings as it is destroyed, so it has to go before the next init() clears
    // them. A leftover window would put its recent files and viewer states into the next test.
    m_window.reset();
}

void TestMainWindow::makeWindow()
{
    // Without this the new window would be built before the assignment destroyed the old one, and
    // would read the settings before the old one had written them.
    m_window.reset();
    m_window = std::make_unique<MainWindow>(m_translator);
    m_window->show();
    // Focus, layout and grabbed pictures depend on a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestMainWindow::startState()
{
    makeWindow();
    QVERIFY(m_window->hasPlugins());
    QCOMPARE(statusText(), u"Available viewers: JsonViewer, PdfViewer, TxtViewer"_s);
    QVERIFY(!find<QAction>("actionPrint")->isEnabled());
    QCOMPARE(find<QTabWidget>("tabWidget")->currentIndex(), 0);
    // Without a document there is nowhere to go and nothing for the side tabs.
    QVERIFY(!find<QAction>("actionBack")->isEnabled());
    QVERIFY(!find<QAction>("actionForward")->isEnabled());
    QVERIFY(!find<QTabWidget>("tabWidget")->isVisible());
    QCOMPARE(find<QAction>("actionRecent")->text(), u"&Recently opened..."_s);
    QCOMPARE(m_window->windowTitle(), u"Quillmere Demo"_s);
    // The settings are empty here, so no stored geometry can change the default size.
    QCOMPARE(m_window->size(), QSize(983, 602));
}

// "opened" says that a viewer took the file, not that its content was good. broken.json gives
// opened = true with printable = false and explained = true, because the JSON viewer is in place
// and shows the parse error itself. A missing file gives opened = false and the openFailure pane.
void TestMainWindow::openFile_data()
{
    QTest::addColumn<QString>("before"); // opened first, if given
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("widgetName");
    QTest::addColumn<bool>("printable");
    // A "%1" in this text stands for the file's path, which openFile() fills in; a text without it
    // is compared as it is.
    QTest::addColumn<QString>("status");  // start of the status-bar text after the open
    QTest::addColumn<QString>("box");     // the fallback warning, if any
    QTest::addColumn<bool>("explained");  // the pane says what went wrong

    QTest::newRow("text") << QString() << u"short.txt"_s << true << u"txtViewerEdit"_s << true
                          << QString() << QString() << false;
    QTest::newRow("json") << QString() << u"doc.json"_s << true << u"jsonViewerTree"_s << true
                          << QString() << QString() << false;
    QTest::newRow("pdf") << QString() << u"doc.pdf"_s << true << u"pdfViewer"_s << true
                         << QString() << QString() << false;
    QTest::newRow("invalid json") << QString() << u"broken.json"_s << true << u"jsonViewerTree"_s
                                  << false << u"Invalid JSON at offset"_s << QString() << true;
    QTest::newRow("corrupt pdf") << QString() << u"corrupt.pdf"_s << true << u"pdfViewer"_s
                                 << false << u"Cannot open"_s << QString() << true;
    QTest::newRow("image falls back")
            << QString() << u"picture.png"_s << true << u"txtViewerEdit"_s << true << QString()
            << u"Mime type image/png not supported. Falling back to TxtViewer."_s << false;

    // Files that no viewer sees, each with the system's reason, in the pane and the status bar.
    // Nothing but regular files is read: a pipe would block, a device never end.
    const QString failure = u"openFailure"_s;
    // For the row "missing" the expected text becomes "File <path of missing.txt> could not be
    // opened: No such file or directory".
    const QString notOpened = u"File %1 could not be opened: "_s;
    QTest::newRow("missing") << QString() << u"missing.txt"_s << false << failure << false
                             << notOpened + u"No such file or directory"_s << QString() << true;
    QTest::newRow("link loop") << QString() << u"loop.txt"_s << false << failure << false
                               << notOpened + u"Too many levels of symbolic links"_s << QString()
                               << true;
    QTest::newRow("directory") << QString() << u"folder"_s << false << failure << false
                               << notOpened + u"Is a directory"_s << QString() << true;
    QTest::newRow("named pipe") << QString() << u"pipe.txt"_s << false << failure << false
                                << notOpened + u"Is a named pipe"_s << QString() << true;
    QTest::newRow("device") << QString() << u"/dev/zero"_s << false << failure << false
                            << notOpened + u"Is a device"_s << QString() << true;
    // A document on show stays; a viewer's own failure gives way to the new reason.
    QTest::newRow("missing, a document shown")
            << u"short.txt"_s << u"missing.txt"_s << false << u"txtViewerEdit"_s << true
            << notOpened + u"No such file or directory"_s << QString() << false;
    QTest::newRow("device, after invalid json")
            << u"broken.json"_s << u"/dev/zero"_s << false << failure << false
            << notOpened + u"Is a device"_s << QString() << true;
}

void TestMainWindow::openFile()
{
    QFETCH(QString, before);
    QFETCH(QString, name);
    QFETCH(bool, opened);
    QFETCH(QString, widgetName);
    QFETCH(bool, printable);
    QFETCH(QString, status);
    QFETCH(QString, box);
    QFETCH(bool, explained);

    makeWindow();
    if (!before.isEmpty())
        m_window->openFile(path(before));
    // Removes what the first open may have left, so that only the second open can supply the text
    // checked below. In the row "device, after invalid json" the JSON error would otherwise still
    // be there.
    m_window->statusBar()->clearMessage();
    const QString fileName = path(name);
    // In place before the call, because a warning box comes up while openFile() runs. The whole
    // list is compared, so a second box fails the test as surely as a missing one.
    BoxCloser closer;
    QCOMPARE(m_window->openFile(fileName), opened);
    QCOMPARE(closer.texts, box.isEmpty() ? QStringList() : QStringList{box});

    const QString expectedStatus = status.contains("%1"_L1)
            ? status.arg(QDir::toNativeSeparators(fileName)) : status;
    // An empty expectation needs its own check: every text starts with the empty string, so
    // startsWith() would accept any message.
    if (expectedStatus.isEmpty())
        QCOMPARE(statusText(), QString());
    else
        QVERIFY2(statusText().startsWith(expectedStatus), qPrintable(statusText()));
    QCOMPARE(find<QAction>("actionPrint")->isEnabled(), printable);
    QCOMPARE(viewerWidget()->objectName(), widgetName);
    // Nothing to go back or forward to right after an open.
    QVERIFY(!find<QAction>("actionBack")->isEnabled());
    QVERIFY(!find<QAction>("actionForward")->isEnabled());
    // The side tabs belong to a PDF that could be loaded. corrupt.pdf has the same widget name but
    // is not printable, and so expects them hidden.
    QCOMPARE(find<QTabWidget>("tabWidget")->isVisible(), widgetName == "pdfViewer"_L1 && printable);

    // The keys go to the document at once.
    if (printable) {
        // Focus may arrive only through the event loop, hence the retry. It may rest on the
        // viewer's widget or on one inside it, and both count.
        QTRY_VERIFY(m_window->focusWidget());
        QVERIFY(m_window->focusWidget() == viewerWidget()
                || viewerWidget()->isAncestorOf(m_window->focusWidget()));
    }
    if (explained) {
        // The message outlives the status bar's time-out in the pane itself.
        const QString message = viewerWidget()->property("message").toString();
        QVERIFY2(message.startsWith(expectedStatus), qPrintable(message));
        // The openFailure pane is a label, so its visible text can be compared with the property.
        // Other viewer widgets make the cast null, and for them the property check alone applies.
        if (auto *label = qobject_cast<QLabel *>(viewerWidget()))
            QCOMPARE(label->text(), message);
    }
}

// Two files are opened and a third fails. The failed one must not enter the recent list, which
// runs from newest to oldest: doc.json, then short.txt.
void TestMainWindow::settingsWrittenOnClose()
{
    makeWindow();
    QVERIFY(m_window->openFile(path(u"short.txt"_s)));
    QVERIFY(m_window->openFile(path(u"doc.json"_s)));
    QVERIFY(!m_window->openFile(path(u"missing.txt"_s)));
    // Destroying the window is the close under test; the settings are read only after it.
    m_window.reset();

    QSettings settings;
    QCOMPARE(settings.value("WorkingDir").toString(), QDir(m_dir.path()).absolutePath());
    QVERIFY(!settings.value("MainWindow").toByteArray().isEmpty());
    QCOMPARE(settings.value("RecentFiles/maxFiles").toLongLong(), 10);
    // QSettings arrays keep their length under "size" and count entries from 1, so entry 1 here is
    // action 0 in the menu below.
    QCOMPARE(settings.value("RecentFiles/fileNames/size").toInt(), 2);
    QCOMPARE(settings.value("RecentFiles/fileNames/1/file").toString(), path(u"doc.json"_s));
    QCOMPARE(settings.value("RecentFiles/fileNames/2/file").toString(), path(u"short.txt"_s));
    // The viewer current at exit keeps no state; the one before does.
    QVERIFY(settings.contains("Viewers/TxtViewer"));
    QVERIFY(!settings.contains("Viewers/JsonViewer"));

    // The next window reads the list back and shows it in its menu.
    makeWindow();
    QMenu *menu = find<QAction>("actionRecent")->menu();
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions().at(0)->text(), path(u"doc.json"_s));
    // The signal is given as text because the static type QMenu does not declare it; it is looked
    // up at run time in the menu's real class. A change to its signature would therefore show up
    // here and not when compiling.
    QSignalSpy opened(menu, SIGNAL(fileOpened(QString)));
    menu->actions().at(1)->trigger();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(viewerWidget()->objectName(), u"txtViewerEdit"_s);
    // Opening an entry moves it to the front, so the order doc.json, short.txt has turned round.
    QCOMPARE(menu->actions().at(0)->text(), path(u"short.txt"_s));
}

// The stored state is a QDataStream of a version byte, 1, and a 32-bit scroll position. The test
// writes and reads these five bytes itself, so a change of the format in the viewer must be made
// here as well.
void TestMainWindow::viewerStateSavedAndRestored()
{
    // A state stored by an earlier run is applied to the next text document.
    {
        QByteArray state;
        QDataStream out(&state, QIODevice::WriteOnly);
        out << quint8(1) << qint32(400);
        // Settings objects in one process see each other's changes at once, so the window made
        // next finds this value without a sync.
        QSettings().setValue("Viewers/TxtViewer", state);
    }
    makeWindow();
    QVERIFY(m_window->openFile(path(u"long.txt"_s)));
    auto *edit = qobject_cast<QAbstractScrollArea *>(viewerWidget());
    QVERIFY(edit);
    // The position can be applied only once the text is laid out, which happens after openFile()
    // has returned.
    QTRY_COMPARE(edit->verticalScrollBar()->value(), 400);

    // Leaving the viewer stores its state under its name.
    edit->verticalScrollBar()->setValue(123);
    // A JSON file needs the other viewer, and this change is what stores the text viewer's state;
    // the window stays open throughout.
    QVERIFY(m_window->openFile(path(u"doc.json"_s)));
    {
        const QByteArray state = QSettings().value("Viewers/TxtViewer").toByteArray();
        QDataStream in(state);
        quint8 version = 0;
        qint32 scroll = 0;
        in >> version >> scroll;
        QCOMPARE(scroll, 123);
    }
    // ...and gets it back for the next file it opens.
    QVERIFY(m_window->openFile(path(u"other.txt"_s)));
    // The JSON tree has been in the scroll area in between, so the old pointer is not used again.
    edit = qobject_cast<QAbstractScrollArea *>(viewerWidget());
    QVERIFY(edit);
    QTRY_COMPARE(edit->verticalScrollBar()->value(), 123);
    edit->setFocus();
    QTest::keySequence(edit, QKeySequence::SelectAll);
    QTest::keySequence(edit, QKeySequence::Copy);
    const QString shown = QGuiApplication::clipboard()->text();
    QVERIFY(shown.startsWith("Line 1 of the sample text"_L1));
    QVERIFY(shown.contains("Line 1500 of"_L1));
}

void TestMainWindow::scrollPositionOutOfRangeIsDropped_data()
{
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected"); // right after the open, and after the range has grown

    QTest::newRow("text in range") << u"TxtViewer"_s << u"long.txt"_s << 400;
    QTest::newRow("text too short") << u"TxtViewer"_s << u"short.txt"_s << 0;
    QTest::newRow("tree in range") << u"JsonViewer"_s << u"wide.json"_s << 400;
    QTest::newRow("tree too short") << u"JsonViewer"_s << u"nested.json"_s << 0;
}

void TestMainWindow::scrollPositionOutOfRangeIsDropped()
{
    QFETCH(QString, viewer);
    QFETCH(QString, name);
    QFETCH(int, expected);

    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    out << quint8(1) << qint32(400);
    QSettings().setValue(u"Viewers/"_s + viewer, state);
    makeWindow();
    QVERIFY(m_window->openFile(path(name)));
    auto *view = qobject_cast<QAbstractScrollArea *>(viewerWidget());
    QVERIFY(view);
    // For the rows that expect 0 this passes at once, perhaps before the viewer has looked at the
    // stored position. The event rounds below give it time to do so.
    QTRY_COMPARE(view->verticalScrollBar()->value(), expected);
    // Let the timers of the open run (the view's layout, then the check of the
    // position), then let the range grow: a position that did not fit then must
    // not be applied now.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (auto *tree = qobject_cast<QTreeView *>(view))
        tree->expandAll();
    // A lower window shows fewer lines, which raises the scroll bar's maximum.
    m_window->resize(m_window->width(), 300);
    // The range must have grown past 400 for the JSON rows, or the last check would prove nothing
    // about a position applied late. The text rows do not grow that way and pass here at once.
    QTRY_VERIFY(view->verticalScrollBar()->maximum() > 400 || !name.endsWith(u".json"_s));
    QCOMPARE(view->verticalScrollBar()->value(), expected);
}

// In a menu text a single "&" marks the mnemonic and "&&" stands for one ampersand, so the menu
// has to escape file names. The first name already holds a double one, which must come out as two.
void TestMainWindow::recentMenuShowsNamesAsTheyAre_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("ampersands") << u"R&D && plan.json"_s;
    QTest::newRow("leading ampersand") << u"&notes.txt"_s;
    QTest::newRow("plain") << u"plain.txt"_s;
}

void TestMainWindow::recentMenuShowsNamesAsTheyAre()
{
    QFETCH(QString, name);
    // "[1]" is valid JSON and valid plain text, so either suffix opens without a message.
    const QString file = m_dir.write(name, "[1]\n");
    QVERIFY(!file.isEmpty());
    makeWindow();
    QVERIFY(m_window->openFile(file));
    // A second file pushes the one under test to index 1, so that triggering its entry visibly
    // moves it back to index 0.
    QVERIFY(m_window->openFile(path(u"short.txt"_s)));

    QMenu *menu = find<QAction>("actionRecent")->menu();
    QCOMPARE(menu->actions().size(), 2);
    QAction *entry = menu->actions().at(1);
    // What the menu shows, with mnemonic markers taken out.
    QCOMPARE(entry->iconText(), file);
    QSignalSpy opened(menu, SIGNAL(fileOpened(QString)));
    entry->trigger();
    QCOMPARE(opened.size(), 1);
    // The signal has to carry the real path, not the escaped menu text.
    QCOMPARE(opened.at(0).at(0).toString(), file);
    QCOMPARE(menu->actions().at(0)->iconText(), file);
}

// The value has 5003 characters, and its end mark "END" would be lost if the shortened text in the
// tree were what gets copied.
void TestMainWindow::jsonCopyTakesTheWholeValue()
{
    const QString value = u"x"_s.repeated(5000) + u"END"_s;
    const QString file = m_dir.write(u"string.json"_s, "{\"long\": \"" + value.toUtf8() + "\"}");
    QVERIFY(!file.isEmpty());
    makeWindow();
    QVERIFY(m_window->openFile(file));
    auto *tree = qobject_cast<QTreeView *>(viewerWidget());
    QVERIFY(tree);
    const QModelIndex key = tree->model()->index(0, 0);
    QCOMPARE(key.data().toString(), u"long"_s);
    // The tree shows the start only.
    QVERIFY(key.siblingAtColumn(1).data().toString().size() < 300);
    tree->setFocus();
    // The current cell is the key, yet Copy is expected to give the value that belongs to it.
    tree->setCurrentIndex(key);
    QTest::keySequence(tree, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), value);
}

// "addedToRecent" is true only for the rows that end in a local file; dropped text, JSON data and
// pictures have no path to remember. "formats" is a list and not a map, so that the order in which
// the formats are set is fixed.
void TestMainWindow::drop_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<Formats>("formats");
    QTest::addColumn<bool>("image");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("widgetName");
    QTest::addColumn<bool>("addedToRecent");
    QTest::addColumn<QString>("box");

    const QString tree = u"jsonViewerTree"_s;
    const QString text = u"txtViewerEdit"_s;
    const QUrl local = QUrl::fromLocalFile(path(u"doc.json"_s));
    const QUrl remote(u"https://example.com/data.json"_s);

    QTest::newRow("local file") << QList<QUrl>{local} << Formats{} << false << true << tree
                                << true << QString();
    QTest::newRow("missing local, then existing")
            << QList<QUrl>{QUrl::fromLocalFile(path(u"gone.json"_s)), local} << Formats{}
            << false << true << tree << true << QString();
    // The link is not followed: its text is shown in the text viewer, and nothing enters the
    // recent list.
    QTest::newRow("remote link with its text")
            << QList<QUrl>{remote} << Formats{{u"text/plain"_s, remote.toString().toUtf8()}}
            << false << true << text << false << QString();
    // Leading blanks and line breaks do not count; the first other character, "[" or "{", selects
    // the JSON viewer.
    QTest::newRow("text starting with [")
            << QList<QUrl>{} << Formats{{u"text/plain"_s, "  \n[1, 2, 3]\n"}} << false << true
            << tree << false << QString();
    QTest::newRow("text starting with {")
            << QList<QUrl>{} << Formats{{u"text/plain"_s, "{\"a\": 1}"}} << false << true
            << tree << false << QString();
    QTest::newRow("plain text") << QList<QUrl>{} << Formats{{u"text/plain"_s, "just words"}}
                                << false << true << text << false << QString();
    QTest::newRow("json format") << QList<QUrl>{}
                                 << Formats{{u"application/json"_s, "[true]"}} << false << true
                                 << tree << false << QString();
    // The picture wins although the text is set first. "[1]" alone would have opened the JSON
    // tree; here the text viewer and the fallback warning show that the PNG was taken.
    QTest::newRow("image with text")
            << QList<QUrl>{} << Formats{{u"text/plain"_s, "[1]"}, {u"image/png"_s, pngBytes()}}
            << true << true << text
            << false << u"Mime type image/png not supported. Falling back to TxtViewer."_s;
    // This is the widget in place before any document, so a refused drop must leave the window as
    // it was.
    QTest::newRow("nothing usable")
            << QList<QUrl>{} << Formats{{u"application/x-unknown"_s, "data"}} << false
            << false << u"scrollAreaWidgetContents"_s << false << QString();
    QTest::newRow("empty text") << QList<QUrl>{} << Formats{{u"text/plain"_s, ""}} << false
                                << false << u"scrollAreaWidgetContents"_s << false << QString();
}

void TestMainWindow::drop()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(Formats, formats);
    QFETCH(bool, image);
    QFETCH(bool, accepted);
    QFETCH(QString, widgetName);
    QFETCH(bool, addedToRecent);
    QFETCH(QString, box);

    makeWindow();
    QMimeData data;
    if (!urls.isEmpty())
        data.setUrls(urls); // also sets the links as "text/plain"
    if (image) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        data.setImageData(picture);
    }
    // Set after the links, so that a row's own "text/plain" is the one that counts.
    for (const auto &[format, bytes] : std::as_const(formats))
        data.setData(format, bytes);

    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(m_window.get(), &enter);
    // Every row is accepted on entering, even the two refused later: whether the data can be used
    // is decided at the drop.
    QVERIFY(enter.isAccepted());

    BoxCloser closer;
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(m_window.get(), &drop);
    QCOMPARE(drop.isAccepted(), accepted);
    QCOMPARE(viewerWidget()->objectName(), widgetName);
    QCOMPARE(closer.texts, box.isEmpty() ? QStringList() : QStringList{box});

    QSettings settings;
    // The recent list is read from the settings, which the window writes as it is destroyed.
    m_window.reset();
    const bool inRecent = QSettings().value("RecentFiles/fileNames/size").toInt() > 0;
    QCOMPARE(inRecent, addedToRecent);
}

// Returns after the queued events have been handled, so callers can check texts right away; a
// window title is still awaited with a retry.
void TestMainWindow::switchLanguage(const char *action)
{
    find<QAction>(action)->trigger();
    // The toolkit delivers the language change through the event loop.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Widget pointers such as open and tabs are kept across both switches, so this also requires that
// texts change in place and that the widgets are not built anew.
void TestMainWindow::languageSwitchAndBack()
{
    makeWindow();
    QVERIFY(m_window->openFile(path(u"short.txt"_s)));
    // One open file gives this counted form. A language switch puts the general text back, which
    // is why the checks after each switch expect that one instead.
    QCOMPARE(find<QAction>("actionRecent")->text(), u"Recent file"_s);

    switchLanguage("actionDeutsch");
    QTRY_COMPARE(m_window->windowTitle(), u"Quillmere-Demo"_s);
    auto *open = find<QAction>("actionOpen");
    QCOMPARE(open->text(), u"&Öffnen"_s);
    // The key stays the same in both languages; only its written form follows the locale, from
    // "Ctrl+O" to "Strg+O".
    QCOMPARE(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(open->shortcut().toString(QKeySequence::NativeText), u"Strg+O"_s);
    QCOMPARE(find<QAction>("actionForward")->shortcut(), QKeySequence(Qt::Key_Right));
    QCOMPARE(find<QAction>("actionBack")->shortcut(), QKeySequence(Qt::Key_Left));
    QCOMPARE(find<QAction>("actionExit")->iconText(), u"&Beenden"_s);
    QCOMPARE(find<QAction>("actionAbout")->toolTip(), u"Informationen über die Quillmere-Demo anzeigen."_s);
    QCOMPARE(find<QAction>("actionRecent")->text(), u"&Zuletzt geöffnet..."_s);
    auto *tabs = find<QTabWidget>("tabWidget");
    QCOMPARE(tabs->tabText(0), u"Seiten"_s);
    QCOMPARE(tabs->tabText(1), u"Lesezeichen"_s);
    QCOMPARE(find<QMenu>("qtFileMenu")->title(), u"&Datei"_s);
    QCOMPARE(find<QToolBar>("mainToolBar")->windowTitle(), u"Werkzeugleiste"_s);
    // A switch clears the status bar, so no message remains in the old language. The error shown
    // below must likewise be gone after the switch back.
    QCOMPARE(statusText(), QString());

    // Texts of the window itself follow the language too.
    QVERIFY(!m_window->openFile(path(u"missing.txt"_s)));
    QVERIFY2(statusText().startsWith(u"Datei %1 konnte nicht geöffnet werden: "_s.arg(
                     QDir::toNativeSeparators(path(u"missing.txt"_s)))),
             qPrintable(statusText()));

    switchLanguage("actionEnglish");
    QTRY_COMPARE(m_window->windowTitle(), u"Quillmere Demo"_s);
    QCOMPARE(open->text(), u"&Open"_s);
    QCOMPARE(open->shortcut().toString(QKeySequence::NativeText), u"Ctrl+O"_s);
    QCOMPARE(tabs->tabText(0), u"Pages"_s);
    QCOMPARE(find<QAction>("actionRecent")->text(), u"&Recently opened..."_s);
    QCOMPARE(find<QMenu>("menuHelp")->title(), u"Help"_s);
    QCOMPARE(statusText(), QString());
}

void TestMainWindow::recentActionPlural_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected");
    const QStringList one{u"short.txt"_s};
    const QStringList three{u"short.txt"_s, u"doc.json"_s, u"long.txt"_s};
    QTest::newRow("English, one") << false << one << u"Recent file"_s;
    QTest::newRow("English, three") << false << three << u"3 recent files"_s;
    QTest::newRow("German, one") << true << one << u"letzte Datei"_s;
    QTest::newRow("German, three") << true << three << u"3 letzte Dateien"_s;
}

// The action's text depends on the number of recent files, which starts at none for each row: one
// open gives "Recent file", three different ones "3 recent files". The language is switched before
// the opens, as a switch afterwards would replace the counted text.
void TestMainWindow::recentActionPlural()
{
    QFETCH(bool, german);
    QFETCH(QStringList, files);
    QFETCH(QString, expected);

    makeWindow();
    if (german)
        switchLanguage("actionDeutsch");
    for (const QString &name : std::as_const(files))
        QVERIFY(m_window->openFile(path(name)));
    QCOMPARE(find<QAction>("actionRecent")->text(), expected);
}

namespace {
// Pixels of a window's picture inside a rectangle of one of its widgets that pass a test.
int countPixels(const QImage &shot, const QWidget *window, const QWidget *widget, QRect rect,
                const std::function<bool(QRgb)> &test)
{
    // The caller gives the rectangle in the widget's own coordinates, while the picture covers the
    // whole window.
    rect.moveTopLeft(widget->mapTo(window, rect.topLeft()));
    const qreal ratio = shot.devicePixelRatio();
    // Converts to picture pixels and cuts off what lies outside. At a ratio of 2, a 4 by 1
    // rectangle at (10, 5) becomes 8 by 2 pixels at (20, 10).
    const QRect pixels = QRect((rect.topLeft() * ratio), rect.size() * ratio) & shot.rect();
    int count = 0;
    // bottom() and right() of a QRect are the last row and column inside it, hence "<=". An empty
    // rectangle has them before its first, so the loops do not run and the count is 0.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += test(shot.pixel(x, y));
    return count;
}

// Text and lines on a light background.
bool ink(QRgb pixel)
{
    // Grey runs from 0 for black to 255 for white: 150 counts as ink, 200 does not.
    return qGray(pixel) < 160;
}
} // namespace

// Each part opens a file, calls take() and then counts pixels. The counting helpers read the
// picture last taken, so take() must come after the window has changed and before the first count.
void TestMainWindow::screenshots()
{
    const QString out = qEnvironmentVariable("SUITE_TEST_WORK", QDir::tempPath());
    QDir().mkpath(out);
    makeWindow();
    QImage shot;
    // Replaces the shared picture and also saves it under the given name, so that a failed count
    // can be looked at. The result is false if nothing was grabbed or saved.
    auto take = [&](const QString &name) {
        shot = m_window->grab().toImage();
        return !shot.isNull() && shot.save(QDir(out).filePath(name + u"-window.png"_s));
    };
    auto inkIn = [&](const QWidget *widget, const QRect &rect) {
        return countPixels(shot, m_window.get(), widget, rect, ink);
    };
    auto *tabs = find<QTabWidget>("tabWidget");

    // A file that no viewer sees: the pane says why, full width, with no side tabs; nothing
    // below the message.
    QVERIFY(!m_window->openFile(path(u"missing.txt"_s)));
    QVERIFY(take(u"missing-txt"_s));
    auto *failure = qobject_cast<QLabel *>(viewerWidget());
    QVERIFY(failure);
    QVERIFY(failure->isVisible());
    QVERIFY(!tabs->isVisible());
    QVERIFY(find<QScrollArea>("scrollArea")->width() > m_window->width() * 9 / 10);
    // The height that the wrapped message needs at this width splits the label in two: ink is
    // required above it and forbidden below.
    const int textHeight = failure->heightForWidth(failure->width());
    QVERIFY(inkIn(failure, QRect(0, 0, failure->width(), textHeight)) > 50);
    QCOMPARE(inkIn(failure, QRect(0, textHeight, failure->width(), failure->height() - textHeight)),
             0);

    // Invalid JSON: the message at the top of the empty tree, nothing under it.
    QVERIFY(m_window->openFile(path(u"broken.json"_s)));
    auto *tree = qobject_cast<QTreeView *>(viewerWidget());
    QVERIFY(tree);
    QVERIFY(take(u"broken-json"_s));
    // Room for three lines of message and a margin; with a line spacing of 16 the band is 8 + 48 =
    // 56 pixels high.
    const int band = 8 + 3 * tree->fontMetrics().lineSpacing();
    const QWidget *port = tree->viewport();
    QVERIFY(inkIn(port, QRect(0, 0, port->width(), band)) > 50);
    QCOMPARE(inkIn(port, QRect(0, band, port->width(), port->height() - band)), 0);

    // A corrupt PDF: its message instead of pages.
    QVERIFY(m_window->openFile(path(u"corrupt.pdf"_s)));
    auto *pdfMessage = viewerWidget()->findChild<QLabel *>(u"pdfViewerMessage"_s);
    QVERIFY(pdfMessage);
    QVERIFY(take(u"corrupt-pdf"_s));
    QVERIFY(pdfMessage->isVisible());
    // The page view is still there but hidden, so its visibility is checked and not its absence.
    QVERIFY(!viewerWidget()->findChild<QWidget *>(u"pdfView"_s)->isVisible());
    QVERIFY(inkIn(pdfMessage, pdfMessage->rect()) > 50);

    // Text with its first line and the second up to its end selected: a full-width band, then
    // one that ends with the line's text, then no highlight.
    QVERIFY(m_window->openFile(path(u"long.txt"_s)));
    auto *text = qobject_cast<QAbstractScrollArea *>(viewerWidget());
    QVERIFY(text);
    text->setFocus();
    QTest::keyClick(text, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(text, Qt::Key_End, Qt::ShiftModifier);
    QVERIFY(take(u"long-txt"_s));
    port = text->viewport();
    // Compared exactly, so pixels that blend a letter with the band do not count as highlight.
    const QRgb highlight = text->palette().color(QPalette::Highlight).rgb();
    auto highlighted = [&](const QRect &rect) {
        return countPixels(shot, m_window.get(), port, rect,
                           [&](QRgb pixel) { return pixel == highlight; });
    };
    const int line = int(std::ceil(QFontMetricsF(text->font()).lineSpacing()));
    const int width = port->width();
    // The last four pixels of the first line lie far beyond its text, so all four are highlighted
    // only if the band runs the full width.
    QCOMPARE(highlighted(QRect(width - 4, line / 2, 4, 1)), 4);
    int secondEnd = 0; // where the second line's band ends
    // The last hit wins, so gaps where letters cover the band do not matter.
    for (int x = 0; x < width; ++x) {
        if (highlighted(QRect(x, line + line / 2, 1, 1)))
            secondEnd = x + 1;
    }
    // Takes the advance of one letter for all, which holds for a fixed-pitch font. The line has 25
    // characters: at 8 pixels each the band should end at 200, give or take 2.
    const qreal secondText = QFontMetricsF(text->font()).horizontalAdvance(u'M')
            * QStringView(u"Line 2 of the sample text").size();
    QVERIFY2(qAbs(secondEnd - secondText) <= 2, qPrintable(u"%1 against %2"_s.arg(secondEnd).arg(secondText)));
    // Starts one pixel below the second line, which leaves room for rounding at its edge.
    QCOMPARE(highlighted(QRect(0, 2 * line + 1, width, port->height() - 2 * line - 1)), 0);
    QVERIFY(inkIn(port, QRect(0, 2 * line, width / 2, line)) > 20); // the third line's text

    // JSON expanded: every row shows its key and its value, and nothing lies below the rows.
    QVERIFY(m_window->openFile(path(u"doc.json"_s)));
    tree = qobject_cast<QTreeView *>(viewerWidget());
    QVERIFY(tree);
    tree->expandAll();
    QVERIFY(take(u"doc-json"_s));
    port = tree->viewport();
    int rows = 0;
    int bottom = 0;
    // indexBelow() goes through the rows as displayed, entering expanded items, and gives an
    // invalid index after the last.
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid();
         index = tree->indexBelow(index), ++rows) {
        const QRect key = tree->visualRect(index);
        const QRect value = tree->visualRect(index.siblingAtColumn(1));
        QVERIFY2(inkIn(port, key) > 10, qPrintable(index.data().toString()));
        QVERIFY2(inkIn(port, value) > 10, qPrintable(index.data().toString()));
        // The first pixel row below this item; after the loop it marks where the empty part
        // begins.
        bottom = key.bottom() + 1;
    }
    QCOMPARE(rows, 7); // name; items with 1, 2, 3; nested with ok
    QCOMPARE(inkIn(port, QRect(0, bottom, port->width(), port->height() - bottom)), 0);

    // The PDF shows its first page's heading, and its bookmarks in the side tabs. Pages are
    // rendered apart from the window, and the tabs are laid out from the event loop, so the
    // picture is taken again until it shows them.
    QVERIFY(m_window->openFile(path(u"doc.pdf"_s)));
    auto *pdfView = viewerWidget()->findChild<QAbstractScrollArea *>(u"pdfView"_s);
    QVERIFY(pdfView);
    QVERIFY(tabs->isVisible());
    // Opening a PDF with bookmarks brings the second tab to the front; without a document it was
    // the first.
    QCOMPARE(tabs->currentIndex(), 1);
    auto *bookmarks = tabs->widget(1)->findChild<QTreeView *>();
    QVERIFY(bookmarks);
    QCOMPARE(bookmarks->model()->rowCount(), 3);
    QCOMPARE(bookmarks->model()->index(0, 0).data().toString(), u"Chapter 1"_s);
    // Stricter than ink(): a grey of 100 is ink but not black.
    auto black = [&](const QWidget *widget) {
        return countPixels(shot, m_window.get(), widget, widget->rect(),
                           [](QRgb pixel) { return qGray(pixel) < 64; });
    };
    auto bookmarksShown = [&] {
        for (int row = 0; row < 3; ++row) {
            // The rectangle is empty as long as the tree has not laid out the row; that gives
            // false, and the caller tries again.
            const QRect rect = bookmarks->visualRect(bookmarks->model()->index(row, 0));
            if (rect.isEmpty() || inkIn(bookmarks->viewport(), rect) < 10)
                return false;
        }
        return true;
    };
    // The whole condition is evaluated anew on each try. take() stands first, so that both counts
    // look at a fresh picture, and the checks after this use the one that passed.
    QTRY_VERIFY_WITH_TIMEOUT(
            take(u"doc-pdf"_s) && black(pdfView->viewport()) > 200 && bookmarksShown(), 20000);
    // The tab bar on the left with its two labels, the tree beside it.
    QVERIFY(tabs->mapTo(m_window.get(), QPoint(0, 0)).x() < 40);
    QVERIFY(inkIn(tabs->tabBar(), tabs->tabBar()->tabRect(0)) > 20);
    QVERIFY(inkIn(tabs->tabBar(), tabs->tabBar()->tabRect(1)) > 20);
}

// Supplies main() with an application object that supports widgets. The .moc file is included
// below because a class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

/*
 * Drives the text, JSON and PDF viewer plug-ins through the Vantrel interface alone, without the
 * factory. open() loads a plug-in, writes the test file and calls init(); the test then calls
 * initViewer(), during which a viewer reports its messages and whether printing is possible.
 * QPluginLoader hands out one object per plug-in, so the tests share the same viewers, and the
 * cleanup after each test has to leave them fit for the next file. The actions and the tab widget
 * are shared too. Printed output is checked by loading the PDF that was written.
 */
#include "testfiles.h"

#include <fixturedir.h>
#include <vantrel.h>

#include <QDataStream>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPdfDocument>
#include <QPluginLoader>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QTabWidget>
#include <QScrollBar>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

using namespace Qt::StringLiterals;

// The real viewer plug-ins, loaded on their own: content, printing to PDF,
// state and malformed input.
class TestViewers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void print_data();
    void print();
    void printDialogCanceled();
    void malformed_data();
    void malformed();
    void printPages_data();
    void printPages();
    void readLimit_data();
    void readLimit();
    void pdfStateRoundTrip();
    void pdfNavigation();
    void pdfZoomKeepsThePlace();
    void pdfZoomFollowsTheLanguage();

private:
    Vantrel *load(const QString &plugin);
    Vantrel *open(const QString &plugin, const QString &fileName, const QByteArray &content);
    static QStringList messages(const QSignalSpy &spy);
    // Not a slot and takes arguments, so QtTest does not run it as a test like printPages().
    QList<QImage> printPages(Vantrel *viewer, const QString &output,
                             const std::function<void(QPrinter &)> &setUp);

    FixtureDir m_dir;
    QMainWindow m_window;
    QWidget m_display;
    QAction m_back;
    QAction m_forward;
    QAction m_help;
    QTabWidget m_tabs;
    QList<Vantrel *> m_open;
};

void TestViewers::initTestCase()
{
    QTest::failOnWarning();
    QVERIFY(m_dir.isValid());
    // The order counts: pdfNavigation() finds the page list at index 0 and expects the bookmarks
    // at index 1.
    m_tabs.addTab(new QWidget, u"Pages"_s);
    m_tabs.addTab(new QWidget, u"Bookmarks"_s);
}

void TestViewers::init()
{
    // Every warning fails the test; those a test expects it ignores itself.
    QTest::failOnWarning();
}

void TestViewers::cleanup()
{
    // Runs after every data row too, and also when a check failed half-way, so an opened viewer is
    // cleaned up before the next row opens it again.
    for (Vantrel *viewer : std::as_const(m_open))
        viewer->cleanup();
    m_open.clear();
}

void TestViewers::cleanupTestCase()
{
    // Viewers must go while the application still exists.
    for (const QString &plugin : {u"txtviewer"_s, u"jsonviewer"_s, u"pdfviewer"_s})
        delete load(plugin);
}

Vantrel *TestViewers::load(const QString &plugin)
{
    const QString path = QDir(QCoreApplication::applicationDirPath())
                                 .filePath(u"../plugins/lib%1.so"_s.arg(plugin));
    // The loader may go at the end of the function: its destructor does not unload the library, so
    // the viewer stays valid.
    QPluginLoader loader(path);
    auto *viewer = qobject_cast<Vantrel *>(loader.instance());
    if (!viewer)
        qWarning() << loader.errorString();
    return viewer;
}

// Null when the plug-in cannot be loaded or the file cannot be written, so callers check the
// result first. initViewer() is left to the test, which can attach its spies in between.
Vantrel *TestViewers::open(const QString &plugin, const QString &fileName,
                           const QByteArray &content)
{
    Vantrel *viewer = load(plugin);
    if (!viewer)
        return nullptr;
    const QString path = m_dir.write(fileName, content);
    if (path.isEmpty())
        return nullptr;
    viewer->init(new QFile(path), &m_display, &m_window);
    m_open.append(viewer);
    return viewer;
}

QStringList TestViewers::messages(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &args : spy)
        texts.append(args.at(0).toString());
    return texts;
}

void TestViewers::print_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    // A range, because the number of pages text fills depends on the fonts at hand.
    QTest::addColumn<int>("minPages");
    QTest::addColumn<int>("maxPages");
    QTest::addColumn<QString>("firstText"); // on the first page
    QTest::addColumn<QString>("lastText");  // on the last page

    QTest::newRow("short text") << u"txtviewer"_s << u"short.txt"_s
                                << QByteArray("A single line.\n") << 1 << 1
                                << u"A single line."_s << u"A single line."_s;
    QTest::newRow("long text") << u"txtviewer"_s << u"long.txt"_s
                               << TestFiles::numberedLines(300) << 2 << 20
                               << u"Line 1 of"_s << u"Line 300 of"_s;
    QTest::newRow("json") << u"jsonviewer"_s << u"doc.json"_s
                          << QByteArray(R"({"name": "sample", "items": [1, 2, 3]})") << 1 << 1
                          << u"\"name\""_s << u"\"items\""_s;
    QTest::newRow("pdf") << u"pdfviewer"_s << u"doc.pdf"_s << TestFiles::pdf(3, false) << 3 << 3
                         << QString() << QString();
}

void TestViewers::print()
{
    QFETCH(QString, plugin);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(int, minPages);
    QFETCH(int, maxPages);
    QFETCH(QString, firstText);
    QFETCH(QString, lastText);

    Vantrel *viewer = open(plugin, fileName, content);
    QVERIFY(viewer);
    // Both spies must exist before initViewer(), as the signals sent during that call would be
    // missed otherwise.
    QSignalSpy enabled(viewer, &Vantrel::printingEnabledChanged);
    QSignalSpy status(viewer, &Vantrel::showMessage);
    viewer->initViewer(&m_back, &m_forward, &m_help, &m_tabs);
    QVERIFY(viewer->hasContent());
    QCOMPARE(enabled.size(), 1);
    QCOMPARE(enabled.at(0).at(0).toBool(), true);

    const QString output = m_dir.filePath(fileName + u".printed.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output);
    QVERIFY(viewer->printTo(&printer));
    // The whole list is compared, so this also shows that initViewer() had nothing to report for a
    // good file.
    QCOMPARE(messages(status), (QStringList{u"Printing active."_s, u"Printing completed."_s}));

    QPdfDocument printed;
    QCOMPARE(printed.load(output), QPdfDocument::Error::None);
    QVERIFY2(printed.pageCount() >= minPages && printed.pageCount() <= maxPages,
             QByteArray::number(printed.pageCount()));
    if (!firstText.isEmpty()) {
        QVERIFY(printed.getAllText(0).text().contains(firstText));
        QVERIFY(printed.getAllText(printed.pageCount() - 1).text().contains(lastText));
    }
}

void TestViewers::printDialogCanceled()
{
    Vantrel *viewer = open(u"txtviewer"_s, u"dialog.txt"_s, "Some text\n");
    QVERIFY(viewer);
    viewer->initViewer(&m_back, &m_forward, &m_help, &m_tabs);
    QSignalSpy status(viewer, &Vantrel::showMessage);
    bool sawDialog = false;
    QString docName;
    // print() does not return while its modal dialog is open, so the timer looks for the dialog
    // every 50 ms from inside the dialog's own event loop.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            // A wrong title only leaves sawDialog false; the dialog is rejected all the same, so
            // the test fails instead of hanging.
            sawDialog = dialog->windowTitle() == "Print Document"_L1;
            // What the dialog proposes as the name of a file printed to.
            if (auto *name = dialog->findChild<QLineEdit *>(u"filename"_s))
                docName = name->text();
            dialog->reject();
        }
    });
    closer.start(50);
    viewer->print();
    QVERIFY(sawDialog);
    QCOMPARE(QFileInfo(docName).fileName(), u"dialog.pdf"_s);
    QCOMPARE(messages(status), QStringList{u"Printing canceled!"_s});
}

void TestViewers::malformed_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    QTest::newRow("invalid json") << u"jsonviewer"_s << u"bad.json"_s
                                  << QByteArray(R"({"a": [1, 2)") << u"Invalid JSON at offset"_s;
    QTest::newRow("empty json") << u"jsonviewer"_s << u"empty.json"_s << QByteArray()
                                << u"Invalid JSON at offset"_s;
    QTest::newRow("corrupt pdf") << u"pdfviewer"_s << u"bad.pdf"_s
                                 << QByteArray("%PDF-1.7\n1 0 obj <<") << u"Cannot open"_s;
    QTest::newRow("truncated pdf") << u"pdfviewer"_s << u"cut.pdf"_s
                                   << TestFiles::pdf(2, true).left(120) << u"Cannot open"_s;
    QTest::newRow("empty pdf") << u"pdfviewer"_s << u"empty.pdf"_s << QByteArray()
                               << u"Cannot open"_s;
}

void TestViewers::malformed()
{
    QFETCH(QString, plugin);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    Vantrel *viewer = open(plugin, fileName, content);
    QVERIFY(viewer);
    // init() must create the widget whatever the content. The error itself is expected from
    // initViewer(), where the spies attached below can see it.
    QVERIFY(viewer->widget());
    QSignalSpy status(viewer, &Vantrel::showMessage);
    QSignalSpy enabled(viewer, &Vantrel::printingEnabledChanged);
    viewer->initViewer(&m_back, &m_forward, &m_help, &m_tabs);
    QVERIFY(!viewer->hasContent());
    QCOMPARE(enabled.size(), 1);
    QCOMPARE(enabled.at(0).at(0).toBool(), false);
    QCOMPARE(status.size(), 1);
    QVERIFY2(status.at(0).at(0).toString().startsWith(message),
             qPrintable(status.at(0).at(0).toString()));

    // Drops the error message so that the list below holds only what printTo() sends, which must
    // not include "Printing active."
    status.clear();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(fileName + u".printed.pdf"_s));
    QVERIFY(!viewer->printTo(&printer));
    QCOMPARE(messages(status), QStringList{u"No content to print."_s});
}

// Prints the viewer into a PDF, loads that again and returns each page as an image of one fixed
// size, so that two print runs can be compared. The result is empty both when printTo() refuses,
// as for a range outside the document, and when the PDF cannot be read. setUp runs after the
// output file is set and just before printing.
QList<QImage> TestViewers::printPages(Vantrel *viewer, const QString &output,
                                      const std::function<void(QPrinter &)> &setUp)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(output));
    setUp(printer);
    if (!viewer->printTo(&printer))
        return {};
    QPdfDocument printed;
    if (printed.load(printer.outputFileName()) != QPdfDocument::Error::None)
        return {};
    QList<QImage> pages;
    for (int page = 0; page < printed.pageCount(); ++page)
        pages.append(printed.render(page, QSize(120, 160)));
    return pages;
}

void TestViewers::printPages_data()
{
    QTest::addColumn<QString>("plugin");
    // File names must differ between rows. The output names derive from them in one shared
    // directory, and a .part.pdf left by another row would break the check that nothing was
    // written.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    // Page numbers as QPrinter counts them, from 1; 0 means that no range is set. The expected
    // list counts from 0, so 2 to 3 becomes {1, 2}.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<QList<int>>("expected"); // pages of the whole document, from 0
    QTest::addColumn<QString>("message");     // the last status message

    const QByteArray text = TestFiles::numberedLines(400);
    const QByteArray pdf = TestFiles::pdf(3, false);
    const QString done = u"Printing completed."_s;
    QTest::newRow("text, range") << u"txtviewer"_s << u"range.txt"_s << text << 2 << 3 << 1
                                 << false << false << QList<int>{1, 2} << done;
    QTest::newRow("text, last first") << u"txtviewer"_s << u"order.txt"_s << text << 1 << 2 << 1
                                      << false << true << QList<int>{1, 0} << done;
    // Two copies of pages 1 and 2: collated they come as 0, 1, 0, 1, and without collating, in the
    // next row, as 0, 0, 1, 1.
    QTest::newRow("text, collated copies") << u"txtviewer"_s << u"collated.txt"_s << text << 1
                                           << 2 << 2 << true << false << QList<int>{0, 1, 0, 1}
                                           << done;
    QTest::newRow("text, copies") << u"txtviewer"_s << u"copies.txt"_s << text << 1 << 2 << 2
                                  << false << false << QList<int>{0, 0, 1, 1} << done;
    // 200 objects fill more than one page, so that page 2 exists; the final 0 follows the last
    // comma and keeps the JSON valid.
    QTest::newRow("json, range") << u"jsonviewer"_s << u"range.json"_s
                                 << "[" + QByteArray(R"({"a": [1, 2]},)").repeated(200) + "0]" << 2
                                 << 2 << 1 << false << false << QList<int>{1} << done;
    QTest::newRow("pdf, range") << u"pdfviewer"_s << u"range.pdf"_s << pdf << 2 << 3 << 1 << false
                                << false << QList<int>{1, 2} << done;
    QTest::newRow("pdf, last first") << u"pdfviewer"_s << u"order.pdf"_s << pdf << 0 << 0 << 1
                                     << false << true << QList<int>{2, 1, 0} << done;
    QTest::newRow("pdf, copies of one page") << u"pdfviewer"_s << u"copies.pdf"_s << pdf << 3 << 3
                                             << 2 << false << false << QList<int>{2, 2} << done;
    // A range is cut to the pages there are: 3 to 9 of three pages prints page 3 alone, index 2.
    QTest::newRow("pdf, range reaching past the end") << u"pdfviewer"_s << u"past.pdf"_s << pdf
                                                      << 3 << 9 << 1 << false << false
                                                      << QList<int>{2} << done;
    // A range beyond the last page prints nothing, not even a blank page.
    QTest::newRow("text, range outside") << u"txtviewer"_s << u"outside.txt"_s << text << 50 << 51
                                         << 1 << false << false << QList<int>{}
                                         << u"Pages 50 to 51 lie outside the document's pages 1 to "
                                            "%1; nothing was printed."_s;
    QTest::newRow("json, page outside") << u"jsonviewer"_s << u"outside.json"_s << QByteArray("[1]")
                                        << 2 << 2 << 1 << false << false << QList<int>{}
                                        << u"Page 2 lies outside the document's pages 1 to %1; "
                                           "nothing was printed."_s;
    QTest::newRow("pdf, range outside") << u"pdfviewer"_s << u"outside.pdf"_s << pdf << 4 << 9 << 1
                                        << false << false << QList<int>{}
                                        << u"Pages 4 to 9 lie outside the document's pages 1 to "
                                           "%1; nothing was printed."_s;
}

void TestViewers::printPages()
{
    QFETCH(QString, plugin);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, lastFirst);
    QFETCH(QList<int>, expected);
    QFETCH(QString, message);

    Vantrel *viewer = open(plugin, fileName, content);
    QVERIFY(viewer);
    viewer->initViewer(&m_back, &m_forward, &m_help, &m_tabs);
    // The reference: the whole document printed without special settings. Its pages are what the
    // expected indexes point at.
    const QList<QImage> whole = printPages(viewer, fileName + u".all.pdf"_s, [](QPrinter &) {});
    QVERIFY(whole.size() >= 3 || plugin != "pdfviewer"_L1);
    QVERIFY(whole.size() >= 2 || expected.isEmpty());
    // Attached after the reference run, whose messages must not count.
    QSignalSpy status(viewer, &Vantrel::showMessage);
    const QList<QImage> part = printPages(viewer, fileName + u".part.pdf"_s, [&](QPrinter &p) {
        if (from > 0) {
            p.setPrintRange(QPrinter::PageRange);
            p.setFromTo(from, to);
        }
        p.setCopyCount(copies);
        p.setCollateCopies(collate);
        p.setPageOrder(lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    });
    QCOMPARE(part.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(part.at(i) == whole.at(expected.at(i)), qPrintable(u"printed page %1"_s.arg(i)));
    QVERIFY(!status.isEmpty());
    // Filled in here because the number of text pages varies. arg() is called only when %1 is
    // there; on a string without it Qt would warn, and warnings fail the test.
    QCOMPARE(status.constLast().at(0).toString(),
             message.contains("%1"_L1) ? message.arg(whole.size()) : message);
    if (expected.isEmpty()) {
        QVERIFY(!QFile::exists(m_dir.filePath(fileName + u".part.pdf"_s)));
        QCOMPARE(messages(status).size(), 1); // not "Printing active." before it
    }
}

void TestViewers::readLimit_data()
{
    QTest::addColumn<QString>("plugin");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("hasContent");
    QTest::addColumn<QString>("message");

    QTest::newRow("text shows the start") << u"txtviewer"_s << u"limit.txt"_s << true
                                          << u"Only the first 100 bytes of"_s;
    QTest::newRow("json refuses") << u"jsonviewer"_s << u"limit.json"_s << false
                                  << u"is larger than this machine can hold"_s;
}

void TestViewers::readLimit()
{
    QFETCH(QString, plugin);
    QFETCH(QString, fileName);
    QFETCH(bool, hasContent);
    QFETCH(QString, message);

    // Set only around open() and removed before the first check can leave the function, so that
    // other tests run without the limit. An earlier test may have loaded the library already, so
    // the viewer has to read the variable for each file it opens.
    qputenv("QUILLMERE_MAX_FILE_SIZE", "100");
    // 1 + 997 + 2 = 1000 bytes of valid JSON, ten times the limit. Its first 100 bytes are "[" and
    // 99 spaces, which text can show as a start but JSON cannot use.
    const QByteArray content = "[" + QByteArray(997, ' ') + "1]";
    Vantrel *viewer = open(plugin, fileName, content);
    qunsetenv("QUILLMERE_MAX_FILE_SIZE");
    QVERIFY(viewer);
    QSignalSpy status(viewer, &Vantrel::showMessage);
    viewer->initViewer(&m_back, &m_forward, &m_help, &m_tabs);
    QCOMPARE(viewer->hasContent(), hasContent);
    QCOMPARE(status.size(), 1);
    QVERIFY2(status.at(0).at(0).toString().contains(message),
             qPrintable(status.at(0).at(0).toString()));
}

void TestViewers::pdfStateRoundTrip()
{
    Vantrel *viewer = open(u"pdfviewer"_s, u"state.pdf"_s, TestFiles::pdf(4, false));
    QVERIFY(viewer);
    viewer->initViewer(&m_back, &m_forward, &m_help, &m_tabs);
    QByteArray state;
    {
        QDataStream out(&state, QIODevice::WriteOnly);
        // Layout of a saved state: a version, the zoom factor and the page counted from 0. The
        // bytes are compared as they are, so a change to a field or its order must be made here
        // too.
        out << quint8(1) << double(2.0) << qint32(2);
    }
    QVERIFY(viewer->restoreState(state));
    QCOMPARE(viewer->saveState(), state);

    // Out-of-range values are clamped; garbage is refused.
    QByteArray wild;
    {
        QDataStream out(&wild, QIODevice::WriteOnly);
        // Zoom 1e9 comes back as the upper limit 10.0, and page 99 of a document with four pages
        // as the last one, index 3.
        out << quint8(1) << double(1e9) << qint32(99);
    }
    QVERIFY(viewer->restoreState(wild));
    QByteArray expected;
    {
        QDataStream out(&expected, QIODevice::WriteOnly);
        out << quint8(1) << double(10.0) << qint32(3);
    }
    QCOMPARE(viewer->saveState(), expected);
    QVERIFY(!viewer->restoreState("garbage"));
    // A refused state must leave zoom and page as they were.
    QCOMPARE(viewer->saveState(), expected);
}

void TestViewers::pdfNavigation()
{
    Vantrel *viewer = open(u"pdfviewer"_s, u"nav.pdf"_s, TestFiles::pdf(3, true));
    QVERIFY(viewer);
    viewer->initViewer(&m_back, &m_forward, &m_help, &m_tabs);
    QVERIFY(!m_back.isEnabled());
    QVERIFY(!m_forward.isEnabled());
    QVERIFY(m_tabs.isVisibleTo(&m_tabs) || !m_tabs.isHidden());
    QCOMPARE(m_tabs.currentIndex(), 1);

    auto *zoomIn = viewer->widget()->findChild<QAction *>(u"actionZoomIn"_s);
    QVERIFY(zoomIn);
    zoomIn->trigger();
    // The zoom is read from the saved state; the page after it is left unread. 1.25 is one step
    // from the starting zoom, so the 10.0 set on the shared viewer by pdfStateRoundTrip() must not
    // carry over to a new file.
    QDataStream in(viewer->saveState());
    quint8 version = 0;
    double zoom = 0;
    in >> version >> zoom;
    QCOMPARE(zoom, 1.25);

    // Jumping through the page list makes "Back" available.
    auto *pages = m_tabs.widget(0)->findChild<QListWidget *>();
    QVERIFY(pages);
    QCOMPARE(pages->count(), 3);
    // Rows count from 0, so this jumps from the first page to the third and leaves the first in
    // the history.
    pages->setCurrentRow(2);
    QVERIFY(m_back.isEnabled());
    m_back.trigger();
    QVERIFY(m_forward.isEnabled());

    // Cleaning up removes the viewer's side-tab widgets and its hold on the actions.
    viewer->cleanup();
    // Taken off the list because cleanup() would otherwise clean the same viewer a second time.
    m_open.removeAll(viewer);
    // No event loop runs in between, so the list must be out of the tab as soon as the viewer's
    // cleanup() returns.
    QVERIFY(!m_tabs.widget(0)->findChild<QListWidget *>());
    // Sets up a state that a viewer still connected would change: going back would enable Forward
    // again.
    m_forward.setEnabled(false);
    m_back.setEnabled(true);
    m_back.trigger();
    QVERIFY(!m_forward.isEnabled());
}

void TestViewers::pdfZoomKeepsThePlace()
{
    Vantrel *viewer = open(u"pdfviewer"_s, u"zoom.pdf"_s, TestFiles::pdf(4, false));
    QVERIFY(viewer);
    viewer->initViewer(&m_back, &m_forward, &m_help, &m_tabs);
    QWidget *widget = viewer->widget();
    widget->resize(600, 400);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    auto *view = widget->findChild<QAbstractScrollArea *>(u"pdfView"_s);
    QVERIFY(view);
    QScrollBar *bar = view->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum() / 2);
    // The share of the document above the middle of the view stays the same.
    auto place = [&] {
        // maximum() plus the viewport height is the height of the whole document. With a viewport
        // of 400, a maximum of 1600 and a value of 800 this gives (800 + 200) / 2000 = 0.5.
        return (bar->value() + view->viewport()->height() / 2.0)
                / (bar->maximum() + view->viewport()->height());
    };
    const qreal before = place();
    widget->findChild<QAction *>(u"actionZoomIn"_s)->trigger();
    QTRY_VERIFY(bar->maximum() > 0);
    QVERIFY2(qAbs(place() - before) < 0.02, qPrintable(u"%1 -> %2"_s.arg(before).arg(place())));
    // The first step undoes the zoom in and the second goes below the starting zoom, so the place
    // is checked in the other direction too.
    widget->findChild<QAction *>(u"actionZoomOut"_s)->trigger();
    widget->findChild<QAction *>(u"actionZoomOut"_s)->trigger();
    QVERIFY2(qAbs(place() - before) < 0.02, qPrintable(u"%1 -> %2"_s.arg(before).arg(place())));
    widget->hide();
}

void TestViewers::pdfZoomFollowsTheLanguage()
{
    Vantrel *viewer = open(u"pdfviewer"_s, u"language.pdf"_s, TestFiles::pdf(1, false));
    QVERIFY(viewer);
    viewer->initViewer(&m_back, &m_forward, &m_help, &m_tabs);
    auto *zoomIn = viewer->widget()->findChild<QAction *>(u"actionZoomIn"_s);
    QCOMPARE(zoomIn->text(), u"Zoom in"_s);
    // The program's German catalogue, as the build leaves it.
    QTranslator german;
    QVERIFY(german.load(QCoreApplication::applicationDirPath()
                        + u"/../quillmere/i18n/tamsk_de.qm"_s));
    // The widgets learn of the new language through posted events, so the texts are polled and not
    // compared at once. If a check fails, the destructor of german removes the translator from the
    // application.
    QVERIFY(QCoreApplication::installTranslator(&german));
    QTRY_COMPARE(zoomIn->text(), u"Vergrößern"_s);
    QVERIFY(QCoreApplication::removeTranslator(&german));
    QTRY_COMPARE(zoomIn->text(), u"Zoom in"_s);
}

QTEST_MAIN(TestViewers)
#include "tst_viewers.moc"

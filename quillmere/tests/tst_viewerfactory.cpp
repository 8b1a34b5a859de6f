/*
 * Checks which viewer ViewerFactory picks for a file or a block of data, and what it tells the
 * user when none fits. Each test builds its own factory with makeFactory() and a default policy,
 * asks it for a viewer, and reads back what that viewer was given from properties left on it.
 * Message boxes are caught by a BoxCloser and compared by text, while warnings fail the test
 * unless they were announced beforehand. The test that adds a plug-in to the scanned directory has
 * to run last, because later factories would list it.
 */
#include "boxcloser.h"
#include "viewerfactory.h"

#include <fixturedir.h>
#include <vantrel.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QPluginLoader>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// Gives registry() a static "Dup" that the one in the plug-in directory has to replace; without it
// that check would prove nothing.
Q_IMPORT_PLUGIN(StaticDupViewer)

namespace {
// No test viewer lists image/png, so these bytes drive the rows about falling back or finding no
// viewer.
const QByteArray pngBytes = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
        "1f15c4890000000d4944415478da63f8ffff3f0005fe02fea7d6a4e50000000049454e44ae426082");
const QByteArray pdfBytes = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";

QString viewerNameOf(const Vantrel *viewer)
{
    return viewer ? viewer->viewerName() : QString();
}
// The offscreen platform, on which this test runs, says so when a box is shown.
void expectBox()
{
    // Call it once before each expected box: the ignored message keeps failOnWarning() from
    // failing the test, and QtTest also fails a test in which an ignored message never arrives.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
}
} // namespace

class TestViewerFactory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void registry();
    void defaultViewer_data();
    void defaultViewer();
    void viewerForFile_data();
    void viewerForFile();
    void fallbackBoxClosesItself();
    void viewerForData_data();
    void viewerForData();
    void supportedMimeTypesIsCached();

private:
    std::unique_ptr<ViewerFactory> makeFactory(ViewerFactory::DefaultPolicy policy)
    {
        return std::make_unique<ViewerFactory>(&m_display, &m_window, policy);
    }
    QString writeFile(const QString &name, const QByteArray &content);
    QString extraPluginCopy() const;

    FixtureDir m_dir;
    QWidget m_display;
    QMainWindow m_window;
};

// Ends the whole run on failure, since QVERIFY returns without a value and cannot be used in a
// function that returns a string.
QString TestViewerFactory::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.write(name, content);
    if (path.isEmpty())
        qFatal("cannot write %s", qPrintable(m_dir.filePath(name)));
    return path;
}

QString TestViewerFactory::extraPluginCopy() const
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"../plugins/libextra-copy.so"_s);
}

void TestViewerFactory::initTestCase()
{
    // The setting lasts for one test function only and init() does not run before this one, so it
    // is made here as well.
    QTest::failOnWarning();
    QVERIFY(m_dir.isValid());
    // A run that was cut short may have left the copy. It would add "Extra" to the list registry()
    // expects and make QFile::copy() fail, which does not overwrite.
    QFile::remove(extraPluginCopy());
}

void TestViewerFactory::init()
{
    // Every warning fails the test; those a test expects it ignores itself.
    QTest::failOnWarning();
}

void TestViewerFactory::cleanupTestCase()
{
    QFile::remove(extraPluginCopy());
}

void TestViewerFactory::registry()
{
    auto factory = makeFactory(ViewerFactory::TextViewerDefault);
    // Case-sensitive order; the plug-in without MIME types, the plug-in that
    // is no viewer and the files that are no plug-ins are not there.
    const QStringList expected{u"Csv"_s, u"Dflt"_s, u"Dup"_s, u"JsonA"_s, u"JsonB"_s,
                               u"Pdf"_s, u"TxtViewer"_s, u"Zed"_s, u"alpha"_s};
    QCOMPARE(factory->viewerNames(false), expected);
    QCOMPARE(factory->viewers().size(), expected.size());

    QStringList marked = expected;
    // The mark goes to the viewer that DeclaredDefault picks, although this factory runs with
    // TextViewerDefault.
    marked[1] = u"Dflt(default)"_s;
    QCOMPARE(factory->viewerNames(true), marked);

    // The directory's "Dup" is loaded after the static one and replaces it.
    const QList<Vantrel *> viewers = factory->viewers();
    const auto dup = std::find_if(viewers.cbegin(), viewers.cend(),
                                  [](Vantrel *v) { return v->viewerName() == "Dup"_L1; });
    QVERIFY(dup != viewers.cend());
    // Both plug-ins share the name, so only the MIME type tells which one stayed.
    QCOMPARE((*dup)->supportedMimeTypes(), QStringList{u"application/x-dup-dynamic"_s});
}

void TestViewerFactory::defaultViewer_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << int(ViewerFactory::NoDefault) << QString();
    QTest::newRow("text viewer") << int(ViewerFactory::TextViewerDefault) << u"TxtViewer"_s;
    QTest::newRow("declared") << int(ViewerFactory::DeclaredDefault) << u"Dflt"_s;
}

void TestViewerFactory::defaultViewer()
{
    QFETCH(int, policy);
    QFETCH(QString, expected);
    auto factory = makeFactory(ViewerFactory::DefaultPolicy(policy));
    QCOMPARE(viewerNameOf(factory->defaultViewer()), expected);
}

void TestViewerFactory::viewerForFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("expected");
    // Text of the message box; empty means that no box may appear.
    QTest::addColumn<QString>("box");

    const int text = ViewerFactory::TextViewerDefault;
    QTest::newRow("suffix") << u"a.jsn"_s << QByteArray("plain words") << text << u"JsonA"_s
                            << QString();
    // Suffixes are compared with case: "JSN" misses the registered "jsn", the file is typed as
    // plain text and TxtViewer takes it as a real match, hence no box.
    QTest::newRow("suffix case differs") << u"a.JSN"_s << QByteArray("plain words") << text
                                         << u"TxtViewer"_s << QString();
    QTest::newRow("upper-case suffix") << u"b.ZED"_s << QByteArray("x") << text << u"Zed"_s
                                       << QString();
    QTest::newRow("lower-case of upper suffix") << u"b.zed"_s << QByteArray("x") << text
                                                << u"TxtViewer"_s << QString();
    QTest::newRow("two viewers, first name wins") << u"c.json"_s << QByteArray("{}") << text
                                                  << u"JsonA"_s << QString();
    // Csv lists text/csv itself and TxtViewer fits through the parent type text/plain; Csv sorts
    // first.
    QTest::newRow("inherited, first name wins") << u"d.csv"_s << QByteArray("a,b\n1,2\n")
                                                << text << u"Csv"_s << QString();
    QTest::newRow("inherits text/plain") << u"e.c"_s << QByteArray("int main() {}\n") << text
                                         << u"TxtViewer"_s << QString();
    QTest::newRow("fallback to text viewer")
            << u"f.png"_s << pngBytes << text << u"TxtViewer"_s
            << u"Mime type image/png not supported. Falling back to TxtViewer."_s;
    QTest::newRow("fallback to declared default")
            << u"f.png"_s << pngBytes << int(ViewerFactory::DeclaredDefault) << u"Dflt"_s
            << u"Mime type image/png not supported. Falling back to Dflt."_s;
    QTest::newRow("no default") << u"f.png"_s << pngBytes << int(ViewerFactory::NoDefault)
                                << QString() << u"No viewers for the chosen file format."_s;
}

void TestViewerFactory::viewerForFile()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(int, policy);
    QFETCH(QString, expected);
    QFETCH(QString, box);

    const QString path = writeFile(fileName, content);
    auto factory = makeFactory(ViewerFactory::DefaultPolicy(policy));
    BoxCloser closer;
    if (expected.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, "Mime type \"image/png\" not supported.");
    if (!box.isEmpty())
        expectBox();

    // The test owns the file until a viewer has accepted it; when viewer() returns null the
    // unique_ptr deletes it.
    auto file = std::make_unique<QFile>(path);
    Vantrel *viewer = factory->viewer(file.get());
    QCOMPARE(viewerNameOf(viewer), expected);
    QCOMPARE(closer.texts, box.isEmpty() ? QStringList() : QStringList{box});
    if (!viewer)
        return;
    // The viewer is now the file's parent and deletes it, so the unique_ptr must let go.
    QFile *handed = file.release();
    QCOMPARE(viewer->property("initFileName").toString(), path);
    QCOMPARE(viewer->property("initContent").toByteArray(), content);
    QCOMPARE(handed->parent(), viewer);
}

void TestViewerFactory::fallbackBoxClosesItself()
{
    const QString path = writeFile(u"slow.png"_s, pngBytes);
    auto factory = makeFactory(ViewerFactory::TextViewerDefault);
    auto file = std::make_unique<QFile>(path);
    expectBox();
    // No BoxCloser here: viewer() blocks until the box goes away by itself, so the time of the
    // call is the time the box stayed open.
    QElapsedTimer timer;
    timer.start();
    Vantrel *viewer = factory->viewer(file.get());
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(viewerNameOf(viewer), u"TxtViewer"_s);
    file.release();
    // 100 ms of slack below allow for a timer firing early, 5 s above for a slow machine.
    QVERIFY2(elapsed >= ViewerFactory::warningTimeoutMs - 100, QByteArray::number(elapsed));
    QVERIFY2(elapsed < ViewerFactory::warningTimeoutMs + 5000, QByteArray::number(elapsed));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestViewerFactory::viewerForData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("box");

    const int text = ViewerFactory::TextViewerDefault;
    // A type that says nothing or is unknown is replaced by one found from the content, whereas a
    // known type is kept: the same bytes named text/plain go to TxtViewer.
    QTest::newRow("octet-stream typed by content")
            << pdfBytes << u"application/octet-stream"_s << text << u"Pdf"_s << QString();
    QTest::newRow("unknown name typed by content")
            << pdfBytes << u"no/such-type"_s << text << u"Pdf"_s << QString();
    QTest::newRow("named type wins over content")
            << pdfBytes << u"text/plain"_s << text << u"TxtViewer"_s << QString();
    QTest::newRow("json") << QByteArray("{\"a\": 1}") << u"application/json"_s << text
                          << u"JsonA"_s << QString();
    QTest::newRow("image, fallback")
            << pngBytes << u"image/png"_s << text << u"TxtViewer"_s
            << u"Mime type image/png not supported. Falling back to TxtViewer."_s;
    QTest::newRow("image, no default") << pngBytes << u"image/png"_s
                                       << int(ViewerFactory::NoDefault) << QString()
                                       << u"No viewers for the chosen file format."_s;
}

void TestViewerFactory::viewerForData()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, mimeType);
    QFETCH(int, policy);
    QFETCH(QString, expected);
    QFETCH(QString, box);

    auto factory = makeFactory(ViewerFactory::DefaultPolicy(policy));
    BoxCloser closer;
    // Unlike viewerForFile(), the row without a viewer announces no warning about the type, so one
    // logged here would fail the test.
    if (!box.isEmpty())
        expectBox();
    Vantrel *viewer = factory->viewer(data, mimeType);
    QCOMPARE(viewerNameOf(viewer), expected);
    QCOMPARE(closer.texts, box.isEmpty() ? QStringList() : QStringList{box});
    if (!viewer) {
        // An invalid initCount shows that no viewer was started. Earlier rows did start some,
        // hence a new factory must bring viewers without that property.
        for (Vantrel *v : factory->viewers())
            QVERIFY(!v->property("initCount").isValid());
        return;
    }
    QCOMPARE(viewer->property("initContent").toByteArray(), data);
    QCOMPARE(viewer->property("initFileParent").value<QObject *>(), viewer);
    const QString tempName = viewer->property("initFileName").toString();
    QVERIFY(QFile::exists(tempName));
    // Destroying the factory must take the viewer and its temporary file along. The name was
    // copied before, as viewer may not be used from here on.
    factory.reset();
    QVERIFY2(!QFile::exists(tempName), qPrintable(tempName));
}

void TestViewerFactory::supportedMimeTypesIsCached()
{
    // In order of viewer name, with extra suffixes after the viewer's types. Duplicates stay:
    // application/json comes once from JsonA and once from JsonB.
    const QStringList expected{u"text/csv"_s,
                               u"application/x-dflt-test"_s,
                               u"application/x-dup-dynamic"_s,
                               u"application/json"_s,
                               u"Plus extensions: jsn"_s,
                               u"application/json"_s,
                               u"application/pdf"_s,
                               u"text/plain"_s,
                               u"application/x-zed-test"_s,
                               u"Plus extensions: ZED,zd"_s,
                               u"application/x-alpha-test"_s};
    {
        // The first factory fills the cache and is gone before the second is built, so the list
        // has to outlive the object that made it.
        auto factory = makeFactory(ViewerFactory::TextViewerDefault);
        QCOMPARE(factory->supportedMimeTypes(), expected);
    }

    // A further plug-in shows in the registry but not in the cached list.
    const QString extra = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(u"../extra/libextra.so"_s);
    QVERIFY(QFile::copy(extra, extraPluginCopy()));
    auto factory = makeFactory(ViewerFactory::TextViewerDefault);
    // Proves that the plug-in was loaded; otherwise the unchanged list below could just mean it
    // was not found.
    QVERIFY(factory->viewerNames().contains(u"Extra"_s));
    QCOMPARE(factory->supportedMimeTypes(), expected);
}

QTEST_MAIN(TestViewerFactory)
#include "tst_viewerfactory.moc"

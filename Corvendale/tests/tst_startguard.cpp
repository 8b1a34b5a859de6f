#include "fixturedir.h"
#include "startguard.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// The guard ends the event loop only for a failed creation of the start URL.
class TestStartGuard : public QObject
{
    Q_OBJECT

private slots:
    // Any warning that a case does not expect fails it.
    void init() { QTest::failOnWarning(); }
    void initTestCase();
    void guard_data();
    void guard();

private:
    FixtureDir m_files;
    QUrl m_good;
    QUrl m_broken;
    QUrl m_otherBroken;
};

void TestStartGuard::initTestCase()
{
    QVERIFY(m_files.isValid());
    m_good = QUrl::fromLocalFile(m_files.write(u"good.qml"_s, "import QtQml\nQtObject {}\n"));
    m_broken = QUrl::fromLocalFile(m_files.write(u"broken.qml"_s, "import QtQml\nQtObject { x: }\n"));
    m_otherBroken = QUrl::fromLocalFile(m_files.write(u"other.qml"_s, "NotAType {}\n"));
    QVERIFY(!m_good.isEmpty() && !m_broken.isEmpty() && !m_otherBroken.isEmpty());
}

void TestStartGuard::guard_data()
{
    QTest::addColumn<QString>("startUrl");
    QTest::addColumn<QString>("loadedUrl");
    QTest::addColumn<int>("loopResult");

    // 7 is the result of the test's own exit after the guard had its turn.
    QTest::newRow("start URL created") << u"good"_s << u"good"_s << 7;
    QTest::newRow("other URL failed") << u"broken"_s << u"other"_s << 7;
    // Last: once the application was told to exit, later event loops return at once.
    QTest::newRow("start URL failed") << u"broken"_s << u"broken"_s << -1;
}

void TestStartGuard::guard()
{
    QFETCH(QString, startUrl);
    QFETCH(QString, loadedUrl);
    QFETCH(int, loopResult);
    const QHash<QString, QUrl> urls{{u"good"_s, m_good}, {u"broken"_s, m_broken},
                                    {u"other"_s, m_otherBroken}};

    if (loadedUrl != u"good"_s) {
        // The engine reports the broken document it was given.
        QTest::ignoreMessage(QtWarningMsg, "QQmlApplicationEngine failed to load component");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^%1:\\d+:\\d+: "_s.arg(
                                               QRegularExpression::escape(urls.value(loadedUrl).toString()))));
    }
    QQmlApplicationEngine engine;
    connectStartGuard(engine, *QCoreApplication::instance(), urls.value(startUrl));
    engine.load(urls.value(loadedUrl));

    // Queued after the guard's own call, so it runs once the guard has had its turn; the
    // application's exit does not end the delivery of queued calls, so keep its result.
    QEventLoop loop;
    bool exiting = false;
    const auto connection = connect(qApp, &QCoreApplication::aboutToQuit, this, [&exiting] { exiting = true; });
    QMetaObject::invokeMethod(&loop, [&] { if (!exiting) loop.exit(7); }, Qt::QueuedConnection);
    const int result = loop.exec();
    disconnect(connection);
    QCOMPARE(result, loopResult);
}

QTEST_MAIN(TestStartGuard)
#include "tst_startguard.moc"

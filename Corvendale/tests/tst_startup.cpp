/*
 * Runs each program as a child process and checks how it ends: its exit code, its error output and
 * that no window was seen. An X11 connection of the test's own is polled for windows of the
 * child's process id until the child has ended.
 */
#include "x11windows.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// The real start-up over root documents that load or cannot be created.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    // Any warning that a case does not expect fails it.
    void init() { QTest::failOnWarning(); }
    void exitCode_data();
    void exitCode();
};

void TestStartup::exitCode_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("loads and quits") << u"" CORVENDALE_QUITS ""_s << 0 << QString();
    // An exit with -1 arrives here as 255, since a Unix exit status keeps only eight bits.
    QTest::newRow("cannot be created") << u"" CORVENDALE_BROKEN ""_s << 255
                                       << u"module \"QtQuick3D.NoSuchModule\" is not installed"_s;
}

void TestStartup::exitCode()
{
    QFETCH(QString, program);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    X11Windows windows;
    QVERIFY(windows.isConnected());
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, {});
    QVERIFY(process.waitForStarted());
    bool windowShown = false;
    QVERIFY(QTest::qWaitFor([&] {
        // Latched, so a window seen in one poll still counts after it has closed.
        windowShown = windowShown || !windows.windowsOf(process.processId()).isEmpty();
        return process.state() == QProcess::NotRunning;
    }, 60000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY(!windowShown);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (!message.isEmpty())
        QVERIFY2(errors.contains(message), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"

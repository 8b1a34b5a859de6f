/*
 * Starts the demo program, and a variant whose window document is broken, as child processes and
 * judges them from outside: by their windows on the X display, their exit status and code, and
 * their standard error. The first case finds the window by process id and title before closing it;
 * the second expects an exit with no window left.
 */
#include "x11windows.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void closingTheWindowExitsWithZero();
    void brokenWindowDocumentExitsWithMinusOne();
};

void TestStartup::init()
{
    // Any warning fails the test; the expected ones are ignored where they arise.
    QTest::failOnWarning();
}

void TestStartup::closingTheWindowExitsWithZero()
{
    const X11Windows windows;
    QVERIFY2(windows.isConnected(), "needs an X display");

    QProcess program;
    program.start(APPMEDRITH, {});
    QVERIFY(program.waitForStarted());

    const X11Windows::Window window = windows.waitForWindow(program.processId(), u"Medrith Demo"_s, 20000);
    QVERIFY2(window, "no window titled Medrith Demo");
    QCOMPARE(program.state(), QProcess::Running);
    QVERIFY(windows.close(window));

    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // The program's warnings, such as a binding's, are faults too.
    QCOMPARE(program.readAllStandardError(), QByteArray());
}

void TestStartup::brokenWindowDocumentExitsWithMinusOne()
{
    const X11Windows windows;
    QVERIFY2(windows.isConnected(), "needs an X display");

    QProcess program;
    program.start(APPMEDRITH_BROKEN, {});
    QVERIFY(program.waitForStarted());
    // Read while the program runs; once it has finished, processId() gives 0.
    const qint64 pid = program.processId();
    QVERIFY2(program.waitForFinished(20000), "the start-up hangs instead of exiting");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // Unix keeps the low eight bits of an exit code, so -1 arrives as 255.
    QCOMPARE(program.exitCode(), 255);
    QVERIFY(program.readAllStandardError().contains("TypeThatDoesNotExist"));
    QVERIFY(windows.windowsOf(pid).isEmpty());
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"

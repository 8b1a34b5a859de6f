#include "x11windows.h"

#include <QDir>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// The real program without a reachable XR runtime: it says so in a dialog and ends normally
// when the dialog is closed.
class TestErrorDialog : public QObject
{
    Q_OBJECT

private slots:
    void noRuntime();
};

void TestErrorDialog::noRuntime()
{
    X11Windows windows;
    QVERIFY(windows.isConnected());

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The runtime's service is looked for in this test's own, empty runtime folder.
    environment.insert(u"XR_RUNTIME_JSON"_s, u"/usr/share/openxr/1/openxr_monado.json"_s);
    environment.insert(u"QSG_RHI_BACKEND"_s, u"vulkan"_s);
    program.setProcessEnvironment(environment);
    // The runtime's loader reports every poll of the failed instance: keep none of it.
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(u"" CORVENDALE ""_s, {});
    QVERIFY(program.waitForStarted());
    auto cleanup = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });

    const X11Windows::Window dialog = windows.waitForWindow(program.processId(), u"Corvendale"_s, 60000);
    QVERIFY2(dialog, "no dialog titled Corvendale");
    QVERIFY(windows.geometry(dialog).width() >= 320);
    // Kept for a look: the runtime's message and the OK button.
    QImage shot;
    QVERIFY(QTest::qWaitFor([&] {
        shot = windows.grab(dialog);
        return !shot.isNull() && shot.pixelColor(shot.width() / 2, 10) != QColor(Qt::black);
    }, 10000));
    shot.save(qEnvironmentVariable("SUITE_TEST_WORK", u"."_s) + u"/error-dialog.png"_s);

    QVERIFY(windows.close(dialog));
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestErrorDialog)
#include "tst_errordialog.moc"

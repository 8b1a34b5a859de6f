#include "runtimewatch.h"
#include "x11windows.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

const QString MonadoManifest = u"/usr/share/openxr/1/openxr_monado.json"_s;

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

// The program without a reachable XR runtime: it says so in a dialog, naming what failed,
// polls the failed runtime no more, and ends normally when the dialog is closed or on a
// signal, leaving no file behind.
class TestErrorDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noRuntime();
    void message();
    void signalled_data();
    void signalled();

private:
    // Starts the program with that runtime manifest and no service, and waits for its dialog.
    X11Windows::Window startProgram(QProcess &program, const QString &manifest);

    QTemporaryDir m_work;
    QString m_runtimeDir;
    QString m_temporary;
    QString m_errors;
    X11Windows m_windows;
};

void TestErrorDialog::initTestCase()
{
    QVERIFY(m_work.isValid());
    QVERIFY(m_windows.isConnected());
    // The runtime's service is looked for in this test's own, empty runtime folder.
    m_runtimeDir = m_work.filePath(u"runtime"_s);
    m_temporary = m_work.filePath(u"tmp"_s);
    m_errors = m_work.filePath(u"stderr"_s);
    QVERIFY(QDir().mkpath(m_runtimeDir));
    QVERIFY(QDir().mkpath(m_temporary));
}

X11Windows::Window TestErrorDialog::startProgram(QProcess &program, const QString &manifest)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XR_RUNTIME_JSON"_s, manifest);
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtimeDir);
    environment.insert(u"TMPDIR"_s, m_temporary);
    environment.insert(u"QSG_RHI_BACKEND"_s, u"vulkan"_s);
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(m_errors);
    program.start(u"" CORVENDALE ""_s, {});
    if (!program.waitForStarted())
        return 0;
    return m_windows.waitForWindow(program.processId(), u"Corvendale"_s, 60000);
}

// Closing the dialog ends the program; while it is open, nothing polls the failed runtime, so
// the program writes no more than what its start said.
void TestErrorDialog::noRuntime()
{
    QProcess program;
    auto cleanup = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });
    const X11Windows::Window dialog = startProgram(program, MonadoManifest);
    QVERIFY2(dialog, "no dialog titled Corvendale");
    QVERIFY(m_windows.geometry(dialog).width() >= 320);
    // Kept for a look: the message and the OK button.
    QImage shot;
    QVERIFY(QTest::qWaitFor([&] {
        shot = m_windows.grab(dialog);
        return !shot.isNull() && shot.pixelColor(shot.width() / 2, 10) != QColor(Qt::black);
    }, 30000));
    shot.save(qEnvironmentVariable("SUITE_TEST_WORK", u"."_s) + u"/error-dialog.png"_s);

    QVERIFY(m_windows.close(dialog));
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Polling the failed runtime wrote about 5 MB a second.
    const qint64 written = QFileInfo(m_errors).size();
    QVERIFY2(written < 16384, qPrintable(u"the program wrote %1 bytes"_s.arg(written)));
}

// The dialog's text names what failed, the runtime manifest and the loader's reason, where
// the toolkit's own message names neither the runtime nor the result. (One scene per process:
// the physics module does not take a second world after the first.)
void TestErrorDialog::message()
{
    const QString manifest = QDir::temp().filePath(u"corvendale-no-such-runtime.json"_s);
    const QStringList says{u"xrCreateInstance failed with XR_ERROR_RUNTIME_UNAVAILABLE"_s,
                           u"Runtime manifest: "_s + manifest,
                           u"The OpenXR loader says: failed to open "_s + manifest};
    qputenv("XR_RUNTIME_JSON", manifest.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", m_runtimeDir.toLocal8Bit());

    RuntimeWatch watch;
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    engine.load(QUrl(u"qrc:/Main.qml"_s));
    QCOMPARE(engine.rootObjects().size(), 1);
    watch.watch(engine.rootObjects().constFirst());

    QQuickWindow *dialog = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->title() == u"Corvendale"_s)
                dialog = qobject_cast<QQuickWindow *>(window);
        }
        return dialog != nullptr;
    }, 30000));
    const auto closeDialog = qScopeGuard([&] { delete dialog; });
    QObject *text = dialog->findChild<QObject *>(u"message"_s);
    QVERIFY(text);
    const QString shown = text->property("text").toString();
    for (const QString &part : std::as_const(says))
        QVERIFY2(shown.contains(part), qPrintable(u"the dialog says: "_s + shown));
    QVERIFY(watch.hasFailed());
}

void TestErrorDialog::signalled_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGKILL") << SIGKILL;
}

// SIGINT and SIGTERM end the program the ordinary way, with the shell's code for the signal;
// no file of it is left in its temporary folder, not even after SIGKILL: the flame's clip,
// which the media player would copy into a named temporary file, is handed over in memory.
void TestErrorDialog::signalled()
{
    QFETCH(int, signal);
    QProcess program;
    auto cleanup = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });
    QVERIFY2(startProgram(program, MonadoManifest), "no dialog titled Corvendale");
    QCOMPARE(entries(m_temporary), QStringList());

    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(30000));
    if (signal == SIGKILL) {
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    } else {
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 128 + signal);
    }
    QCOMPARE(entries(m_temporary), QStringList());
}

QTEST_MAIN(TestErrorDialog)
#include "tst_errordialog.moc"

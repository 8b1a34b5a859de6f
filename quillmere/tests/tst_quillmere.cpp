/*
 * Starts the built program as a child process and checks what shows from outside: its output, exit
 * code, windows and the settings file it leaves. The environment of a run puts the config folder
 * inside the fixture folder, so runs with the same config name share settings and runs with
 * different names stay apart. Runs that show a window take one path: start, find the window by
 * process id, ask it to close, wait for the end, then read the settings. The order matters,
 * because the settings are checked as the ended program left them.
 */
#include <fixturedir.h>
#include <x11windows.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>

using namespace Qt::StringLiterals;

// Runs the program itself: command line, exit codes and the settings it
// leaves behind. Windows are found by process id and closed through the
// window protocol, independent of keyboard focus.
class TestQuillmere : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void commandLine_data();
    void commandLine();
    void noPluginsExitsWithOne();
    void firstFileOnlyAndSettingsReadBack();

private:
    QProcessEnvironment environment(const QString &configName, const QString &locale) const;
    QSettings *settingsOf(const QString &configName) const;
    bool closeAndWait(QProcess &process, X11Windows::Window window) const;

    FixtureDir m_dir;
    X11Windows m_windows;
    QString m_program;
};

void TestQuillmere::initTestCase()
{
    // init() does not run before this function, so the setup turns warnings into failures itself.
    QTest::failOnWarning();
    QVERIFY(m_dir.isValid());
    // The program is looked up beside the test binary, so both must be built into the same folder.
    // A failed check in this function stops the whole test before its first case.
    m_program = QDir(QCoreApplication::applicationDirPath()).filePath(u"quillmere"_s);
    QVERIFY(QFile::exists(m_program));
    QVERIFY2(m_windows.isConnected(), "no X display");
}

void TestQuillmere::init()
{
    // Every warning fails the test; those a test expects it ignores itself.
    QTest::failOnWarning();
}

QProcessEnvironment TestQuillmere::environment(const QString &configName,
                                               const QString &locale) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, m_dir.filePath(configName));
    env.insert(u"LANG"_s, locale);
    env.insert(u"LC_ALL"_s, locale);
    // LANGUAGE takes the bare language: "de_DE.UTF-8" gives "de", and "C" stays "C". Without it, a
    // LANGUAGE inherited from the caller's environment could still pick the translation.
    env.insert(u"LANGUAGE"_s, locale.left(2));
    return env;
}

// Asks the window to close as a window manager would (WM_DELETE_WINDOW), then
// waits for the program to end.
bool TestQuillmere::closeAndWait(QProcess &process, X11Windows::Window window) const
{
    // A request that arrives before the event loop runs is lost; ask again
    // while the program is still there.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Ten rounds of three seconds give a slow program up to about 30 seconds.
        m_windows.close(window);
        if (process.waitForFinished(3000))
            break;
    }
    // The state decides, not the last waitForFinished(), which also returns false for a process
    // that had already ended.
    return process.state() == QProcess::NotRunning;
}

QSettings *TestQuillmere::settingsOf(const QString &configName) const
{
    // The caller owns the returned object. Create it after the program has ended, so that it reads
    // the finished file.
    return new QSettings(m_dir.filePath(configName + u"/Tervolde/Quillmere.conf"_s),
                         QSettings::IniFormat);
}

void TestQuillmere::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("stdoutHas");
    QTest::addColumn<QString>("stderrHas");

    QTest::newRow("version") << QStringList{u"--version"_s} << u"C"_s << 0
                             << QStringList{u"Quillmere 1.0"_s} << QString();
    QTest::newRow("help, English")
            << QStringList{u"--help"_s} << u"en_US.UTF-8"_s << 0
            << QStringList{u"A viewer for JSON, PDF and text files"_s,
                           u"JSON, PDF or text file to open"_s, u"File"_s}
            << QString();
    QTest::newRow("help, German")
            << QStringList{u"--help"_s} << u"de_DE.UTF-8"_s << 0
            << QStringList{u"Ein Viewer für JSON-, PDF- und Textdateien"_s,
                           u"Zu öffnende JSON-, PDF- oder Textdatei"_s}
            << QString();
    QTest::newRow("unknown option") << QStringList{u"--no-such-option"_s} << u"C"_s << 1
                                    << QStringList{} << u"no-such-option"_s;
}

void TestQuillmere::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, locale);
    QFETCH(int, exitCode);
    QFETCH(QStringList, stdoutHas);
    QFETCH(QString, stderrHas);

    QProcess process;
    // The rows share the config folder "cli". A settings file left by one row would fail that
    // row's last check and those of the rows after it.
    process.setProcessEnvironment(environment(u"cli"_s, locale));
    process.start(m_program, arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    for (const QString &text : std::as_const(stdoutHas))
        QVERIFY2(out.contains(text), qPrintable(out));
    // A row with a null stderrHas accepts any error output here, since every string contains it.
    QVERIFY2(err.contains(stderrHas), qPrintable(err));
    // No window was created, so nothing was written.
    QVERIFY(!QFile::exists(m_dir.filePath(u"cli/Tervolde/Quillmere.conf"_s)));
}

void TestQuillmere::noPluginsExitsWithOne()
{
    // The program alone, with no plug-in folder beside it.
    const QString bin = m_dir.filePath(u"alone/bin"_s);
    QVERIFY(QDir().mkpath(bin));
    const QString copy = bin + u"/quillmere"_s;
    // QFile::copy() does not overwrite, so the target must not exist yet.
    QVERIFY(QFile::copy(m_program, copy));

    QProcess process;
    process.setProcessEnvironment(environment(u"alone-config"_s, u"C"_s));
    process.start(copy);
    // processId() is 0 until the process runs, and the window search below depends on it.
    QVERIFY(process.waitForStarted());
    const X11Windows::Window box =
            m_windows.waitForWindow(process.processId(), u"No viewer plugins found"_s);
    QVERIFY2(box, "the critical box did not show");
    QVERIFY(closeAndWait(process, box));
    QCOMPARE(process.exitCode(), 1);

    // Even this failed start goes through the saving of settings: the folder, the window state and
    // the default limit of 10 must be there.
    std::unique_ptr<QSettings> settings(settingsOf(u"alone-config"_s));
    QVERIFY(settings->contains("WorkingDir"));
    QVERIFY(settings->contains("MainWindow"));
    QCOMPARE(settings->value("RecentFiles/maxFiles").toLongLong(), 10);
}

void TestQuillmere::firstFileOnlyAndSettingsReadBack()
{
    const QString first = m_dir.filePath(u"first.txt"_s);
    const QString second = m_dir.filePath(u"second.json"_s);
    QVERIFY(!m_dir.write(u"first.txt"_s, "text\n").isEmpty());
    QVERIFY(!m_dir.write(u"second.json"_s, "{\"a\": 1}").isEmpty());

    // Returns the program's exit code, or a negative number that tells in the failure message
    // which step went wrong: -100 not started, -101 no window, -102 did not close.
    auto run = [&](const QStringList &arguments) {
        QProcess process;
        process.setProcessEnvironment(environment(u"runs"_s, u"C"_s));
        process.start(m_program, arguments);
        if (!process.waitForStarted())
            return -100;
        const X11Windows::Window window =
                m_windows.waitForWindow(process.processId(), u"Quillmere Demo"_s);
        if (!window) {
            // A QProcess destroyed while its program still runs prints a warning and blocks, so
            // the program is ended and waited for first.
            process.kill();
            process.waitForFinished();
            return -101;
        }
        if (!closeAndWait(process, window)) {
            process.kill();
            process.waitForFinished();
            return -102;
        }
        return process.exitCode();
    };

    QCOMPARE(run({first, second}), 0);
    {
        // The block ends this reader before the next run writes the same file. Two names were
        // passed, yet the stored list must hold one.
        std::unique_ptr<QSettings> settings(settingsOf(u"runs"_s));
        QCOMPARE(settings->value("RecentFiles/fileNames/size").toInt(), 1);
        QCOMPARE(settings->value("RecentFiles/fileNames/1/file").toString(), first);
        // The stored folder is the one that holds the opened file.
        QCOMPARE(settings->value("WorkingDir").toString(), m_dir.path());
    }

    // The second start reads the list back and puts the new file in front.
    QCOMPARE(run({second}), 0);
    std::unique_ptr<QSettings> settings(settingsOf(u"runs"_s));
    QCOMPARE(settings->value("RecentFiles/fileNames/size").toInt(), 2);
    QCOMPARE(settings->value("RecentFiles/fileNames/1/file").toString(), second);
    QCOMPARE(settings->value("RecentFiles/fileNames/2/file").toString(), first);
}

QTEST_MAIN(TestQuillmere)
#include "tst_quillmere.moc"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;

// Runs the program itself: command line, exit codes and the settings it
// leaves behind. Windows are found with xdotool by process id and closed
// through the window protocol, independent of keyboard focus.
class TestQuillmere : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commandLine_data();
    void commandLine();
    void noPluginsExitsWithOne();
    void firstFileOnlyAndSettingsReadBack();

private:
    QProcessEnvironment environment(const QString &configName, const QString &locale) const;
    QString findWindow(qint64 pid, const QString &title) const;
    bool xdotool(const QStringList &arguments, QString *output = nullptr) const;
    QSettings *settingsOf(const QString &configName) const;
    bool closeAndWait(QProcess &process, const QString &window) const;

    QTemporaryDir m_dir;
    QString m_program;
};

void TestQuillmere::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_program = QDir(QCoreApplication::applicationDirPath()).filePath(u"quillmere"_s);
    QVERIFY(QFile::exists(m_program));
    if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
        QFAIL("xdotool is needed to find the program's windows");
}

QProcessEnvironment TestQuillmere::environment(const QString &configName,
                                               const QString &locale) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, m_dir.filePath(configName));
    env.insert(u"LANG"_s, locale);
    env.insert(u"LC_ALL"_s, locale);
    env.insert(u"LANGUAGE"_s, locale.left(2));
    return env;
}

bool TestQuillmere::xdotool(const QStringList &arguments, QString *output) const
{
    QProcess process;
    process.start(u"xdotool"_s, arguments);
    if (!process.waitForFinished(30000))
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString TestQuillmere::findWindow(qint64 pid, const QString &title) const
{
    QString ids;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (xdotool({u"search"_s, u"--all"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid),
                     u"--name"_s, u"^%1$"_s.arg(title)},
                    &ids)
            && !ids.isEmpty()) {
            return ids.split(u'\n').constLast();
        }
        QTest::qWait(100);
    }
    return {};
}

// Asks the window to close as a window manager would (WM_DELETE_WINDOW), then
// waits for the program to end.
bool TestQuillmere::closeAndWait(QProcess &process, const QString &window) const
{
    bool ok = false;
    const xcb_window_t id = window.toUInt(&ok);
    if (!ok)
        return false;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    auto atom = [connection](const char *name) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name),
                nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return result;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // A request that arrives before the event loop runs is lost; ask again
    // while the program is still there.
    for (int attempt = 0; attempt < 10; ++attempt) {
        xcb_send_event(connection, 0, id, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(connection);
        if (process.waitForFinished(3000))
            break;
    }
    xcb_disconnect(connection);
    return process.state() == QProcess::NotRunning;
}

QSettings *TestQuillmere::settingsOf(const QString &configName) const
{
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
    process.setProcessEnvironment(environment(u"cli"_s, locale));
    process.start(m_program, arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    for (const QString &text : std::as_const(stdoutHas))
        QVERIFY2(out.contains(text), qPrintable(out));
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
    QVERIFY(QFile::copy(m_program, copy));

    QProcess process;
    process.setProcessEnvironment(environment(u"alone-config"_s, u"C"_s));
    process.start(copy);
    QVERIFY(process.waitForStarted());
    const QString box = findWindow(process.processId(), u"No viewer plugins found"_s);
    QVERIFY2(!box.isEmpty(), "the critical box did not show");
    QVERIFY(closeAndWait(process, box));
    QCOMPARE(process.exitCode(), 1);

    std::unique_ptr<QSettings> settings(settingsOf(u"alone-config"_s));
    QVERIFY(settings->contains("WorkingDir"));
    QVERIFY(settings->contains("MainWindow"));
    QCOMPARE(settings->value("RecentFiles/maxFiles").toLongLong(), 10);
}

void TestQuillmere::firstFileOnlyAndSettingsReadBack()
{
    const QString first = m_dir.filePath(u"first.txt"_s);
    const QString second = m_dir.filePath(u"second.json"_s);
    for (const QString &path : {first, second}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(path.endsWith(u".json"_s) ? "{\"a\": 1}" : "text\n");
    }

    auto run = [&](const QStringList &arguments) {
        QProcess process;
        process.setProcessEnvironment(environment(u"runs"_s, u"C"_s));
        process.start(m_program, arguments);
        if (!process.waitForStarted())
            return -100;
        const QString window = findWindow(process.processId(), u"Quillmere Demo"_s);
        if (window.isEmpty()) {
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
        std::unique_ptr<QSettings> settings(settingsOf(u"runs"_s));
        QCOMPARE(settings->value("RecentFiles/fileNames/size").toInt(), 1);
        QCOMPARE(settings->value("RecentFiles/fileNames/1/file").toString(), first);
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

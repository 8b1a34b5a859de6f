/*
 * Starts the program named by XR_SESSION as a child process, once per data row, with its
 * configuration directories moved into a temporary folder. A row names a missing runtime through
 * the environment variable or through a link in the openxr/1 folder. The program has to exit with
 * 1 and mention that name on standard error, and the command handed to it must not have run.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// tools/xr-session refuses a runtime set up that names no file: it says which, runs nothing and
// starts no runtime of its own in its place.
class TestXrSession : public QObject
{
    Q_OBJECT

private slots:
    void refused_data();
    void refused();
};

void TestXrSession::refused_data()
{
    QTest::addColumn<QString>("runtimeJson");
    QTest::addColumn<QString>("activeRuntime");

    QTest::newRow("XR_RUNTIME_JSON names no file") << u"missing.json"_s << QString();
    QTest::newRow("active_runtime.json points nowhere") << QString() << u"missing.json"_s;
}

void TestXrSession::refused()
{
    QFETCH(QString, runtimeJson);
    QFETCH(QString, activeRuntime);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString config = work.filePath(u"config"_s);
    QVERIFY(QDir().mkpath(config + u"/openxr/1"_s));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CONFIG_HOME"_s, config);
    environment.insert(u"XDG_CONFIG_DIRS"_s, work.filePath(u"none"_s));
    // A value inherited from the test's own environment would otherwise also take part in the row
    // that leaves the variable unset.
    environment.remove(u"XR_RUNTIME_JSON"_s);
    QString named;
    if (!runtimeJson.isEmpty()) {
        named = work.filePath(runtimeJson);
        environment.insert(u"XR_RUNTIME_JSON"_s, named);
    }
    if (!activeRuntime.isEmpty()) {
        named = config + u"/openxr/1/active_runtime.json"_s;
        // The link's target is not created, so the link itself exists but leads nowhere.
        QVERIFY(QFile::link(work.filePath(activeRuntime), named));
    }
    // The command is touch on this path, so the file appears if the command is run.
    const QString ran = work.filePath(u"ran"_s);
    QProcess session;
    session.setProcessEnvironment(environment);
    session.start(u"" XR_SESSION ""_s, {u"touch"_s, ran});
    QVERIFY(session.waitForFinished(30000));
    const QString said = QString::fromLocal8Bit(session.readAllStandardError());
    QCOMPARE(session.exitStatus(), QProcess::NormalExit);
    QCOMPARE(session.exitCode(), 1);
    QVERIFY2(said.contains(named), qPrintable(said));
    QVERIFY2(!said.contains(u"Monado is running"_s), qPrintable(said));
    QVERIFY(!QFile::exists(ran));
}

QTEST_GUILESS_MAIN(TestXrSession)
#include "tst_xrsession.moc"

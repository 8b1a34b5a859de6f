// appmedrith started on a desktop whose colour scheme only the settings portal knows: the
// desktop's own portal with its GTK back end, on a session bus of the test's own, reading the
// scheme from GSettings.

#include "desktopcolorscheme.h"
#include "x11windows.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

class TestColorScheme : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void initTestCase();
    void windowStartsInTheDesktopsScheme_data();
    void windowStartsInTheDesktopsScheme();
};

void TestColorScheme::init()
{
    // Any warning fails the test; the expected ones are ignored where they arise.
    QTest::failOnWarning();
}

namespace {

bool setDesktopScheme(const QString &name)
{
    return QProcess::execute(u"gsettings"_s, { u"set"_s, u"org.gnome.desktop.interface"_s,
                                               u"color-scheme"_s, name }) == 0;
}

} // namespace

void TestColorScheme::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(u"gsettings"_s).isEmpty(), "needs gsettings");
    QVERIFY2(qgetenv("GSETTINGS_BACKEND") == "keyfile", "the settings must stay in the test's folder");
}

void TestColorScheme::windowStartsInTheDesktopsScheme_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<Qt::ColorScheme>("scheme");
    QTest::addColumn<QColor>("background");
    QTest::newRow("prefer dark") << u"prefer-dark"_s << Qt::ColorScheme::Dark << QColor("#1F1F1F");
    QTest::newRow("prefer light") << u"prefer-light"_s << Qt::ColorScheme::Light << QColor("#FCFCFC");
    QTest::newRow("no preference") << u"default"_s << Qt::ColorScheme::Unknown << QColor("#FCFCFC");
}

void TestColorScheme::windowStartsInTheDesktopsScheme()
{
    QFETCH(QString, setting);
    QFETCH(Qt::ColorScheme, scheme);
    QFETCH(QColor, background);

    QVERIFY(setDesktopScheme(setting));
    // The portal is started by the bus on the first call and follows the setting.
    QTRY_COMPARE_WITH_TIMEOUT(DesktopColorScheme::read(5000), scheme, 20000);

    const X11Windows windows;
    QVERIFY2(windows.isConnected(), "needs an X display");
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(APPMEDRITH, {});
    QVERIFY(program.waitForStarted());
    const X11Windows::Window window = windows.waitForWindow(program.processId(), u"Medrith Demo"_s, 20000);
    QVERIFY2(window, "no window titled Medrith Demo");
    // The left margin of the window, beside the table: the theme's background.
    QTRY_COMPARE_WITH_TIMEOUT(QColor(windows.grab(window).pixel(10, 700)), background, 10000);

    QVERIFY(windows.close(window));
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestColorScheme)
#include "tst_colorscheme.moc"

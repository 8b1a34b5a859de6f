#include "virtualscreen.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QStringList titles = {u"Qt Gui"_s, u"Qt Widgets"_s, u"Qt Quick"_s};

// The program running on a virtual screen.
class Brelloc
{
public:
    explicit Brelloc(const VirtualScreen &screen)
        : m_screen(screen)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, screen.display());
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(BRELLOC_PROGRAM), {});
        m_process.waitForStarted();
    }
    ~Brelloc()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QProcess &process() { return m_process; }

    // Waits until each host window is shown and remembers its id. A search may miss windows
    // while others come and go, so it is repeated until it finds all three at once.
    bool waitForWindows()
    {
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            QStringList ids;
            for (const QString &title : titles) {
                const std::optional<QString> found = m_screen.run(
                        u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                       u"^%1$"_s.arg(title)});
                const QStringList list =
                        found ? found->split(u'\n', Qt::SkipEmptyParts) : QStringList();
                if (list.size() == 1)
                    ids << list.first();
            }
            if (ids.size() == titles.size()) {
                m_ids = ids;
                return true;
            }
            QTest::qWait(50);
        }
        return false;
    }

    QString windowId(const QString &title) const { return m_ids.value(titles.indexOf(title)); }

    // The window's geometry as the window system reports it.
    QRect geometry(const QString &title) const
    {
        const QString id = windowId(title);
        if (id.isEmpty())
            return {};
        const std::optional<QString> info = m_screen.run(u"xwininfo"_s, {u"-id"_s, id});
        if (!info)
            return {};
        const auto field = [&](const QString &name) {
            const QRegularExpression pattern(u"^\\s*%1:\\s*(-?\\d+)"_s.arg(name),
                                             QRegularExpression::MultilineOption);
            return pattern.match(*info).captured(1).toInt();
        };
        return QRect(field(u"Absolute upper-left X"_s), field(u"Absolute upper-left Y"_s),
                     field(u"Width"_s), field(u"Height"_s));
    }

private:
    const VirtualScreen &m_screen;
    QProcess m_process;
    QStringList m_ids;
};

// Where the widget host must stand: centred on the available area.
QPoint centredTopLeft(const QRect &available, const QSize &size)
{
    const qint64 cx = (qint64(available.left()) + available.right()) / 2;
    const qint64 cy = (qint64(available.top()) + available.bottom()) / 2;
    return QPoint(int(cx - size.width() / 2), int(cy - size.height() / 2));
}

} // namespace

class TestBrelloc : public QObject
{
    Q_OBJECT

private slots:
    void placesWindowsSideBySide_data();
    void placesWindowsSideBySide();
    void drawsThreeCalendars();
    void quitsOnCtrlQ_data();
    void quitsOnCtrlQ();
    void placesAgainWhenScreenChanges_data();
    void placesAgainWhenScreenChanges();
    void endsWithoutDisplay_data();
    void endsWithoutDisplay();
};

// Placement checks on the running program; `available` is the screen's available area.
static void verifyPlacement(const Brelloc &program, const QRect &available)
{
    const QRect raster = program.geometry(titles[0]);
    const QRect widget = program.geometry(titles[1]);
    const QRect quick = program.geometry(titles[2]);

    QVERIFY(!widget.isEmpty());
    QCOMPARE(widget.topLeft(), centredTopLeft(available, widget.size()));
    QCOMPARE(raster.top(), widget.top());
    QCOMPARE(quick.top(), widget.top());
    QCOMPARE(widget.left() - raster.right() - 1, 20);
    QCOMPARE(quick.left() - widget.right() - 1, 19);
}

void TestBrelloc::placesWindowsSideBySide_data()
{
    QTest::addColumn<QSize>("screenSize");
    QTest::addColumn<bool>("rasterHostOnScreen");

    QTest::newRow("1600x900") << QSize(1600, 900) << true;
    QTest::newRow("odd size") << QSize(1367, 769) << true;
    // Only the widget host is kept on the screen.
    QTest::newRow("narrow") << QSize(640, 480) << false;
}

void TestBrelloc::placesWindowsSideBySide()
{
    QFETCH(QSize, screenSize);
    QFETCH(bool, rasterHostOnScreen);
    VirtualScreen screen(screenSize);
    QVERIFY(screen.isRunning());
    Brelloc program(screen);
    QVERIFY(program.waitForWindows());

    const QRect raster = program.geometry(titles[0]);
    const QRect widget = program.geometry(titles[1]);
    const QRect quick = program.geometry(titles[2]);
    // Each host frames an equal calendar with 20 px on every side.
    QVERIFY(raster.width() > 40 && raster.height() > 40);
    QCOMPARE(widget.size(), raster.size());
    QCOMPARE(quick.size(), raster.size());

    verifyPlacement(program, QRect(QPoint(0, 0), screenSize));
    QCOMPARE(raster.left() >= 0, rasterHostOnScreen);
}

void TestBrelloc::drawsThreeCalendars()
{
    VirtualScreen screen(QSize(1600, 900));
    QVERIFY(screen.isRunning());
    Brelloc program(screen);
    QVERIFY(program.waitForWindows());
    QTest::qWait(500); // let GTK and the toolkit draw

    const QString path = QStringLiteral(BRELLOC_OUTPUT_DIR) + u"/brelloc-screen.png"_s;
    QVERIFY(screen.run(u"import"_s, {u"-window"_s, u"root"_s, path}));
    const QImage shot(path);
    QCOMPARE(shot.size(), QSize(1600, 900));

    const QStringList colours = {u"#00414a"_s, u"#cdb0ff"_s, u"#2cde85"_s};
    for (int i = 0; i < titles.size(); ++i) {
        const QRect host = program.geometry(titles[i]);
        QVERIFY(!host.isEmpty());
        // The host's own colour in its margin ...
        for (const QPoint corner : {host.topLeft(), host.topRight(), host.bottomLeft(),
                                    host.bottomRight()}) {
            const QPoint inside = corner + QPoint(corner.x() == host.left() ? 5 : -5,
                                                  corner.y() == host.top() ? 5 : -5);
            QCOMPARE(shot.pixelColor(inside).name(), colours[i]);
        }
        // ... and a calendar in the middle: a light page with dark text, no host colour.
        const QRect calendar = host.adjusted(20, 20, -20, -20);
        int light = 0;
        int dark = 0;
        int hostColoured = 0;
        for (int y = calendar.top(); y <= calendar.bottom(); ++y) {
            for (int x = calendar.left(); x <= calendar.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                light += c.lightness() > 230;
                dark += c.lightness() < 60;
                hostColoured += c.name() == colours[i];
            }
        }
        const int area = calendar.width() * calendar.height();
        QVERIFY2(light > area / 2, qPrintable(titles[i]));
        QVERIFY2(dark > area / 50, qPrintable(titles[i]));
        QCOMPARE(hostColoured, 0);
    }
}

void TestBrelloc::quitsOnCtrlQ_data()
{
    QTest::addColumn<QString>("title");
    for (const QString &title : titles)
        QTest::newRow(qPrintable(title)) << title;
}

void TestBrelloc::quitsOnCtrlQ()
{
    QFETCH(QString, title);
    VirtualScreen screen(QSize(1280, 720));
    QVERIFY(screen.isRunning());
    Brelloc program(screen);
    QVERIFY(program.waitForWindows());

    // Focus the host and point at its margin, so the key goes to the host, not the calendar.
    const QString id = program.windowId(title);
    QVERIFY(screen.run(u"xdotool"_s, {u"windowfocus"_s, u"--sync"_s, id}));
    QVERIFY(screen.run(u"xdotool"_s, {u"mousemove"_s, u"--window"_s, id, u"5"_s, u"5"_s}));
    QVERIFY(screen.run(u"xdotool"_s, {u"key"_s, u"ctrl+q"_s}));

    QProcess &process = program.process();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // GTK is cleaned up without complaints (a plug destroyed twice would be reported).
    const QByteArray errors = process.readAllStandardError();
    QVERIFY2(!errors.contains("CRITICAL") && !errors.contains("Gtk-WARNING"), errors.constData());
}

void TestBrelloc::placesAgainWhenScreenChanges_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QRect>("available");

    // Xvfb's screens cannot grow beyond their start size, but can switch to a smaller mode.
    QTest::newRow("resolution")
            << QStringList{u"xrandr --newmode 1280x720 0 1280 0 0 0 720 0 0 0"_s,
                           u"xrandr --addmode screen 1280x720"_s,
                           u"xrandr --output screen --mode 1280x720"_s}
            << QRect(0, 0, 1280, 720);
    QTest::newRow("panel")
            << QStringList{u"xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA 0,100,1600,700"_s}
            << QRect(0, 100, 1600, 700);
}

void TestBrelloc::placesAgainWhenScreenChanges()
{
    QFETCH(QStringList, change);
    QFETCH(QRect, available);

    VirtualScreen screen(QSize(1600, 900));
    QVERIFY(screen.isRunning());
    Brelloc program(screen);
    QVERIFY(program.waitForWindows());
    verifyPlacement(program, QRect(0, 0, 1600, 900));
    if (QTest::currentTestFailed())
        return;
    const QSize sizeHint = program.geometry(titles[1]).size();

    // The user enlarges the widget host; the next placement restores its size hint.
    QVERIFY(screen.run(u"xdotool"_s,
                       {u"windowsize"_s, program.windowId(titles[1]), u"500"_s, u"400"_s}));
    QTRY_COMPARE(program.geometry(titles[1]).size(), QSize(500, 400));

    for (const QString &command : change) {
        QStringList arguments = command.split(u' ');
        const QString client = arguments.takeFirst();
        QVERIFY2(screen.run(client, arguments), qPrintable(command));
    }

    const QPoint widgetTopLeft = centredTopLeft(available, sizeHint);
    QTRY_COMPARE(program.geometry(titles[1]).topLeft(), widgetTopLeft);
    QTRY_COMPARE(program.geometry(titles[1]).size(), sizeHint);
    QTRY_COMPARE(program.geometry(titles[0]).top(), widgetTopLeft.y());
    QTRY_COMPARE(program.geometry(titles[2]).top(), widgetTopLeft.y());
    verifyPlacement(program, available);
}

void TestBrelloc::endsWithoutDisplay_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("displayArgument");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("no display at all")
            << QString() << false << QByteArray("needs an X11 display, but none is reachable");
    // A display is reachable, but the toolkit does not use it.
    QTest::newRow("toolkit on another platform")
            << u"offscreen"_s << true << QByteArray("toolkit runs on the \"offscreen\" platform");
    // The toolkit reaches the server through its -display option, GTK finds no display.
    QTest::newRow("GTK finds no display")
            << u"xcb"_s << true << QByteArray("cannot initialise GTK");
}

void TestBrelloc::endsWithoutDisplay()
{
    QFETCH(QString, platform);
    QFETCH(bool, displayArgument);
    QFETCH(QByteArray, message);

    VirtualScreen screen(QSize(800, 600));
    QVERIFY(screen.isRunning());

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    if (platform.isEmpty())
        env.remove(u"QT_QPA_PLATFORM"_s);
    else
        env.insert(u"QT_QPA_PLATFORM"_s, platform);
    process.setProcessEnvironment(env);
    QStringList arguments;
    if (displayArgument)
        arguments << u"-display"_s << screen.display();
    process.start(QStringLiteral(BRELLOC_PROGRAM), arguments);
    QVERIFY(process.waitForFinished(10000));

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QByteArray errors = process.readAllStandardError();
    QVERIFY2(errors.contains(message), errors.constData());
    QVERIFY2(!errors.contains("CRITICAL"), errors.constData());
}

QTEST_GUILESS_MAIN(TestBrelloc)
#include "tst_brelloc.moc"

#include "virtualscreen.h"
#include "windowmanager.h"
#include "x11windows.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QTemporaryFile>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The index ties three lists together: titles[i], colours[i] and the i-th collected window id
// describe the same host, so a change of order here must be made in colours too.
const QStringList titles = {u"Qt Gui"_s, u"Qt Widgets"_s, u"Qt Quick"_s};
// Written in lower case because they are compared as text with QColor::name(), which returns that
// form. ContainerWindow's QColor(0x00, 0x41, 0x4A) reads as "#00414a".
const QStringList colours = {u"#00414a"_s, u"#cdb0ff"_s, u"#2cde85"_s};

// The program running on a virtual screen, optionally under a window manager of its own.
class Brelloc
{
public:
    explicit Brelloc(const VirtualScreen &screen, const QStringList &environment = {},
                     const QStringList &arguments = {})
        : m_screen(screen),
          m_windows(screen.display())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, screen.display());
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        for (const QString &setting : environment)
            env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(BRELLOC_PROGRAM), arguments);
        m_process.waitForStarted();
    }
    ~Brelloc()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            // A killed process with its threads takes its time to go on a loaded machine.
            m_process.waitForFinished(30000);
        }
    }

    QProcess &process() { return m_process; }
    const X11Windows &windows() const { return m_windows; }

    // Waits until each host window is shown and remembers its id.
    bool waitForWindows()
    {
        // A second call must not append behind old ids, or the positions would no longer match
        // titles.
        m_ids.clear();
        for (const QString &title : titles) {
            // The limit of 10 s applies to each title, so three slow windows can take close to 30
            // s. After a failure the ids of the remaining titles are missing and window() returns
            // 0 for them.
            const X11Windows::Window id = m_windows.waitForWindow(m_process.processId(), title,
                                                                  10000);
            if (!id)
                return false;
            m_ids << id;
        }
        return true;
    }

    // Waits until each host shows a calendar: a light page in its middle.
    bool waitForCalendars() const
    {
        // With no ids collected the loop has nothing to reject and succeeds at once, so this means
        // something only after waitForWindows().
        return QTest::qWaitFor([&] {
            for (const X11Windows::Window id : m_ids) {
                const QImage image = m_windows.grab(id);
                // A failed grab counts as not ready yet, and polling goes on.
                if (image.isNull()
                    || image.pixelColor(image.width() / 2, image.height() / 2).lightness() < 200)
                    return false;
            }
            return true;
        }, 10000);
    }

    X11Windows::Window window(const QString &title) const
    {
        // An unknown title has index -1, for which value() returns 0 instead of failing.
        return m_ids.value(titles.indexOf(title));
    }
    QString windowId(const QString &title) const { return QString::number(window(title)); }

    // The client area of a host window as the window system reports it.
    QRect geometry(const QString &title) const
    {
        // Id 0 becomes an empty rectangle, which callers can test with isEmpty().
        const X11Windows::Window id = window(title);
        return id ? m_windows.geometry(id) : QRect();
    }

    bool xdotool(const QStringList &arguments) const
    {
        return bool(m_screen.run(u"xdotool"_s, arguments));
    }

private:
    const VirtualScreen &m_screen;
    X11Windows m_windows;
    QProcess m_process;
    QList<X11Windows::Window> m_ids;
};

// Where the widget host must stand: centred on the available area.
QPoint centredTopLeft(const QRect &available, const QSize &size)
{
    // right() is the last column inside the area, so a width of 1600 gives (0 + 1599) / 2 = 799,
    // and a window 240 wide starts at 799 - 120 = 679. The sum is made in 64 bits so that large
    // coordinates cannot overflow.
    const qint64 cx = (qint64(available.left()) + available.right()) / 2;
    const qint64 cy = (qint64(available.top()) + available.bottom()) / 2;
    return QPoint(int(cx - size.width() / 2), int(cy - size.height() / 2));
}

// True when the keyboard focus of the display lies inside the window, not on the window itself:
// on the focus proxy through which a host passes keys to its calendar.
bool focusInside(const QString &display, uint32_t window)
{
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t *c = xcb_connect(name.constData(), nullptr);
    bool inside = false;
    // xcb_connect() returns an object even when it fails, so the error is asked for separately and
    // the disconnect below is needed in both cases.
    if (!xcb_connection_has_error(c)) {
        xcb_get_input_focus_reply_t *focus =
                xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        // Without a reply the focus is taken as none and the result is false.
        xcb_window_t current = focus ? focus->focus : XCB_NONE;
        std::free(focus);
        bool first = true;
        // Climbs from the focused window towards the root. The values for no focus and for focus
        // that follows the pointer are no windows, so they end the loop.
        while (current > XCB_INPUT_FOCUS_POINTER_ROOT && !inside) {
            if (current == window) {
                // Meeting the host in the first round means that it holds the focus itself, which
                // does not count.
                inside = !first;
                break;
            }
            xcb_query_tree_reply_t *tree =
                    xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr);
            // A parent equal to the root means that a top-level window has been passed without
            // meeting the host. A missing reply, for a window that has just gone, ends the climb
            // as well.
            if (!tree || tree->parent == tree->root)
                current = XCB_NONE;
            else
                current = tree->parent;
            // The parent's id has been copied by now, so the reply can go; free() accepts null.
            std::free(tree);
            first = false;
        }
    }
    xcb_disconnect(c);
    return inside;
}

// Where the keyboard focus of the display lies: the focus window and its ancestors below the
// root, for messages.
QString focusPath(const QString &display)
{
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t *c = xcb_connect(name.constData(), nullptr);
    QStringList path;
    if (!xcb_connection_has_error(c)) {
        xcb_get_input_focus_reply_t *focus =
                xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        xcb_window_t current = focus ? focus->focus : XCB_NONE;
        std::free(focus);
        if (current <= XCB_INPUT_FOCUS_POINTER_ROOT)
            path << (current == XCB_NONE ? u"none"_s : u"pointer root"_s);
        while (current > XCB_INPUT_FOCUS_POINTER_ROOT) {
            path << QString::number(current);
            xcb_query_tree_reply_t *tree =
                    xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr);
            current = tree && tree->parent != tree->root ? tree->parent : XCB_NONE;
            std::free(tree);
        }
    }
    xcb_disconnect(c);
    return u"focus on "_s + path.join(u" in "_s);
}

// Waits until the keyboard has gone where the program's start puts it, so that a focus given
// afterwards is not taken away again: without a window manager into the window shown last
// ("Qt Quick"), with one into whichever host the manager gives it.
bool waitForStartFocus(const VirtualScreen &screen, const Brelloc &program, bool windowManager)
{
    return QTest::qWaitFor([&] {
        if (!windowManager)
            return focusInside(screen.display(), program.window(u"Qt Quick"_s));
        return std::any_of(titles.begin(), titles.end(), [&](const QString &title) {
            return focusInside(screen.display(), program.window(title));
        });
    }, 10000);
}

// The first child window of window: for a raster host, its calendar's GTK plug.
uint32_t firstChild(const QString &display, uint32_t window)
{
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t *c = xcb_connect(name.constData(), nullptr);
    uint32_t child = XCB_NONE;
    if (!xcb_connection_has_error(c)) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (tree && xcb_query_tree_children_length(tree) > 0)
            child = xcb_query_tree_children(tree)[0];
        std::free(tree);
    }
    xcb_disconnect(c);
    return child;
}

// The centre of the calendar's selected day: its blue highlight.
QPointF selectedDay(const QImage &image)
{
    // Sums of coordinates over a large image can exceed an int, hence 64 bits.
    qint64 x = 0;
    qint64 y = 0;
    qint64 count = 0;
    for (int j = 0; j < image.height(); ++j) {
        for (int i = 0; i < image.width(); ++i) {
            const QColor c = image.pixelColor(i, j);
            // Accepts a medium blue, for example red 50, green 130, blue 220. None of the three
            // host colours matches: two have too little blue, and #cdb0ff has too much red.
            if (c.blue() > 180 && c.red() < 110 && c.green() > 90 && c.green() < 170) {
                x += i;
                y += j;
                ++count;
            }
        }
    }
    // Fewer than 20 matching pixels are not taken for a highlight. The point (-1, -1) then fails
    // the distance check in the arrow key test, so its polling continues. Otherwise the result is
    // the mean position of the matching pixels.
    return count < 20 ? QPointF(-1, -1) : QPointF(double(x) / count, double(y) / count);
}

// What keeps the screenshot from showing each host in its own colour in its margin of
// 20 px × scale and a calendar drawn over the whole rectangle inside it; empty when nothing does.
QString calendarsNotDrawn(const Brelloc &program, const QImage &shot, int scale)
{
    // Stops at the first defect found, so the text names one host even when several are
    // incomplete.
    for (int i = 0; i < titles.size(); ++i) {
        const QRect host = program.geometry(titles[i]);
        if (host.isEmpty())
            return titles[i] + u": no window"_s;
        for (const QPoint corner : {host.topLeft(), host.topRight(), host.bottomLeft(),
                                    host.bottomRight()}) {
            // Steps 5 px inwards from the corner along both axes, which stays inside the margin: a
            // top left corner at (679, 329) is sampled at (684, 334).
            const QPoint inside = corner + QPoint(corner.x() == host.left() ? 5 : -5,
                                                  corner.y() == host.top() ? 5 : -5);
            if (shot.pixelColor(inside).name() != colours[i])
                return titles[i] + u": margin in "_s + shot.pixelColor(inside).name();
        }
        // A calendar: a light page with dark text in each quarter, no host colour.
        const int margin = 20 * scale;
        // The screenshot counts X11 pixels, so the margin grows with the scale: a host 480 wide at
        // scale 2 loses 40 on each side and leaves 400.
        const QRect calendar = host.adjusted(margin, margin, -margin, -margin);
        const QSize half = calendar.size() / 2;
        // The remainder selects the column and the quotient the row: 0 is top left, 1 top right, 2
        // bottom left, 3 bottom right. Checking them one by one catches a calendar that fills only
        // part of its place.
        for (int quarter = 0; quarter < 4; ++quarter) {
            const QRect part(calendar.topLeft()
                                     + QPoint(quarter % 2 * half.width(),
                                              quarter / 2 * half.height()),
                             half);
            int light = 0;
            int dark = 0;
            int hostColoured = 0;
            for (int y = part.top(); y <= part.bottom(); ++y) {
                for (int x = part.left(); x <= part.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // Each comparison adds 1 when it is true, so one pass over the part yields all
                    // three counts.
                    light += c.lightness() > 230;
                    dark += c.lightness() < 60;
                    hostColoured += c.name() == colours[i];
                }
            }
            const int area = part.width() * part.height();
            // A part of 100x90 has an area of 9000 and needs more than 4500 light and more than 90
            // dark pixels. A single pixel in the host's colour is enough to fail, since it shows
            // that the calendar does not cover its rectangle.
            if (light <= area / 2 || dark <= area / 100 || hostColoured > 0) {
                return u"%1, quarter %2: %3 light, %4 dark, %5 in the host's colour of %6"_s
                        .arg(titles[i])
                        .arg(quarter)
                        .arg(light)
                        .arg(dark)
                        .arg(hostColoured)
                        .arg(area);
            }
        }
    }
    return {};
}

// Captures the whole root window into the output directory. Repeated calls with one name overwrite
// the file, so the last picture remains after the test. The image is null when the capture fails
// or the file cannot be read.
QImage screenshot(const VirtualScreen &screen, const QString &name)
{
    const QString path = QStringLiteral(BRELLOC_OUTPUT_DIR) + u"/"_s + name + u".png"_s;
    if (!screen.run(u"import"_s, {u"-window"_s, u"root"_s, path}))
        return {};
    return QImage(path);
}

// How the keyboard reaches a host before a key is pressed: given to the host, by a click on
// its calendar, or not at all (the pointer only rests on the host).
enum class Pointer { OnMargin, OverCalendar, CalendarClicked, RestingOnMargin, RestingOverCalendar };

} // namespace

// Lets Pointer be the type of a test data column. The macro has to stand outside the namespace.
Q_DECLARE_METATYPE(Pointer)

class TestBrelloc : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void placesWindowsSideBySide_data();
    void placesWindowsSideBySide();
    void drawsThreeCalendars_data();
    void drawsThreeCalendars();
    void usesDisplayOfCommandLine_data();
    void usesDisplayOfCommandLine();
    void arrowKeysMoveSelectedDay_data();
    void arrowKeysMoveSelectedDay();
    void quitsOnCtrlQ_data();
    void quitsOnCtrlQ();
    void endsWhenHostDestroyed_data();
    void endsWhenHostDestroyed();
    void endsWhenClientKilled_data();
    void endsWhenClientKilled();
    void placesAgainWhenScreenChanges_data();
    void placesAgainWhenScreenChanges();
    void endsWithoutDisplay_data();
    void endsWithoutDisplay();
};

void TestBrelloc::init()
{
    // Any warning fails the test; the expected ones are ignored where they arise.
    QTest::failOnWarning();
}

// Placement checks on the running program; `available` is the screen's available area.
static void verifyPlacement(const Brelloc &program, const QRect &available)
{
    const QRect raster = program.geometry(titles[0]);
    const QRect widget = program.geometry(titles[1]);
    const QRect quick = program.geometry(titles[2]);

    // A window that was not found has an empty rectangle, and comparing its edges would only give
    // misleading numbers.
    QVERIFY(!widget.isEmpty());
    QCOMPARE(widget.topLeft(), centredTopLeft(available, widget.size()));
    QCOMPARE(raster.top(), widget.top());
    QCOMPARE(quick.top(), widget.top());
    // right() is the last pixel inside a window, hence the extra 1: a raster host ending at 658
    // beside a widget host starting at 679 leaves 20 free pixels.
    QCOMPARE(widget.left() - raster.right() - 1, 20);
    // The expected gap on this side is 19: a widget host ending at 918 puts the Qt Quick host at
    // 938.
    QCOMPARE(quick.left() - widget.right() - 1, 19);
}

void TestBrelloc::placesWindowsSideBySide_data()
{
    QTest::addColumn<QSize>("screenSize");
    QTest::addColumn<bool>("rasterHostOnScreen");

    QTest::newRow("1600x900") << QSize(1600, 900) << true;
    // Covers both roundings of the centre: columns 0 to 1366 have the exact middle 683, while 0 to
    // 1599 have 799.5, which is cut to 799.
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

    // No window manager or panel runs here, so the available area is the whole screen.
    verifyPlacement(program, QRect(QPoint(0, 0), screenSize));
    // On the screen 640 wide the centre is 319. Hosts 240 wide would put the widget host at 199
    // and the raster host at 199 - 20 - 240 = -61, beyond the left edge.
    QCOMPARE(raster.left() >= 0, rasterHostOnScreen);
}

void TestBrelloc::drawsThreeCalendars_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("resources");
    // The expected number of X11 pixels for one device-independent pixel, whichever way the scale
    // is set.
    QTest::addColumn<int>("scale");

    QTest::newRow("plain") << QStringList() << QString() << 1;
    // GTK is served by the GLib loop, which the program keeps.
    QTest::newRow("QT_NO_GLIB") << QStringList{u"QT_NO_GLIB=1"_s} << QString() << 1;
    // GTK draws at the toolkit's ratio, filling each host's middle.
    QTest::newRow("scale 2") << QStringList{u"QT_SCALE_FACTOR=2"_s} << QString() << 2;
    // The desktop's scale through its resolution: GTK must not scale its text once more.
    QTest::newRow("desktop scale 2") << QStringList() << u"Xft.dpi: 192"_s << 2;
}

void TestBrelloc::drawsThreeCalendars()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, resources);
    QFETCH(int, scale);

    VirtualScreen screen(QSize(1920, 1080));
    QVERIFY(screen.isRunning());
    // Has to happen before the program starts, because the toolkit takes its resolution from these
    // resources at startup; 192 is twice the usual 96.
    if (!resources.isEmpty()) {
        // close() writes the text out but leaves the file in place until the object goes at the
        // end of the block, so xrdb can open it by name.
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(resources.toUtf8() + '\n');
        file.close();
        QVERIFY(screen.run(u"xrdb"_s, {u"-nocpp"_s, u"-merge"_s, file.fileName()}));
    }
    Brelloc program(screen, environment);
    QVERIFY(program.waitForWindows());
    // Each host is 40 device-independent pixels larger than its calendar in each dimension.
    const QRect raster = program.geometry(titles[0]);
    // Geometry is read in X11 pixels, so the frame of 40 counts as 80 at scale 2.
    QVERIFY(raster.width() > 40 * scale && raster.height() > 40 * scale);
    for (const QString &title : titles)
        QCOMPARE(program.geometry(title).size(), raster.size());

    if (scale > 1) {
        // Scaled as a whole: as large as the hosts at scale 1 times the scale, within a few
        // pixels of text measured at another size.
        VirtualScreen plainScreen(QSize(1920, 1080));
        QVERIFY(plainScreen.isRunning());
        Brelloc plain(plainScreen);
        QVERIFY(plain.waitForWindows());
        // A plain host of 240x220 makes 480x440 the expectation at scale 2, with up to 8 px of
        // difference allowed in each dimension.
        const QSize expected = plain.geometry(titles[0]).size() * scale;
        QVERIFY2(qAbs(raster.width() - expected.width()) <= 4 * scale
                         && qAbs(raster.height() - expected.height()) <= 4 * scale,
                 qPrintable(u"%1x%2, not about %3x%4"_s.arg(raster.width())
                                    .arg(raster.height())
                                    .arg(expected.width())
                                    .arg(expected.height())));
    }

    // GTK and the toolkit draw on their own time; wait until every calendar is complete.
    const QString name = u"brelloc-%1"_s.arg(QString::fromLatin1(QTest::currentDataTag())
                                                     .replace(u' ', u'-'));
    // Keeps the reason from the latest poll. That is why the result of qWaitFor() can be dropped:
    // an empty text means success, and after a timeout the text says what was still missing.
    QString notDrawn;
    (void)QTest::qWaitFor([&] {
        const QImage shot = screenshot(screen, name);
        notDrawn = shot.isNull() ? u"no screenshot"_s : calendarsNotDrawn(program, shot, scale);
        return notDrawn.isEmpty();
    }, 10000);
    QVERIFY2(notDrawn.isEmpty(), qPrintable(notDrawn));
}

void TestBrelloc::usesDisplayOfCommandLine_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("displaySet");
    // False makes the option name a display without a server, while DISPLAY still names a working
    // one: the program must fail rather than fall back to it.
    QTest::addColumn<bool>("reachable");

    QTest::newRow("-display, DISPLAY of another server") << u"-display"_s << true << true;
    QTest::newRow("--display, DISPLAY of another server") << u"--display"_s << true << true;
    QTest::newRow("-display, no DISPLAY") << u"-display"_s << false << true;
    QTest::newRow("-display unreachable") << u"-display"_s << true << false;
    QTest::newRow("--display unreachable") << u"--display"_s << true << false;
}

void TestBrelloc::usesDisplayOfCommandLine()
{
    QFETCH(QString, option);
    QFETCH(bool, displaySet);
    QFETCH(bool, reachable);

    VirtualScreen named(QSize(1280, 720));
    VirtualScreen other(QSize(1280, 720));
    QVERIFY(named.isRunning());
    QVERIFY(other.isRunning());

    // Started directly because the Brelloc class always sets DISPLAY to its own screen, whereas
    // here it must name another server or be absent.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    if (displaySet)
        env.insert(u"DISPLAY"_s, other.display());
    else
        env.remove(u"DISPLAY"_s);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(BRELLOC_PROGRAM),
                  {option, reachable ? named.display() : u":4711"_s});
    QVERIFY(process.waitForStarted());
    // A failing QVERIFY returns from the function at once; the guard stops the program on every
    // such path. After a normal end it has nothing left to kill.
    const auto stop = qScopeGuard([&] {
        process.kill();
        process.waitForFinished(5000);
    });

    if (!reachable) {
        QVERIFY(process.waitForFinished(10000));
        // A normal exit with code 1 shows that main() returned by itself and that the toolkit did
        // not abort the process.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QByteArray errors = process.readAllStandardError();
        QVERIFY2(errors.contains("needs an X11 display, but none is reachable"),
                 errors.constData());
        return;
    }

    // All three hosts with their calendars on the named display, nothing on the other one.
    const X11Windows onNamed(named.display());
    for (const QString &title : titles)
        QVERIFY2(onNamed.waitForWindow(process.processId(), title, 10000), qPrintable(title));
    const X11Windows onOther(other.display());
    // Checked only after all hosts have appeared on the named display; earlier, an empty list
    // would prove nothing.
    QVERIFY(onOther.windowsOf(process.processId()).isEmpty());
    for (const QString &title : titles) {
        // value(0) gives 0 instead of failing when the list is empty.
        const X11Windows::Window host = onNamed.windowsOf(process.processId(), title).value(0);
        // The calendar is a light page in the host's middle.
        QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    // The lambda runs again on each try, so every attempt judges a fresh picture.
                    // The pixel at (5, 5) lies in the margin and must have the host's own colour.
                    const QImage image = onNamed.grab(host);
                    return !image.isNull()
                            && image.pixelColor(image.width() / 2, image.height() / 2).lightness()
                            > 200
                            && image.pixelColor(5, 5).name() == colours[titles.indexOf(title)];
                }(),
                10000);
    }
    QCOMPARE(process.state(), QProcess::Running);
}

void TestBrelloc::arrowKeysMoveSelectedDay_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("windowManager");
    // Two settings times three hosts give six rows, named for example "Qt Gui" and "Qt Gui, window
    // manager".
    for (const bool manager : {false, true}) {
        for (const QString &title : titles) {
            QTest::addRow("%s%s", qPrintable(title), manager ? ", window manager" : "")
                    << title << manager;
        }
    }
}

void TestBrelloc::arrowKeysMoveSelectedDay()
{
    QFETCH(QString, title);
    QFETCH(bool, windowManager);

    VirtualScreen screen(QSize(1280, 720));
    QVERIFY(screen.isRunning());
    std::unique_ptr<WindowManager> manager;
    if (windowManager) {
        manager = std::make_unique<WindowManager>(screen.display());
        QVERIFY(manager->isRunning());
    }
    Brelloc program(screen);
    QVERIFY(program.waitForWindows());
    QVERIFY(program.waitForCalendars());
    QVERIFY(waitForStartFocus(screen, program, windowManager));
    const X11Windows::Window host = program.window(title);
    const QRect geometry = program.geometry(title);

    // Click a day in the middle of the calendar's grid: it is selected and takes the keyboard.
    const QPoint day(geometry.width() / 2, 20 + (geometry.height() - 40) * 6 / 10);
    const QString screenX = QString::number(geometry.left() + day.x());
    const QString screenY = QString::number(geometry.top() + day.y());
    QVERIFY(program.xdotool({u"mousemove"_s, screenX, screenY, u"click"_s, u"1"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(focusInside(screen.display(), host), 10000);
    QPointF clicked;
    QTRY_VERIFY([&] {
        clicked = selectedDay(program.windows().grab(host));
        return QLineF(clicked, day).length() < 15;
    }());

    // A week back and select it: the highlight moves one row up in the same column.
    QVERIFY(program.xdotool({u"key"_s, u"Up"_s, u"space"_s}));
    QPointF moved;
    QTRY_VERIFY([&] {
        moved = selectedDay(program.windows().grab(host));
        return moved.y() < clicked.y() - 8 && moved.y() > clicked.y() - 40;
    }());
    QVERIFY(qAbs(moved.x() - clicked.x()) < 4);
    QCOMPARE(program.process().state(), QProcess::Running);
}

void TestBrelloc::quitsOnCtrlQ_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("windowManager");
    QTest::addColumn<Pointer>("pointer");

    const QList<std::pair<const char *, Pointer>> pointers = {
            {"pointer on margin", Pointer::OnMargin},
            {"pointer over calendar", Pointer::OverCalendar},
            {"calendar focused", Pointer::CalendarClicked},
            {"pointer resting on margin", Pointer::RestingOnMargin},
            {"pointer resting over calendar", Pointer::RestingOverCalendar}};
    for (const bool manager : {false, true}) {
        for (const QString &title : titles) {
            for (const auto &[name, pointer] : pointers) {
                QTest::addRow("%s, %s%s", qPrintable(title), name,
                              manager ? ", window manager" : "")
                        << title << manager << pointer;
            }
        }
    }
}

void TestBrelloc::quitsOnCtrlQ()
{
    QFETCH(QString, title);
    QFETCH(bool, windowManager);
    QFETCH(Pointer, pointer);

    VirtualScreen screen(QSize(1280, 720));
    QVERIFY(screen.isRunning());
    std::unique_ptr<WindowManager> manager;
    if (windowManager) {
        manager = std::make_unique<WindowManager>(screen.display());
        QVERIFY(manager->isRunning());
    }
    Brelloc program(screen);
    QVERIFY(program.waitForWindows());
    QVERIFY(program.waitForCalendars());
    QVERIFY(waitForStartFocus(screen, program, windowManager));
    const X11Windows::Window host = program.window(title);
    const QString id = program.windowId(title);
    const QRect geometry = program.geometry(title);

    const bool resting = pointer == Pointer::RestingOnMargin
            || pointer == Pointer::RestingOverCalendar;
    if (windowManager && !resting) {
        // The manager handles an activation or a click some time later. Given to a host whose
        // proxy holds the focus, it moves the focus up to the host's window, which the manager
        // may take for a focus lost and pass on to another window. The keyboard is put in a
        // third host first, so that this host gets it from outside and has it only once the
        // manager has acted.
        QString other;
        for (const QString &t : titles) {
            if (t != title && !focusInside(screen.display(), program.window(t)))
                other = t;
        }
        QVERIFY(program.xdotool({u"windowactivate"_s, program.windowId(other)}));
        QTRY_VERIFY2_WITH_TIMEOUT(focusInside(screen.display(), program.window(other)),
                                  qPrintable(focusPath(screen.display())), 10000);
    }

    const bool onMargin = pointer == Pointer::OnMargin || pointer == Pointer::RestingOnMargin;
    const QPoint target = onMargin ? QPoint(5, 5) : geometry.center() - geometry.topLeft();
    if (pointer == Pointer::CalendarClicked) {
        QVERIFY(program.xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(target.x()),
                                 QString::number(target.y()), u"click"_s, u"1"_s}));
    } else if (pointer == Pointer::OnMargin || pointer == Pointer::OverCalendar) {
        // Not --sync: the host hands the focus on to its proxy at once.
        QVERIFY(program.xdotool({windowManager ? u"windowactivate"_s : u"windowfocus"_s, id}));
    }
    if (pointer != Pointer::CalendarClicked) {
        QVERIFY(program.xdotool({u"mousemove"_s, u"--window"_s, id,
                                 QString::number(target.x()), QString::number(target.y())}));
    }
    if (resting) {
        // Whichever host has the keyboard, it is one of the program's.
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(titles.begin(), titles.end(), [&](const QString &t) {
                                     return focusInside(screen.display(), program.window(t));
                                 }), 10000);
    } else {
        QTRY_VERIFY2_WITH_TIMEOUT(focusInside(screen.display(), host),
                                  qPrintable(focusPath(screen.display()) + u", host "_s + id),
                                  10000);
    }
    QVERIFY(program.xdotool({u"key"_s, u"ctrl+q"_s}));

    QProcess &process = program.process();
    QVERIFY2(process.waitForFinished(10000),
             qPrintable(focusPath(screen.display()) + u", host "_s + id));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // GTK is cleaned up without complaints (a plug destroyed twice would be reported), and the
    // program's own windows going at exit are not taken for windows destroyed by another.
    const QByteArray errors = process.readAllStandardError();
    QVERIFY2(!errors.contains("CRITICAL") && !errors.contains("Gtk-WARNING")
                     && !errors.contains("destroyed by another program"),
             errors.constData());
}

void TestBrelloc::endsWhenHostDestroyed_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("windowManager");
    for (const bool manager : {false, true}) {
        for (const QString &title : titles) {
            QTest::addRow("%s%s", qPrintable(title), manager ? ", window manager" : "")
                    << title << manager;
        }
    }
}

void TestBrelloc::endsWhenHostDestroyed()
{
    QFETCH(QString, title);
    QFETCH(bool, windowManager);

    VirtualScreen screen(QSize(1280, 720));
    QVERIFY(screen.isRunning());
    std::unique_ptr<WindowManager> manager;
    if (windowManager) {
        manager = std::make_unique<WindowManager>(screen.display());
        QVERIFY(manager->isRunning());
    }
    Brelloc program(screen);
    QVERIFY(program.waitForWindows());
    QVERIFY(program.waitForCalendars());

    // Another client destroys the host window, with the calendar inside it.
    QVERIFY(program.xdotool({u"windowclose"_s, program.windowId(title)}));

    QProcess &process = program.process();
    QVERIFY(process.waitForFinished(10000));
    const QByteArray errors = process.readAllStandardError();
    // The handler in main() calls quit(), so losing a host is an ordinary end with code 0, not an
    // error code.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             errors.constData());
    QVERIFY2(errors.contains("was destroyed by another program"), errors.constData());
    // The plug's window is gone as well, and destroyUnexpectedly() has to absorb the X errors of
    // tidying it up. An error that got through would end the process with this text.
    QVERIFY2(!errors.contains("X Window System error") && !errors.contains("CRITICAL"),
             errors.constData());
}

void TestBrelloc::endsWhenClientKilled_data()
{
    QTest::addColumn<bool>("calendar");
    QTest::addColumn<bool>("windowManager");
    for (const bool manager : {false, true}) {
        const char *suffix = manager ? ", window manager" : "";
        // The host's client is the toolkit's connection, the calendar's GTK's.
        QTest::addRow("host killed%s", suffix) << false << manager;
        QTest::addRow("calendar killed%s", suffix) << true << manager;
    }
}

// A client killed from outside (xkill) loses its connection to the X server: the program ends
// with code 1 and one line of its own, whichever connection it was.
void TestBrelloc::endsWhenClientKilled()
{
    QFETCH(bool, calendar);
    QFETCH(bool, windowManager);

    VirtualScreen screen(QSize(1280, 720));
    QVERIFY(screen.isRunning());
    std::unique_ptr<WindowManager> manager;
    if (windowManager) {
        manager = std::make_unique<WindowManager>(screen.display());
        QVERIFY(manager->isRunning());
    }
    Brelloc program(screen);
    QVERIFY(program.waitForWindows());
    QVERIFY(program.waitForCalendars());

    const X11Windows::Window host = program.window(titles[0]);
    const X11Windows::Window window = calendar ? firstChild(screen.display(), host) : host;
    QVERIFY(window != XCB_NONE);
    QVERIFY(program.xdotool({u"windowkill"_s, QString::number(window)}));

    QProcess &process = program.process();
    QVERIFY(process.waitForFinished(10000));
    const QByteArray errors = process.readAllStandardError();
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 1,
             errors.constData());
    QCOMPARE(errors, "brelloc: the connection to the X server was closed.\n");
}

void TestBrelloc::placesAgainWhenScreenChanges_data()
{
    // Whole command lines, split at spaces when they are run, so no single argument may contain a
    // space.
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QRect>("available");

    // Xvfb's screens cannot grow beyond their start size, but can switch to a smaller mode.
    QTest::newRow("resolution")
            << QStringList{u"xrandr --newmode 1280x720 0 1280 0 0 0 720 0 0 0"_s,
                           u"xrandr --addmode screen 1280x720"_s,
                           u"xrandr --output screen --mode 1280x720"_s}
            << QRect(0, 0, 1280, 720);
    // The work area is given as x, y, width, height. Its centre equals that of the full screen, as
    // (100 + 799) / 2 and (0 + 899) / 2 are both 449, so a new placement shows in the restored
    // size and not in the position.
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
    // A failed check inside verifyPlacement() leaves only that function, so the failure has to be
    // asked for here.
    if (QTest::currentTestFailed())
        return;
    // The first placement has already applied adjustSize(), so the size seen now is the size hint.
    const QSize sizeHint = program.geometry(titles[1]).size();

    // The user enlarges the widget host; the next placement restores its size hint.
    QVERIFY(program.xdotool({u"windowsize"_s, program.windowId(titles[1]), u"500"_s, u"400"_s}));
    // Waits until the enlargement has taken effect; otherwise the size check below could pass on
    // the old size.
    QTRY_COMPARE(program.geometry(titles[1]).size(), QSize(500, 400));

    for (const QString &command : change) {
        // The first word is the program to run, and takeFirst() leaves the rest as its arguments.
        QStringList arguments = command.split(u' ');
        const QString client = arguments.takeFirst();
        QVERIFY2(screen.run(client, arguments), qPrintable(command));
    }

    const QPoint widgetTopLeft = centredTopLeft(available, sizeHint);
    // The hosts are moved one after another, so these values are polled first. verifyPlacement()
    // checks only once and needs them settled.
    QTRY_COMPARE(program.geometry(titles[1]).topLeft(), widgetTopLeft);
    QTRY_COMPARE(program.geometry(titles[1]).size(), sizeHint);
    QTRY_COMPARE(program.geometry(titles[0]).top(), widgetTopLeft.y());
    QTRY_COMPARE(program.geometry(titles[2]).top(), widgetTopLeft.y());
    verifyPlacement(program, available);
}

void TestBrelloc::endsWithoutDisplay_data()
{
    // Empty stands for a start without a display, any other value for the platform the toolkit is
    // told to use.
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("no display at all")
            << QString() << QByteArray("needs an X11 display, but none is reachable");
    // A display is reachable, but the toolkit does not use it.
    QTest::newRow("toolkit on another platform")
            << u"offscreen"_s << QByteArray("toolkit runs on the \"offscreen\" platform");
}

void TestBrelloc::endsWithoutDisplay()
{
    QFETCH(QString, platform);
    QFETCH(QByteArray, message);

    VirtualScreen screen(QSize(800, 600));
    QVERIFY(screen.isRunning());

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    QStringList arguments;
    if (platform.isEmpty()) {
        env.remove(u"QT_QPA_PLATFORM"_s);
    } else {
        env.insert(u"QT_QPA_PLATFORM"_s, platform);
        // Gets past x11DisplayReachable(), so that the program creates its application and fails
        // at the check of the platform's name instead.
        arguments << u"-display"_s << screen.display();
    }
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(BRELLOC_PROGRAM), arguments);
    QVERIFY(process.waitForFinished(10000));

    // An abort inside the toolkit would count as a crash exit; a normal one shows that the program
    // ended with its own message.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QByteArray errors = process.readAllStandardError();
    QVERIFY2(errors.contains(message), errors.constData());
    QVERIFY2(!errors.contains("CRITICAL"), errors.constData());
}

// The tests handle images and processes but open no window, so the test process itself needs no
// display.
QTEST_GUILESS_MAIN(TestBrelloc)
#include "tst_brelloc.moc"

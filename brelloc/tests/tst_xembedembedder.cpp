/*
 * Tests XEmbedEmbedder against a client window made over a second X connection, so what the client
 * records has really passed through the X server. init() embeds that window in a host; the tests
 * then activate windows, send client requests or type keys with xdotool, and compare what Client
 * has collected. The embedder greets the client with EmbeddedNotify, so a test that compares
 * messages has to take that one with receives() first. While the host is active, the X focus is on
 * the embedder's proxy window, from where keys are passed to the client.
 */
#include "virtualscreen.h"
#include "xembedembedder.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QProcess>
#include <QRasterWindow>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Messages of the embedding protocol.
enum : uint32_t {
    EmbeddedNotify = 0,
    WindowActivate = 1,
    WindowDeactivate = 2,
    RequestFocus = 3,
    FocusIn = 4,
    FocusOut = 5,
    FocusNext = 6,
    FocusPrev = 7,
};
// Details of FocusIn: the client keeps the focus it had, or puts it on its first or last widget.
enum : uint32_t { FocusCurrent = 0, FocusFirst = 1, FocusLast = 2 };

// Words 1 to 4 of a client message. Word 0 is a timestamp, which a test cannot predict, so it is
// left out of the comparison.
struct Message
{
    uint32_t message;
    uint32_t detail;
    uint32_t data1;
    uint32_t data2;
    bool operator==(const Message &) const = default;
};

// X reports the modifiers as they were just before the event, so the press of Ctrl itself does not
// have Ctrl in its state.
struct Key
{
    uint8_t type;
    uint8_t keycode;
    uint16_t state;
};

// A client window made by another X connection, as GTK makes its plugs: it records what the
// embedder sends it.
class Client
{
public:
    Client()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        // The window selects no events, so a key event can reach this connection only when it is
        // sent to the window explicitly.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 200,
                          150, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        static const char name[] = "_XEMBED";
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
                m_connection,
                xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        // The server handles the requests of a connection in order, so this reply also shows that
        // the window exists and its id can be used from Qt's connection.
        m_xembed = atom->atom;
        std::free(atom);
        xcb_flush(m_connection);
    }
    ~Client() { xcb_disconnect(m_connection); }

    uint32_t window() const { return m_window; }

    // Everything that arrived so far.
    void read()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            // The top bit marks events made by a send request, as the embedder's are; without the
            // mask they would match no type.
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE) {
                const auto *m = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (m->type == m_xembed) {
                    messages.append({m->data.data32[1], m->data.data32[2], m->data.data32[3],
                                     m->data.data32[4]});
                }
            } else if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
                const auto *k = reinterpret_cast<xcb_key_press_event_t *>(event);
                if (k->event == m_window)
                    keys.append({type, k->detail, k->state});
            }
            std::free(event);
        }
    }

    // Sends a message to the embedder, as a client does.
    void send(uint32_t embedder, uint32_t message)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = embedder;
        event.type = m_xembed;
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = message;
        // With an empty event mask the X server delivers the message to the connection that
        // created the window, which for the host is Qt's.
        xcb_send_event(m_connection, 0, embedder, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(m_connection);
    }

    void destroy(uint32_t window)
    {
        xcb_destroy_window(m_connection, window);
        xcb_flush(m_connection);
    }

    // Both lists grow with read() until a test empties them: receives() clears the messages,
    // passesKeysOn() the keys.
    QList<Message> messages;
    QList<Key> keys;

private:
    xcb_connection_t *m_connection = nullptr;
    uint32_t m_window = 0;
    uint32_t m_xembed = 0;
};

class Host : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent *) override {}
};

// Asks the X server, so the answer does not depend on what Qt believes about the focus. A failed
// request gives 0.
uint32_t inputFocus()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    xcb_get_input_focus_reply_t *focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c),
                                                                   nullptr);
    const uint32_t window = focus ? focus->focus : 0;
    std::free(focus);
    return window;
}

// False if xdotool cannot be started, runs for more than ten seconds or reports an error.
bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(u"xdotool"_s, arguments);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

} // namespace

class TestXEmbedEmbedder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void announcesEmbedding();
    void followsActivationOfHost();
    void answersClient_data();
    void answersClient();
    void passesKeysOn_data();
    void passesKeysOn();
    void reportsDestroyedHost();

private:
    // Waits until the client has received exactly these messages since the last call.
    bool receives(const QList<Message> &expected);
    bool activateHost();

    std::unique_ptr<Client> client;
    std::unique_ptr<Host> host;
    std::unique_ptr<QRasterWindow> other;
    QWindow *clientWindow = nullptr; // owned by the host
    XEmbedEmbedder *embedder = nullptr; // owned by the client window
};

void TestXEmbedEmbedder::init()
{
    // Any warning fails the test; the expected ones are ignored where they arise.
    QTest::failOnWarning();
    client = std::make_unique<Client>();
    host = std::make_unique<Host>();
    host->setTitle(u"host"_s);
    host->setGeometry(100, 100, 240, 190);
    clientWindow = QWindow::fromWinId(client->window());
    clientWindow->setParent(host.get());
    clientWindow->setGeometry(20, 20, 200, 150);
    embedder = new XEmbedEmbedder(clientWindow);
    host->show();
    clientWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
}

void TestXEmbedEmbedder::cleanup()
{
    // The host takes clientWindow and the embedder with it. The client goes last, because closing
    // its connection makes the X server destroy its window, which Qt would still be using.
    other.reset();
    host.reset();
    client.reset();
}

bool TestXEmbedEmbedder::receives(const QList<Message> &expected)
{
    // Waits for the number of messages and not for the right ones, so wrong messages fail without
    // using up the five seconds.
    const bool ok = QTest::qWaitFor([&] {
        client->read();
        return client->messages.size() >= expected.size();
    }, 5000);
    // Nothing more follows.
    QTest::qWait(50);
    // For an empty list the wait above ends at once, and the 50 ms are the whole time in which an
    // unwanted message can show up.
    client->read();
    const QList<Message> got = client->messages;
    // Cleared on failure as well, so that the next call sees only what arrives after this one.
    client->messages.clear();
    if (!ok || got != expected) {
        // After failOnWarning() in init() this warning is itself a failure; its text shows what
        // came instead.
        qWarning() << "received" << got.size() << "messages:";
        for (const Message &m : got)
            qWarning() << m.message << m.detail << m.data1 << m.data2;
        return false;
    }
    return true;
}

bool TestXEmbedEmbedder::activateHost()
{
    host->requestActivate();
    // Success means that the focus has reached the proxy, not the host's own window.
    return QTest::qWaitFor([&] { return inputFocus() == embedder->focusProxy()->winId(); }, 5000);
}

void TestXEmbedEmbedder::announcesEmbedding()
{
    // data1 is the id of the embedding window, to which the client addresses its requests.
    QVERIFY(receives({{EmbeddedNotify, 0, uint32_t(host->winId()), 0}}));
    QVERIFY(embedder->focusProxy());
    QCOMPARE(embedder->focusProxy()->parent(), clientWindow);
}

void TestXEmbedEmbedder::followsActivationOfHost()
{
    QVERIFY(receives({{EmbeddedNotify, 0, uint32_t(host->winId()), 0}}));

    // The host becomes active: the X focus goes to the proxy and the client learns of both.
    QVERIFY(activateHost());
    // Activation is reported before the focus, and leaving goes the other way round. The client
    // has not had the focus yet, so it is told to start at its first widget.
    QVERIFY(receives({{WindowActivate, 0, 0, 0}, {FocusIn, FocusFirst, 0, 0}}));

    other = std::make_unique<QRasterWindow>();
    // The host covers columns 100 to 339, so the two windows do not overlap.
    other->setGeometry(400, 100, 100, 100);
    other->show();
    QVERIFY(QTest::qWaitForWindowExposed(other.get()));
    other->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(other.get()));
    QVERIFY(receives({{FocusOut, 0, 0, 0}, {WindowDeactivate, 0, 0, 0}}));

    // Back again: the client keeps the focus it had.
    QVERIFY(activateHost());
    QVERIFY(receives({{WindowActivate, 0, 0, 0}, {FocusIn, FocusCurrent, 0, 0}}));
}

void TestXEmbedEmbedder::answersClient_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<uint32_t>("request");
    QTest::addColumn<QList<Message>>("answer");

    // The host has nothing else to focus: the focus comes round to the client.
    QTest::newRow("focus next") << true << uint32_t(FocusNext)
                                << QList<Message>{{FocusIn, FocusFirst, 0, 0}};
    // Going backwards enters the client from its end, hence FocusLast.
    QTest::newRow("focus previous") << true << uint32_t(FocusPrev)
                                    << QList<Message>{{FocusIn, FocusLast, 0, 0}};
    // A click in an inactive client: the host becomes active.
    QTest::newRow("request focus")
            << false << uint32_t(RequestFocus)
            << QList<Message>{{WindowActivate, 0, 0, 0}, {FocusIn, FocusFirst, 0, 0}};
    // The client has the focus already, so nothing may be sent.
    QTest::newRow("request focus when active") << true << uint32_t(RequestFocus)
                                               << QList<Message>{};
}

void TestXEmbedEmbedder::answersClient()
{
    QFETCH(bool, active);
    QFETCH(uint32_t, request);
    QFETCH(QList<Message>, answer);

    QVERIFY(receives({{EmbeddedNotify, 0, uint32_t(host->winId()), 0}}));
    if (active) {
        QVERIFY(activateHost());
        QVERIFY(receives({{WindowActivate, 0, 0, 0}, {FocusIn, FocusFirst, 0, 0}}));
    }

    client->send(uint32_t(host->winId()), request);
    QVERIFY(receives(answer));
    // In each row the X focus ends on the proxy, even when the client was inactive and asked for
    // it.
    QTRY_COMPARE(inputFocus(), uint32_t(embedder->focusProxy()->winId()));
}

void TestXEmbedEmbedder::passesKeysOn_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("passedOn");
    QTest::addColumn<uint16_t>("state");

    QTest::newRow("arrow") << u"Up"_s << true << uint16_t(0);
    QTest::newRow("page down") << u"Next"_s << true << uint16_t(0);
    QTest::newRow("with control") << u"ctrl+Right"_s << true << uint16_t(XCB_MOD_MASK_CONTROL);
    QTest::newRow("with shift") << u"shift+Tab"_s << true << uint16_t(XCB_MOD_MASK_SHIFT);
    // The host's shortcut takes its key.
    QTest::newRow("shortcut") << u"ctrl+q"_s << false << uint16_t(0);
}

void TestXEmbedEmbedder::passesKeysOn()
{
    QFETCH(QString, keys);
    QFETCH(bool, passedOn);
    QFETCH(uint16_t, state);

    QShortcut quit(QKeySequence::Quit, qGuiApp);
    // The shortcut belongs to the application and not to a window, so it needs this context to
    // fire while the proxy has the focus. It exists in the other rows too, where it must stay
    // silent.
    quit.setContext(Qt::ApplicationShortcut);
    QSignalSpy activated(&quit, &QShortcut::activated);

    QVERIFY(activateHost());
    // The pointer over the client: keys go to the proxy all the same.
    const QPoint middle = host->geometry().center();
    QVERIFY(xdotool({u"mousemove"_s, QString::number(middle.x()), QString::number(middle.y())}));
    // Drops keys left from earlier, so that only those typed next are counted.
    client->read();
    client->keys.clear();
    QVERIFY(xdotool({u"key"_s, keys}));

    if (passedOn) {
        // Press and release of the key itself, after those of its modifiers.
        QTRY_VERIFY([&] {
            // A nonzero state means one modifier and so four events: for ctrl+Right the press of
            // Ctrl, press and release of Right, and release of Ctrl. A plain key gives two.
            client->read();
            return client->keys.size() >= (state ? 4 : 2);
        }());
        // Index 0 is the modifier's own press when there is one, so the key itself is at index 1.
        const Key press = client->keys.at(state ? 1 : 0);
        QCOMPARE(press.type, uint8_t(XCB_KEY_PRESS));
        QVERIFY(press.keycode != 0);
        // Other bits, such as those of lock keys, are masked out, as they depend on the keyboard
        // and not on the test.
        QCOMPARE(press.state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT), state);
        QCOMPARE(activated.count(), 0);
    } else {
        QTRY_COMPARE(activated.count(), 1);
        // The shortcut may fire before a key that was passed on as well has arrived, so the client
        // gets time to receive it.
        QTest::qWait(50);
        client->read();
        // At most the modifier itself reaches the client, never the shortcut's key.
        QVERIFY(client->keys.size() <= 2);
    }
}

void TestXEmbedEmbedder::reportsDestroyedHost()
{
    // The spy has to be connected before the window is destroyed, or the signal could be missed.
    QSignalSpy destroyed(embedder, &XEmbedEmbedder::hostDestroyed);
    QVERIFY(receives({{EmbeddedNotify, 0, uint32_t(host->winId()), 0}}));
    // Only the X window goes; the host's QWindow object lives on, so the embedder has to learn of
    // the loss from the window system and not from a destructor.
    client->destroy(uint32_t(host->winId()));
    QTRY_COMPARE(destroyed.count(), 1);
}

// On a screen of its own: the test moves the keyboard focus and points at its windows, which
// other tests' windows on a shared display would disturb.
int main(int argc, char **argv)
{
    // Declared before the application object and so destroyed after it: the display has to last
    // until Qt has closed its connection.
    VirtualScreen screen(QSize(1024, 768));
    if (!screen.isRunning())
        return 1;
    // Both variables must be set before QGuiApplication is built, since it connects to the display
    // then. Client and xdotool take the same DISPLAY from the environment.
    qputenv("DISPLAY", screen.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    TestXEmbedEmbedder test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_xembedembedder.moc"

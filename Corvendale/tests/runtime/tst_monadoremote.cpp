/*
 * Checks the MonadoRemote client at three levels: the bytes of a single packet, a live connection,
 * and a separate program that turns a script into packets. The packet cases only encode and decode
 * in memory. The connection cases talk to a small server inside the test, which plays the greeting
 * and collects what the client sends. Server and test share one thread, so data moves on the
 * server's side only while an event loop runs, which is why the cases wait with the QTRY macros
 * instead of blocking.
 */
#include "monadoremote.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <cstring>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using State = MonadoRemote::State;
using Hand = MonadoRemote::Hand;
using Change = std::function<void(State &)>;

// Lets a function be a column of test data, so that each row of packetLayout can carry its own
// edit of a State.
Q_DECLARE_METATYPE(Change)

namespace {

// There is no bounds check: offset + 4 must not exceed the packet's size. The offset needs no
// alignment.
float floatAt(const QByteArray &packet, int offset)
{
    return qFromLittleEndian<float>(packet.constData() + offset);
}

// A stand-in for the service's remote driver on a free port of its own: it greets each
// client with the given packets, in chunks of the given size, and records what comes back.
class FakeService : public QObject
{
public:
    // The chunk must be above zero, since accept() advances by it and would otherwise never reach
    // the end of the greeting.
    FakeService(QList<QByteArray> greeting, int chunk, bool closeAfterGreeting = false)
        : m_greeting(std::move(greeting)), m_chunk(chunk), m_close(closeAfterGreeting)
    {
        // With no port given the system picks a free one, so tests can run side by side. If
        // listening fails, port() is 0.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, &FakeService::accept);
    }

    quint16 port() const { return m_server.serverPort(); }
    // Collects the bytes of all clients in order of arrival, without packet borders; callers cut
    // it by PacketSize. It grows only while events are processed.
    const QByteArray &received() const { return m_received; }

private:
    void accept()
    {
        QTcpSocket *client = m_server.nextPendingConnection();
        // Connected before the greeting is written, so that an early answer from the client is
        // recorded too.
        connect(client, &QTcpSocket::readyRead, this, [this, client] {
            m_received += client->readAll();
        });
        const QByteArray all = m_greeting.join();
        // The joined greeting is cut without regard to packet borders; mid() makes the last piece
        // shorter when the size is no multiple of the chunk.
        for (qsizetype at = 0; at < all.size(); at += m_chunk) {
            client->write(all.mid(at, m_chunk));
            // Pushes each piece out before the next is queued; otherwise the socket would gather
            // them into one write and the chunk size would mean nothing.
            client->flush();
            client->waitForBytesWritten(1000);
        }
        // The socket closes only after its pending bytes are written, so the client still gets the
        // whole greeting before the end.
        if (m_close)
            client->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<QByteArray> m_greeting;
    int m_chunk;
    bool m_close;
    QByteArray m_received;
};

// Two greeting packets as the service sends them; the second has the head at the given height.
QList<QByteArray> greeting(float headHeight)
{
    // The height differs from the 1.6 the tests ask of the second packet, so a client that kept
    // the first packet's state would be found out.
    State first;
    first.head.position = {0, 1.0f, 0};
    State second;
    second.head.position = {0, headHeight, 0};
    second.left.pose.position = {-0.2f, 1.3f, -0.5f};
    second.right.pose.position = {0.2f, 1.3f, -0.5f};
    return {MonadoRemote::encode(first), MonadoRemote::encode(second)};
}

} // namespace

class TestMonadoRemote : public QObject
{
    Q_OBJECT

private slots:
    // Any warning that a case does not expect fails it.
    void init() { QTest::failOnWarning(); }
    void packetLayout_data();
    void packetLayout();
    void decodeReadsWhatEncodeWrites();
    void decodeRejectsOtherSizes_data();
    void decodeRejectsOtherSizes();
    void greeting_data();
    void greeting();
    void closedBeforeGreeting();
    void refused();
    void driveProgram_data();
    void driveProgram();
};

// Each row edits one field of a default State and gives the offset and the exact bytes expected
// there. The new value has to differ from the default, or the row would not show where the field
// goes.
void TestMonadoRemote::packetLayout_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");

    // Gives the four little-endian bytes of a float: 0.75 is 0x3F400000, so the result is 00 00 40
    // 3f.
    const auto f = [](float v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    // Flags and buttons take one byte each, 1 for set.
    const QByteArray on(1, 1);
    // Offsets of the service's packet: header 8, two views of 48, the centre pose at 104,
    // the per-view flag at 132, the left controller at 136 and the right one at 256.
    QTest::newRow("header") << Change([](State &s) { s.header = 0x0102030405060708; }) << 0
                            << QByteArray::fromHex("0807060504030201");
    // The second view starts at 8 + 48 = 56, and its right angle is the second float there: 56 + 4
    // = 60.
    QTest::newRow("second view's right angle")
            << Change([](State &s) { s.views[1].angleRight = 0.75f; }) << 60 << f(0.75f);
    // The position follows the four floats of the quaternion: 104 + 16 = 120.
    QTest::newRow("head x") << Change([](State &s) { s.head.position.setX(0.5f); }) << 120 << f(0.5f);
    QTest::newRow("head height") << Change([](State &s) { s.head.position.setY(1.7f); }) << 124
                                 << f(1.7f);
    QTest::newRow("head quaternion y")
            << Change([](State &s) { s.head.orientation.setY(0.25f); }) << 108 << f(0.25f);
    // The packet orders a quaternion x, y, z, w, so w is at 104 + 12 = 116, while QQuaternion's
    // constructor takes w first.
    QTest::newRow("head quaternion w last")
            << Change([](State &s) { s.head.orientation.setScalar(0.5f); }) << 116 << f(0.5f);
    QTest::newRow("per-view data valid") << Change([](State &s) { s.perViewValid = true; }) << 132
                                         << on;
    QTest::newRow("left quaternion x")
            << Change([](State &s) { s.left.pose.orientation.setX(0.125f); }) << 136 << f(0.125f);
    QTest::newRow("left z") << Change([](State &s) { s.left.pose.position.setZ(-0.4f); }) << 160
                            << f(-0.4f);
    QTest::newRow("left angular velocity z")
            << Change([](State &s) { s.left.angularVelocity.setZ(3.0f); }) << 184 << f(3.0f);
    // Five floats in a row: index 4 at 204 puts the first curl at 204 - 16 = 188.
    QTest::newRow("left little finger curl")
            << Change([](State &s) { s.left.handCurl[4] = 0.5f; }) << 204 << f(0.5f);
    QTest::newRow("left trigger") << Change([](State &s) { s.left.trigger = 0.3f; }) << 208
                                  << f(0.3f);
    QTest::newRow("left squeeze") << Change([](State &s) { s.left.squeeze = 0.6f; }) << 212
                                  << f(0.6f);
    QTest::newRow("left trackpad touch")
            << Change([](State &s) { s.left.setButton(MonadoRemote::Button::TrackpadTouch, true); })
            << 252 << on;
    // Both controllers have the same layout, 120 bytes apart: the position is 16 bytes in, here
    // 256 + 16 = 272. Rows for one hand therefore also tell where the other hand's field belongs.
    QTest::newRow("right position x")
            << Change([](State &s) { s.right.pose.position.setX(0.3f); }) << 272 << f(0.3f);
    QTest::newRow("right squeeze force")
            << Change([](State &s) { s.right.squeezeForce = 0.9f; }) << 336 << f(0.9f);
    QTest::newRow("right thumbstick x")
            << Change([](State &s) { s.right.thumbstick.setX(0.9f); }) << 340 << f(0.9f);
    QTest::newRow("right thumbstick y")
            << Change([](State &s) { s.right.thumbstick.setY(-0.8f); }) << 344 << f(-0.8f);
    QTest::newRow("right trackpad force")
            << Change([](State &s) { s.right.trackpadForce = 0.2f; }) << 348 << f(0.2f);
    QTest::newRow("right trackpad y")
            << Change([](State &s) { s.right.trackpad.setY(0.5f); }) << 356 << f(0.5f);
    // From here on the fields are single bytes without padding: 360 for hand tracking, 361 for
    // active, then the buttons from 362.
    QTest::newRow("right hand tracking active")
            << Change([](State &s) { s.right.handTrackingActive = true; }) << 360 << on;
    QTest::newRow("right inactive") << Change([](State &s) { s.right.active = false; }) << 361
                                    << QByteArray(1, 0);
    QTest::newRow("right system click")
            << Change([](State &s) { s.right.setButton(MonadoRemote::Button::SystemClick, true); })
            << 362 << on;
    QTest::newRow("right a click")
            << Change([](State &s) { s.right.setButton(MonadoRemote::Button::AClick, true); })
            << 364 << on;
    QTest::newRow("right thumbstick click")
            << Change([](State &s) { s.right.setButton(MonadoRemote::Button::ThumbstickClick, true); })
            << 370 << on;
}

// Each field lands at its place in the packet and nowhere else.
void TestMonadoRemote::packetLayout()
{
    QFETCH(Change, change);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);

    // Both packets come from the same default state apart from the one edit, so a difference
    // outside the expected range means that the edit reached a foreign byte.
    const State before;
    State after = before;
    change(after);
    const QByteArray a = MonadoRemote::encode(before);
    const QByteArray b = MonadoRemote::encode(after);
    QCOMPARE(b.size(), MonadoRemote::PacketSize);
    // Compared as hex so that a failure prints readable bytes.
    QCOMPARE(b.mid(offset, bytes.size()).toHex(), bytes.toHex());
    for (int i = 0; i < b.size(); ++i) {
        if (i < offset || i >= offset + bytes.size())
            QVERIFY2(a.at(i) == b.at(i), qPrintable(u"byte %1 changed too"_s.arg(i)));
    }
}

void TestMonadoRemote::decodeReadsWhatEncodeWrites()
{
    State state;
    state.header = 42;
    state.views[0].angleLeft = -0.8f;
    state.views[1].pose.position = {0.03f, 1.6f, 0};
    // The constructor takes w, x, y, z: this is a turn of 45 degrees about y, with w = cos 22.5° =
    // 0.9238795. Its unequal parts reveal a mixed-up order.
    state.head = {QQuaternion(0.9238795f, 0, 0.3826834f, 0), {0.1f, 1.5f, 0.3f}};
    state.perViewValid = true;
    state.left.pose = {QQuaternion(0.5f, 0.5f, 0.5f, 0.5f), {-0.2f, 1.1f, -0.3f}};
    state.left.linearVelocity = {1, 2, 3};
    state.left.handCurl = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    state.left.trackpad = {-0.5f, 0.25f};
    state.left.setButton(MonadoRemote::Button::BTouch, true);
    state.right.squeeze = 0.7f;
    state.right.thumbstick = {0.9f, 0.8f};
    state.right.active = false;
    state.right.setButton(MonadoRemote::Button::TriggerClick, true);

    const QByteArray packet = MonadoRemote::encode(state);
    const std::optional<State> decoded = MonadoRemote::decode(packet);
    QVERIFY(decoded);
    // Encoding again compares the whole state at once: a field set above that decode dropped or
    // misplaced would change the bytes.
    QCOMPARE(MonadoRemote::encode(*decoded).toHex(), packet.toHex());
    QCOMPARE(decoded->head.orientation, state.head.orientation);
    QCOMPARE(decoded->right.thumbstick, state.right.thumbstick);
    QVERIFY(decoded->left.button(MonadoRemote::Button::BTouch));
    QVERIFY(!decoded->right.active);
    QCOMPARE(floatAt(packet, 116), 0.9238795f); // w after x, y, z
}

void TestMonadoRemote::decodeRejectsOtherSizes_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one short") << MonadoRemote::PacketSize - 1;
    QTest::newRow("one over") << MonadoRemote::PacketSize + 1;
    // Decoding takes exactly one packet, so whoever reads from a stream must cut it into packets
    // first.
    QTest::newRow("two packets") << 2 * MonadoRemote::PacketSize;
}

void TestMonadoRemote::decodeRejectsOtherSizes()
{
    QFETCH(int, size);
    QVERIFY(!MonadoRemote::decode(QByteArray(size, 0)));
}

void TestMonadoRemote::greeting_data()
{
    QTest::addColumn<int>("chunk");
    QTest::newRow("whole") << 2 * MonadoRemote::PacketSize;
    QTest::newRow("one packet a write") << MonadoRemote::PacketSize;
    QTest::newRow("split inside packets") << 100;
    // Seven bytes is less than the 8-byte header, so even single fields arrive in pieces.
    QTest::newRow("bytes of seven") << 7;
}

// The greeting may arrive in any pieces: the client is ready after two whole packets and
// starts from the last one; then it sends whole states.
void TestMonadoRemote::greeting()
{
    QFETCH(int, chunk);
    // The leading :: is needed: inside the class, plain greeting means the test slot of the same
    // name.
    FakeService service(::greeting(1.6f), chunk);
    QVERIFY(service.port());

    MonadoRemote remote;
    QSignalSpy ready(&remote, &MonadoRemote::ready);
    QSignalSpy errors(&remote, &MonadoRemote::errorOccurred);
    // Nothing may be sent before the greeting is complete, because the client has no state of the
    // service to start from.
    QVERIFY(!remote.send());
    remote.connectToService(u"127.0.0.1"_s, service.port());
    QTRY_COMPARE(ready.count(), 1);
    QVERIFY(remote.isReady());
    QCOMPARE(remote.state().head.position, QVector3D(0, 1.6f, 0));
    QCOMPARE(remote.state().right.pose.position, QVector3D(0.2f, 1.3f, -0.5f));

    remote.setThumbstick(Hand::Right, {0.9f, 0.8f});
    QVERIFY(remote.send());
    // Each send carries the full state, so the second packet must still hold the thumbstick set
    // before the first one, as well as the head height from the greeting.
    remote.setSqueeze(Hand::Left, 0.5f);
    QVERIFY(remote.send());
    QTRY_COMPARE(service.received().size(), 2 * MonadoRemote::PacketSize);
    const QByteArray last = service.received().mid(MonadoRemote::PacketSize);
    QCOMPARE(last.toHex(), MonadoRemote::encode(remote.state()).toHex());
    QCOMPARE(floatAt(last, 124), 1.6f);
    QCOMPARE(floatAt(last, 340), 0.9f);
    QCOMPARE(floatAt(last, 212), 0.5f);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(errors.count(), 0);
}

void TestMonadoRemote::closedBeforeGreeting()
{
    // Only one of the two greeting packets is sent before the connection closes, so the client
    // must report an error and never become ready.
    FakeService service({::greeting(1.6f).first()}, MonadoRemote::PacketSize, true);
    MonadoRemote remote;
    QSignalSpy errors(&remote, &MonadoRemote::errorOccurred);
    remote.connectToService(u"127.0.0.1"_s, service.port());
    QTRY_COMPARE(errors.count(), 1);
    QVERIFY(!remote.isReady());
    QVERIFY(!remote.send());
    QVERIFY2(remote.errorString().contains(u"greeting"_s), qPrintable(remote.errorString()));
}

void TestMonadoRemote::refused()
{
    quint16 port;
    {
        // Listening briefly yields a port number that was free; the probe closes at the end of the
        // block, so the connection below finds nobody there.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    MonadoRemote remote;
    remote.connectToService(u"127.0.0.1"_s, port);
    QVERIFY(!remote.waitForReady(5000));
    QVERIFY(!remote.errorString().isEmpty());
    QVERIFY(!remote.send());
}

void TestMonadoRemote::driveProgram_data()
{
    QTest::addColumn<bool>("serviceUp");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("packets");
    QTest::addColumn<QStringList>("reports");

    // The comment, the blank line and the wait send nothing; the head, pose and thumbstick lines
    // send one packet each, which makes 3.
    QTest::newRow("walk-through")
            << true
            << QByteArray("# look ahead, then reach out\n"
                          "head 0 1.7 0\n"
                          "\n"
                          "right pose 0.3 1.2 -0.4 0 0 0 1\n"
                          "wait 10\n"
                          "right thumbstick 0.9 0.8\n")
            << 0 << 3 << QStringList();
    QTest::newRow("unreadable lines are skipped")
            << true
            << QByteArray("head 0 1.7 0\n"
                          "hed 0 1.7 0\n"
                          "right thumbstick 0.9\n"
                          "right thumbstick 0.9 0.8\n"
                          "left squeeze nan\n"
                          "\xff\xfe garbage\n"
                          "wait -5\n")
            << 2 << 2
            << QStringList{u"line 2:"_s, u"line 3:"_s, u"line 5:"_s, u"line 6:"_s, u"line 7:"_s};
    QTest::newRow("last line without newline")
            << true << QByteArray("right thumbstick 0.9 0.8") << 0 << 1 << QStringList();
    QTest::newRow("no service") << false << QByteArray("head 0 1.7 0\n") << 1 << 0
                                << QStringList{u"no remote driver"_s};
}

// The walk-through program sends one whole state per line that changes it and reports the
// lines it cannot read by number.
void TestMonadoRemote::driveProgram()
{
    QFETCH(bool, serviceUp);
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    QFETCH(int, packets);
    QFETCH(QStringList, reports);

    FakeService service(::greeting(1.6f), MonadoRemote::PacketSize);
    quint16 port = service.port();
    std::unique_ptr<QTcpServer> closed;
    // Takes a port and gives it up again before the program starts, so that the program finds no
    // service; the fake service stays unused and must receive 0 bytes.
    if (!serviceUp) {
        closed = std::make_unique<QTcpServer>();
        QVERIFY(closed->listen(QHostAddress::LocalHost));
        port = closed->serverPort();
        closed.reset();
    }

    QProcess drive;
    // Only the program's own messages: without a UTF-8 locale the toolkit warns on stderr.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    drive.setProcessEnvironment(environment);
    // The build defines CORVENDALE_DRIVE as a quoted path; the literals around it join with it
    // into one UTF-16 string.
    drive.start(u"" CORVENDALE_DRIVE ""_s,
                {u"--port"_s, QString::number(port), u"--timeout"_s, u"5000"_s});
    QVERIFY(drive.waitForStarted());
    drive.write(script);
    // Ends the program's input, which also lets it recognise a last line without a newline.
    drive.closeWriteChannel();
    // The wait has to run the event loop: waitForFinished() would block this thread, and the fake
    // service in it could not greet the program. The limit lies well above the program's own 5000
    // ms timeout.
    QTRY_COMPARE_WITH_TIMEOUT(drive.state(), QProcess::NotRunning, 20000);
    const QString errors = QString::fromLocal8Bit(drive.readAllStandardError());
    QCOMPARE(drive.exitStatus(), QProcess::NormalExit);
    QVERIFY2(drive.exitCode() == exitCode, qPrintable(errors));
    // The last bytes may still be on their way through the socket when the program has already
    // ended.
    QTRY_COMPARE(service.received().size(), packets * MonadoRemote::PacketSize);
    for (const QString &report : reports)
        QVERIFY2(errors.contains(report), qPrintable(errors));
    // A row without expected reports also demands that the program stay silent on stderr.
    if (reports.isEmpty())
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    // Every script that sends packets ends with the right thumbstick at 0.9 0.8, so the final
    // packet must hold these at 340 and 344.
    if (packets > 0) {
        const QByteArray last = service.received().right(MonadoRemote::PacketSize);
        QCOMPARE(floatAt(last, 340), 0.9f);
        QCOMPARE(floatAt(last, 344), 0.8f);
    }
}

// Runs with a QCoreApplication, which gives the sockets and the process an event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestMonadoRemote)
#include "tst_monadoremote.moc"

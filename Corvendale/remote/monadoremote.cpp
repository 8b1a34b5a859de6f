/*
 * Keeps one State, fills it from the service's greeting and sends it back as fixed-size packets.
 * Socket signals drive the connection: incoming bytes go to readGreeting(), which sets m_ready
 * after the last greeting packet, and errors or a closed connection go to fail(). The waiting
 * methods run the socket without an event loop, and the same handlers are called from inside them.
 * The writing and reading operators must name the fields in the same order, since the packet
 * carries no field names.
 */
#include "monadoremote.h"

#include <QDataStream>
#include <QDeadlineTimer>

using namespace Qt::StringLiterals;

// Packet layout, little-endian and packed: a 64-bit header; the head (two views of field of
// view, pose and 4 pad bytes, the centre pose, a "per-view data valid" flag and 3 pad bytes);
// then the left and the right controller, 120 bytes each (pose, velocities, hand curl, the
// analogue inputs, then 16 flags of which the last 3 are padding). A pose is a quaternion
// (x, y, z, w) and a position (x, y, z).

namespace {

// Two views of 16 + 28 + 4 bytes make 96; the centre pose adds 28, the flag and its padding 4.
constexpr int HeadSize = 128;
constexpr int ControllerSize = 120;
// 8 + 128 + 240 = 376. Changing one of the sizes alone stops the build here.
static_assert(8 + HeadSize + 2 * ControllerSize == MonadoRemote::PacketSize);

QDataStream &operator<<(QDataStream &out, const MonadoRemote::Pose &pose)
{
    out << pose.orientation.x() << pose.orientation.y() << pose.orientation.z()
        << pose.orientation.scalar();
    out << pose.position.x() << pose.position.y() << pose.position.z();
    return out;
}

QDataStream &operator>>(QDataStream &in, MonadoRemote::Pose &pose)
{
    // Read into locals first, because the packet has w last and the constructor takes it first.
    float x, y, z, w;
    in >> x >> y >> z >> w;
    pose.orientation = QQuaternion(w, x, y, z);
    in >> x >> y >> z;
    pose.position = QVector3D(x, y, z);
    return in;
}

// QVector3D and QVector2D go through the toolkit's own operators: x, y (, z) as floats.

void pad(QDataStream &out, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out << quint8(0);
}

void skip(QDataStream &in, int bytes)
{
    in.skipRawData(bytes);
}

QDataStream &operator<<(QDataStream &out, const MonadoRemote::Controller &c)
{
    out << c.pose << c.linearVelocity << c.angularVelocity;
    for (float curl : c.handCurl)
        out << curl;
    out << c.trigger << c.squeeze << c.squeezeForce << c.thumbstick << c.trackpadForce
        << c.trackpad;
    out << c.handTrackingActive << c.active;
    for (bool down : c.buttons)
        out << down;
    // 16 flags less the 2 written above and the 11 buttons leave 3 bytes, so another button takes
    // its byte from the padding.
    pad(out, 16 - 2 - MonadoRemote::ButtonCount);
    return out;
}

QDataStream &operator>>(QDataStream &in, MonadoRemote::Controller &c)
{
    in >> c.pose >> c.linearVelocity >> c.angularVelocity;
    for (float &curl : c.handCurl)
        in >> curl;
    in >> c.trigger >> c.squeeze >> c.squeezeForce >> c.thumbstick >> c.trackpadForce
        >> c.trackpad;
    in >> c.handTrackingActive >> c.active;
    for (bool &down : c.buttons)
        in >> down;
    skip(in, 16 - 2 - MonadoRemote::ButtonCount);
    return in;
}

void setUp(QDataStream &stream)
{
    // Both settings differ from the stream's defaults, which are big-endian and write a float as
    // an 8-byte double; encode() and decode() must share them.
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
}

} // namespace

QByteArray MonadoRemote::encode(const State &state)
{
    QByteArray packet;
    packet.reserve(PacketSize);
    QDataStream out(&packet, QIODevice::WriteOnly);
    setUp(out);
    out << state.header;
    for (const View &view : state.views) {
        out << view.angleLeft << view.angleRight << view.angleUp << view.angleDown << view.pose;
        pad(out, 4);
    }
    out << state.head << state.perViewValid;
    pad(out, 3);
    out << state.left << state.right;
    Q_ASSERT(packet.size() == PacketSize);
    return packet;
}

std::optional<MonadoRemote::State> MonadoRemote::decode(QByteArrayView packet)
{
    if (packet.size() != PacketSize)
        return std::nullopt;
    const QByteArray bytes = packet.toByteArray();
    QDataStream in(bytes);
    setUp(in);
    State state;
    in >> state.header;
    for (View &view : state.views) {
        in >> view.angleLeft >> view.angleRight >> view.angleUp >> view.angleDown >> view.pose;
        skip(in, 4);
    }
    in >> state.head >> state.perViewValid;
    skip(in, 3);
    in >> state.left >> state.right;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return state;
}

MonadoRemote::MonadoRemote(QObject *parent)
    : QObject(parent)
{
    connect(&m_socket, &QTcpSocket::connected, this, [this] { m_connected = true; });
    connect(&m_socket, &QTcpSocket::readyRead, this, &MonadoRemote::readGreeting);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
        fail(m_socket.errorString());
    });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        fail(u"the service closed the connection"_s);
    });
}

void MonadoRemote::connectToService(const QString &host, quint16 port)
{
    disconnectFromService();
    m_error.clear();
    m_socket.connectToHost(host, port);
}

void MonadoRemote::disconnectFromService()
{
    // m_state is left alone, so the last values stay readable until a new greeting replaces them.
    m_ready = false;
    m_connected = false;
    m_packetsRead = 0;
    m_received.clear();
    // Without the blocker abort() could emit disconnected, and fail() would report a deliberate
    // close as an error.
    const QSignalBlocker blocker(m_socket);
    m_socket.abort();
}

void MonadoRemote::readGreeting()
{
    // TCP keeps no packet boundaries, so bytes are gathered until a packet is complete. If 500
    // arrive, one packet of 376 is taken and 124 wait for the other 252.
    m_received += m_socket.readAll();
    if (m_ready) {
        m_received.clear(); // the service sends nothing else we use
        return;
    }
    while (m_received.size() >= PacketSize && m_packetsRead < GreetingPackets) {
        const std::optional<State> state = decode(QByteArrayView(m_received).first(PacketSize));
        m_received.remove(0, PacketSize);
        if (state)
            m_state = *state;
        ++m_packetsRead;
    }
    if (m_packetsRead == GreetingPackets) {
        m_ready = true;
        m_received.clear();
        Q_EMIT ready();
    }
}

void MonadoRemote::fail(const QString &message)
{
    // Only the first report counts: a refused connection also reports its disconnection.
    if (!m_error.isEmpty())
        return;
    // The addition marks a connection that was made but lost before the greeting was complete; a
    // refused connection keeps the socket's own message.
    m_error = m_connected && !m_ready ? u"%1, before the service's greeting"_s.arg(message)
                                      : message;
    m_ready = false;
    Q_EMIT errorOccurred(m_error);
}

bool MonadoRemote::waitForReady(int msecs)
{
    // One deadline covers both connecting and the greeting: of 10000 ms, a connection that took
    // 3000 leaves 7000.
    const QDeadlineTimer deadline(msecs);
    if (m_socket.state() == QAbstractSocket::HostLookupState
        || m_socket.state() == QAbstractSocket::ConnectingState) {
        if (!m_socket.waitForConnected(int(deadline.remainingTime())))
            return false;
    }
    // Waiting emits readyRead, which runs readGreeting() and may set m_ready; a failure sets
    // m_error and ends the loop too. One wait may bring just part of the greeting, hence the loop.
    while (!m_ready && m_error.isEmpty() && isConnected() && !deadline.hasExpired())
        m_socket.waitForReadyRead(int(deadline.remainingTime()));
    if (!m_ready && m_error.isEmpty() && deadline.hasExpired())
        m_error = u"no greeting from the service in time"_s;
    return m_ready;
}

bool MonadoRemote::waitForSent(int msecs)
{
    const QDeadlineTimer deadline(msecs);
    while (m_socket.bytesToWrite() > 0 && isConnected() && !deadline.hasExpired())
        m_socket.waitForBytesWritten(int(deadline.remainingTime()));
    // An empty buffer alone does not prove success, as a lost connection can leave it empty too.
    return m_socket.bytesToWrite() == 0 && isConnected();
}

bool MonadoRemote::send()
{
    if (!m_ready || !isConnected())
        return false;
    // True means that the whole packet was handed to the socket, not that it has left;
    // waitForSent() covers that.
    return m_socket.write(encode(m_state)) == PacketSize;
}

#ifndef MONADOREMOTE_H
#define MONADOREMOTE_H

#include <QByteArray>
#include <QObject>
#include <QQuaternion>
#include <QTcpSocket>
#include <QVector2D>
#include <QVector3D>

#include <array>
#include <optional>

// A client of the XR runtime's remote driver: it connects over TCP, reads the service's
// greeting (two whole-state packets), takes the last one as its starting state and then sends
// whole-state packets, each replacing everything the service holds.
//
// Units are the runtime's own: positions in metres in the runtime's stage space (y up, the
// user looking along -z), orientations as unit quaternions. The packet stores a quaternion as
// x, y, z, w; here it is a QQuaternion, whose constructor takes the scalar (w) first. A scene
// in centimetres sees a position of 1.6 m as 160.
class MonadoRemote : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultPort = 4242;
    static constexpr int PacketSize = 376;
    static constexpr int GreetingPackets = 2;

    enum class Hand { Left, Right };
    // The digital inputs of a controller, in the order the packet carries them.
    enum class Button {
        SystemClick,
        SystemTouch,
        AClick,
        ATouch,
        BClick,
        BTouch,
        TriggerClick,
        TriggerTouch,
        ThumbstickClick,
        ThumbstickTouch,
        TrackpadTouch,
    };
    static constexpr int ButtonCount = 11;

    struct Pose
    {
        QQuaternion orientation;
        QVector3D position;
    };

    // One eye's field of view (radians: left and down negative) and pose.
    struct View
    {
        float angleLeft = 0;
        float angleRight = 0;
        float angleUp = 0;
        float angleDown = 0;
        Pose pose;
    };

    struct Controller
    {
        Pose pose;
        QVector3D linearVelocity;  // metres per second
        QVector3D angularVelocity; // radians per second
        std::array<float, 5> handCurl{};
        float trigger = 0;      // 0 to 1
        float squeeze = 0;      // 0 to 1
        float squeezeForce = 0; // 0 to 1
        QVector2D thumbstick;   // -1 to 1 on each axis
        float trackpadForce = 0;
        QVector2D trackpad; // -1 to 1 on each axis
        bool handTrackingActive = false;
        bool active = true;
        std::array<bool, ButtonCount> buttons{};

        bool button(Button b) const { return buttons[size_t(b)]; }
        void setButton(Button b, bool down) { buttons[size_t(b)] = down; }
    };

    struct State
    {
        quint64 header = 0;
        // Used by the service only when perViewValid is set; otherwise it derives the views
        // from the head pose.
        std::array<View, 2> views;
        Pose head;
        bool perViewValid = false;
        Controller left;
        Controller right;

        Controller &controller(Hand hand) { return hand == Hand::Left ? left : right; }
        const Controller &controller(Hand hand) const
        {
            return hand == Hand::Left ? left : right;
        }
    };

    // The packet of a state, PacketSize bytes, little-endian.
    static QByteArray encode(const State &state);
    // The state of a packet; nothing when it is not PacketSize bytes long.
    static std::optional<State> decode(QByteArrayView packet);

    explicit MonadoRemote(QObject *parent = nullptr);

    void connectToService(const QString &host = QStringLiteral("127.0.0.1"),
                          quint16 port = DefaultPort);
    void disconnectFromService();
    // Connected and the greeting read: the state holds what the service sent.
    bool isReady() const { return m_ready; }
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QString errorString() const { return m_error; }
    // Blocks until ready, the connection fails or the time is up; for programs without an
    // event loop. Returns isReady().
    bool waitForReady(int msecs);
    // Blocks until everything sent has been written to the connection.
    bool waitForSent(int msecs);

    const State &state() const { return m_state; }
    void setState(const State &state) { m_state = state; }
    void setHeadPose(const Pose &pose) { m_state.head = pose; }
    void setControllerPose(Hand hand, const Pose &pose) { m_state.controller(hand).pose = pose; }
    void setThumbstick(Hand hand, QVector2D value) { m_state.controller(hand).thumbstick = value; }
    void setTrackpad(Hand hand, QVector2D value) { m_state.controller(hand).trackpad = value; }
    void setSqueeze(Hand hand, float value) { m_state.controller(hand).squeeze = value; }
    void setTrigger(Hand hand, float value) { m_state.controller(hand).trigger = value; }
    void setButton(Hand hand, Button button, bool down)
    {
        m_state.controller(hand).setButton(button, down);
    }

    // Sends the whole state; false (and nothing sent) before the greeting or after the
    // connection is gone.
    bool send();

Q_SIGNALS:
    void ready();
    // The connection failed or ended before or after the greeting.
    void errorOccurred(const QString &message);

private:
    void readGreeting();
    void fail(const QString &message);

    QTcpSocket m_socket;
    QByteArray m_received;
    int m_packetsRead = 0;
    bool m_connected = false;
    bool m_ready = false;
    QString m_error;
    State m_state;
};

#endif // MONADOREMOTE_H

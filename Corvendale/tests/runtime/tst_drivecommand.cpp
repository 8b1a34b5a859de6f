/*
 * Checks how one line of text is parsed into a DriveCommand and what applying that command does to
 * a MonadoRemote state. Rows of readable lines carry the expected kind, wait and state change;
 * rows of unreadable ones carry a piece of the expected error text. Both tests apply the command
 * to a fresh start state and compare encoded packets, so a change to a field that the line does
 * not name also shows.
 */
#include "drivecommand.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using State = MonadoRemote::State;
using Button = MonadoRemote::Button;
using Change = std::function<void(State &)>;
using Kind = DriveCommand::Kind;

// Test data columns go through Qt's meta-type system, by which addColumn, the row values and
// QFETCH have to agree on a type.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(DriveCommand::Kind)

namespace {

// A state that is not the default one, so that a command that resets fields shows.
State startState()
{
    // The poses and the right stick are set so that a lost value is noticed: a "head X Y Z" line
    // that also reset the orientation would lose these 30 degrees about y.
    State s;
    s.head = {QQuaternion::fromAxisAndAngle(0, 1, 0, 30), {0, 1.6f, 0}};
    s.left.pose = {QQuaternion(), {-0.2f, 1.3f, -0.5f}};
    s.right.pose = {QQuaternion::fromAxisAndAngle(1, 0, 0, 20), {0.2f, 1.3f, -0.5f}};
    s.right.thumbstick = {0.1f, 0.1f};
    return s;
}

} // namespace

// Qt Test runs each _data slot first, then the slot of the same name once per row.
class TestDriveCommand : public QObject
{
    Q_OBJECT

private slots:
    // Any warning that a case does not expect fails it.
    void init() { QTest::failOnWarning(); }
    void readable_data();
    void readable();
    void unreadable_data();
    void unreadable();
};

// The expected column holds a function that makes the change by hand on a second start state, so a
// row states only what differs.
void TestDriveCommand::readable_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<Change>("expected");

    // Typed as Change, not left as a lambda, because a streamed value must have its column's type;
    // the rows below wrap their lambdas for the same reason.
    const Change none = [](State &) {};
    QTest::newRow("blank") << u"   "_s << Kind::Nothing << 0 << none;
    QTest::newRow("comment") << u"  # head 1 2 3"_s << Kind::Nothing << 0 << none;
    QTest::newRow("wait") << u"wait 250"_s << Kind::Wait << 250 << none;
    QTest::newRow("head position keeps the orientation")
            << u"head 0.5 1.7 -0.25"_s << Kind::Change << 0
            << Change([](State &s) { s.head.position = {0.5f, 1.7f, -0.25f}; });
    // The text puts w last, while QQuaternion's constructor takes it first: 0 0.7071068 0
    // 0.7071068 becomes (w 0.7071068, y 0.7071068), a quarter turn about y. The position equals
    // the start state's, so only the orientation changes.
    QTest::newRow("head with quaternion x y z w")
            << u"head 0 1.6 0 0 0.7071068 0 0.7071068"_s << Kind::Change << 0
            << Change([](State &s) {
                   s.head.orientation = QQuaternion(0.7071068f, 0, 0.7071068f, 0);
               });
    // 0 0 0 2 has length 2 and scales to 0 0 0 1, the identity. The start head is turned, so an
    // ignored quaternion would fail here.
    QTest::newRow("quaternion is normalised")
            << u"head 0 1.6 0 0 0 0 2"_s << Kind::Change << 0
            << Change([](State &s) { s.head.orientation = QQuaternion(); });
    QTest::newRow("tabs, comment after")
            << u"right\tpose 0.3\t1.1 -0.6 # reach"_s << Kind::Change << 0
            << Change([](State &s) { s.right.pose.position = {0.3f, 1.1f, -0.6f}; });
    QTest::newRow("left pose with orientation")
            << u"left pose 0 1 0 0.7071068 0 0 0.7071068"_s << Kind::Change << 0
            << Change([](State &s) {
                   s.left.pose = {QQuaternion(0.7071068f, 0.7071068f, 0, 0), {0, 1, 0}};
               });
    // Both ends of the range, -1 and 1, are accepted.
    QTest::newRow("right thumbstick") << u"right thumbstick -1 1"_s << Kind::Change << 0
                                      << Change([](State &s) { s.right.thumbstick = {-1, 1}; });
    QTest::newRow("left trackpad") << u"left trackpad 0.5 -0.5"_s << Kind::Change << 0
                                   << Change([](State &s) { s.left.trackpad = {0.5f, -0.5f}; });
    QTest::newRow("left squeeze") << u"left squeeze 0.7"_s << Kind::Change << 0
                                  << Change([](State &s) { s.left.squeeze = 0.7f; });
    QTest::newRow("right trigger") << u"right trigger 1"_s << Kind::Change << 0
                                   << Change([](State &s) { s.right.trigger = 1; });
    QTest::newRow("button down") << u"right a-click 1"_s << Kind::Change << 0
                                 << Change([](State &s) { s.right.setButton(Button::AClick, true); });
    QTest::newRow("last button name") << u"left trackpad-touch 1"_s << Kind::Change << 0
                                      << Change([](State &s) {
                                             s.left.setButton(Button::TrackpadTouch, true);
                                         });
    QTest::newRow("first button name") << u"left system-click 1"_s << Kind::Change << 0
                                       << Change([](State &s) {
                                              s.left.setButton(Button::SystemClick, true);
                                          });
}

// A readable line changes exactly what it names.
void TestDriveCommand::readable()
{
    QFETCH(QString, line);
    QFETCH(Kind, kind);
    QFETCH(int, waitMs);
    QFETCH(Change, expected);

    const DriveCommand command = DriveCommand::parse(line);
    QCOMPARE(command.kind(), kind);
    QVERIFY2(command.error().isEmpty(), qPrintable(command.error()));
    QCOMPARE(command.waitMs(), waitMs);

    State got = startState();
    // Applied for blank, comment and wait lines too, which must leave the state as it was.
    command.apply(&got);
    State want = startState();
    expected(want);
    // Quaternions from text are normalised: compare the packets with a little slack.
    const QByteArray a = MonadoRemote::encode(got);
    const QByteArray b = MonadoRemote::encode(want);
    // Equal packets need no more checks. Otherwise rounding in the normalised quaternions is the
    // one difference allowed, so the poses are compared first, orientations component by
    // component.
    if (a != b) {
        QCOMPARE(got.head.position, want.head.position);
        QVERIFY(qFuzzyCompare(got.head.orientation, want.head.orientation));
        QCOMPARE(got.left.pose.position, want.left.pose.position);
        QVERIFY(qFuzzyCompare(got.left.pose.orientation, want.left.pose.orientation));
        QCOMPARE(got.right.pose.position, want.right.pose.position);
        QVERIFY(qFuzzyCompare(got.right.pose.orientation, want.right.pose.orientation));
        // Past the poses everything must be the same.
        got.head.orientation = want.head.orientation;
        got.left.pose.orientation = want.left.pose.orientation;
        got.right.pose.orientation = want.right.pose.orientation;
        // With the orientations made equal, sticks, squeeze, trigger and buttons must match byte
        // for byte; hex keeps a failure readable.
        QCOMPARE(MonadoRemote::encode(got).toHex(), MonadoRemote::encode(want).toHex());
    }
}

// The error column is a fragment that the message must contain, so the rest of the wording may
// change freely.
void TestDriveCommand::unreadable_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error");

    QTest::newRow("unknown command") << u"jump 1"_s << u"unknown command \"jump\""_s;
    QTest::newRow("hand without input") << u"left"_s << u"needs an input"_s;
    QTest::newRow("unknown input") << u"right grip 1"_s << u"unknown input \"grip\""_s;
    QTest::newRow("head too few") << u"head 0 1.6"_s << u"X Y Z"_s;
    // Five numbers are neither a position (three) nor a position with a quaternion (seven).
    QTest::newRow("head between forms") << u"head 0 1.6 0 0 0"_s << u"X Y Z"_s;
    // The count is right, but a quaternion of length 0 cannot be normalised.
    QTest::newRow("zero quaternion") << u"head 0 1.6 0 0 0 0 0"_s << u"no length"_s;
    QTest::newRow("not a number") << u"right pose 0 one 0"_s << u"\"one\" is not a number"_s;
    QTest::newRow("nan") << u"head nan 1.6 0"_s << u"\"nan\" is not a number"_s;
    QTest::newRow("infinity") << u"left squeeze inf"_s << u"\"inf\" is not a number"_s;
    // 1e39 fits a double but exceeds the largest float, about 3.4e38.
    QTest::newRow("overflow") << u"head 1e39 0 0"_s << u"is not a number"_s;
    QTest::newRow("stick one axis") << u"right thumbstick 0.5"_s << u"X Y"_s;
    QTest::newRow("stick beyond range") << u"right thumbstick 1.5 0"_s << u"-1 to 1"_s;
    QTest::newRow("trackpad beyond range") << u"left trackpad 0 -1.01"_s << u"-1 to 1"_s;
    QTest::newRow("squeeze negative") << u"left squeeze -0.1"_s << u"0 to 1"_s;
    QTest::newRow("trigger two values") << u"right trigger 0.5 0.5"_s << u"one value"_s;
    QTest::newRow("button half") << u"right a-click 0.5"_s << u"0 or 1"_s;
    QTest::newRow("wait negative") << u"wait -1"_s << u"milliseconds"_s;
    QTest::newRow("wait fraction") << u"wait 1.5"_s << u"milliseconds"_s;
    // One millisecond over ten minutes.
    QTest::newRow("wait too long") << u"wait 600001"_s << u"milliseconds"_s;
    QTest::newRow("wait without time") << u"wait"_s << u"milliseconds"_s;
}

// An unreadable line says why and changes nothing.
void TestDriveCommand::unreadable()
{
    QFETCH(QString, line);
    QFETCH(QString, error);

    const DriveCommand command = DriveCommand::parse(line);
    QCOMPARE(command.kind(), Kind::Invalid);
    QVERIFY2(command.error().contains(error), qPrintable(command.error()));
    State state = startState();
    // Applying an invalid command is allowed and must do nothing.
    command.apply(&state);
    QCOMPARE(MonadoRemote::encode(state).toHex(), MonadoRemote::encode(startState()).toHex());
}

QTEST_APPLESS_MAIN(TestDriveCommand)
#include "tst_drivecommand.moc"

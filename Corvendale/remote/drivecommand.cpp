/*
 * Reads a script line in two stages. parse() checks the words and stores the checked values in a
 * closure, and apply() later runs that closure on a state. Mistakes in a line are therefore found
 * before a state is touched, and the closures rely on those checks. The helpers return an empty
 * optional and fill in a message when words do not fit, which parse() turns into an Invalid
 * command.
 */
#include "drivecommand.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Button = MonadoRemote::Button;

struct ButtonName
{
    QLatin1StringView name;
    Button button;
};

// parse() uses this table twice: to tell whether an input name is known, and to find the button to
// set. A new button needs an entry here to be accepted.
constexpr ButtonName buttonNames[] = {
    {"system-click"_L1, Button::SystemClick},
    {"system-touch"_L1, Button::SystemTouch},
    {"a-click"_L1, Button::AClick},
    {"a-touch"_L1, Button::ATouch},
    {"b-click"_L1, Button::BClick},
    {"b-touch"_L1, Button::BTouch},
    {"trigger-click"_L1, Button::TriggerClick},
    {"trigger-touch"_L1, Button::TriggerTouch},
    {"thumbstick-click"_L1, Button::ThumbstickClick},
    {"thumbstick-touch"_L1, Button::ThumbstickTouch},
    {"trackpad-touch"_L1, Button::TrackpadTouch},
};

constexpr int MaxWaitMs = 600000;

// Finite numbers only: "nan" and "inf" would reach the runtime as they stand.
std::optional<float> number(const QString &word)
{
    bool ok = false;
    const float value = word.toFloat(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The numbers of words[from..], or a message naming the first word that is not one.
std::optional<QList<float>> numbers(const QStringList &words, qsizetype from, QString *error)
{
    QList<float> values;
    for (qsizetype i = from; i < words.size(); ++i) {
        const std::optional<float> value = number(words.at(i));
        if (!value) {
            *error = u"\"%1\" is not a number"_s.arg(words.at(i));
            return std::nullopt;
        }
        values.append(*value);
    }
    return values;
}

// Both bounds are allowed. An empty list passes, so callers test the number of values first.
bool inRange(const QList<float> &values, float low, float high)
{
    for (float v : values) {
        if (v < low || v > high)
            return false;
    }
    return true;
}

// A position and an optional orientation from 3 or 7 numbers.
std::optional<MonadoRemote::Pose> pose(const QList<float> &values, const MonadoRemote::Pose &current,
                                       QString *error)
{
    if (values.size() != 3 && values.size() != 7) {
        *error = u"a pose takes X Y Z or X Y Z QX QY QZ QW"_s;
        return std::nullopt;
    }
    // Starting from the current pose is what keeps the orientation when just three numbers are
    // given.
    MonadoRemote::Pose result = current;
    result.position = QVector3D(values[0], values[1], values[2]);
    if (values.size() == 7) {
        // The script gives the scalar last but the constructor takes it first: the numbers 0 1.6 0
        // 0 0 0 1 have values[6] = 1 as the scalar, which is no rotation.
        const QQuaternion q(values[6], values[3], values[4], values[5]);
        // A quaternion this short gives no usable direction to normalise. Other lengths are
        // accepted and scaled: 0 0 0 2 becomes 0 0 0 1.
        if (q.length() < 1e-3f) {
            *error = u"the quaternion has no length"_s;
            return std::nullopt;
        }
        result.orientation = q.normalized();
    }
    return result;
}

} // namespace

DriveCommand DriveCommand::invalid(const QString &error)
{
    // A fresh command is built, so nothing parse() has already set on its own one, such as the
    // kind Change, reaches the caller.
    DriveCommand command;
    command.m_kind = Kind::Invalid;
    command.m_error = error;
    return command;
}

DriveCommand DriveCommand::parse(const QString &line)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    // Takes the text before the first '#', or the whole line when there is none, so "wait 500 #
    // look around" leaves two words.
    const QString text = line.section(u'#', 0, 0);
    const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    DriveCommand command;
    if (words.isEmpty())
        return command;

    const QString &first = words.first();
    QString error;
    if (first == "wait"_L1) {
        bool ok = false;
        // With a wrong number of words ok stays false, so "wait", "wait 5 6" and "wait 1.5" all
        // end in the same message.
        const int ms = words.size() == 2 ? words.at(1).toInt(&ok) : 0;
        if (!ok || ms < 0 || ms > MaxWaitMs)
            return invalid(u"wait takes one whole number of milliseconds, 0 to %1"_s.arg(MaxWaitMs));
        command.m_kind = Kind::Wait;
        command.m_waitMs = ms;
        return command;
    }

    if (first == "head"_L1) {
        const std::optional<QList<float>> values = numbers(words, 1, &error);
        if (!values)
            return invalid(error);
        // Checked against a default pose here so that a bad line is reported while parsing.
        if (!pose(*values, {}, &error))
            return invalid(error);
        command.m_kind = Kind::Change;
        // The pose is worked out again when applied, because the three-number form needs the
        // orientation the state has at that moment. Dereferencing the result is sound: whether
        // pose() fails depends on the numbers alone, and these have passed.
        command.m_change = [values = *values](MonadoRemote::State *state) {
            QString unused;
            state->head = *pose(values, state->head, &unused);
        };
        return command;
    }

    if (first != "left"_L1 && first != "right"_L1)
        return invalid(u"unknown command \"%1\""_s.arg(first));
    const MonadoRemote::Hand hand = first == "left"_L1 ? MonadoRemote::Hand::Left
                                                       : MonadoRemote::Hand::Right;
    if (words.size() < 2)
        return invalid(u"%1 needs an input name"_s.arg(first));
    const QString &input = words.at(1);
    // The input name is checked before the numbers, so that "left grip x" is reported for "grip"
    // and not for "x".
    const bool isButton = std::any_of(std::begin(buttonNames), std::end(buttonNames),
                                      [&](const ButtonName &b) { return input == b.name; });
    if (!isButton && input != "pose"_L1 && input != "thumbstick"_L1 && input != "trackpad"_L1
        && input != "squeeze"_L1 && input != "trigger"_L1)
        return invalid(u"unknown input \"%1\""_s.arg(input));
    // A line without numbers gives an empty list here, not an error; the size tests below refuse
    // it.
    const std::optional<QList<float>> found = numbers(words, 2, &error);
    if (!found)
        return invalid(error);
    const QList<float> values = *found;
    command.m_kind = Kind::Change;

    if (input == "pose"_L1) {
        if (!pose(values, {}, &error))
            return invalid(error);
        command.m_change = [hand, values](MonadoRemote::State *state) {
            QString unused;
            MonadoRemote::Pose &current = state->controller(hand).pose;
            current = *pose(values, current, &unused);
        };
        return command;
    }
    if (input == "thumbstick"_L1 || input == "trackpad"_L1) {
        // The size is tested first because the closure reads values[0] and values[1].
        if (values.size() != 2 || !inRange(values, -1, 1))
            return invalid(u"%1 takes X Y, each -1 to 1"_s.arg(input));
        const bool stick = input == "thumbstick"_L1;
        command.m_change = [hand, stick, value = QVector2D(values[0], values[1])](
                                   MonadoRemote::State *state) {
            MonadoRemote::Controller &c = state->controller(hand);
            (stick ? c.thumbstick : c.trackpad) = value;
        };
        return command;
    }
    if (input == "squeeze"_L1 || input == "trigger"_L1) {
        if (values.size() != 1 || !inRange(values, 0, 1))
            return invalid(u"%1 takes one value, 0 to 1"_s.arg(input));
        const bool squeeze = input == "squeeze"_L1;
        command.m_change = [hand, squeeze, value = values[0]](MonadoRemote::State *state) {
            MonadoRemote::Controller &c = state->controller(hand);
            (squeeze ? c.squeeze : c.trigger) = value;
        };
        return command;
    }
    for (const ButtonName &name : buttonNames) {
        if (input != name.name)
            continue;
        // The word is read as a float, so "1.0" is accepted as 1, while 0.5 is refused and not
        // rounded.
        if (values.size() != 1 || (values[0] != 0 && values[0] != 1))
            return invalid(u"%1 takes 0 or 1"_s.arg(input));
        command.m_change = [hand, button = name.button, down = values[0] == 1](
                                   MonadoRemote::State *state) {
            state->controller(hand).setButton(button, down);
        };
        return command;
    }
    return invalid(u"unknown input \"%1\""_s.arg(input));
}

void DriveCommand::apply(MonadoRemote::State *state) const
{
    // Calling an empty std::function would throw, hence the second test.
    if (m_kind == Kind::Change && m_change)
        m_change(state);
}

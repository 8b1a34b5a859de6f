#ifndef DRIVECOMMAND_H
#define DRIVECOMMAND_H

#include "monadoremote.h"

#include <QString>

#include <functional>

// One line of a walk-through script for the remote driver. Words are separated by blanks;
// a '#' starts a comment. Positions in metres, quaternions as x y z w (normalised here),
// sticks and trackpads -1 to 1 on each axis, squeeze and trigger 0 to 1, buttons 0 or 1:
//
//   head X Y Z [QX QY QZ QW]          the head pose; without a quaternion the orientation stays
//   left|right pose X Y Z [QX QY QZ QW]
//   left|right thumbstick X Y
//   left|right trackpad X Y
//   left|right squeeze V
//   left|right trigger V
//   left|right BUTTON 0|1             BUTTON: system-click, system-touch, a-click, a-touch,
//                                     b-click, b-touch, trigger-click, trigger-touch,
//                                     thumbstick-click, thumbstick-touch, trackpad-touch
//   wait MS                           pause before the next line (0 to 600000 ms)
class DriveCommand
{
public:
    enum class Kind {
        Nothing, // blank or comment
        Change,  // changes the state
        Wait,
        Invalid,
    };

    static DriveCommand parse(const QString &line);

    Kind kind() const { return m_kind; }
    // Why an invalid line cannot be read.
    QString error() const { return m_error; }
    int waitMs() const { return m_waitMs; }
    // Applies a change to the state; does nothing for the other kinds.
    void apply(MonadoRemote::State *state) const;

private:
    static DriveCommand invalid(const QString &error);

    Kind m_kind = Kind::Nothing;
    QString m_error;
    int m_waitMs = 0;
    std::function<void(MonadoRemote::State *)> m_change;
};

#endif // DRIVECOMMAND_H

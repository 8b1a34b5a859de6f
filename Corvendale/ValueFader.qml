import QtQml
import QtQuick

// A number that blinks from 1 to 0 and back, with one callback at the dark point and one at
// the end. Starting a blink stops the one under way, whose pending callbacks are dropped.
QtObject {
    id: fader

    property real value: 1

    readonly property SequentialAnimation blinkAnimation: SequentialAnimation {
        id: blinkAnimation

        property var fadedOutLambda
        property var fadedInLambda
        property int duration

        NumberAnimation {
            target: fader
            property: "value"
            to: 0
            duration: blinkAnimation.duration
            easing.type: Easing.OutCubic
        }
        ScriptAction {
            script: fader.callStored("fadedOutLambda")
        }
        NumberAnimation {
            target: fader
            property: "value"
            to: 1
            duration: blinkAnimation.duration
            easing.type: Easing.InCubic
        }
        ScriptAction {
            script: fader.callStored("fadedInLambda")
        }
    }

    function blink(fadedOutLambda, fadedInLambda, duration) {
        blinkAnimation.stop()
        blinkAnimation.fadedOutLambda = fadedOutLambda
        blinkAnimation.fadedInLambda = fadedInLambda
        blinkAnimation.duration = duration
        blinkAnimation.start()
    }

    // Cleared before the call, so that a callback which starts a new blink keeps that blink's
    // callbacks.
    function callStored(name: string) {
        const callback = blinkAnimation[name]
        blinkAnimation[name] = null
        if (typeof callback === "function")
            callback()
    }
}

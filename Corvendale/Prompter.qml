import QtQuick
import QtQuick3D.Xr

// Head-locked prompts: writing `prompt` shows its text once per run, fading in, holding and
// fading out. Prompts that arrive during a showing lead to one further showing, of whatever
// `prompt` holds when the running one ends.
XrItem {
    id: prompter

    enum Prompt {
        None,
        DarknessFalling,
        PickupTorch,
        LightupTorch,
        DefendCrop
    }

    property int prompt: Prompter.None
    property list<string> prompts: [
        "",
        "Darkness is descending, enveloping the field.",
        "Lift the torch and prepare for the journey ahead.",
        "Light up the torch and illuminate your path.",
        "Defend the field by igniting the fire pits."
    ]
    property int hasShown: 0

    x: -50
    y: 20
    z: -40
    width: 100
    height: 40
    color: "transparent"

    onPromptChanged: {
        const mask = 1 << prompt
        if (hasShown & mask)
            return
        if (textTransition.running)
            textTransition.startAfterFinished = true
        else
            textTransition.restart()
        hasShown |= mask
    }

    contentItem: Item {
        width: 100
        height: 50

        Text {
            id: promptText
            objectName: "promptText"

            property real animateValue: 0

            opacity: animateValue
            anchors.centerIn: parent
            anchors.verticalCenterOffset: (1 - animateValue) * 10
            font.pointSize: 1
            color: "#4a0a0a"
            style: Text.Outline
            styleColor: "#000000"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: ""
        }
    }

    SequentialAnimation {
        id: textTransition
        objectName: "textTransition"

        property bool startAfterFinished: false

        onRunningChanged: {
            if (!running && startAfterFinished) {
                startAfterFinished = false
                restart()
            }
        }

        ScriptAction {
            script: promptText.text = prompter.prompts[prompter.prompt]
        }
        NumberAnimation {
            target: promptText
            property: "animateValue"
            from: 0
            to: 1
            duration: 600
            easing.type: Easing.OutCubic
        }
        PauseAnimation {
            duration: 10000
        }
        NumberAnimation {
            target: promptText
            property: "animateValue"
            from: 1
            to: 0
            duration: 600
            easing.type: Easing.OutCubic
        }
    }
}

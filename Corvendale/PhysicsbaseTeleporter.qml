import QtQuick
import QtQuick3D
import QtQuick3D.Physics

// Movement by teleport and snap turn. Computes the new poses of the tracked origin and the
// body and emits them; the owner applies them. The only thing written on the body is its
// walking velocity, so that it walks after the head.
Node {
    id: teleporter

    required property var rayPicker
    required property Node cameraOrigin
    required property Node camera
    required property Node beamHandle
    required property CharacterController characterController

    property real cameraSnapRotation: 30
    property real xStickValue: 0
    property real yStickValue: 0
    property alias screenVisibility: screenValueFader.value
    property bool targetValid: false
    property color rayHitColor: "green"
    property color rayMissColor: "red"
    property int blinkSpeed: 150
    property real movementChangedThreshold: 5
    property real xzMovementTeleportationThreshold: 30
    property real yMovementTeleportationThreshold: 10
    property bool teleporting: false
    property bool rotating: false
    readonly property bool xPlusRotation: xStickValue > 0.5
    readonly property bool xMinusRotation: xStickValue < -0.5
    readonly property vector3d cameraPosition: camera ? camera.scenePosition : Qt.vector3d(0, 0, 0)
    readonly property vector3d characterControllerPosition: characterController
                                                            ? characterController.scenePosition
                                                            : Qt.vector3d(0, 0, 0)
    property real characterControllerLastYPosition: 0

    signal doTeleportation(vector3d cameraOriginPosition, vector3d characterControllerPosition)
    signal doRotation(quaternion cameraOriginRotation, vector3d cameraOriginPosition)

    // Distance from the body's centre to its feet: half the scaled cylinder of a capsule of the
    // default size (diameter 100, height 100) plus its scaled cap radius.
    function bodyHalfHeight(): real {
        return 50 * characterController.scale.y + 50 * characterController.scale.x
    }

    function teleportTo(position, byCharacterController = false) {
        teleporting = true
        const h = bodyHalfHeight()
        const offset = camera.scenePosition.minus(cameraOrigin.scenePosition)
        const originTarget = position.minus(offset)
        originTarget.y = byCharacterController ? position.y - h : position.y
        // A copy: a property passed in (the body's position) would follow the property.
        const bodyTarget = Qt.vector3d(position.x, byCharacterController ? position.y : position.y + h,
                                       position.z)
        screenValueFader.blink(() => teleporter.doTeleportation(originTarget, bodyTarget), () => {
            teleporter.characterControllerLastYPosition = teleporter.characterController.scenePosition.y
            teleporter.teleporting = false
        }, blinkSpeed)
    }

    // Turns the origin about the vertical through the head's floor point.
    function rotateBy(degrees: real) {
        rotating = true
        const r = Quaternion.fromEulerAngles(0, degrees, 0)
        const o = Qt.vector3d(camera.x, 0, camera.z)
        const rotation = cameraOrigin.rotation
        const before = rotation.times(o).plus(cameraOrigin.position)
        const after = rotation.times(r.times(o)).plus(cameraOrigin.position)
        doRotation(rotation.times(r), cameraOrigin.position.minus(after.minus(before)))
        rotating = false
    }

    // One aiming step along a flattened throw curve of 50 segments of 50 cm (shrinking
    // vertically by 4 per step, growing horizontally by twice the aim); a segment hits when its
    // pick finds something within 25 cm beyond its end.
    function updateTarget(): bool {
        const start = beamHandle.scenePosition
        const forward = beamHandle.forward
        let hit = false
        let hitPosition = Qt.vector3d(0, 0, 0)
        let hitNormal = Qt.vector3d(0, 0, 0)

        const body = characterController.scenePosition
        const toHand = start.minus(body)
        const blocker = rayPicker.rayPick(body, toHand.normalized())
        const obstructed = blocker.objectHit && blocker.distance <= toHand.length() + 25
        if (obstructed) {
            beamModel.hide()
        } else {
            beamModel.show()
            const change = Qt.vector3d(2 * forward.x, -4, 2 * forward.z)
            let point = start
            let step = forward.times(50)
            const points = [start]
            for (let i = 0; i < 50 && !hit; ++i) {
                const previous = point
                point = point.plus(step)
                step = step.plus(change)
                const segment = point.minus(previous)
                const result = rayPicker.rayPick(previous, segment.normalized())
                if (result.objectHit && result.distance <= segment.length() + 25) {
                    hit = true
                    hitPosition = result.scenePosition
                    hitNormal = result.sceneNormal
                }
                points.push(point)
            }
            beamModel.generate(points)
        }

        // The pick's scene normal is scaled by the inverse of the model's scale, so only its
        // direction counts.
        if (hit && hitNormal.normalized().y > 0.9) {
            targetValid = true
            targetIndicator.moveTo(hitPosition)
            targetIndicator.show()
        } else {
            targetValid = false
            targetIndicator.hide()
        }
        return targetValid
    }

    onXPlusRotationChanged: {
        if (xPlusRotation)
            rotateBy(-cameraSnapRotation)
    }
    onXMinusRotationChanged: {
        if (xMinusRotation)
            rotateBy(cameraSnapRotation)
    }

    // The body walks after the head; a body that stands blocked while the head has gone on
    // brings the view back over it.
    onCameraPositionChanged: {
        const offset = cameraPosition.minus(characterControllerPosition)
        offset.y = 0
        const distance = offset.length()
        const free = !rotating && !teleporting
        characterController.movement = distance >= movementChangedThreshold && free
                ? offset.times(10) : Qt.vector3d(0, 0, 0)
        const collisions = characterController.collisions
        if (distance >= xzMovementTeleportationThreshold && free
                && (collisions & CharacterController.Down) && (collisions & CharacterController.Side))
            teleportTo(characterControllerPosition, true)
    }

    // The view follows the body onto another level once it stands there.
    onCharacterControllerPositionChanged: {
        const rise = characterControllerPosition.y - characterControllerLastYPosition
        if (Math.abs(rise) > yMovementTeleportationThreshold && !rotating && !teleporting
                && characterController.collisions === CharacterController.Down)
            teleportTo(characterControllerPosition, true)
    }

    ValueFader {
        id: screenValueFader
    }

    TargetIndicator {
        id: targetIndicator
    }

    BeamModel {
        id: beamModel
        color: teleporter.targetValid ? teleporter.rayHitColor : teleporter.rayMissColor
    }

    FrameAnimation {
        id: aiming
        running: teleporter.yStickValue > 0.7
        onTriggered: teleporter.updateTarget()
        onRunningChanged: {
            if (running) {
                beamModel.show()
                return
            }
            beamModel.hide()
            targetIndicator.hide()
            if (teleporter.targetValid)
                teleporter.teleportTo(targetIndicator.scenePosition, false)
        }
    }
}

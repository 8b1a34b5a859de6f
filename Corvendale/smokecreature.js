.pragma library

// One frame of the smoke creature's flight, as a function of what it sees.
//
// state: { time, fieldEncounterTime }; input: { position, fieldPosition, cameraPosition,
// inTheHouse, torchIsOn, torchPosition, run, frameTime, maxY }. Returns the new state, the
// creature's new position, whether it chases the user and the grass tint's darkening factor
// (undefined while chasing: the tint is left as it is).
function step(state, input) {
    const time = state.time + 0.5 * input.frameTime
    let fieldEncounterTime = state.fieldEncounterTime
    let radius = (input.position.y / input.maxY) * 5000 + 200
    let base = input.fieldPosition
    let speed = 20
    let chasing = false
    if (fieldEncounterTime > 0.99 && !input.inTheHouse && !input.run) {
        base = input.cameraPosition
        radius = 20
        chasing = true
        speed = 5
    }
    const target = Qt.vector3d(base.x + Math.cos(time) * radius,
                               base.y + Math.abs(Math.cos(time)) * 100,
                               base.z + Math.sin(time) * radius)
    if (input.torchIsOn) {
        const push = Math.max(0, 500 - input.position.minus(input.torchPosition).length())
        target.y += push * push * push
    }
    if (input.run)
        target.y += input.maxY
    let darkening = undefined
    if (!chasing) {
        if (input.fieldPosition.minus(input.position).length() < 500)
            fieldEncounterTime += 0.02 * input.frameTime
        else
            fieldEncounterTime -= 0.01 * input.frameTime
        fieldEncounterTime = Math.min(Math.max(fieldEncounterTime, 0), 1)
        darkening = Math.exp(fieldEncounterTime)
    }
    // Per frame, not per second; normalising a zero vector gives the zero vector.
    const stepVector = target.minus(input.position).normalized().times(speed)
    return {
        time: time,
        fieldEncounterTime: fieldEncounterTime,
        position: input.position.plus(stepVector),
        chasing: chasing,
        darkening: darkening
    }
}

import QtQuick
import QtQuick3D
import QtTest
import EXAMPLE

TestCase {
    id: testCase
    name: "BeamModel"
    when: windowShown

    function init() {
        failOnWarning(/.?/)
    }

    View3D {
        id: view
        PerspectiveCamera {}
    }

    Component {
        id: beamComponent
        BeamModel {}
    }

    function v(x, y, z) {
        return Qt.vector3d(x, y, z)
    }

    function test_mesh_data() {
        return [
            { tag: "two points along x", points: [v(0, 0, 0), v(100, 0, 0)],
              segments: undefined, radius: undefined, vertices: 8, indexes: 18 },
            { tag: "three points, bent", points: [v(0, 100, 0), v(0, 90, -50), v(0, 70, -90)],
              segments: undefined, radius: undefined, vertices: 12, indexes: 36 },
            { tag: "six segments, radius 4", points: [v(10, 5, 0), v(10, 5, 60)],
              segments: 6, radius: 4, vertices: 14, indexes: 36 },
            { tag: "longest beam", points: Array.from({ length: 51 }, (_, i) => v(i * 50, -i * i, 0)),
              segments: undefined, radius: undefined, vertices: 204, indexes: 900 }
        ]
    }

    function test_mesh(data) {
        const beam = createTemporaryObject(beamComponent, view.scene)
        compare(beam.geometry.positions.length, 0)
        if (data.segments === undefined)
            beam.generate(data.points)
        else
            beam.generate(data.points, data.segments, data.radius)
        const mesh = beam.geometry
        const segments = data.segments === undefined ? 3 : data.segments
        const radius = data.radius === undefined ? 1 : data.radius
        const n = data.points.length
        compare(mesh.positions.length, data.vertices)
        compare(mesh.normals.length, data.vertices)
        compare(mesh.uv0s.length, data.vertices)
        compare(mesh.indexes.length, data.indexes)

        for (let i = 0; i < n; ++i) {
            const centre = data.points[i]
            const axis = (i > 0 ? centre.minus(data.points[i - 1]) : data.points[1].minus(centre)).normalized()
            // The ring's radius: the world-up start vector is not made perpendicular to the axis.
            const ringRadius = radius * Math.sqrt(1 - axis.y * axis.y)
            const ringCentre = centre.plus(axis.times(radius * axis.y))
            for (let j = 0; j <= segments; ++j) {
                const k = (segments + 1) * i + j
                const position = mesh.positions[k]
                // Single precision, relative to the size of the coordinates.
                const tolerance = 1e-6 * Math.max(100, centre.length())
                fuzzyCompare(position.minus(ringCentre).length(), ringRadius, tolerance)
                fuzzyCompare(position.minus(ringCentre).dotProduct(axis), 0, tolerance)
                const normal = position.minus(centre).normalized()
                fuzzyCompare(mesh.normals[k].minus(normal).length(), 0, 1e-5)
                fuzzyCompare(mesh.uv0s[k].x, i / n, 1e-6)
                fuzzyCompare(mesh.uv0s[k].y, j / segments, 1e-6)
            }
            // The first vertex of a ring is straight above its point; the last closes the ring.
            fuzzyCompare(mesh.positions[(segments + 1) * i].minus(centre.plus(v(0, radius, 0))).length(), 0, 1e-5)
            fuzzyCompare(mesh.positions[(segments + 1) * i + segments]
                         .minus(mesh.positions[(segments + 1) * i]).length(), 0, 1e-4)
        }

        // Every index in range, every triangle facing away from the tube's axis.
        for (let t = 0; t < mesh.indexes.length; t += 3) {
            const ids = [mesh.indexes[t], mesh.indexes[t + 1], mesh.indexes[t + 2]]
            ids.forEach(id => verify(id >= 0 && id < data.vertices, id))
            const [a, b, c] = ids.map(id => mesh.positions[id])
            const faceNormal = b.minus(a).crossProduct(c.minus(a))
            const outwards = mesh.normals[ids[0]].plus(mesh.normals[ids[1]]).plus(mesh.normals[ids[2]])
            verify(faceNormal.dotProduct(outwards) > 0, "triangle " + t / 3 + " faces inwards")
        }
        // The first quad: (a, d, b) and (b, d, c).
        const s1 = segments + 1
        compare(mesh.indexes.slice(0, 6), [0, 1, s1, s1, 1, s1 + 1])
    }

    function test_verticalSegment_data() {
        return [
            { tag: "up", from: v(10, 0, 20), to: v(10, 80, 20) },
            { tag: "down", from: v(-5, 200, 0), to: v(-5, 120, 0) }
        ]
    }

    // A vertical segment pinches its ring to a single point 1 above the centre, with no error.
    function test_verticalSegment(data) {
        const beam = createTemporaryObject(beamComponent, view.scene)
        beam.generate([data.from, data.to])
        const mesh = beam.geometry
        compare(mesh.positions.length, 8)
        for (let k = 0; k < 8; ++k) {
            const centre = k < 4 ? data.from : data.to
            fuzzyCompare(mesh.positions[k].minus(centre.plus(v(0, 1, 0))).length(), 0, 1e-5)
            fuzzyCompare(mesh.normals[k].minus(v(0, 1, 0)).length(), 0, 1e-5)
        }
    }

    // A new list replaces the old mesh whole.
    function test_regenerate() {
        const beam = createTemporaryObject(beamComponent, view.scene)
        beam.generate([v(0, 0, 0), v(0, 0, -50), v(0, -10, -100)])
        beam.generate([v(0, 0, 0), v(50, 0, 0)])
        compare(beam.geometry.positions.length, 8)
        compare(beam.geometry.indexes.length, 18)
        compare(beam.geometry.indexes.reduce((m, i) => Math.max(m, i), 0), 7)
    }

    function test_defaults() {
        const beam = createTemporaryObject(beamComponent, view.scene)
        compare(beam.color, Qt.color("red"))
        compare(beam.opacity, 0.7)
        verify(beam.visible)
        verify(!beam.pickable)
        compare(beam.materials[0].lighting, PrincipledMaterial.NoLighting)
        beam.color = "green"
        compare(beam.materials[0].baseColor, Qt.color("green"))
    }

    function test_fade() {
        const beam = createTemporaryObject(beamComponent, view.scene)
        const start = animationClock.time
        beam.hide()
        // Still visible while fading; invisible once at or below 0.1.
        verify(beam.visible)
        tryVerify(() => !beam.visible)
        verify(beam.opacity <= 0.1)
        tryCompare(beam, "opacity", 0)
        // The fade takes 100 ms of animation time.
        verify(animationClock.time - start >= 100, animationClock.time - start)
        beam.show()
        tryCompare(beam, "opacity", 0.7)
        verify(beam.visible)
    }

    // Hide then show within the fade: the opacity turns around from where it is.
    function test_fadeTurnsAround() {
        const beam = createTemporaryObject(beamComponent, view.scene)
        let lowest = 1
        let turnedAt = -1
        beam.localOpacityChanged.connect(() => {
            lowest = Math.min(lowest, beam.opacity)
            if (turnedAt < 0 && beam.opacity < 0.5) {
                turnedAt = beam.opacity
                beam.show()
            }
        })
        beam.hide()
        tryVerify(() => turnedAt >= 0)
        tryCompare(beam, "opacity", 0.7)
        compare(lowest, turnedAt)
        verify(beam.visible)
    }
}

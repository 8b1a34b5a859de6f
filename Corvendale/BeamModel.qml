import QtQuick
import QtQuick3D
import QtQuick3D.Helpers

// The aiming beam: a thin tube through a list of scene points, drawn unlit in one colour.
// Picks pass through it.
Model {
    id: beam

    property color color: "red"

    pickable: false
    opacity: 0.7
    visible: opacity > 0.1

    Behavior on opacity {
        NumberAnimation { duration: 100 }
    }

    geometry: ProceduralMesh {
        id: beamMesh
    }
    materials: PrincipledMaterial {
        baseColor: beam.color
        lighting: PrincipledMaterial.NoLighting
    }

    function show() {
        opacity = 0.7
    }

    function hide() {
        opacity = 0
    }

    // One ring of segments + 1 vertices per point (the last closes the texture seam). The ring's
    // start vector is world up for every ring, not made perpendicular to the axis, so the tube
    // narrows where the beam is steep and pinches to a point on a vertical segment.
    function generate(beamParts, segments = 3, tubeRadius = 1) {
        const count = beamParts.length
        const ringSize = segments + 1
        const positions = []
        const normals = []
        const uvs = []
        const indexes = []
        for (let i = 0; i < count; ++i) {
            const centre = beamParts[i]
            const axis = i > 0 ? centre.minus(beamParts[i - 1]) : beamParts[1].minus(centre)
            const step = Quaternion.fromAxisAndAngle(axis.normalized(), 360 / segments)
            let w = Qt.vector3d(0, tubeRadius, 0)
            for (let j = 0; j <= segments; ++j) {
                const vertex = centre.plus(w)
                positions.push(vertex)
                normals.push(vertex.minus(centre).normalized())
                uvs.push(Qt.vector2d(i / count, j / segments))
                w = step.times(w)
            }
        }
        for (let i = 0; i < count - 1; ++i) {
            for (let j = 0; j < segments; ++j) {
                const a = ringSize * i + j
                const b = ringSize * (i + 1) + j
                const c = ringSize * (i + 1) + j + 1
                const d = ringSize * i + j + 1
                indexes.push(a, d, b, b, d, c)
            }
        }
        beamMesh.positions = positions
        beamMesh.normals = normals
        beamMesh.uv0s = uvs
        beamMesh.indexes = indexes
    }
}

pragma Singleton
import QtQuick
import QtQuick3D
import QtQuick3D.Helpers
import QtMultimedia

// What every flame shares: one looping fire video and one blade mesh.
Node {
    property alias fireVideo: fireVideo
    property alias fireMesh: fireMesh

    // Held by a property, not as a child: a 2D child of a node would be drawn into a scene,
    // while this item is only the source of the flames' texture.
    property VideoOutput video: VideoOutput {
        id: fireVideo
        width: 512
        height: 512
        fillMode: VideoOutput.Stretch
        visible: false

        MediaPlayer {
            source: "media/textures/fire.mp4"
            loops: MediaPlayer.Infinite
            autoPlay: true
            videoOutput: fireVideo
        }
    }

    // A fan of 25 coincident upright blades, 100 wide and 100 tall, of 30 segments each. The
    // colour attribute carries per-blade constants: (blade, 0, column, row) fractions.
    ProceduralMesh {
        id: fireMesh

        function generateMesh() {
            const columns = 5
            const rows = 5
            const segments = 30
            const height = 100
            const halfThickness = 50
            const segmentHeight = height / segments
            const blades = columns * rows
            let pos = []
            let uvs = []
            let cols = []
            let idx = []
            let i = 0
            let b = 0
            for (let j = 0; j < columns; ++j) {
                for (let k = 0; k < rows; ++k) {
                    const blade = Qt.vector4d(b / blades, 0, j / columns, k / rows)
                    ++b
                    for (let s = 0; s <= segments; ++s) {
                        const v = s / segments
                        const y = segmentHeight * s
                        pos.push(Qt.vector3d(-halfThickness, y, 0), Qt.vector3d(halfThickness, y, 0))
                        uvs.push(Qt.vector2d(0, v), Qt.vector2d(1, v))
                        cols.push(blade, blade)
                        if (s < segments)
                            idx.push(i, i + 1, i + 2, i + 2, i + 1, i + 3)
                        i += 2
                    }
                }
            }
            positions = pos
            uv0s = uvs
            colors = cols
            indexes = idx
        }

        Component.onCompleted: generateMesh()
    }
}

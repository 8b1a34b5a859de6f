import QtQuick
import QtQuick3D
import QtQuick3D.Helpers

// The grass field: 10,000 flat blades in one mesh on a 10 m square. The vertex stage sizes,
// scatters, bends and turns every blade; the mesh only carries where each blade stands.
Model {
    id: grassChunkModel

    property alias windDir: material.windDir
    property alias windstrength: material.windstrength
    property alias baseColor: material.baseColor

    function generate() {
        grassChunkMesh.generateMesh()
    }

    function show() {
        opacity = 1.0
    }

    function hide() {
        opacity = 0
    }

    pickable: false
    opacity: 1.0
    visible: opacity > 0.1

    Behavior on opacity {
        NumberAnimation {
            duration: 100
        }
    }

    geometry: ProceduralMesh {
        id: grassChunkMesh

        // Every vertex carries its blade's root (x, z) and its normalised grid position in the
        // colour attribute; 32-bit indices, as 200,000 vertices do not fit 16 bits.
        function generateMesh() {
            const spacing = 10
            const blades = 100
            const segments = 9
            const bladeHeight = 150
            const halfWidth = 2.5
            const positions = []
            const uvs = []
            const colors = []
            const indexes = []
            let i = 0
            for (let gx = -blades / 2; gx < blades / 2; ++gx) {
                for (let gz = -blades / 2; gz < blades / 2; ++gz) {
                    const x = spacing * gx
                    const z = spacing * gz
                    const root = Qt.vector4d(x, z, gx / blades + 0.5, gz / blades + 0.5)
                    for (let s = 0; s <= segments; ++s) {
                        const h = s * bladeHeight / segments
                        positions.push(Qt.vector3d(x - halfWidth, h, z))
                        uvs.push(Qt.vector2d(0, s / segments))
                        colors.push(root)
                        positions.push(Qt.vector3d(x + halfWidth, h, z))
                        uvs.push(Qt.vector2d(1, s / segments))
                        colors.push(root)
                        if (s < segments)
                            indexes.push(i, i + 1, i + 2, i + 2, i + 1, i + 3)
                        i += 2
                    }
                }
            }
            grassChunkMesh.positions = positions
            grassChunkMesh.uv0s = uvs
            grassChunkMesh.colors = colors
            grassChunkMesh.indexes = indexes
        }
    }

    Component.onCompleted: generate()

    materials: CustomMaterial {
        id: material

        property real time: 0
        property color baseColor: "white"
        property real windstrength: 1.0
        property vector2d windDir: Qt.vector2d(0.5, 0.5)
        property TextureInput grass_base: TextureInput {
            texture: Texture {
                source: "media/textures/grass_bc.jpg"
                generateMipmaps: true
                mipFilter: Texture.Linear
            }
        }
        property TextureInput turbulence: TextureInput {
            texture: CommonResources.turbulenceTexture
        }
        property TextureInput perlin: TextureInput {
            texture: Texture {
                source: "media/textures/perlin.jpg"
                generateMipmaps: true
                mipFilter: Texture.Linear
            }
        }
        property FrameAnimation clock: FrameAnimation {
            running: true
            onTriggered: material.time += 0.1 * frameTime
        }

        cullMode: Material.NoCulling
        vertexShader: "media/shaders/grass.vert"
        fragmentShader: "media/shaders/grass.frag"
    }
}

pragma Singleton
import QtQuick3D

// Gives a model no pixel in any view while it stays pickable: every vertex is sent far
// outside the clip volume.
CustomMaterial {
    shadingMode: CustomMaterial.Unshaded
    cullMode: Material.BackFaceCulling
    vertexShader: "media/shaders/invisible.vert"
    fragmentShader: "media/shaders/invisible.frag"
}

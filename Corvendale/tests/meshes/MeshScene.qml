import QtQuick
import QtQuick3D

// Every mesh of the scene drawn once, so that the toolkit's renderer loads it.
View3D {
    id: view
    width: 320
    height: 240

    property list<string> meshes
    property alias count: repeater.count

    // The bounds the renderer found for mesh i: minimum x, y, z, then maximum x, y, z.
    function boundsOf(i) {
        const model = repeater.objectAt(i);
        if (!model)
            return [];
        const b = model.bounds;
        return [b.minimum.x, b.minimum.y, b.minimum.z, b.maximum.x, b.maximum.y, b.maximum.z];
    }

    environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Color
        clearColor: "black"
    }
    PerspectiveCamera {
        position: Qt.vector3d(0, 0, 5)
    }
    DirectionalLight {
    }
    Repeater3D {
        id: repeater
        model: view.meshes
        delegate: Model {
            required property string modelData
            source: "qrc:/media/meshes/" + modelData
            materials: PrincipledMaterial {
                baseColor: "gray"
            }
        }
    }
}

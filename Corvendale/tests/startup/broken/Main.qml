import QtQuick
import QtQuick3D.NoSuchModule

// A root document that cannot be created: it imports a module that does not exist.
Item {
}

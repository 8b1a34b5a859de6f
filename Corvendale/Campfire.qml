import QtQuick
import QtQuick3D

Node {
}

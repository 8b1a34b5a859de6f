#pragma once

#include "meshasset.h"

#include <QList>

// The torch, the stone block of the stands, the firewood pile and the fence's inward-facing
// wall.
QList<MeshAsset> propMeshes();

// The twelve pieces of a fire pit.
QList<MeshAsset> campfireMeshes();

// The pieces of the table and the chair.
QList<MeshAsset> furnitureMeshes();

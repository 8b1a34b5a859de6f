#pragma once

#include "meshasset.h"

#include <QList>

// The visible meshes of the house, each built in house coordinates and stored so that the
// model transforms of the house document put it in place.
QList<MeshAsset> houseMeshes();

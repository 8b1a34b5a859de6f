#pragma once

#include <QByteArray>

// The instance tables in the XML form that the toolkit's instancer turns into binary tables:
// one <Instance> per copy with its position and euler rotation (colour white, no custom data).
QByteArray firewoodInstances();
QByteArray blockInstances();
QByteArray fenceInstances();

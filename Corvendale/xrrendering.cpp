/*
 * Turns multiview off through the process environment; even an empty existing value stays.
 */
#include "xrrendering.h"

#include <QByteArrayView>
#include <QtEnvironmentVariables>

void configureXrRendering()
{
    if (!qEnvironmentVariableIsSet("QT_QUICK3D_XR_DISABLE_MULTIVIEW"))
        qputenv("QT_QUICK3D_XR_DISABLE_MULTIVIEW", "1");
}

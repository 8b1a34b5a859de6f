#pragma once

#include <QObject>

// A toolkit plug-in that is not a viewer.
class OtherPlugin : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.tervolde.Quillmere.SomethingElse/1.0")
};

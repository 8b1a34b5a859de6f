#pragma once

#include <vantrel.h>

// Linked into the factory test as a static plug-in; a dynamic plug-in of the
// same name is loaded after it.
class StaticDupViewer : public Vantrel
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VantrelInterface_iid)
    Q_INTERFACES(Vantrel)

public:
    QString viewerName() const override { return QStringLiteral("Dup"); }
    QByteArray saveState() const override { return {}; }
    bool restoreState(QByteArray) override { return true; }
    QStringList supportedMimeTypes() const override
    {
        return {QStringLiteral("application/x-dup-static")};
    }
    bool isDefaultViewer() const override { return true; }
    bool printDocument(QPrinter *) const override { return false; }
};

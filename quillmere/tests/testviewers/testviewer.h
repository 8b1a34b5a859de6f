#pragma once

#include <vantrel.h>

// A configurable viewer for the factory tests. Name, MIME types, suffixes
// and the default flag come from compile definitions; init() records what
// it was handed in dynamic properties.
class TestViewer : public Vantrel
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VantrelInterface_iid)
    Q_INTERFACES(Vantrel)

public:
    void init(QFile *file, QWidget *parent, QMainWindow *mainWindow) override;
    QString viewerName() const override;
    QByteArray saveState() const override { return m_state; }
    bool restoreState(QByteArray state) override;
    QStringList supportedMimeTypes() const override;
    QStringList supportedExtensions() const override;
    bool isDefaultViewer() const override;
    bool printDocument(QPrinter *) const override { return false; }

private:
    QByteArray m_state;
};

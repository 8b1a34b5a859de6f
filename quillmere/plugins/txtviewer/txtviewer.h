#pragma once

#include "scrollstate.h"

#include <vantrel.h>

#include <QPointer>

class TextView;

// Shows a file as read-only text: UTF-8, UTF-16 with a byte-order mark, or Latin-1.
class TxtViewer : public Vantrel
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VantrelInterface_iid FILE "txtviewer.json")
    Q_INTERFACES(Vantrel)

public:
    TxtViewer();

    void init(QFile *file, QWidget *parent, QMainWindow *mainWindow) override;
    QString viewerName() const override;
    QByteArray saveState() const override;
    bool restoreState(QByteArray state) override;
    QStringList supportedMimeTypes() const override;
    bool isDefaultViewer() const override { return true; }
    void cleanup() override;
    bool printDocument(QPrinter *printer) const override;
    int pageCount(QPrinter *printer) const override;

private:
    void fail(const QString &message);

    // Becomes null by itself when the view is destroyed, which cleanup() and printDocument() test
    // for.
    QPointer<TextView> m_view;
    ScrollState m_scroll;
};

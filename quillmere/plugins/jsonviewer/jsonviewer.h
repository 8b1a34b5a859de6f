/*
 * Declares the viewer plugin that owns a JSON document and shows it in a tree, with overrides for
 * saved state and printing.
 */
#pragma once

#include "jsondocument.h"
#include "scrollstate.h"

#include <vantrel.h>

#include <QPointer>

class JsonTreeModel;
class JsonTreeView;

// Shows a JSON document as a tree of keys and values.
class JsonViewer : public Vantrel
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VantrelInterface_iid FILE "jsonviewer.json")
    Q_INTERFACES(Vantrel)

public:
    JsonViewer();

    void init(QFile *file, QWidget *parent, QMainWindow *mainWindow) override;
    QString viewerName() const override;
    QByteArray saveState() const override;
    bool restoreState(QByteArray state) override;
    QStringList supportedMimeTypes() const override;
    QStringList supportedExtensions() const override;
    void cleanup() override;
    bool printDocument(QPrinter *printer) const override;
    // -1 while no document is loaded.
    int pageCount(QPrinter *printer) const override;

private:
    void fail(const QString &message);

    // Guarded pointers: the model is a child of the tree, so both turn null when the tree is
    // deleted.
    QPointer<JsonTreeView> m_tree;
    QPointer<JsonTreeModel> m_model;
    JsonDocument m_document;
    ScrollState m_scroll;
};

#include "jsonviewer.h"
#include "jsontreemodel.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonParseError>
#include <QPrinter>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {
constexpr int maxExpandedTopLevel = 100;
}

JsonViewer::JsonViewer() = default;

QString JsonViewer::viewerName() const
{
    return u"JsonViewer"_s;
}

QStringList JsonViewer::supportedMimeTypes() const
{
    return {u"application/json"_s};
}

QStringList JsonViewer::supportedExtensions() const
{
    return {u"json"_s};
}

void JsonViewer::init(QFile *file, QWidget *parent, QMainWindow *mainWindow)
{
    Vantrel::init(file, parent, mainWindow);
    m_document = {};

    m_model = new JsonTreeModel(this);
    m_tree = new QTreeView;
    m_tree->setObjectName(u"jsonViewerTree"_s);
    m_tree->setUniformRowHeights(true);
    m_tree->setModel(m_model);
    m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_tree->header()->resizeSection(0, 240);
    // The model lives as long as the tree that shows it.
    m_model->setParent(m_tree);
    setWidget(m_tree);
    m_scroll.attach(m_tree);

    if (!file->isOpen() && !file->open(QIODevice::ReadOnly)) {
        statusMessage(tr("Cannot read %1: %2")
                      .arg(QDir::toNativeSeparators(file->fileName()), file->errorString()));
        return;
    }
    QJsonParseError error;
    m_document = QJsonDocument::fromJson(file->readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        statusMessage(tr("Invalid JSON at offset %1: %2").arg(error.offset).arg(error.errorString()));
        return;
    }
    m_model->setDocument(m_document);
    // Open the first level only while it is short enough to stay quick.
    if (m_model->rowCount() <= maxExpandedTopLevel)
        m_tree->expandToDepth(0);
    setContentLoaded(true);
}

void JsonViewer::cleanup()
{
    if (m_model)
        m_model->setDocument({});
    m_tree = nullptr;
    m_model = nullptr;
    m_document = {};
    m_scroll.detach();
    Vantrel::cleanup();
}

QByteArray JsonViewer::saveState() const
{
    return m_scroll.save();
}

bool JsonViewer::restoreState(QByteArray state)
{
    return m_scroll.restore(state);
}

bool JsonViewer::printDocument(QPrinter *printer) const
{
    if (m_document.isNull())
        return false;
    QTextDocument text;
    text.setDefaultFont(QFont(u"monospace"_s, 9));
    text.setPlainText(QString::fromUtf8(m_document.toJson(QJsonDocument::Indented)));
    text.print(printer);
    return true;
}

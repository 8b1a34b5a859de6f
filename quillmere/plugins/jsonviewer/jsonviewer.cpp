#include "jsonviewer.h"
#include "jsontreemodel.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonParseError>
#include <QPrinter>
#include <QScrollBar>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {
constexpr quint8 stateVersion = 1;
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
    m_pendingScroll = -1;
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
    connect(m_tree->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &JsonViewer::applyPendingScroll);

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
    m_pendingScroll = -1;
    Vantrel::cleanup();
}

QByteArray JsonViewer::saveState() const
{
    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    out << stateVersion << qint32(m_tree ? m_tree->verticalScrollBar()->value() : 0);
    return state;
}

bool JsonViewer::restoreState(QByteArray state)
{
    QDataStream in(state);
    quint8 version = 0;
    qint32 scroll = 0;
    in >> version >> scroll;
    if (in.status() != QDataStream::Ok || version != stateVersion || scroll < 0)
        return false;
    m_pendingScroll = scroll;
    applyPendingScroll();
    return true;
}

void JsonViewer::applyPendingScroll()
{
    if (!m_tree || m_pendingScroll < 0)
        return;
    QScrollBar *bar = m_tree->verticalScrollBar();
    bar->setValue(m_pendingScroll);
    if (bar->value() == m_pendingScroll)
        m_pendingScroll = -1;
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

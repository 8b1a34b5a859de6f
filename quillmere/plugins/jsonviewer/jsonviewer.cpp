/*
 * Loads a JSON file into m_document, shows it through a tree model and view, and prints it as
 * indented lines. init() builds the tree before it reads the file, so that fail() can show any
 * error in the tree itself. The model only points to m_document: it is connected after a
 * successful load and disconnected in cleanup() before the document is cleared.
 */
#include "jsonviewer.h"
#include "filereader.h"
#include "jsonlines.h"
#include "jsontreemodel.h"
#include "jsontreeview.h"
#include "lineprinter.h"
#include "viewfocus.h"

#include <QFile>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {
// With 100 top-level rows the first level is opened, with 101 it stays closed.
constexpr int maxExpandedTopLevel = 100;

// Printing and page counting share this font, so that the count fits the printout.
QFont printFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9);
    return font;
}
} // namespace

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
    m_document.clear();

    m_model = new JsonTreeModel(this);
    m_tree = new JsonTreeView;
    m_tree->setObjectName(u"jsonViewerTree"_s);
    m_tree->setUniformRowHeights(true);
    m_tree->setModel(m_model);
    m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_tree->header()->resizeSection(0, 240);
    // The model lives as long as the tree that shows it.
    m_model->setParent(m_tree);
    setWidget(m_tree);
    focusWhenPlaced(m_tree);
    m_scroll.attach(m_tree);

    FileReader::Result read = FileReader::read(file, JsonDocument::padding());
    if (!read.error.isEmpty()) {
        fail(read.error);
        return;
    }
    if (read.truncated) {
        fail(tr("%1 is larger than this machine can hold (%2).")
                     .arg(file->fileName(), QLocale().formattedDataSize(file->size())));
        return;
    }
    const QString error = m_document.load(std::move(read.bytes), read.size);
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    m_model->setDocument(&m_document);
    // Open the first level only while it is short enough to stay quick.
    if (m_model->rowCount() <= maxExpandedTopLevel)
        m_tree->expandToDepth(0);
    setContentLoaded(true);
}

void JsonViewer::fail(const QString &message)
{
    // An empty document makes printDocument() return false and pageCount() return -1.
    m_document.clear();
    m_tree->setMessage(message);
    statusMessage(message);
}

void JsonViewer::cleanup()
{
    // The model reads m_document through a pointer, so it lets go before the text is cleared.
    // m_model is already null here if the tree, its parent, has been deleted.
    if (m_model)
        m_model->setDocument(nullptr);
    m_tree = nullptr;
    m_model = nullptr;
    m_document.clear();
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
    if (!m_document.isLoaded())
        return false;
    // Each call starts a new pass from the top of the document.
    JsonLines lines(m_document);
    return LinePrinter::print(printer, lines, printFont());
}

int JsonViewer::pageCount(QPrinter *printer) const
{
    if (!m_document.isLoaded())
        return -1;
    JsonLines lines(m_document);
    return LinePrinter::pageCount(printer, lines, printFont());
}

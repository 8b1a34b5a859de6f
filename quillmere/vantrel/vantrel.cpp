/*
 * Holds what viewers have in common: the open file, the display widget, pointers to the shell's
 * objects, the content flag and the messages waiting for the status bar. A document starts with
 * init(), which leaves the viewer without content and not yet connected; initViewer() then
 * receives the shell's actions and tabs, wires navigation and delivers what was held back.
 * Printing is enabled through setContentLoaded(), so it depends on both loaded content and
 * supportsPrinting(). cleanup() drops the document and everything wired to the shell, after which
 * the cycle can begin again. print() adds the dialog and leaves the work to printTo().
 */
#include "vantrel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QMainWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Vantrel::Vantrel(QObject *parent)
    : QObject(parent)
{
}

Vantrel::~Vantrel()
{
    releaseShellObjects();
    // If the shell's scroll area has already destroyed the widget, the QPointer is null and this
    // does nothing.
    delete m_widget.data();
}

void Vantrel::init(QFile *file, QWidget *parent, QMainWindow *mainWindow)
{
    // Passing the current file again keeps it; a different file, or null, deletes the old one.
    if (m_file && m_file != file)
        delete m_file.data();
    m_file = file;
    if (file && file->parent() != this)
        file->setParent(this);
    m_displayWidget = parent;
    m_mainWindow = mainWindow;
    // Messages sent from here on are queued until initViewer() marks the shell as connected.
    m_shellConnected = false;
    m_pendingMessages.clear();
    setContentLoaded(false);
}

void Vantrel::cleanup()
{
    releaseShellObjects();
    delete m_file.data();
    m_file = nullptr;
    m_shellConnected = false;
    m_pendingMessages.clear();
    setContentLoaded(false);
}

QWidget *Vantrel::widget() const
{
    return m_widget;
}

void Vantrel::setWidget(QWidget *widget)
{
    if (m_widget == widget)
        return;
    // The shell's scroll area owns the widget once it shows it; one that it
    // never took is ours to delete.
    if (m_widget && !m_widget->parent())
        delete m_widget.data();
    m_widget = widget;
}

void Vantrel::setContentLoaded(bool loaded)
{
    m_hasContent = loaded;
    // Unloading content also disables printing, whatever the viewer supports.
    setPrintingEnabled(loaded && supportsPrinting());
}

void Vantrel::setPrintingEnabled(bool enabled)
{
    // Signals only real changes; initViewer() emits the state once more for a shell that connected
    // later.
    if (m_printingEnabled == enabled)
        return;
    m_printingEnabled = enabled;
    emit printingEnabledChanged(enabled);
}

void Vantrel::statusMessage(const QString &message, int timeout)
{
    if (m_shellConnected)
        emit showMessage(message, timeout);
    else
        m_pendingMessages.append(message);
}

void Vantrel::keepConnection(const QMetaObject::Connection &connection)
{
    m_connections.append(connection);
}

// Takes ownership of the widget in either case: without tabs, or with a page index out of range,
// it is deleted at once, so the caller must not touch it afterwards.
void Vantrel::addTabWidget(int page, QWidget *widget)
{
    QWidget *pageWidget = m_tabs ? m_tabs->widget(page) : nullptr;
    if (!pageWidget) {
        delete widget;
        return;
    }
    QLayout *layout = pageWidget->layout();
    if (!layout) {
        layout = new QVBoxLayout(pageWidget);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The layout reparents the widget to the page, so the page may destroy it first; the QPointer
    // in m_tabWidgets then turns null.
    layout->addWidget(widget);
    m_tabWidgets.append(widget);
}

void Vantrel::releaseShellObjects()
{
    // Connections go first, so that deleting the tab widgets cannot reach slots through them.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    for (const QPointer<QWidget> &widget : std::as_const(m_tabWidgets))
        delete widget.data();
    m_tabWidgets.clear();
}

void Vantrel::initViewer(QAction *back, QAction *forward, QAction *help, QTabWidget *tabs)
{
    // Drops the wiring of an earlier call, which would otherwise exist twice after
    // setupNavigation().
    releaseShellObjects();
    m_back = back;
    m_forward = forward;
    m_help = help;
    m_tabs = tabs;
    if (back)
        back->setEnabled(false);
    if (forward)
        forward->setEnabled(false);
    if (tabs)
        tabs->setVisible(false);

    // Runs after the defaults above, so a viewer can enable the actions or show the tabs here.
    // Messages it sends are still queued and go out below.
    setupNavigation();

    // The shell connects to the viewer only after init(); bring it up to date.
    m_shellConnected = true;
    emit printingEnabledChanged(m_printingEnabled);
    // The list is emptied before the first signal, so no message is delivered twice.
    const QStringList pending = std::exchange(m_pendingMessages, {});
    for (const QString &message : pending)
        emit showMessage(message, 8000);
}

QString Vantrel::documentName() const
{
    return m_file ? QFileInfo(m_file->fileName()).fileName() : tr("Printing");
}

void Vantrel::print()
{
    if (!supportsPrinting()) {
        statusMessage(tr("Printing not supported!"));
        return;
    }
    if (!m_hasContent) {
        statusMessage(tr("No content to print."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The dialog proposes the document's name for printing to a file. Without a printer the
    // toolkit's dialog forgets the document name before it proposes one, so propose the file
    // itself, in the folder the dialog would choose.
    printer.setDocName(documentName());
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString home = QDir::homePath();
        const QString folder = QDir::currentPath().startsWith(home) ? QDir::currentPath() : home;
        // For "report.tar.gz" completeBaseName() drops only the last suffix, giving
        // "report.tar.pdf".
        printer.setOutputFileName(
                QDir(folder).filePath(QFileInfo(documentName()).completeBaseName() + u".pdf"_s));
    }
    QPrintDialog dialog(&printer, m_mainWindow);
    dialog.setWindowTitle(tr("Print Document"));
    if (dialog.exec() != QDialog::Accepted) {
        statusMessage(tr("Printing canceled!"));
        return;
    }
    printTo(&printer);
}

int Vantrel::pageCount(QPrinter *) const
{
    // A negative count makes printTo() skip its range check.
    return -1;
}

bool Vantrel::printTo(QPrinter *printer)
{
    // Checked here as well as in print(), because callers can bring their own printer straight to
    // this method.
    if (!supportsPrinting()) {
        statusMessage(tr("Printing not supported!"));
        return false;
    }
    if (!m_hasContent) {
        statusMessage(tr("No content to print."));
        return false;
    }
    if (printer->docName().isEmpty())
        printer->setDocName(documentName());
    // A range beyond the last page prints nothing: not even the blank page that starting
    // to print makes.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        // With 5 pages, a range of 7 to 9 is refused, while 4 to 9 goes on to printDocument()
        // because its first page exists.
        const int pages = pageCount(printer);
        if (pages >= 0 && printer->fromPage() > pages) {
            const int from = printer->fromPage();
            // A last page below the first counts as the first: 7 to 0 is reported as page 7 alone.
            const int to = qMax(from, printer->toPage());
            statusMessage(from == to
                                  ? tr("Page %1 lies outside the document's pages 1 to %2; "
                                       "nothing was printed.")
                                            .arg(from)
                                            .arg(pages)
                                  : tr("Pages %1 to %2 lie outside the document's pages 1 to "
                                       "%3; nothing was printed.")
                                            .arg(from)
                                            .arg(to)
                                            .arg(pages));
            return false;
        }
    }
    statusMessage(tr("Printing active."));
    const bool printed = printDocument(printer);
    // An aborted or failed printer outranks the result of printDocument(), which may be true all
    // the same.
    switch (printer->printerState()) {
    case QPrinter::Aborted:
        statusMessage(tr("Printing aborted."));
        return false;
    case QPrinter::Error:
        statusMessage(tr("Printing error."));
        return false;
    default:
        break;
    }
    statusMessage(printed ? tr("Printing completed.") : tr("Printing error."));
    return printed;
}

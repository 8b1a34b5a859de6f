/*
 * Runs a document viewer's window: a file or a block of bytes comes in, the factory picks a viewer
 * for it, and that viewer's widget fills the scroll area. The open action, the recent-files menu
 * and drops lead to openFile() or openData(), which reset the viewer in m_viewer before they
 * replace it and then call showViewer(). When a file can't be opened, showFailure() gives the
 * reason and keeps a viewer that still has content. Window settings are read during construction
 * and written on destruction, while a viewer's state is saved each time it is reset.
 */
#include "mainwindow.h"
#include "./ui_mainwindow.h"
#include "recentfilemenu.h"
#include "recentfiles.h"
#include "viewerfactory.h"

#include <translator.h>
#include <vantrel.h>

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QToolButton>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {
constexpr auto workingDirKey = "WorkingDir"_L1;
constexpr auto mainWindowKey = "MainWindow"_L1;
constexpr auto recentFilesGroup = "RecentFiles"_L1;
constexpr auto viewersGroup = "Viewers"_L1;
} // namespace

MainWindow::MainWindow(Translator &translator, QWidget *parent)
    : QMainWindow(parent)
    , m_currentDir(QString())
    , ui(std::make_unique<Ui::MainWindow>())
    , m_translator(translator)
{
    ui->setupUi(this);
    showNoDocument();

    connect(ui->actionOpen, &QAction::triggered, this, &MainWindow::onActionOpenTriggered);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::onActionAboutTriggered);
    connect(ui->actionAboutQt, &QAction::triggered, this, &MainWindow::onActionAboutQtTriggered);
    connect(ui->actionDeutsch, &QAction::triggered, this,
            [this] { onActionSwitchLanguage(QLocale::German); });
    connect(ui->actionEnglish, &QAction::triggered, this,
            [this] { onActionSwitchLanguage(QLocale::English); });

    // Created before readSettings(), which restores the list through m_recentFiles, and connected
    // first so that a count change during the restore already reaches the action's text.
    m_recentFiles = std::make_unique<RecentFiles>(ui->actionRecent);
    connect(m_recentFiles.get(), &RecentFiles::countChanged, this, [this](int count) {
        ui->actionRecent->setText(tr("%n recent files", nullptr, count));
    });

    setAcceptDrops(true);
    readSettings();

    m_factory = std::make_unique<ViewerFactory>(ui->viewArea, this,
                                                ViewerFactory::TextViewerDefault);
    statusBar()->showMessage(tr("Available viewers: %1")
                                     .arg(m_factory->viewerNames(false).join(", "_L1)));

    auto *menu = new RecentFileMenu(this, m_recentFiles.get());
    ui->actionRecent->setMenu(menu);
    connect(menu, &RecentFileMenu::fileOpened, this, &MainWindow::openFile);

    // Clicking the tool bar button triggers the action, so the signal is tied to showMenu() to
    // make a plain click open the list. The cast gives null when the action has no tool button
    // there.
    if (auto *button = qobject_cast<QToolButton *>(
                ui->mainToolBar->widgetForAction(ui->actionRecent))) {
        connect(ui->actionRecent, &QAction::triggered, button, &QToolButton::showMenu);
    }
}

// The members are destroyed only after this body has run, so saveSettings() can still use
// m_recentFiles.
MainWindow::~MainWindow()
{
    saveSettings();
}

bool MainWindow::hasPlugins() const
{
    return m_factory && !m_factory->viewers().isEmpty();
}

void MainWindow::readSettings()
{
    QSettings settings;
    if (settings.contains(workingDirKey))
        m_currentDir.setPath(settings.value(workingDirKey).toString());
    else
        m_currentDir = QDir::current();
    // The 0 is a layout version and must equal the one passed to saveState() in saveSettings();
    // restoreState() rejects a blob saved under another number.
    if (settings.contains(mainWindowKey))
        restoreState(settings.value(mainWindowKey).toByteArray(), 0);
    m_recentFiles->restoreFromSettings(settings, recentFilesGroup);
}

void MainWindow::saveSettings() const
{
    QSettings settings;
    settings.setValue(workingDirKey, m_currentDir.absolutePath());
    settings.setValue(mainWindowKey, saveState(0));
    m_recentFiles->saveSettings(settings, recentFilesGroup);
    settings.sync();
}

// State is stored under the viewer's name, not the document's, so documents shown by the same
// viewer share one entry and the last one reset wins.
void MainWindow::saveViewerSettings() const
{
    if (!m_viewer)
        return;
    QSettings settings;
    settings.beginGroup(viewersGroup);
    settings.setValue(m_viewer->viewerName(), m_viewer->saveState());
    settings.endGroup();
    settings.sync();
}

// Saves the state before cleanup() can change it. The pointer itself stays set, so callers assign
// m_viewer anew right afterwards.
void MainWindow::resetViewer() const
{
    if (!m_viewer)
        return;
    saveViewerSettings();
    m_viewer->cleanup();
}

void MainWindow::restoreViewerSettings()
{
    if (!m_viewer)
        return;
    QSettings settings;
    settings.beginGroup(viewersGroup);
    const QByteArray state = settings.value(m_viewer->viewerName(), QByteArray()).toByteArray();
    settings.endGroup();
    // A viewer without a saved entry yields an empty array here and keeps the state it started
    // with.
    if (!state.isEmpty())
        m_viewer->restoreState(state);
}

// Returns why a path can't be opened, or an empty string for a regular file. stat() follows
// symbolic links, so a link is judged by its target, and it doesn't open the file, so the check
// doesn't wait on a pipe.
QString MainWindow::refusal(const QString &fileName)
{
    struct stat info{};
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return QString::fromLocal8Bit(strerror(errno));
    if (S_ISREG(info.st_mode))
        return {};
    // Only regular files are read: a named pipe would block the window in the viewer's read,
    // a device never end.
    if (S_ISDIR(info.st_mode))
        return QString::fromLocal8Bit(strerror(EISDIR));
    if (S_ISFIFO(info.st_mode))
        return tr("Is a named pipe");
    if (S_ISSOCK(info.st_mode))
        return tr("Is a socket");
    // Regular files, directories, pipes and sockets have returned above, which leaves character
    // and block devices.
    return tr("Is a device");
}

bool MainWindow::openFile(const QString &fileName)
{
    auto file = std::make_unique<QFile>(fileName);
    if (const QString reason = refusal(fileName); !reason.isEmpty()) {
        // Both values go into a single arg() call, so a file name that contains "%2" is kept as it
        // is and not replaced by the reason.
        showFailure(tr("File %1 could not be opened: %2")
                            .arg(QDir::toNativeSeparators(fileName), reason));
        return false;
    }

    const QFileInfo info(*file);
    // Reached only when refusal() finds nothing, so a missing file or a directory changes neither
    // the open dialog's folder nor the recent list.
    m_currentDir = info.dir();
    m_recentFiles->addFile(info.absoluteFilePath());

    // Has to precede the assignment below: it works on m_viewer, and afterwards the former
    // viewer's state could no longer be saved through it.
    resetViewer();
    m_viewer = m_factory->viewer(file.get());
    if (!m_viewer) {
        // With m_viewer null, showFailure() puts its label in place of the former document,
        // whereas a path refused above leaves a document on show. The unique_ptr still owns the
        // file and deletes it on return.
        showFailure(tr("File %1 can't be opened.").arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    file.release(); // the viewer owns it now
    showViewer();
    return true;
}

// Follows the same reset, pick and show steps as openFile(), but for bytes in memory, so the
// current directory and the recent list stay untouched.
bool MainWindow::openData(const QByteArray &data, const QString &mimeType)
{
    resetViewer();
    m_viewer = m_factory->viewer(data, mimeType);
    if (!m_viewer)
        return false;
    showViewer();
    return true;
}

void MainWindow::showViewer()
{
    // The print action and the status bar outlast a single document, so the former links are cut
    // first. Otherwise one click could also reach the previous viewer, or print twice if the
    // factory hands back the same one. On the first call the handles are empty and disconnect()
    // does nothing.
    disconnect(m_printingEnabledConnection);
    disconnect(m_printConnection);
    disconnect(m_showMessageConnection);
    m_printingEnabledConnection = connect(m_viewer, &Vantrel::printingEnabledChanged,
                                          ui->actionPrint, &QAction::setEnabled);
    m_printConnection = connect(ui->actionPrint, &QAction::triggered, m_viewer, &Vantrel::print);
    m_showMessageConnection = connect(m_viewer, &Vantrel::showMessage, statusBar(),
                                      &QStatusBar::showMessage);

    // Comes after the connections so that a signal sent during setup or while the state is
    // restored already reaches the action and the status bar.
    m_viewer->initViewer(ui->actionBack, ui->actionForward, ui->menuHelp->menuAction(),
                         ui->tabWidget);
    restoreViewerSettings();
    // The scroll area takes ownership of this widget and deletes the different one it held before,
    // such as the label from showFailure().
    ui->scrollArea->setWidget(m_viewer->widget());
}

void MainWindow::showFailure(const QString &message)
{
    // Shown in both cases, because the early return below leaves the pane without the label.
    statusBar()->showMessage(message);
    // A document on show stays; an empty pane, or a viewer's own failure, gives way to the
    // reason.
    if (m_viewer && m_viewer->hasContent())
        return;
    // Does nothing when openFile() found no viewer, since m_viewer is null by then; otherwise the
    // state is saved before the pointer is dropped.
    resetViewer();
    m_viewer = nullptr;
    auto *label = new QLabel(message);
    label->setObjectName(u"openFailure"_s);
    label->setProperty("message", message);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMargin(8);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = label->palette();
    QColor color = palette.color(QPalette::Text);
    color.setAlphaF(0.6);
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setBackgroundRole(QPalette::Base); // as a document's pane
    label->setAutoFillBackground(true);
    ui->scrollArea->setWidget(label); // the scroll area discards the widget it showed
    showNoDocument();
}

void MainWindow::showNoDocument()
{
    // Without a document there is nowhere to go and nothing for the side tabs.
    ui->actionBack->setEnabled(false);
    ui->actionForward->setEnabled(false);
    ui->tabWidget->setVisible(false);
}

void MainWindow::onActionOpenTriggered()
{
    QFileDialog dialog(this, tr("Open Document"), m_currentDir.absolutePath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A failed open brings the same dialog back, so the user can choose again; the loop ends when
    // a file opens, nothing is selected or the dialog is cancelled.
    while (dialog.exec() == QDialog::Accepted) {
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty() || openFile(files.constFirst()))
            return;
    }
}

void MainWindow::onActionAboutTriggered()
{
    const QString viewerNames = m_factory->viewerNames(false).join(", "_L1);
    const QString mimeTypes = m_factory->supportedMimeTypes().join(u'\n');
    QString text = tr("A Widgets application to display and print JSON, text and PDF files. "
                      "Demonstrates various features to use in widget applications: Using "
                      "QSettings, query and save user preferences, manage file histories and "
                      "control cursor behavior when hovering over widgets.\n\n"
                      "This version has loaded the following plugins:\n%1\n\n\n"
                      "It supports the following mime types:\n%2")
                           .arg(viewerNames, mimeTypes);
    if (Vantrel *fallback = m_factory->defaultViewer())
        text += tr("\n\nOther mime types will be displayed with %1.").arg(fallback->viewerName());
    QMessageBox::about(this, tr("About Quillmere Demo"), text);
}

void MainWindow::onActionAboutQtTriggered()
{
    QMessageBox::aboutQt(this);
}

void MainWindow::onActionSwitchLanguage(QLocale::Language lang)
{
    // The default locale must be set before the event is sent, because changeEvent() reads the
    // language back from a default QLocale. sendEvent() delivers at once, so an event on the stack
    // is enough.
    QLocale::setDefault(QLocale(lang, QLocale::AnyScript, QLocale::AnyTerritory));
    QEvent event(QEvent::LocaleChange);
    QCoreApplication::sendEvent(this, &event);
}

void MainWindow::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LocaleChange:
        m_translator.setLanguage(QLocale().language());
        m_translator.install();
        break;
    // Qt sends this event when a translator is installed or removed, so the texts are renewed here
    // and not under LocaleChange. The status message is cleared because it was composed in the
    // former language.
    case QEvent::LanguageChange:
        ui->retranslateUi(this);
        statusBar()->clearMessage();
        break;
    default:
        break;
    }
    QMainWindow::changeEvent(event);
}

// Accepts whatever is dragged in; the contents are examined only in dropEvent().
void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QMimeData *mimeData = event->mimeData();
    if (mimeData->hasUrls()) {
        const QList<QUrl> urls = mimeData->urls();
        // The first local file that opens wins: with a directory followed by a text file, the
        // directory is refused and the loop goes on to the file. If none opens, the raw formats
        // below are tried.
        for (const QUrl &url : urls) {
            if (url.isLocalFile() && openFile(url.toLocalFile())) {
                event->acceptProposedAction();
                return;
            }
        }
    }

    const QStringList formats = mimeData->formats();
    for (const QString &format : formats) {
        const QByteArray bytes = mimeData->data(format);
        if (bytes.isEmpty())
            continue;
        if (format.contains("image/"_L1)) {
            openData(bytes, format);
            event->acceptProposedAction();
            return;
        }
        // An image takes precedence over text: if text/plain is listed before image/png, the text
        // is skipped here and the PNG data is opened in a later round.
        if (mimeData->hasImage())
            continue;
        if (format == "application/json"_L1) {
            openData(bytes, format);
            event->acceptProposedAction();
            return;
        }
        if (format == "text/plain"_L1) {
            const QByteArray trimmed = bytes.trimmed();
            // Plain text is taken for JSON by its first character after white space: "  [1, 2]" is
            // opened as application/json, "hello" as text/plain. The viewer gets the untrimmed
            // bytes.
            const bool json = !trimmed.isEmpty()
                    && (trimmed.startsWith('{') || trimmed.startsWith('['));
            openData(bytes, json ? u"application/json"_s : u"text/plain"_s);
            event->acceptProposedAction();
            return;
        }
    }
    event->ignore();
}

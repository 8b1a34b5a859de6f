/*
 * Shows a PDF through Qt's PDF classes: a single QPdfDocument, made in the constructor, feeds the
 * page view, the bookmark model and the printout. init() builds a container with zoom bar, message
 * label and page view and then loads the file; on failure the label takes the place of the view.
 * setupNavigation() needs the view from init(), and a loaded document for the side tabs. Choices
 * in those tabs and restored states go through jumpToPage(), which drops pages out of range, while
 * zoom changes go through setZoom(), which keeps the factor within its bounds.
 */
#include "pdfviewer.h"
#include "pagesequence.h"
#include "viewfocus.h"

#include <QAction>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPrinter>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Written first by saveState() and compared by restoreState(). A change to the layout of the state
// needs a new number, or old states would be misread.
constexpr quint8 stateVersion = 1;
constexpr int bookmarksPage = 1; // the side tab labelled "Bookmarks"
constexpr int pagesPage = 0;     // the side tab labelled "Pages"
constexpr qreal printDpi = 200;

QString loadErrorText(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::None:
        return {};
    case QPdfDocument::Error::FileNotFound:
        return PdfViewer::tr("file not found");
    case QPdfDocument::Error::InvalidFileFormat:
        return PdfViewer::tr("not a valid PDF file");
    case QPdfDocument::Error::IncorrectPassword:
        return PdfViewer::tr("the document is protected by a password");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return PdfViewer::tr("unsupported security scheme");
    case QPdfDocument::Error::DataNotYetAvailable:
    case QPdfDocument::Error::Unknown:
        break;
    }
    return PdfViewer::tr("unknown error");
}
} // namespace

PdfViewer::PdfViewer()
    : m_document(new QPdfDocument(this))
    , m_bookmarks(new QPdfBookmarkModel(this))
{
    // Set once: the model follows the document through later load() and close() calls.
    m_bookmarks->setDocument(m_document);
}

PdfViewer::~PdfViewer()
{
    // The view refers to the document; let it go first.
    delete widget();
}

QString PdfViewer::viewerName() const
{
    return u"PdfViewer"_s;
}

QStringList PdfViewer::supportedMimeTypes() const
{
    return {u"application/pdf"_s};
}

QStringList PdfViewer::supportedExtensions() const
{
    return {u"pdf"_s};
}

void PdfViewer::init(QFile *file, QWidget *parent, QMainWindow *mainWindow)
{
    Vantrel::init(file, parent, mainWindow);

    auto *container = new QWidget;
    container->setObjectName(u"pdfViewer"_s);
    m_container = container;
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *toolBar = new QToolBar(container);
    toolBar->setObjectName(u"pdfZoomBar"_s);
    // The actions are made without a text; retranslate() fills it in below and again at each
    // language change.
    m_zoomIn = toolBar->addAction(QIcon(u":/demos/quillmere/images/zoom-in.png"_s), QString());
    m_zoomIn->setObjectName(u"actionZoomIn"_s);
    m_zoomIn->setShortcut(QKeySequence::ZoomIn);
    m_zoomOut = toolBar->addAction(QIcon(u":/demos/quillmere/images/zoom-out.png"_s), QString());
    m_zoomOut->setObjectName(u"actionZoomOut"_s);
    m_zoomOut->setShortcut(QKeySequence::ZoomOut);
    retranslate();
    layout->addWidget(toolBar);
    // Language changes reach widgets only: follow them through the container.
    container->installEventFilter(this);

    m_message = new QLabel(container);
    m_message->setObjectName(u"pdfViewerMessage"_s);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setMargin(8);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->hide();
    layout->addWidget(m_message);

    m_view = new QPdfView(container);
    m_view->setObjectName(u"pdfView"_s);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    m_view->setZoomFactor(1.0);
    layout->addWidget(m_view, 1);
    // Zooming multiplies and divides by the same step, so in and out cancel each other unless a
    // bound was hit. m_view is null after cleanup().
    connect(m_zoomIn, &QAction::triggered, this, [this] {
        if (m_view)
            setZoom(m_view->zoomFactor() * zoomStep);
    });
    connect(m_zoomOut, &QAction::triggered, this, [this] {
        if (m_view)
            setZoom(m_view->zoomFactor() / zoomStep);
    });
    setWidget(container);
    focusWhenPlaced(m_view);

    const QPdfDocument::Error error = m_document->load(file->fileName());
    // A file can load without an error and still have no pages; it is treated as a failure with a
    // text of its own. Closing the document brings its page count to 0, so printDocument() refuses
    // it.
    if (error != QPdfDocument::Error::None || m_document->pageCount() <= 0) {
        m_document->close();
        fail(tr("Cannot open %1: %2")
                     .arg(QDir::toNativeSeparators(file->fileName()),
                          error == QPdfDocument::Error::None ? tr("the document has no pages")
                                                             : loadErrorText(error)));
        return;
    }
    m_view->setDocument(m_document);
    setContentLoaded(true);
}

void PdfViewer::fail(const QString &message)
{
    // The text is kept as a dynamic property as well, under the same name that JsonTreeView
    // declares for its message.
    m_container->setProperty("message", message);
    m_message->setText(message);
    m_message->show();
    m_view->hide();
    statusMessage(message);
}

void PdfViewer::retranslate()
{
    if (m_zoomIn)
        m_zoomIn->setText(tr("Zoom in"));
    if (m_zoomOut)
        m_zoomOut->setText(tr("Zoom out"));
}

bool PdfViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_container && event->type() == QEvent::LanguageChange)
        retranslate();
    // The event is passed on in either case, so the container still handles the language change
    // itself.
    return Vantrel::eventFilter(watched, event);
}

void PdfViewer::setupNavigation()
{
    if (!m_view)
        return;
    // Back and forward are connected even if no document could be loaded; the side tabs below need
    // content.
    QPdfPageNavigator *navigator = m_view->pageNavigator();
    if (QAction *back = backAction()) {
        keepConnection(connect(back, &QAction::triggered, navigator, &QPdfPageNavigator::back));
        keepConnection(connect(navigator, &QPdfPageNavigator::backAvailableChanged, back,
                               &QAction::setEnabled));
        // The signal reports changes only, so the state at the start has to be set by hand.
        back->setEnabled(navigator->backAvailable());
    }
    if (QAction *forward = forwardAction()) {
        keepConnection(connect(forward, &QAction::triggered, navigator,
                               &QPdfPageNavigator::forward));
        keepConnection(connect(navigator, &QPdfPageNavigator::forwardAvailableChanged, forward,
                               &QAction::setEnabled));
        forward->setEnabled(navigator->forwardAvailable());
    }
    if (!tabs() || !hasContent())
        return;

    auto *bookmarkView = new QTreeView;
    bookmarkView->setObjectName(u"pdfBookmarks"_s);
    bookmarkView->setHeaderHidden(true);
    bookmarkView->setModel(m_bookmarks);
    bookmarkView->expandAll();
    connect(bookmarkView, &QTreeView::activated, this, [this](const QModelIndex &index) {
        jumpToPage(index.data(int(QPdfBookmarkModel::Role::Page)).toInt());
    });
    addTabWidget(bookmarksPage, bookmarkView);

    auto *pageList = new QListWidget;
    pageList->setObjectName(u"pdfPages"_s);
    for (int page = 0; page < m_document->pageCount(); ++page) {
        const QString label = m_document->pageLabel(page);
        // Pages without a label of their own are numbered from 1, so page 0 shows as "1".
        pageList->addItem(label.isEmpty() ? QString::number(page + 1) : label);
    }
    // One item is added per page, in order, so a row is a page number. Row -1, sent when there is
    // no current item, is dropped by jumpToPage().
    connect(pageList, &QListWidget::currentRowChanged, this, &PdfViewer::jumpToPage);
    addTabWidget(pagesPage, pageList);

    // The bookmarks come to the front only if the document has some.
    tabs()->setCurrentIndex(m_bookmarks->rowCount() > 0 ? bookmarksPage : pagesPage);
    tabs()->setVisible(true);
}

void PdfViewer::jumpToPage(int page)
{
    if (m_view && page >= 0 && page < m_document->pageCount())
        m_view->pageNavigator()->jump(page, {}, m_view->zoomFactor());
}

void PdfViewer::setZoom(qreal factor)
{
    if (!m_view)
        return;
    const qreal old = m_view->zoomFactor();
    // Bounded before the ratio is worked out, so the scrolling below fits the factor that is
    // really set.
    factor = qBound(minimumZoom, factor, maximumZoom);
    // Keep the point in the middle of the view where it is.
    QScrollBar *h = m_view->horizontalScrollBar();
    QScrollBar *v = m_view->verticalScrollBar();
    const QSize viewport = m_view->viewport()->size();
    // Taken before the zoom changes, as the new factor alters the scroll ranges.
    const QPointF centre(h->value() + viewport.width() / 2.0, v->value() + viewport.height() / 2.0);
    m_view->setZoomFactor(factor);
    // Without a positive old factor there is no ratio to scroll by.
    if (old <= 0)
        return;
    const qreal ratio = factor / old;
    // With a scroll value of 1000, a viewport 600 high and a ratio of 1.5, the centre moves from
    // 1300 to 1950 and the new value is 1650. The scroll bars cut off values outside their range.
    h->setValue(qRound(centre.x() * ratio - viewport.width() / 2.0));
    v->setValue(qRound(centre.y() * ratio - viewport.height() / 2.0));
}

void PdfViewer::cleanup()
{
    m_document->close();
    // From here on the methods that test m_view do nothing, and saveState() falls back to zoom 1.0
    // and page 0.
    m_view = nullptr;
    Vantrel::cleanup();
}

QByteArray PdfViewer::saveState() const
{
    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    // The order and the types, quint8, double and qint32, must match what restoreState() reads.
    out << stateVersion << double(m_view ? m_view->zoomFactor() : 1.0)
        << qint32(m_view ? m_view->pageNavigator()->currentPage() : 0);
    return state;
}

bool PdfViewer::restoreState(QByteArray state)
{
    QDataStream in(state);
    quint8 version = 0;
    double zoom = 1.0;
    qint32 page = 0;
    in >> version >> zoom >> page;
    // An empty or cut-off state shows in the stream's status. Nothing has been changed yet when
    // false is returned.
    if (in.status() != QDataStream::Ok || version != stateVersion || !qIsFinite(zoom))
        return false;
    // The zoom comes first because jumpToPage() passes the view's current factor on with the jump.
    setZoom(zoom);
    if (hasContent())
        jumpToPage(qBound(0, int(page), m_document->pageCount() - 1));
    return true;
}

int PdfViewer::pageCount(QPrinter *) const
{
    // One sheet per PDF page whatever the printer's settings, and 0 while no document is open.
    return m_document->pageCount();
}

bool PdfViewer::printDocument(QPrinter *printer) const
{
    const int pages = m_document->pageCount();
    if (pages <= 0)
        return false;
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const QList<int> sequence = PageSequence::pages(*printer, pages);
    if (sequence.isEmpty())
        return false;
    // begin() has already started the first sheet, so newPage() is called only before the later
    // ones.
    bool first = true;
    for (int page : sequence) {
        if (!first && !printer->newPage())
            return false;
        first = false;
        const QSizeF points = m_document->pagePointSize(page);
        const QRectF target = painter.viewport();
        // Nothing can be drawn for a page without a size; its sheet stays blank and the run goes
        // on.
        if (points.isEmpty() || target.isEmpty())
            continue;
        // A point is 1/72 inch, so a page of 595 x 842 points is rendered at 1653 x 2339 pixels.
        const QSize pixels = (points * printDpi / 72.0).toSize();
        const QImage image = m_document->render(page, pixels);
        // The page is fitted into the target, centred across and aligned to the top: 600 x 800
        // points in a target of 1200 x 1200 become 900 x 1200, moved 150 to the right.
        const QSizeF size = points.scaled(target.size(), Qt::KeepAspectRatio);
        const QRectF rect(target.topLeft() + QPointF((target.width() - size.width()) / 2, 0), size);
        painter.drawImage(rect, image);
    }
    return painter.end();
}

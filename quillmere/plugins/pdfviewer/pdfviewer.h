/*
 * Declares a viewer that a host application loads as a Qt plugin and drives through the overridden
 * Vantrel methods.
 */
#pragma once

#include <vantrel.h>

#include <QPointer>

class QAction;
class QLabel;
class QPdfBookmarkModel;
class QPdfDocument;
class QPdfView;

// Shows PDF documents page by page, with bookmarks and page list in the
// side tabs, back and forward through the visited places, and zoom.
class PdfViewer : public Vantrel
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VantrelInterface_iid FILE "pdfviewer.json")
    Q_INTERFACES(Vantrel)

public:
    PdfViewer();
    ~PdfViewer() override;

    void init(QFile *file, QWidget *parent, QMainWindow *mainWindow) override;
    QString viewerName() const override;
    QByteArray saveState() const override;
    bool restoreState(QByteArray state) override;
    QStringList supportedMimeTypes() const override;
    QStringList supportedExtensions() const override;
    void cleanup() override;
    bool printDocument(QPrinter *printer) const override;
    int pageCount(QPrinter *printer) const override;

    // Taken as a factor, ten steps of 1.25 from 1.0 come to about 9.31 and an eleventh to about
    // 11.64, past maximumZoom.
    static constexpr qreal zoomStep = 1.25;
    static constexpr qreal minimumZoom = 0.1;
    static constexpr qreal maximumZoom = 10.0;

protected:
    void setupNavigation() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setZoom(qreal factor);
    void jumpToPage(int page);
    void retranslate();
    void fail(const QString &message);

    // Unlike the QPointer members below, these two plain pointers keep their value after the
    // object they point to is destroyed.
    QPdfDocument *m_document = nullptr;
    QPdfBookmarkModel *m_bookmarks = nullptr;
    // A QPointer becomes null by itself when its object is destroyed, so it has to be tested
    // before use.
    QPointer<QPdfView> m_view;
    QPointer<QWidget> m_container;
    QPointer<QLabel> m_message;
    QPointer<QAction> m_zoomIn;
    QPointer<QAction> m_zoomOut;
};

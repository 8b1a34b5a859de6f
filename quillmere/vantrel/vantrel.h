#pragma once

#include "vantrel_global.h"

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

class QPrinter;

// Base class of every viewer plug-in. The shell calls the operations below;
// a plug-in's root object derives from it and declares the interface.
class VANTREL_EXPORT Vantrel : public QObject
{
    Q_OBJECT

public:
    explicit Vantrel(QObject *parent = nullptr);
    ~Vantrel() override;

    // Takes ownership of the file and shows its content.
    virtual void init(QFile *file, QWidget *parent, QMainWindow *mainWindow);
    virtual QString viewerName() const = 0;
    virtual QByteArray saveState() const = 0;
    virtual bool restoreState(QByteArray state) = 0;
    virtual QStringList supportedMimeTypes() const = 0;
    virtual QStringList supportedExtensions() const { return {}; }
    virtual bool isDefaultViewer() const { return false; }
    // Releases the current document; the viewer stays usable.
    virtual void cleanup();

    // Renders the current document onto an already configured printer.
    // Returns false when nothing could be printed.
    virtual bool printDocument(QPrinter *printer) const = 0;
    // The number of pages the document takes on that printer, or -1 when that is not known.
    virtual int pageCount(QPrinter *printer) const;
    virtual bool supportsPrinting() const { return true; }

    Vantrel *viewer() { return this; }
    QWidget *widget() const;
    bool hasContent() const { return m_hasContent; }

    void initViewer(QAction *back, QAction *forward, QAction *help, QTabWidget *tabs);

    // Prints to the given printer and reports the outcome through showMessage().
    bool printTo(QPrinter *printer);

public slots:
    void print();

signals:
    void printingEnabledChanged(bool enabled);
    void showMessage(const QString &message, int timeout = 8000);

protected:
    // Called at the end of initViewer(); viewers wire navigation and side tabs here.
    virtual void setupNavigation() {}

    QAction *backAction() const { return m_back; }
    QAction *forwardAction() const { return m_forward; }
    QTabWidget *tabs() const { return m_tabs; }

    void setWidget(QWidget *widget);
    void setContentLoaded(bool loaded);
    // Shown in the status bar; held back until the shell has connected.
    void statusMessage(const QString &message, int timeout = 8000);
    // Keeps a connection to a shared shell object so cleanup() can break it.
    void keepConnection(const QMetaObject::Connection &connection);
    // Puts a widget on a side tab page; it is removed again by cleanup().
    void addTabWidget(int page, QWidget *widget);

private:
    void setPrintingEnabled(bool enabled);
    QString documentName() const;
    void releaseShellObjects();

    QPointer<QFile> m_file;
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_displayWidget;
    QPointer<QMainWindow> m_mainWindow;
    QPointer<QAction> m_back;
    QPointer<QAction> m_forward;
    QPointer<QAction> m_help;
    QPointer<QTabWidget> m_tabs;
    QList<QMetaObject::Connection> m_connections;
    QList<QPointer<QWidget>> m_tabWidgets;
    QStringList m_pendingMessages;
    bool m_shellConnected = false;
    bool m_hasContent = false;
    bool m_printingEnabled = false;
};

#define VantrelInterface_iid "org.tervolde.Quillmere.ViewerInterface/1.0"
Q_DECLARE_INTERFACE(Vantrel, VantrelInterface_iid)

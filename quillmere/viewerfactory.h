/*
 * Owns the loaded viewers and hands out plain pointers to them, so none may be used after the
 * factory is destroyed. The public viewer() overloads choose a viewer and initialise it with the
 * document; the private ones only choose.
 */
#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>

class QFile;
class QMainWindow;
class QMimeType;
class QObject;
class QWidget;
class Vantrel;

// Loads the viewer plug-ins and chooses a viewer for a file or for raw data.
class ViewerFactory
{
    Q_DECLARE_TR_FUNCTIONS(ViewerFactory)

public:
    // Decides what happens when no viewer matches: no fallback, the text viewer, or the viewer
    // that declares itself the default.
    enum DefaultPolicy : int { NoDefault = 0, TextViewerDefault = 1, DeclaredDefault = 2 };

    // How long a fallback warning stays up before it closes itself.
    static constexpr int warningTimeoutMs = 8000;

    ViewerFactory(QWidget *displayWidget, QMainWindow *mainWindow, DefaultPolicy policy);
    ~ViewerFactory();
    ViewerFactory(const ViewerFactory &) = delete;
    ViewerFactory &operator=(const ViewerFactory &) = delete;

    Vantrel *viewer(QFile *file) const;
    Vantrel *viewer(const QByteArray &data, const QString &mimeType) const;

    QStringList viewerNames(bool showDefault = false) const;
    QStringList supportedMimeTypes() const;
    Vantrel *defaultViewer() const;
    QList<Vantrel *> viewers() const;

private:
    void loadViewerPlugins();
    void addViewer(QObject *object);
    Vantrel *findViewer(const QString &viewerName) const;
    Vantrel *viewer(const QString &suffix) const;
    Vantrel *viewer(const QMimeType &mimeType) const;
    void unload();

    const DefaultPolicy m_defaultPolicy;
    QWidget *const m_displayWidget;
    QMainWindow *const m_mainWindow;
    // Keyed by viewerName(), so searches run in name order, which settles ties between viewers.
    QMap<QString, Vantrel *> m_viewers;
    // One of the viewers in m_viewers, or null when none declares itself the default.
    Vantrel *m_defaultViewer = nullptr;
};

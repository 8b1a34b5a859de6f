/*
 * Collects viewers from static plug-ins and plug-in files, then picks one for each document. A
 * file is matched by suffix first and by MIME type second; raw data goes by MIME type alone and is
 * put into a temporary file, so viewers always receive a QFile. When nothing matches, the default
 * policy supplies a fallback or none, and a modal warning tells the user. The chosen viewer is
 * then initialised with the file, the display widget and the main window.
 */
#include "viewerfactory.h"

#include <vantrel.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPluginLoader>
#include <QTemporaryFile>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Shared by every factory of the process and filled only once.
QStringList &mimeTypeCache()
{
    static QStringList cache;
    return cache;
}

void showSelfClosingWarning(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok);
    // The box is the timer's context object: if the user closes it early, its destruction cancels
    // the pending close.
    QTimer::singleShot(ViewerFactory::warningTimeoutMs, Qt::PreciseTimer, &box, &QMessageBox::close);
    box.exec();
}
} // namespace

ViewerFactory::ViewerFactory(QWidget *displayWidget, QMainWindow *mainWindow,
                             DefaultPolicy policy)
    : m_defaultPolicy(policy)
    , m_displayWidget(displayWidget)
    , m_mainWindow(mainWindow)
{
    loadViewerPlugins();
}

ViewerFactory::~ViewerFactory()
{
    unload();
}

void ViewerFactory::loadViewerPlugins()
{
    if (!m_viewers.isEmpty())
        return;

    const QObjectList staticInstances = QPluginLoader::staticInstances();
    for (QObject *instance : staticInstances)
        addViewer(instance);

    QDir dir(QCoreApplication::applicationDirPath());
    dir.cd(u"../plugins"_s);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        // Destroying the loader does not unload the library, so the instance stays valid after
        // this iteration.
        QPluginLoader loader(entry.absoluteFilePath());
        addViewer(loader.instance());
    }
}

void ViewerFactory::addViewer(QObject *object)
{
    // instance() is null for a file that is not a loadable plug-in, so other files in the folder
    // are passed over here.
    if (!object)
        return;
    auto *plugin = qobject_cast<Vantrel *>(object);
    if (!plugin)
        return;
    Vantrel *viewer = plugin->viewer();
    if (viewer->supportedMimeTypes().isEmpty()) {
        delete viewer;
        return;
    }
    // When several viewers declare themselves the default, the last one added wins.
    if (viewer->isDefaultViewer())
        m_defaultViewer = viewer;
    m_viewers.insert(viewer->viewerName(), viewer);
}

Vantrel *ViewerFactory::findViewer(const QString &viewerName) const
{
    for (Vantrel *viewer : m_viewers) {
        if (viewer->viewerName() == viewerName)
            return viewer;
    }
    qWarning() << "Plugin" << viewerName << "not loaded.";
    return nullptr;
}

Vantrel *ViewerFactory::defaultViewer() const
{
    switch (m_defaultPolicy) {
    case NoDefault:
        return nullptr;
    case TextViewerDefault:
        return findViewer(u"TxtViewer"_s);
    case DeclaredDefault:
        // Without a declared default this policy behaves like TextViewerDefault, and the result is
        // null if that viewer is not loaded either.
        return m_defaultViewer ? m_defaultViewer : findViewer(u"TxtViewer"_s);
    }
    return nullptr;
}

Vantrel *ViewerFactory::viewer(const QString &suffix) const
{
    for (Vantrel *viewer : m_viewers) {
        // The case must match: "TXT" does not find a viewer that lists "txt", and the choice
        // passes to the MIME type.
        if (viewer->supportedExtensions().contains(suffix, Qt::CaseSensitive))
            return viewer;
    }
    return nullptr;
}

Vantrel *ViewerFactory::viewer(const QMimeType &mimeType) const
{
    for (Vantrel *viewer : m_viewers) {
        const QStringList names = viewer->supportedMimeTypes();
        for (const QString &name : names) {
            // inherits() also accepts parent types, so a viewer listing text/plain takes
            // text/x-csrc too. The first match in the map's name order is returned.
            if (mimeType.inherits(name))
                return viewer;
        }
    }

    Vantrel *fallback = defaultViewer();
    if (!fallback) {
        showSelfClosingWarning(tr("No viewers for the chosen file format."));
        return nullptr;
    }
    showSelfClosingWarning(tr("Mime type %1 not supported. Falling back to %2.")
                                   .arg(mimeType.name(), fallback->viewerName()));
    return fallback;
}

// On a null result init() was not called, so the file still belongs to the caller.
Vantrel *ViewerFactory::viewer(QFile *file) const
{
    const QString suffix = QFileInfo(file->fileName()).suffix();
    Vantrel *chosen = viewer(suffix);
    if (!chosen) {
        const QMimeType mimeType = QMimeDatabase().mimeTypeForFile(file->fileName());
        chosen = viewer(mimeType);
        if (!chosen) {
            qWarning() << "Mime type" << mimeType.name() << "not supported.";
            return nullptr;
        }
    }
    chosen->init(file, m_displayWidget, m_mainWindow);
    return chosen;
}

Vantrel *ViewerFactory::viewer(const QByteArray &data, const QString &mimeTypeName) const
{
    const QMimeDatabase database;
    QMimeType mimeType = database.mimeTypeForName(mimeTypeName);
    // An unknown or merely generic type name says nothing useful, so the content decides instead.
    if (!mimeType.isValid() || mimeType.name() == "application/octet-stream"_L1)
        mimeType = database.mimeTypeForData(data);

    Vantrel *chosen = viewer(mimeType);
    if (!chosen)
        return nullptr;

    // The viewer is the parent from the start, so the temporary file is deleted with it at the
    // latest.
    auto *file = new QTemporaryFile(chosen);
    if (!file->open()) {
        delete file;
        return nullptr;
    }
    file->write(data);
    // Flushing lets readers that open the file by name see all the data; seeking back lets those
    // using this object read from the start.
    file->flush();
    file->seek(0);
    chosen->init(file, m_displayWidget, m_mainWindow);
    return chosen;
}

QStringList ViewerFactory::viewerNames(bool showDefault) const
{
    QStringList names;
    names.reserve(m_viewers.size());
    for (auto it = m_viewers.cbegin(); it != m_viewers.cend(); ++it) {
        QString name = it.key();
        if (showDefault) {
            // If no loaded viewer declares itself the default, the text viewer is marked, as
            // "TxtViewer(default)".
            const bool isDefault = m_defaultViewer ? it.value()->isDefaultViewer()
                                                   : name == "TxtViewer"_L1;
            if (isDefault)
                name += "(default)"_L1;
        }
        names.append(name);
    }
    return names;
}

QStringList ViewerFactory::supportedMimeTypes() const
{
    QStringList &cache = mimeTypeCache();
    // Once filled, the list is returned as it is, even to a factory with other viewers. An empty
    // list is built again on the next call.
    if (!cache.isEmpty())
        return cache;
    for (Vantrel *viewer : m_viewers) {
        cache += viewer->supportedMimeTypes();
        const QStringList extensions = viewer->supportedExtensions();
        // Not every entry is a MIME type: extensions "a" and "b" add the single text "Plus
        // extensions: a,b".
        if (!extensions.isEmpty())
            cache.append(tr("Plus extensions: %1").arg(extensions.join(u',')));
    }
    return cache;
}

QList<Vantrel *> ViewerFactory::viewers() const
{
    return m_viewers.values();
}

void ViewerFactory::unload()
{
    qDeleteAll(m_viewers);
    m_viewers.clear();
    // This pointed at one of the viewers just deleted.
    m_defaultViewer = nullptr;
}

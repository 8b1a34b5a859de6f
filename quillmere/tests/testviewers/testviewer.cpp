/*
 * Implements a viewer whose identity is fixed at compile time, and which leaves traces of each
 * init() in dynamic properties, so that tests can read them without knowing the class.
 */
#include "testviewer.h"

#include <QLabel>

namespace {
QStringList split(const char *list)
{
    return QString::fromLatin1(list).split(u',', Qt::SkipEmptyParts);
}
} // namespace

void TestViewer::init(QFile *file, QWidget *parent, QMainWindow *mainWindow)
{
    Vantrel::init(file, parent, mainWindow);
    setWidget(new QLabel(viewerName()));
    setProperty("initFileName", file->fileName());
    setProperty("initFileParent", QVariant::fromValue<QObject *>(file->parent()));
    // A file that is already open is read from its current position; if opening fails, initContent
    // is left untouched.
    if (file->isOpen() || file->open(QIODevice::ReadOnly))
        setProperty("initContent", file->readAll());
    // An unset property converts to 0, so the first call records 1.
    setProperty("initCount", property("initCount").toInt() + 1);
    setContentLoaded(true);
}

QString TestViewer::viewerName() const
{
    return QStringLiteral(TEST_VIEWER_NAME);
}

bool TestViewer::restoreState(QByteArray state)
{
    m_state = state;
    return true;
}

QStringList TestViewer::supportedMimeTypes() const
{
    return split(TEST_VIEWER_MIMES);
}

QStringList TestViewer::supportedExtensions() const
{
    return split(TEST_VIEWER_EXTENSIONS);
}

bool TestViewer::isDefaultViewer() const
{
    return TEST_VIEWER_DEFAULT;
}

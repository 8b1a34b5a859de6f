#include "txtviewer.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPrinter>

using namespace Qt::StringLiterals;

TxtViewer::TxtViewer() = default;

QString TxtViewer::viewerName() const
{
    return u"TxtViewer"_s;
}

QStringList TxtViewer::supportedMimeTypes() const
{
    return {u"text/plain"_s};
}

void TxtViewer::init(QFile *file, QWidget *parent, QMainWindow *mainWindow)
{
    Vantrel::init(file, parent, mainWindow);

    m_edit = new QPlainTextEdit;
    m_edit->setObjectName(u"txtViewerEdit"_s);
    m_edit->setReadOnly(true);
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    setWidget(m_edit);
    m_scroll.attach(m_edit);

    if (!file->isOpen() && !file->open(QIODevice::ReadOnly)) {
        statusMessage(tr("Cannot read %1: %2")
                      .arg(QDir::toNativeSeparators(file->fileName()), file->errorString()));
        return;
    }
    QString text;
    {
        // Drop the raw bytes before the document is built from the text.
        const QByteArray bytes = file->readAll();
        if (bytes.isEmpty() && file->error() != QFileDevice::NoError) {
            statusMessage(tr("Cannot read %1: %2")
                          .arg(QDir::toNativeSeparators(file->fileName()), file->errorString()));
            return;
        }
        text = QString::fromUtf8(bytes);
    }
    m_edit->setPlainText(text);
    text.clear();
    setContentLoaded(true);
}

void TxtViewer::cleanup()
{
    if (m_edit)
        m_edit->clear();
    m_edit = nullptr;
    m_scroll.detach();
    Vantrel::cleanup();
}

QByteArray TxtViewer::saveState() const
{
    return m_scroll.save();
}

bool TxtViewer::restoreState(QByteArray state)
{
    return m_scroll.restore(state);
}

bool TxtViewer::printDocument(QPrinter *printer) const
{
    if (!m_edit)
        return false;
    m_edit->print(printer);
    return true;
}

#include "txtviewer.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {
constexpr quint8 stateVersion = 1;
}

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
    m_pendingScroll = -1;

    m_edit = new QPlainTextEdit;
    m_edit->setObjectName(u"txtViewerEdit"_s);
    m_edit->setReadOnly(true);
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    setWidget(m_edit);
    connect(m_edit->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &TxtViewer::applyPendingScroll);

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
    m_pendingScroll = -1;
    Vantrel::cleanup();
}

QByteArray TxtViewer::saveState() const
{
    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    out << stateVersion;
    out << qint32(m_edit ? m_edit->verticalScrollBar()->value() : 0);
    return state;
}

bool TxtViewer::restoreState(QByteArray state)
{
    QDataStream in(state);
    quint8 version = 0;
    qint32 scroll = 0;
    in >> version >> scroll;
    if (in.status() != QDataStream::Ok || version != stateVersion || scroll < 0)
        return false;
    m_pendingScroll = scroll;
    applyPendingScroll();
    return true;
}

void TxtViewer::applyPendingScroll()
{
    if (!m_edit || m_pendingScroll < 0)
        return;
    QScrollBar *bar = m_edit->verticalScrollBar();
    bar->setValue(m_pendingScroll);
    // Keep waiting while the layout has not yet grown far enough.
    if (bar->value() == m_pendingScroll)
        m_pendingScroll = -1;
}

bool TxtViewer::printDocument(QPrinter *printer) const
{
    if (!m_edit)
        return false;
    m_edit->print(printer);
    return true;
}

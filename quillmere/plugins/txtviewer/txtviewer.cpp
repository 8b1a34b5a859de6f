#include "txtviewer.h"
#include "filereader.h"
#include "lineprinter.h"
#include "textview.h"
#include "viewfocus.h"

#include <QFile>
#include <QFontDatabase>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {
// The buffer's lines for printing, tabs expanded as the view shows them.
class BufferLines : public LineSource
{
public:
    explicit BufferLines(const TextBuffer &buffer)
        : m_buffer(buffer)
    {
    }

    // A line number is the whole position here, so the second part stays 0.
    Position position() const override { return {m_line, 0}; }
    void seek(const Position &position) override { m_line = position.first; }
    bool atEnd() const override { return m_line >= m_buffer.lineCount(); }
    QString nextLine() override
    {
        const qsizetype line = m_line++;
        const QString text = m_buffer.text(m_buffer.lineBegin(line), m_buffer.lineEnd(line));
        if (!text.contains(u'\t'))
            return text;
        QString expanded;
        expanded.reserve(text.size());
        for (QChar c : text) {
            // Pads to the next multiple of 8: after "ab" the size is 2, so 6 spaces follow; at
            // size 8 a full 8 are added.
            if (c == u'\t')
                expanded.append(QString(8 - expanded.size() % 8, u' '));
            else
                expanded.append(c);
        }
        return expanded;
    }

private:
    const TextBuffer &m_buffer;
    qint64 m_line = 0;
};

QFont printFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9);
    return font;
}
} // namespace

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

    m_view = new TextView;
    m_view->setObjectName(u"txtViewerEdit"_s);
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setWidget(m_view);
    focusWhenPlaced(m_view);
    m_scroll.attach(m_view);

    FileReader::Result read = FileReader::read(file);
    if (!read.error.isEmpty()) {
        // Returns before setContentLoaded(true), so a failed read does not count as loaded
        // content.
        fail(read.error);
        return;
    }
    if (read.truncated) {
        statusMessage(tr("Only the first %1 of %2 are shown: the file is larger than this "
                         "machine can hold.")
                              .arg(QLocale().formattedDataSize(read.size),
                                   QLocale().formattedDataSize(file->size())));
    }
    m_view->setBuffer(TextBuffer(std::move(read.bytes)));
    setContentLoaded(true);
}

void TxtViewer::fail(const QString &message)
{
    m_view->setPlaceholderText(message);
    statusMessage(message);
}

void TxtViewer::cleanup()
{
    // The pointer is null if init() has not run or the view is already destroyed.
    if (m_view)
        m_view->setBuffer({});
    m_view = nullptr;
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
    if (!m_view)
        return false;
    BufferLines lines(m_view->buffer());
    return LinePrinter::print(printer, lines, printFont());
}

int TxtViewer::pageCount(QPrinter *printer) const
{
    if (!m_view)
        return -1;
    BufferLines lines(m_view->buffer());
    return LinePrinter::pageCount(printer, lines, printFont());
}

#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The bytes of a text file with an index of its line starts. Lines are decoded only when they
// are shown, so a file of any length opens at once.
class TextBuffer
{
public:
    enum class Encoding { Utf8, Utf16LE, Utf16BE, Latin1 };

    TextBuffer();
    // Picks the encoding (see detect()) and indexes the lines.
    explicit TextBuffer(QByteArray bytes);

    // UTF-8 or UTF-16 by a byte-order mark; else UTF-8 when the bytes are valid UTF-8, or when
    // fewer than half of the bytes above 0x7F lie outside valid UTF-8 sequences (a UTF-8 file
    // with a few stray bytes, each of which is shown as U+FFFD); else Latin-1. `valid` tells
    // whether the bytes are valid in the encoding picked.
    static Encoding detect(const QByteArray &bytes, qsizetype *bomSize, bool *valid = nullptr);

    Encoding encoding() const { return m_encoding; }
    // False for UTF-8 with stray bytes.
    bool isValid() const { return m_valid; }
    bool isEmpty() const { return m_bytes.size() <= m_begin; }
    qsizetype byteSize() const { return m_bytes.size(); }
    // At least one line; a final line break starts an empty last line.
    qsizetype lineCount() const { return qsizetype(m_lineStarts.size()); }
    // Byte offsets of a line's first character and of its end, without the line break.
    qsizetype lineBegin(qsizetype line) const { return m_lineStarts[size_t(line)]; }
    qsizetype lineEnd(qsizetype line) const;
    // At least the cells of the widest line: its characters, seven more for each tab.
    qsizetype widestLine() const { return m_widestLine; }

    // A byte range whose ends lie on character boundaries, sharing the buffer's bytes, so that
    // it can be decoded later, after the buffer is gone (for the clipboard).
    struct Range
    {
        QByteArray bytes;
        Encoding encoding = Encoding::Utf8;
        bool valid = true; // see isValid()
        qsizetype begin = 0;
        qsizetype end = 0;
        QString text() const;
        // The text as UTF-8: valid UTF-8 bytes as they are (shared when the range is the whole
        // buffer), other encodings converted piece by piece, never as a whole QString.
        QByteArray utf8() const;
    };
    Range range(qsizetype begin, qsizetype end) const;
    // The text of such a range.
    QString text(qsizetype begin, qsizetype end) const { return range(begin, end).text(); }

    // The character at a byte offset, and the offsets of the next and the previous one.
    char32_t codePoint(qsizetype pos) const;
    qsizetype next(qsizetype pos) const;
    qsizetype previous(qsizetype pos) const;

private:
    void index();
    qsizetype unit() const { return m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE ? 2 : 1; }
    char16_t unitAt(qsizetype pos) const;

    QByteArray m_bytes;
    Encoding m_encoding = Encoding::Utf8;
    bool m_valid = true;
    qsizetype m_begin = 0; // after the byte-order mark
    qsizetype m_end = 0;   // whole code units only
    qsizetype m_widestLine = 0;
    std::vector<qsizetype> m_lineStarts;
};

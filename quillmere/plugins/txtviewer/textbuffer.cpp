/*
 * Keeps a text file as raw bytes, works out their encoding once and records where each line
 * starts, so that callers can work in byte offsets and decode only what they need. The constructor
 * calls detect(), cuts the end to whole code units and then calls index(); the order matters,
 * because indexing reads the encoding, the validity and both ends. next(), previous() and
 * codePoint() agree on what one character is, stray bytes in damaged UTF-8 included, and expect
 * offsets that lie on character boundaries. A Range holds its own handle on the bytes and decodes
 * without the buffer.
 */
#include "textbuffer.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <simdjson.h>

#include <algorithm>
#include <cstring>

namespace {
// Builds the unit from single bytes, so neither the alignment of p nor the machine's byte order
// matters. The bytes 41 00 give 0x0041 as little-endian and 0x4100 otherwise.
char16_t utf16Unit(const uchar *p, TextBuffer::Encoding encoding)
{
    return encoding == TextBuffer::Encoding::Utf16LE ? char16_t(p[0] | p[1] << 8)
                                                     : char16_t(p[0] << 8 | p[1]);
}
// Length of the valid UTF-8 sequence at p, or 0 when the byte at p starts none.
int sequenceLength(const uchar *p, const uchar *end)
{
    const uchar lead = p[0];
    if (lead < 0x80)
        return 1;
    // The second byte's range depends on the lead (no overlong forms, no surrogates, nothing
    // above U+10FFFF); later bytes are any continuation byte.
    int length = 0;
    // These bounds apply to the second byte only. For E0 80 80 the lead raises low to 0xA0, so
    // 0x80 is refused as an overlong form.
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length test comes first, so that p[1] is not read past the end. A sequence cut off by
    // `end` counts as none, which previous() relies on when it passes its own position as the end.
    if (end - p < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// Whether fewer than half of the bytes above 0x7F lie outside valid UTF-8 sequences.
bool mostlyUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar *end = p + bytes.size();
    qsizetype valid = 0;
    qsizetype stray = 0;
    while (p < end) {
        // Text is mostly ASCII: pass over it eight bytes at a time.
        quint64 word;
        // The mask tests the top bit of all eight bytes at once, in either byte order; memcpy
        // makes the read legal at any alignment. The loop stops at a word with a high byte or with
        // fewer than eight bytes left, and the code below goes on byte by byte.
        while (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ull) == 0))
            p += 8;
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        if (const int length = sequenceLength(p, end)) {
            // Counts bytes, not sequences, to compare like with like against the stray bytes.
            valid += length;
            p += length;
        } else {
            ++stray;
            ++p;
        }
    }
    // One two-byte character and one stray byte give 1 < 2, so UTF-8; with two stray bytes 2 < 2
    // fails and detect() falls back to Latin-1.
    return stray < valid;
}
} // namespace

TextBuffer::TextBuffer()
{
    m_lineStarts.push_back(0);
}

TextBuffer::TextBuffer(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    m_encoding = detect(m_bytes, &m_begin, &m_valid);
    m_end = m_bytes.size();
    // An odd last byte is no whole UTF-16 unit and is left out: with 7 bytes and a 2-byte mark,
    // m_end becomes 6. Without this, unitAt() could read past the data.
    if (unit() == 2)
        m_end -= (m_end - m_begin) % 2;
    index();
}

TextBuffer::Encoding TextBuffer::detect(const QByteArray &bytes, qsizetype *bomSize, bool *valid)
{
    bool ignored = true;
    if (!valid)
        valid = &ignored;
    *valid = true;
    // The mark settles the encoding even when the bytes after it are damaged; then only *valid
    // turns false, and Latin-1 is not considered.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *bomSize = 3;
        *valid = simdjson::validate_utf8(bytes.constData() + 3, size_t(bytes.size() - 3));
        return Encoding::Utf8;
    }
    // UTF-16 is reported as valid without a look at its surrogates; codePoint() returns an
    // unpaired one as it is.
    if (bytes.startsWith("\xFF\xFE")) {
        *bomSize = 2;
        return Encoding::Utf16LE;
    }
    if (bytes.startsWith("\xFE\xFF")) {
        *bomSize = 2;
        return Encoding::Utf16BE;
    }
    *bomSize = 0;
    // simdjson's check picks the processor's vector instructions at run time.
    if (simdjson::validate_utf8(bytes.constData(), size_t(bytes.size())))
        return Encoding::Utf8;
    if (mostlyUtf8(bytes)) {
        *valid = false;
        return Encoding::Utf8;
    }
    // Every byte is a Latin-1 character, so *valid stays true here.
    return Encoding::Latin1;
}

// Needs a UTF-16 encoding, two readable bytes at pos, and a pos that is an even distance from
// m_begin.
char16_t TextBuffer::unitAt(qsizetype pos) const
{
    return utf16Unit(reinterpret_cast<const uchar *>(m_bytes.constData() + pos), m_encoding);
}

void TextBuffer::index()
{
    m_lineStarts.clear();
    const char *data = m_bytes.constData();
    // Reserve for as many lines as the first megabyte suggests.
    const qsizetype sample = qMin<qsizetype>(m_end - m_begin, 1 << 20);
    if (sample > 0) {
        const qsizetype breaks = std::count(data + m_begin, data + m_begin + sample, '\n');
        // A guess that only saves regrowing the vector. For 10 MiB with 20000 breaks in the first,
        // it reserves 10 * 20001 + 20000 + 16 = 230026 entries; the second `breaks` makes up for
        // the remainder that the integer division drops.
        m_lineStarts.reserve(size_t((m_end - m_begin) / sample * (breaks + 1) + breaks + 16));
    }
    m_lineStarts.push_back(m_begin);
    // In UTF-8 and Latin-1 the byte 0x0A is a line break wherever it occurs, so a plain byte
    // search is enough. A carriage return alone does not start a line.
    if (unit() == 1) {
        const char *p = data + m_begin;
        const char *end = data + m_end;
        while (p < end) {
            const auto *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            if (!nl)
                break;
            m_lineStarts.push_back(nl + 1 - data);
            p = nl + 1;
        }
    } else {
        // A byte 0x0A may be half of another character: look at whole units only.
        const qsizetype low = m_encoding == Encoding::Utf16LE ? 0 : 1;
        const char *p = data + m_begin;
        const char *end = data + m_end;
        while (p < end) {
            const auto *nl = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
            if (!nl)
                break;
            const qsizetype at = nl - data;
            // Rounds down to the unit that holds the byte, counted from m_begin. In little-endian
            // text U+0A41 is stored as 41 0A: the match is the unit's second byte, not its low
            // one, and is passed over.
            const qsizetype unitStart = at - ((at - m_begin) % 2);
            if (at - unitStart == low && unitAt(unitStart) == u'\n')
                m_lineStarts.push_back(unitStart + 2);
            // This may land in the middle of a unit, which does no harm, since unitStart is worked
            // out afresh for each match.
            p = nl + 1;
        }
    }
    // Tabs widen a line; most files have none, which one look over the text tells.
    const bool hasTabs = std::memchr(data + m_begin, '\t', size_t(m_end - m_begin));
    for (qsizetype line = 0; line < lineCount(); ++line) {
        const qsizetype begin = lineBegin(line);
        const qsizetype end = lineEnd(line);
        qsizetype tabs = 0;
        for (const char *p = data + begin;
             hasTabs && (p = static_cast<const char *>(std::memchr(p, '\t', size_t(data + end - p))));
             ++p)
            ++tabs;
        qsizetype characters = (end - begin) / unit();
        // Until here `characters` is the number of code units, never less than the number of
        // characters. UTF-8 lines are counted exactly only when that figure would beat the widest
        // so far; for the others the larger figure still serves as an upper bound.
        if (m_encoding == Encoding::Utf8 && characters > m_widestLine) {
            characters = 0;
            if (m_valid) {
                // In valid UTF-8 each character has exactly one byte that is not a continuation
                // byte.
                for (const char *p = data + begin; p < data + end; ++p)
                    characters += (uchar(*p) & 0xC0) != 0x80;
            } else {
                for (qsizetype pos = begin; pos < end; pos = next(pos))
                    ++characters;
            }
        }
        m_widestLine = qMax(m_widestLine, characters + 7 * tabs);
    }
}

qsizetype TextBuffer::lineEnd(qsizetype line) const
{
    qsizetype end = line + 1 < lineCount() ? m_lineStarts[size_t(line + 1)] - unit() : m_end;
    const qsizetype begin = lineBegin(line);
    if (end - begin >= unit() && (unit() == 1 ? m_bytes.at(end - 1) == '\r'
                                               : unitAt(end - 2) == u'\r'))
        end -= unit();
    return end;
}

// Both ends are clamped to the text, and an end before begin gives an empty range at begin.
// Character boundaries are left to the caller.
TextBuffer::Range TextBuffer::range(qsizetype begin, qsizetype end) const
{
    begin = qBound(m_begin, begin, m_end);
    return Range{m_bytes, m_encoding, m_valid, begin, qBound(begin, end, m_end)};
}

QByteArray TextBuffer::Range::utf8() const
{
    const qsizetype n = end - begin;
    // A file with a byte-order mark has its text start at 3, so even its full range is sliced, and
    // the result lacks the mark.
    if (encoding == Encoding::Utf8 && valid)
        return begin == 0 && n == bytes.size() ? bytes : bytes.sliced(begin, n);
    QStringDecoder decoder(encoding == Encoding::Utf8      ? QStringConverter::Utf8
                                   : encoding == Encoding::Latin1 ? QStringConverter::Latin1
                                   : encoding == Encoding::Utf16LE
                                   ? QStringConverter::Utf16LE
                                   : QStringConverter::Utf16BE);
    QStringEncoder encoder(QStringConverter::Utf8);
    // Room for the whole result at once: growing would copy it. A byte above 0x7F becomes at
    // most three (a stray byte's U+FFFD), a UTF-16 unit at most three.
    qsizetype room = n / 2 * 3;
    if (encoding == Encoding::Utf8 || encoding == Encoding::Latin1) {
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + begin);
        const qsizetype high = std::count_if(p, p + n, [](uchar c) { return c >= 0x80; });
        // Ten bytes, two of them high, need at most 12 bytes from Latin-1, where each high byte
        // becomes two, and 14 from damaged UTF-8.
        room = n + high * (encoding == Encoding::Latin1 ? 1 : 2);
    }
    constexpr qsizetype piece = 1 << 20;
    QByteArray out;
    out.reserve(room);
    // A piece may end inside a character. The decoder keeps the incomplete bytes and joins them to
    // the next piece, so one decoder has to serve the whole loop.
    for (qsizetype at = begin; at < end; at += piece) {
        const QString text = decoder.decode(
                QByteArrayView(bytes.constData() + at, qMin(piece, end - at)));
        out.append(encoder.encode(text));
    }
    return out;
}

QString TextBuffer::Range::text() const
{
    const char *data = bytes.constData() + begin;
    const qsizetype n = end - begin;
    switch (encoding) {
    case Encoding::Utf8:
        return QString::fromUtf8(data, n);
    case Encoding::Latin1:
        return QString::fromLatin1(data, n);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const auto *p = reinterpret_cast<const uchar *>(data);
        // The string can start uninitialized because the loop writes each of its n / 2 units.
        QString text(n / 2, Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        for (qsizetype i = 0; i < n / 2; ++i, p += 2)
            out[i] = utf16Unit(p, encoding);
        return text;
    }
    }
    return {};
}

// Returns 0 outside the text, but also for a NUL character in it, so callers have to compare
// offsets with lineEnd() to find the end.
char32_t TextBuffer::codePoint(qsizetype pos) const
{
    if (pos < m_begin || pos >= m_end)
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData() + pos);
    switch (m_encoding) {
    case Encoding::Latin1:
        return p[0];
    case Encoding::Utf8: {
        const qsizetype length = next(pos) - pos;
        // next() moves by one byte for ASCII and for a stray byte; the stray one is shown as the
        // replacement character.
        if (length == 1)
            return p[0] < 0x80 ? char32_t(p[0]) : char32_t(QChar::ReplacementCharacter);
        // The mask leaves the lead's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4. C3
        // A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        char32_t c = p[0] & (0x7F >> length);
        for (qsizetype i = 1; i < length; ++i)
            c = c << 6 | (p[i] & 0x3F);
        return c;
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const char16_t u = unitAt(pos);
        if (QChar::isHighSurrogate(u) && pos + 4 <= m_end && QChar::isLowSurrogate(unitAt(pos + 2)))
            return QChar::surrogateToUcs4(u, unitAt(pos + 2));
        return u;
    }
    }
    return 0;
}

qsizetype TextBuffer::next(qsizetype pos) const
{
    if (pos >= m_end)
        return m_end;
    switch (m_encoding) {
    case Encoding::Latin1:
        return pos + 1;
    case Encoding::Utf8: {
        const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData() + pos);
        // sequenceLength() returns 0 for a stray byte; the qMax turns that into 1, so that loops
        // over next() always advance.
        if (!m_valid) // a stray byte is a character of its own
            return pos + qMax(1, sequenceLength(p, p + (m_end - pos)));
        const uchar lead = *p;
        // In valid text the lead byte alone tells the length, so the continuation bytes need no
        // check.
        const qsizetype length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        return qMin(pos + length, m_end);
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        if (QChar::isHighSurrogate(unitAt(pos)) && pos + 4 <= m_end
            && QChar::isLowSurrogate(unitAt(pos + 2)))
            return pos + 4;
        return pos + 2;
    }
    return pos + 1;
}

qsizetype TextBuffer::previous(qsizetype pos) const
{
    if (pos <= m_begin)
        return m_begin;
    switch (m_encoding) {
    case Encoding::Latin1:
        return pos - 1;
    case Encoding::Utf8: {
        if (m_valid) {
            --pos;
            while (pos > m_begin && (uchar(m_bytes.at(pos)) & 0xC0) == 0x80)
                --pos;
            return pos;
        }
        // The character that ends here is the valid sequence that does, else one stray byte.
        // A valid sequence holds no byte that could start another, so its start is a
        // character boundary.
        const auto *data = reinterpret_cast<const uchar *>(m_bytes.constData());
        // Looks back at most four bytes, the longest sequence, for one that is not a continuation
        // byte.
        for (qsizetype start = pos - 1; start >= qMax(m_begin, pos - 4); --start) {
            if ((data[start] & 0xC0) == 0x80)
                continue;
            // The sequence has to end exactly at pos. In E2 82 AC with pos 3, length 3 matches and
            // the result is 0; in C3 A9 A9 the sequence at 0 is only 2 long, so the last byte is
            // stray and the result is 2.
            return sequenceLength(data + start, data + pos) == pos - start ? start : pos - 1;
        }
        return pos - 1;
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        pos -= 2;
        // Steps over a surrogate pair as one character, mirroring next().
        if (pos - 2 >= m_begin && QChar::isLowSurrogate(unitAt(pos))
            && QChar::isHighSurrogate(unitAt(pos - 2)))
            pos -= 2;
        return pos;
    }
    return pos - 1;
}

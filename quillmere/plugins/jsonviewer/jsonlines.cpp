/*
 * Turns the text of a loaded JSON document into indented lines by walking it token by token,
 * without building a tree. All the state is the offset of the next token and the current depth, so
 * position() and seek() can resume at the start of any line. Callers alternate atEnd() and
 * nextLine(). Syntax is not checked here: the code relies on the document having been validated by
 * load().
 */
#include "jsonlines.h"
#include "jsondocument.h"

#include <cstring>

JsonLines::JsonLines(const JsonDocument &document)
    : m_document(document)
{
}

void JsonLines::seek(const Position &position)
{
    m_offset = position.first;
    m_depth = position.second;
}

qint64 JsonLines::skipBlanks(qint64 offset) const
{
    const char *data = m_document.data();
    // strchr() also matches the terminating zero of its list, so the extra test makes a zero byte
    // count as a non-blank.
    while (offset < m_document.size() && std::strchr(" \t\r\n", data[offset]) && data[offset])
        ++offset;
    return offset;
}

bool JsonLines::atEnd() const
{
    return skipBlanks(m_offset) >= m_document.size();
}

qint64 JsonLines::tokenEnd(qint64 offset) const
{
    const char *data = m_document.data();
    const qint64 size = m_document.size();
    if (data[offset] == '"') {
        for (++offset; offset < size && data[offset] != '"'; ++offset) {
            // An escaped character is stepped over unseen, so the quote in "a\"b" does not end the
            // string.
            if (data[offset] == '\\')
                ++offset;
        }
        return qMin(offset + 1, size);
    }
    while (offset < size && !std::strchr(",]}[{: \t\r\n", data[offset]))
        ++offset;
    return offset;
}

QString JsonLines::nextLine()
{
    const char *data = m_document.data();
    const qint64 size = m_document.size();
    qint64 at = skipBlanks(m_offset);
    if (at >= size) {
        m_offset = at;
        return {};
    }
    const bool closing = data[at] == ']' || data[at] == '}';
    // The level drops before the indent is built, so a closing bracket lines up with the line that
    // opened it. {"a":[1]} gives indents of 0, 4, 8, 4 and 0 blanks.
    if (closing && m_depth > 0)
        --m_depth;
    QByteArray line(qsizetype(m_depth * 4), ' ');

    auto takeComma = [&] {
        const qint64 next = skipBlanks(at);
        if (next < size && data[next] == ',') {
            line += ',';
            at = next + 1;
        }
    };

    if (closing) {
        line += data[at++];
        takeComma();
    } else {
        if (data[at] == '"') {
            // A key is followed by a colon; its value goes on the same line.
            const qint64 end = tokenEnd(at);
            const qint64 next = skipBlanks(end);
            if (next < size && data[next] == ':') {
                line.append(data + at, end - at);
                line += ": ";
                at = skipBlanks(next + 1);
            }
        }
        if (data[at] == '[' || data[at] == '{') {
            const char open = data[at];
            const qint64 next = skipBlanks(at + 1);
            line += open;
            // An empty container is closed on the same line and leaves the depth alone.
            if (next < size && data[next] == (open == '[' ? ']' : '}')) {
                line += data[next];
                at = next + 1;
                takeComma();
            } else {
                at = at + 1;
                ++m_depth;
            }
        } else {
            const qint64 end = tokenEnd(at);
            line.append(data + at, end - at);
            at = end;
            takeComma();
        }
    }
    m_offset = at;
    return QString::fromUtf8(line);
}

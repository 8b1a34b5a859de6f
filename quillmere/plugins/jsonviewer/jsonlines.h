#pragma once

#include "lineprinter.h"

class JsonDocument;

// The document as indented text, one line at a time: each value on a line of its own, members
// indented by four blanks per level, scalars as they are written in the file.
class JsonLines : public LineSource
{
public:
    explicit JsonLines(const JsonDocument &document);

    Position position() const override { return {m_offset, m_depth}; }
    void seek(const Position &position) override;
    bool atEnd() const override;
    QString nextLine() override;

private:
    qint64 skipBlanks(qint64 offset) const;
    qint64 tokenEnd(qint64 offset) const;

    const JsonDocument &m_document;
    qint64 m_offset = 0; // where the next line's first token is
    qint64 m_depth = 0;
};

#include "csvreader.h"

#include <csv.h>

#include <algorithm>
#include <utility>

namespace {

constexpr unsigned char StrictOptions = CSV_STRICT | CSV_STRICT_FINI;

} // namespace

struct CsvReaderCallbacks
{
    static void field(void *text, size_t length, void *reader)
    {
        static_cast<CsvReader *>(reader)->addField(
                QByteArrayView(static_cast<const char *>(text), qsizetype(length)));
    }
    static void row(int, void *reader) { static_cast<CsvReader *>(reader)->endRow(); }
    static int noSpace(unsigned char) { return 0; }
};

CsvReader::CsvReader(QByteArrayView text)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    parse(text);
    m_fieldEnds.squeeze();
}

// The parser runs in strict mode, which stops at malformed quoting instead of letting a field
// swallow the rest of the input; each stop is mended here and parsing goes on after it.
void CsvReader::parse(QByteArrayView text)
{
    csv_parser parser;
    if (csv_init(&parser, StrictOptions) != CSV_SUCCESS) {
        m_problems.append({ Problem::ReadFailed, 1 });
        return;
    }
    csv_set_space_func(&parser, CsvReaderCallbacks::noSpace);
    // The field buffer grows by this step; a step in proportion to the input keeps long fields
    // from being copied over and over.
    csv_set_blk_size(&parser, size_t(std::max<qsizetype>(4096, text.size() / 8)));

    const char *data = text.data();
    const qsizetype size = text.size();
    const auto parseSome = [&](qsizetype from, qsizetype to) {
        return qsizetype(csv_parse(&parser, data + from, size_t(to - from), CsvReaderCallbacks::field,
                                   CsvReaderCallbacks::row, this));
    };

    bool failed = false;
    qsizetype line = 0;
    qsizetype recordLine = 1; // where the record being read began
    // One line at a time, so that every stop and every record start has its line number. A
    // line ends with LF, CR LF or a lone CR, as rows do.
    for (qsizetype lineStart = 0; lineStart < size && !failed;) {
        const char *end = std::find_if(data + lineStart, data + size, [](char c) { return c == '\n' || c == '\r'; });
        if (end != data + size)
            end += *end == '\r' && end + 1 != data + size && end[1] == '\n' ? 2 : 1;
        const qsizetype lineEnd = end - data;
        ++line;
        const qsizetype rowsBefore = m_rowsEnded;
        for (qsizetype at = lineStart; at < lineEnd;) {
            at += parseSome(at, lineEnd);
            if (at == lineEnd)
                break;
            if (csv_error(&parser) != CSV_EPARSE) {
                m_problems.append({ Problem::ReadFailed, line });
                failed = true;
                break;
            }
            if (data[at] == '"') {
                // A quote inside an unquoted field is a character of the field.
                csv_set_opts(&parser, 0);
                at += parseSome(at, at + 1);
                csv_set_opts(&parser, StrictOptions);
                continue;
            }
            // Text after a closing quote: it belongs to the field, which ends at the next
            // delimiter or line end as usual.
            m_problems.append({ Problem::TextAfterClosingQuote, line });
            qsizetype end = at;
            while (end < lineEnd && data[end] != ',' && data[end] != '\r' && data[end] != '\n')
                ++end;
            m_fieldSuffix = QByteArrayView(data + at, end - at);
            at = end;
        }
        if (m_rowsEnded != rowsBefore)
            recordLine = line + 1;
        lineStart = lineEnd;
    }

    if (failed) {
        dropOpenRow();
    } else if (csv_fini(&parser, CsvReaderCallbacks::field, CsvReaderCallbacks::row, this) != 0) {
        // A quoted field that is never closed: the record it is in cannot be told apart from
        // the rest of the input, so it is dropped.
        m_problems.append({ Problem::UnclosedQuote, recordLine });
        dropOpenRow();
    }
    csv_free(&parser);
}

void CsvReader::addField(QByteArrayView text)
{
    const QByteArrayView suffix = std::exchange(m_fieldSuffix, {});
    if (!m_headerDone) {
        m_columnNames.append(text.toByteArray() + suffix.toByteArray());
        return;
    }
    m_text.append(text);
    m_text.append(suffix);
    m_fieldEnds.append(m_text.size());
}

void CsvReader::endRow()
{
    ++m_rowsEnded;
    if (!m_headerDone) {
        m_headerDone = true;
        return;
    }
    const qsizetype fields = m_fieldEnds.size() - m_rowStart;
    if (fields == m_columnNames.size()) {
        m_rowStart = m_fieldEnds.size();
        return;
    }
    // Wrong field count: drop the row.
    dropOpenRow();
}

// Forgets the fields of the row that has not ended (all names, while in the header).
void CsvReader::dropOpenRow()
{
    if (!m_headerDone) {
        m_columnNames.clear();
        return;
    }
    m_fieldEnds.resize(m_rowStart);
    m_text.resize(m_rowStart == 0 ? 0 : m_fieldEnds.at(m_rowStart - 1));
}

qsizetype CsvReader::recordCount() const
{
    return m_columnNames.isEmpty() ? 0 : m_fieldEnds.size() / m_columnNames.size();
}

std::optional<QByteArrayView> CsvReader::field(qsizetype record, QByteArrayView columnName) const
{
    const auto name = std::find(m_columnNames.cbegin(), m_columnNames.cend(), columnName);
    if (name == m_columnNames.cend() || record < 0 || record >= recordCount())
        return std::nullopt;
    const qsizetype index = record * m_columnNames.size() + (name - m_columnNames.cbegin());
    const qsizetype begin = index == 0 ? 0 : m_fieldEnds.at(index - 1);
    return QByteArrayView(m_text).sliced(begin, m_fieldEnds.at(index) - begin);
}

#include "csvreader.h"

#include <csv.h>

#include <algorithm>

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

    csv_parser parser;
    if (csv_init(&parser, 0) != CSV_SUCCESS)
        return;
    csv_set_space_func(&parser, CsvReaderCallbacks::noSpace);
    // The field buffer grows by this step; a step in proportion to the input keeps long fields
    // from being copied over and over.
    csv_set_blk_size(&parser, size_t(std::max<qsizetype>(4096, text.size() / 8)));
    csv_parse(&parser, text.data(), size_t(text.size()), CsvReaderCallbacks::field,
              CsvReaderCallbacks::row, this);
    csv_fini(&parser, CsvReaderCallbacks::field, CsvReaderCallbacks::row, this);
    csv_free(&parser);
    m_fieldEnds.squeeze();
}

void CsvReader::addField(QByteArrayView text)
{
    if (!m_headerDone) {
        m_columnNames.append(text.toByteArray());
        return;
    }
    m_text.append(text);
    m_fieldEnds.append(m_text.size());
}

void CsvReader::endRow()
{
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

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// Reads comma-separated text with double-quote quoting into column names and records.
//
// Row 0 gives the column names; every later row with exactly as many fields as there are
// names is a record, any other row is skipped. Fields are taken as they stand (no trimming);
// quoted fields lose their enclosing quotes and keep delimiters and line breaks. Blank lines
// are skipped, CR LF ends a line like LF, and a UTF-8 byte-order mark before the first name
// is dropped. The whole input is parsed in the constructor.
class CsvReader
{
public:
    explicit CsvReader(QByteArrayView text);

    const QList<QByteArray> &columnNames() const { return m_columnNames; }
    qsizetype recordCount() const;

    // The field of a record in the column of that name (the first such column), or nothing
    // when no column has the name.
    std::optional<QByteArrayView> field(qsizetype record, QByteArrayView columnName) const;

private:
    void addField(QByteArrayView text);
    void endRow();

    QList<QByteArray> m_columnNames;
    QByteArray m_text;              // the fields of all records, back to back
    QList<qsizetype> m_fieldEnds;   // end offset of every field in m_text
    qsizetype m_rowStart = 0;       // index in m_fieldEnds where the current row begins
    bool m_headerDone = false;

    friend struct CsvReaderCallbacks;
};

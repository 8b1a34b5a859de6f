#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// Reads comma-separated text with double-quote quoting into column names and records.
//
// Row 0 gives the column names; every later row with exactly as many fields as there are
// names is a record, any other row is skipped. Fields are taken as they stand (no trimming);
// quoted fields lose their enclosing quotes and keep delimiters and line breaks, and a quote
// inside an unquoted field is kept. Text after a closing quote belongs to the same field, up
// to the next delimiter or line end. Blank lines are skipped, CR LF ends a line like LF, and a
// UTF-8 byte-order mark before the first name is dropped. The whole input is parsed in the
// constructor; malformed spots are listed in problems().
class CsvReader
{
public:
    struct Problem
    {
        enum Kind {
            TextAfterClosingQuote, // the field went on to the next delimiter or line end
            UnclosedQuote,         // the record starting on that line ran to the end; skipped
            ReadFailed,            // the parser gave up (out of memory); nothing after it was read
        };
        Kind kind;
        qsizetype line; // 1-based
        friend bool operator==(const Problem &, const Problem &) = default;
    };

    explicit CsvReader(QByteArrayView text);

    const QList<QByteArray> &columnNames() const { return m_columnNames; }
    qsizetype recordCount() const;
    const QList<Problem> &problems() const { return m_problems; }

    // The field of a record in the column of that name (the first such column), or nothing
    // when no column has the name.
    std::optional<QByteArrayView> field(qsizetype record, QByteArrayView columnName) const;

private:
    void parse(QByteArrayView text);
    void addField(QByteArrayView text);
    void endRow();
    void dropOpenRow();

    QList<QByteArray> m_columnNames;
    QByteArray m_text;              // the fields of all records, back to back
    QList<qsizetype> m_fieldEnds;   // end offset of every field in m_text
    qsizetype m_rowStart = 0;       // index in m_fieldEnds where the current row begins
    bool m_headerDone = false;
    qsizetype m_rowsEnded = 0;
    QByteArrayView m_fieldSuffix;   // appended to the next field the parser hands over
    QList<Problem> m_problems;

    friend struct CsvReaderCallbacks;
};

// libFuzzer target for the CSV reader: any input must parse to a consistent result.
#include "csvreader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const CsvReader reader(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QList<QByteArray> &names = reader.columnNames();
    if (names.isEmpty() && reader.recordCount() != 0)
        abort();
    qsizetype bytes = 0;
    for (qsizetype r = 0; r < reader.recordCount(); ++r) {
        for (const QByteArray &name : names) {
            const std::optional<QByteArrayView> field = reader.field(r, name);
            if (!field)
                abort();
            bytes += field->size();
        }
    }
    // A lookup takes the first column of a name, so with repeated names a field is counted more
    // than once: "A,A" over "xyz," counts xyz twice. Each name adds at most the size of the input.
    if (bytes > qsizetype(size) * qsizetype(names.size() + 1))
        abort();
    // One past the last record and -1 must give nothing, even when there are no names.
    if (reader.field(reader.recordCount(), names.value(0)) || reader.field(-1, names.value(0)))
        abort();
    // Problems are reported on lines that exist.
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    // CR LF is counted under both characters and taken off once: "a\r\nb" gives 1 + 1 - 1 + 1 = 2
    // lines.
    const qsizetype lines = text.count('\n') + text.count('\r') - text.count("\r\n") + 1;
    for (const CsvReader::Problem &problem : reader.problems()) {
        if (problem.line < 1 || problem.line > lines)
            abort();
    }
    return 0;
}

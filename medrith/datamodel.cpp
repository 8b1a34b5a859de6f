/*
 * Loads a CSV file into rows of variants and serves them to views as a read-only table. readCsv()
 * resolves the URL, parses the whole file with CsvReader, logs the problems it lists and refills
 * m_rows inside one model reset. Row 0 is the header row, so the column count and the horizontal
 * headers come from it, and the records follow from row 1. The accessors read m_rows and answer an
 * empty variant for a cell or section it does not hold.
 */
#include "datamodel.h"

#include "csvreader.h"

#include <QFile>
#include <QMessageLogger>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlFile>

#include <array>
#include <charconv>
#include <limits>
#include <string_view>

namespace {

constexpr int CountColumns = 4;

// Reads a leading decimal integer and ignores what follows it: "12abc" gives 12 and "3.5" gives 3.
// An empty field, a leading blank or plus, or a value beyond int gives -1 and a warning. As -1 is
// the mark of failure, a field of "-1" warns too.
int tryConvertToInt(std::string_view recordName, std::string_view columnName, const std::string &text)
{
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || value == -1) {
        // A default QMessageLogger carries no file, line or function. The lengths are passed along
        // because a string view need not end in a null character.
        QMessageLogger().warning("%.*s: error in %.*s field", int(recordName.size()),
                                 recordName.data(), int(columnName.size()), columnName.data());
        return -1;
    }
    return value;
}

} // namespace

DataModel::DataModel(QObject *parent) : QAbstractTableModel(parent) { }

DataModel::~DataModel() = default;

// A table: the cells have no children.
int DataModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DataModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || m_rows.isEmpty() ? 0 : int(m_rows.first().size());
}

QVariant DataModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || index.row() < 0 || index.column() < 0
        || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const QList<QVariant> &row = m_rows.at(index.row());
    // A record holds five cells, so under a header of six names its last column is empty.
    return index.column() < row.size() ? row.at(index.column()) : QVariant();
}

QVariant DataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    switch (orientation) {
    case Qt::Horizontal:
        return section < columnCount() ? m_rows.first().at(section) : QVariant();
    case Qt::Vertical:
        return section < rowCount() && columnCount() > 0 ? m_rows.at(section).first() : QVariant();
    }
    return {};
}

Qt::ItemFlags DataModel::flags(const QModelIndex &index) const
{
    // Goes past QAbstractTableModel, whose flags() would add Qt::ItemNeverHasChildren.
    return QAbstractItemModel::flags(index);
}

QHash<int, QByteArray> DataModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(Qt::UserRole + 1, "background");
    return names;
}

void DataModel::readCsv(const QUrl &csvFile)
{
    // The reset starts before the file is opened, so each way out has to pass endResetModel().
    beginResetModel();

    const QQmlContext *context = qmlContext(this);
    // A relative URL is taken from the QML document that made the model; without a context it is
    // used as given.
    const QUrl resolved = context ? context->resolvedUrl(csvFile) : csvFile;
    const QString fileName = QQmlFile::urlToLocalFileOrQrc(resolved);
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        QMessageLogger().warning("Could not open %s for reading", csvFile.toString().toUtf8().constData());
        endResetModel();
        return;
    }

    // Cleared only now, so a failed open leaves the former rows in place.
    m_rows.clear();
    const QByteArray content = file.readAll();
    const CsvReader reader(content);
    const QByteArray source = csvFile.toString().toUtf8();
    for (const CsvReader::Problem &problem : reader.problems()) {
        const char *what = problem.kind == CsvReader::Problem::TextAfterClosingQuote
                ? "text after a closing quote, kept in the field"
                : problem.kind == CsvReader::Problem::UnclosedQuote
                ? "quoted field not closed, record skipped"
                : "reading stopped, the rest is missing";
        QMessageLogger().warning("%s: line %lld: %s", source.constData(),
                                 static_cast<long long>(problem.line), what);
    }

    const QList<QByteArray> &names = reader.columnNames();
    if (!names.isEmpty()) {
        QList<QVariant> header;
        header.reserve(names.size());
        for (const QByteArray &name : names)
            header.append(QString::fromUtf8(name));
        m_rows.append(header);
    }

    if (names.size() <= CountColumns && reader.recordCount() > 0) {
        // A record of a name and four counts cannot be filled from fewer than five columns.
        QMessageLogger().warning("%s: fewer than 5 columns, %lld records skipped", source.constData(),
                                 static_cast<long long>(reader.recordCount()));
    } else {
        m_rows.reserve(m_rows.size() + reader.recordCount());
        for (qsizetype r = 0; r < reader.recordCount(); ++r) {
            // The names come from the reader itself and r is below its record count, so the
            // lookups in this loop find a field.
            const QByteArrayView name = *reader.field(r, names.at(0));
            const std::string_view recordName(name.data(), size_t(name.size()));
            QList<QVariant> record;
            record.reserve(CountColumns + 1);
            record.append(QString::fromUtf8(name));
            for (int column = 1; column <= CountColumns; ++column) {
                const QByteArray &columnName = names.at(column);
                const QByteArrayView text = *reader.field(r, columnName);
                record.append(tryConvertToInt(recordName,
                                              std::string_view(columnName.constData(), size_t(columnName.size())),
                                              std::string(text.data(), size_t(text.size()))));
            }
            m_rows.append(record);
        }
    }

    endResetModel();
}

/*
 * Loads CSV content into a DataModel through readCsv() and compares what the model then shows:
 * cells, headers, flags, reset signals and log messages. Content comes from the medals.csv
 * resource or from a file that write() puts into m_dir, and cells() turns a loaded model back into
 * a plain table for comparison. Warnings are part of the expected result: init() makes an
 * unexpected one fail the test, so a test that provokes a warning has to announce it with
 * ignoreMessage() before it calls readCsv(). An announced warning that never comes fails the test
 * as well.
 */
#include "datamodel.h"
#include "fixturedir.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using Cells = QList<QVariantList>;
// The tables of shapes_data() and malformedQuoting_data() have a column of this type, which QFETCH
// takes out again by the same type.
Q_DECLARE_METATYPE(Cells)

class TestDataModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row; the setting of
    // failOnWarning() lasts for one such call only, so initTestCase() would be the wrong place for
    // it.
    void init();

    // A slot ending in _data fills the table for the test of the same name, which then runs once
    // for each row.
    void sample();
    void sampleFile();
    void counts_data();
    void counts();
    void shapes_data();
    void shapes();
    void malformedQuoting_data();
    void malformedQuoting();
    void badInput_data();
    void badInput();
    void rereadReplaces();
    void failedOpenKeepsContent();
    void unsupportedUrls_data();
    void unsupportedUrls();
    void relativeUrlResolvesAgainstDocument();
    void warningsCarryNoSourceLocation();
    void rolesAndFlags();
    void headerDataOutOfRange();

private:
    QUrl write(const QByteArray &content);
    static Cells cells(const DataModel &model);

    FixtureDir m_dir;
    // Number of files written so far. The test object outlives the single test functions, so the
    // count goes on from one to the next and names do not repeat.
    int m_files = 0;
};

void TestDataModel::init()
{
    // Any warning fails the test; the expected ones are ignored where they arise.
    QTest::failOnWarning();
}

// Stores the content under a new name (1.csv, 2.csv and so on) and returns its file URL, which is
// also the text that expected warnings have to contain.
QUrl TestDataModel::write(const QByteArray &content)
{
    const QString name = QString::number(++m_files) + ".csv";
    // An empty path means that writing failed. The process is ended then, as QVERIFY returns
    // without a value and so cannot stand in a function that returns a URL.
    const QString path = m_dir.write(name, content);
    if (path.isEmpty())
        qFatal("cannot write %s", qPrintable(m_dir.filePath(name)));
    return QUrl::fromLocalFile(path);
}

// The whole table as data() gives it for the display role, header row included. The cells stay
// QVariants, so a count of 12 and the text "12" compare as different. A model without rows gives
// an empty list.
Cells TestDataModel::cells(const DataModel &model)
{
    Cells rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < model.columnCount(); ++c)
            row.append(model.data(model.index(r, c)));
        rows.append(row);
    }
    return rows;
}

void TestDataModel::sample()
{
    DataModel model;
    // Attached before the load, so that the tester also follows the signals sent while the content
    // is replaced.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.readCsv(QUrl("qrc:/data/medals.csv"));

    // 93 records and the row of column names, which the model shows as row 0.
    QCOMPARE(model.rowCount(), 94);
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(model.headerData(0, Qt::Horizontal), QVariant("Team"));
    QCOMPARE(model.headerData(4, Qt::Horizontal), QVariant("Total"));
    // Vertical headers are the cells of the first column, so section 1 is the first team and
    // section 0 the name of that column.
    QCOMPARE(model.headerData(1, Qt::Vertical), QVariant("Argentina"));
    QCOMPARE(model.headerData(0, Qt::Vertical), QVariant("Team"));

    const QVariant gold = model.data(model.index(1, 1));
    // Checked apart from the value, because QVariant compares numbers of different types by value:
    // 0.0 would equal 0.
    QCOMPARE(gold.typeId(), QMetaType::Int);
    QCOMPARE(gold, QVariant(0));
    QCOMPARE(model.data(model.index(0, 2)), QVariant("Silver"));
    // Row numbers here equal the line indexes in sampleFile(), as the file has no blank line and
    // no line break inside a field.
    QCOMPARE(model.data(model.index(38, 0)), QVariant("Hong Kong, China"));
    QCOMPARE(model.data(model.index(91, 0)), QVariant("United States of America"));
    QCOMPARE(model.data(model.index(91, 4)), QVariant(113));
    QCOMPARE(model.data(model.index(93, 0)), QVariant("Venezuela"));
}

// Looks at the resource itself, without the model. The row counts and cells that other tests
// expect of medals.csv rest on these facts, so a change to the data has to be carried through here
// and there.
void TestDataModel::sampleFile()
{
    QFile file(":/data/medals.csv");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QCOMPARE(content.size(), 1731);
    QVERIFY(content.endsWith('\n'));
    QVERIFY(!content.contains('\r'));
    QVERIFY(!content.contains("\n\n"));
    for (char c : content)
        QVERIFY(uchar(c) < 0x80);

    // The last line feed is cut off first; split() would otherwise add an empty 95th entry.
    const QList<QByteArray> lines = content.chopped(1).split('\n');
    QCOMPARE(lines.size(), 94);
    QCOMPARE(lines.at(0), "Team,Gold,Silver,Bronze,Total");
    QCOMPARE(lines.at(1), "Argentina,0,1,2,3");
    QCOMPARE(lines.at(38), "\"Hong Kong, China\",1,2,3,6");
    QCOMPARE(lines.at(93), "Venezuela,1,3,0,4");
    // Both quotes belong to the line checked above, so splitting at commas is enough for all the
    // other lines.
    QCOMPARE(content.count('"'), 2);

    // Every total is the sum of its counts; only two teams have a count above 35.
    QStringList above35;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QList<QByteArray> fields = lines.at(i).split(',');
        // The quoted name contains a comma and falls into two parts, which makes six fields
        // instead of five; they are joined again here, quotes included.
        const QByteArray name = fields.size() == 6 ? fields.at(0) + ',' + fields.at(1) : fields.at(0);
        // Keeps the last four fields, the counts, whether the name took one part or two. The name
        // has to be read before this, as it is gone afterwards.
        fields = fields.mid(fields.size() - 4);
        int total = 0;
        bool big = false;
        // Adds up the three medal counts and leaves out the total at index 3, which the sum is
        // compared with: 38 + 32 + 18 = 88 for China.
        for (int f = 0; f < 3; ++f) {
            total += fields.at(f).toInt();
            big = big || fields.at(f).toInt() > 35;
        }
        QCOMPARE(fields.at(3).toInt(), total);
        if (big || total > 35)
            above35.append(QString::fromLatin1(name + ',' + fields.join(',')));
    }
    QCOMPARE(above35, QStringList({ "China,38,32,18,88", "United States of America,39,41,33,113" }));
}

// Each row has the field as it stands in the file, the integer expected in the cell and whether a
// warning is due. Digits at the start are enough and what follows them is ignored: 3.5 gives 3,
// 12abc gives 12 and 0x10 gives 0.
void TestDataModel::counts_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("warns");

    QTest::newRow("plain") << QByteArray("7") << 7 << false;
    QTest::newRow("zero") << QByteArray("0") << 0 << false;
    // The value -1 also marks a field that could not be read, so a real -1 warns like an error,
    // while -5 passes as a number.
    QTest::newRow("minus one") << QByteArray("-1") << -1 << true;
    QTest::newRow("other negative") << QByteArray("-5") << -5 << false;
    QTest::newRow("empty") << QByteArray("") << -1 << true;
    // Neither a plus sign nor a blank may come before the digits, although a blank after them does
    // no harm.
    QTest::newRow("leading plus") << QByteArray("+3") << -1 << true;
    QTest::newRow("leading blank") << QByteArray(" 3") << -1 << true;
    QTest::newRow("trailing blank") << QByteArray("3 ") << 3 << false;
    QTest::newRow("decimal") << QByteArray("3.5") << 3 << false;
    QTest::newRow("digits then letters") << QByteArray("12abc") << 12 << false;
    QTest::newRow("letters") << QByteArray("abc") << -1 << true;
    QTest::newRow("lone minus") << QByteArray("-") << -1 << true;
    QTest::newRow("hex prefix") << QByteArray("0x10") << 0 << false;
    // The limits of a 32-bit int: the last value on either side is kept, the next one gives -1 and
    // a warning.
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647 << false;
    QTest::newRow("too large") << QByteArray("2147483648") << -1 << true;
    // Without its sign the number does not fit an int, so it is written as a long long and then
    // narrowed.
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483648LL) << false;
    QTest::newRow("too small") << QByteArray("-2147483649") << -1 << true;
    QTest::newRow("quoted") << QByteArray("\"42\"") << 42 << false;
}

void TestDataModel::counts()
{
    QFETCH(QByteArray, field);
    QFETCH(int, value);
    QFETCH(bool, warns);

    // The field under test stands in the Silver column, between two good counts.
    const QUrl url = write("Team,Gold,Silver,Bronze,Total\nAtlantis,1," + field + ",2,3\n");
    // The warning names the team and the column. For rows that expect none, init() does the
    // checking, since any warning fails the test.
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, "Atlantis: error in Silver field");
    DataModel model;
    model.readCsv(url);

    // The record stays even when its count is unreadable, and the counts on both sides keep their
    // values.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(1, 1)), QVariant(1));
    const QVariant cell = model.data(model.index(1, 2));
    QCOMPARE(cell.typeId(), QMetaType::Int);
    QCOMPARE(cell.toInt(), value);
    QCOMPARE(model.data(model.index(1, 3)), QVariant(2));
}

// Expected tables start with the row of names. No row of this table expects a warning, so records
// with a wrong number of fields have to vanish silently.
void TestDataModel::shapes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Cells>("expected");

    const QVariantList header = { "Team", "Gold", "Silver", "Bronze", "Total" };
    QTest::newRow("header only") << QByteArray("Team,Gold,Silver,Bronze,Total\n") << Cells { header };
    QTest::newRow("header without line end")
            << QByteArray("Team,Gold,Silver,Bronze,Total") << Cells { header };
    QTest::newRow("last record without line end")
            << QByteArray("Team,Gold,Silver,Bronze,Total\nA,1,2,3,6")
            << Cells { header, { "A", 1, 2, 3, 6 } };
    QTest::newRow("record with four fields skipped")
            << QByteArray("Team,Gold,Silver,Bronze,Total\nA,1,2,3\nB,1,1,1,3\n")
            << Cells { header, { "B", 1, 1, 1, 3 } };
    QTest::newRow("record with six fields skipped")
            << QByteArray("Team,Gold,Silver,Bronze,Total\nA,1,2,3,6,9\nB,1,1,1,3\n")
            << Cells { header, { "B", 1, 1, 1, 3 } };
    // A sixth column is kept with its name, but its cells are empty variants: the 4 in the file
    // does not appear.
    QTest::newRow("six columns")
            << QByteArray("Team,Gold,Silver,Bronze,Total,Rank\nA,1,2,3,6,4\n")
            << Cells { { "Team", "Gold", "Silver", "Bronze", "Total", "Rank" }, { "A", 1, 2, 3, 6, QVariant() } };
    QTest::newRow("quoted comma and quote")
            << QByteArray("Team,Gold,Silver,Bronze,Total\n\"Hong Kong, China\",1,2,3,6\n\"Say \"\"Hi\"\"\",0,0,0,0\n")
            << Cells { header, { "Hong Kong, China", 1, 2, 3, 6 }, { "Say \"Hi\"", 0, 0, 0, 0 } };
    QTest::newRow("quoted line break")
            << QByteArray("Team,Gold,Silver,Bronze,Total\n\"North\nSouth\",1,0,0,1\n")
            << Cells { header, { "North\nSouth", 1, 0, 0, 1 } };
    QTest::newRow("names keep their blanks")
            << QByteArray(" Team ,Gold,Silver,Bronze,Total\n  A  ,1,2,3,6\n")
            << Cells { { " Team ", "Gold", "Silver", "Bronze", "Total" }, { "  A  ", 1, 2, 3, 6 } };
    QTest::newRow("CR LF line ends")
            << QByteArray("Team,Gold,Silver,Bronze,Total\r\nA,1,2,3,6\r\nB,0,0,1,1\r\n")
            << Cells { header, { "A", 1, 2, 3, 6 }, { "B", 0, 0, 1, 1 } };
    // Were the mark kept, the first name would be three bytes longer and no longer equal "Team".
    // The last escape ends before the T, which is not a hexadecimal digit.
    QTest::newRow("byte-order mark dropped")
            << QByteArray("\xEF\xBB\xBFTeam,Gold,Silver,Bronze,Total\nA,1,2,3,6\n")
            << Cells { header, { "A", 1, 2, 3, 6 } };
    QTest::newRow("blank lines skipped")
            << QByteArray("Team,Gold,Silver,Bronze,Total\n\nA,1,2,3,6\n\n")
            << Cells { header, { "A", 1, 2, 3, 6 } };
    // The values stay under their own names in the order of the file: 1 under Silver, 2 under
    // Gold.
    QTest::newRow("columns looked up by name")
            << QByteArray("Team,Silver,Gold,Bronze,Total\nA,1,2,3,6\n")
            << Cells { { "Team", "Silver", "Gold", "Bronze", "Total" }, { "A", 1, 2, 3, 6 } };
    QTest::newRow("UTF-8 names")
            << QByteArray("Team,Gold,Silver,Bronze,Total\nC\xC3\xB4te d'Ivoire,1,0,0,1\n")
            << Cells { header, { QString::fromUtf8("C\xC3\xB4te d'Ivoire"), 1, 0, 0, 1 } };
    // No rows at all, not even an empty row of names.
    QTest::newRow("empty file") << QByteArray() << Cells {};
}

void TestDataModel::shapes()
{
    QFETCH(QByteArray, content);
    QFETCH(Cells, expected);

    DataModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.readCsv(write(content));
    QCOMPARE(model.rowCount(), expected.size());
    // first() must not be called on an empty list, which is what the empty file expects.
    QCOMPARE(model.columnCount(), expected.isEmpty() ? 0 : expected.first().size());
    QCOMPARE(cells(model), expected);
}

// Text after a closing quote stays in its field up to the next delimiter or line end; a quote
// that is never closed loses its record. Either way the line is named and the rest is read.
void TestDataModel::malformedQuoting_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Cells>("expected");
    QTest::addColumn<QStringList>("warnings"); // %1 is the file's URL

    const QVariantList header = { "Team", "Gold", "Silver", "Bronze", "Total" };
    const QVariantList b = { "B", 1, 1, 1, 3 };
    const auto after = [](int line) {
        return QStringLiteral("%1: line ") + QString::number(line) + QStringLiteral(": text after a closing quote, kept in the field");
    };
    const auto unclosed = [](int line) {
        return QStringLiteral("%1: line ") + QString::number(line) + QStringLiteral(": quoted field not closed, record skipped");
    };
    const QByteArray head = "Team,Gold,Silver,Bronze,Total\n";

    QTest::newRow("blank after a closing quote")
            << head + "\"ab\" ,1,2,3,6\nB,1,1,1,3\n" << Cells { header, { "ab ", 1, 2, 3, 6 }, b }
            << QStringList { after(2) };
    QTest::newRow("letter after a closing quote")
            << head + "\"ab\"c,1,2,3,6\nB,1,1,1,3\n" << Cells { header, { "abc", 1, 2, 3, 6 }, b }
            << QStringList { after(2) };
    // Everything from the b to the comma is taken in one go, so the second quote is kept as a
    // character and causes no further warning.
    QTest::newRow("quote in the text after a closing quote")
            << head + "\"a\"b\"c,1,2,3,6\nB,1,1,1,3\n" << Cells { header, { "ab\"c", 1, 2, 3, 6 }, b }
            << QStringList { after(2) };
    // The parts are joined before the number is read: "1" and 2 make 12.
    QTest::newRow("in a count")
            << head + "A,\"1\"2,2,3,6\nB,1,1,1,3\n" << Cells { header, { "A", 12, 2, 3, 6 }, b }
            << QStringList { after(2) };
    // Each spot is reported, even on the same line; one ignoreMessage() covers one message, hence
    // two equal entries.
    QTest::newRow("twice in one record")
            << head + "B,1,1,1,3\n\"a\"b,\"1\"2,2,3,6\n" << Cells { header, b, { "ab", 12, 2, 3, 6 } }
            << QStringList { after(3), after(3) };
    QTest::newRow("before CR LF")
            << QByteArray("Team,Gold,Silver,Bronze,Total\r\n\"ab\"c,1,2,3,6\r\nB,1,1,1,3\r\n")
            << Cells { header, { "abc", 1, 2, 3, 6 }, b } << QStringList { after(2) };
    // With no delimiter left, CsvReader keeps the x as a suffix until csv_fini() hands over the
    // field. The count is then 6x, which reads as 6.
    QTest::newRow("last field at the end of the input")
            << head + "B,1,1,1,3\nA,1,2,3,\"6\"x" << Cells { header, b, { "A", 1, 2, 3, 6 } }
            << QStringList { after(3) };
    QTest::newRow("in the header")
            << QByteArray("\"Te\"am,Gold,Silver,Bronze,Total\nB,1,1,1,3\n") << Cells { header, b }
            << QStringList { after(1) };
    // The warning about the quote comes although the record is dropped for having four fields.
    QTest::newRow("record with too few fields still skipped")
            << head + "\"ab\"c,1,2,3\nB,1,1,1,3\n" << Cells { header, b }
            << QStringList { after(2) };
    QTest::newRow("after a quoted line break")
            << head + "\"North\nSouth\"x,1,0,0,1\nB,1,1,1,3\n"
            << Cells { header, { "North\nSouthx", 1, 0, 0, 1 }, b } << QStringList { after(3) };
    // The open quote takes in the rest of the input, so C is lost with A under a single warning,
    // which names the line where the record began.
    QTest::newRow("quote never closed")
            << head + "B,1,1,1,3\n\"A,1,2,3,6\nC,0,0,0,0\n" << Cells { header, b }
            << QStringList { unclosed(3) };
    QTest::newRow("quote never closed in the last field")
            << head + "B,1,1,1,3\nA,1,2,3,\"6\nC,0,0,0,0" << Cells { header, b }
            << QStringList { unclosed(3) };
    // A lone CR ends a line too, for the records as well as for the line numbers.
    QTest::newRow("quote never closed after CR line ends")
            << QByteArray("Team,Gold,Silver,Bronze,Total\rB,1,1,1,3\r\"A,1,2,3,6\rC,0,0,0,0\r") << Cells { header, b }
            << QStringList { unclosed(3) };
    // The names are dropped with the broken record, which leaves an empty model and no second
    // warning about too few columns.
    QTest::newRow("quote never closed in the header")
            << QByteArray("Team,\"Gold,Silver,Bronze,Total\nB,1,1,1,3\n") << Cells {}
            << QStringList { unclosed(1) };
}

void TestDataModel::malformedQuoting()
{
    QFETCH(QByteArray, content);
    QFETCH(Cells, expected);
    QFETCH(QStringList, warnings);

    // The file has to exist before the warnings can be announced, because its URL is part of their
    // text.
    const QUrl url = write(content);
    for (const QString &warning : std::as_const(warnings))
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning.arg(url.toString())));
    DataModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.readCsv(url);
    QCOMPARE(cells(model), expected);
}

// A row or column count of -1 means that the size is not checked; an empty warning means that none
// may come.
void TestDataModel::badInput_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("warning");

    // The names stay as row 0 and both records go, which leaves one row of two columns.
    QTest::newRow("fewer than five names, with records")
            << QByteArray("Team,Gold\nA,1\nB,2\n") << 1 << 2 << "%1: fewer than 5 columns, 2 records skipped";
    QTest::newRow("unbalanced quote swallows the rest")
            << QByteArray("Team,Gold,Silver,Bronze,Total\nA,1,2,3,6\n\"B,1,2,3,6\nC,0,0,0,0\n") << 2 << 5
            << "%1: line 3: quoted field not closed, record skipped";
    QTest::newRow("quote inside a field kept")
            << QByteArray("Team,Gold,Silver,Bronze,Total\nA\"b,1,2,3,6\n") << 2 << 5 << QString();

    // Computed from the index, so the bytes are the same on each run. The 256 records in the
    // expected warning depend on this formula and on the size.
    QByteArray garbage(64 * 1024, '\0');
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 2654435761u) >> 13);
    // Splits into short lines, which no header of five names matches.
    QTest::newRow("binary garbage") << garbage << -1 << -1
                                    << "%1: fewer than 5 columns, 256 records skipped";

    // 8 MiB in one field. CsvReader lets the parser's buffer grow by an eighth of the input, about
    // 1 MiB, so the field takes some eight steps; steps of 4096 bytes would take 2048.
    const QByteArray longName(8 * 1024 * 1024, 'x');
    QTest::newRow("very long field")
            << QByteArray("Team,Gold,Silver,Bronze,Total\n" + longName + ",1,2,3,6\n") << 2 << 5 << QString();

    // Every record of a larger file; the time a million take is the benchmark's.
    QByteArray many("Team,Gold,Silver,Bronze,Total\n");
    for (int i = 0; i < 10000; ++i)
        many += "T" + QByteArray::number(i) + ",1,2,3,6\n";
    QTest::newRow("ten thousand records") << many << 10001 << 5 << QString();
}

void TestDataModel::badInput()
{
    QFETCH(QByteArray, content);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, warning);

    const QUrl url = write(content);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning.arg(url.toString())));
    DataModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Views rely on the reset to notice new content, so exactly one is expected, whatever the
    // input looked like.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.readCsv(url);
    QCOMPARE(reset.size(), 1);
    if (rows >= 0) {
        QCOMPARE(model.rowCount(), rows);
        QCOMPARE(model.columnCount(), columns);
    }
    // Starts below the names; a model with nothing but the header row skips the loop.
    for (int r = 1; r < model.rowCount(); ++r)
        QCOMPARE(model.data(model.index(r, 0)).typeId(), QMetaType::QString);
}

void TestDataModel::rereadReplaces()
{
    DataModel model;
    model.readCsv(QUrl("qrc:/data/medals.csv"));
    const Cells first = cells(model);
    model.readCsv(QUrl("qrc:/data/medals.csv"));
    // A second load that appended its records would show more than 94 rows.
    QCOMPARE(model.rowCount(), 94);
    QCOMPARE(cells(model), first);
}

void TestDataModel::failedOpenKeepsContent()
{
    DataModel model;
    model.readCsv(QUrl("qrc:/data/medals.csv"));
    const Cells before = cells(model);

    // The spies come after the first load, so they count the signals of the failed read alone.
    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    const QUrl missing = QUrl::fromLocalFile(m_dir.filePath("missing.csv"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Could not open " + missing.toString() + " for reading"));
    model.readCsv(missing);

    // The failed read still sends one matching pair of reset signals, though the cells stay as
    // they were.
    QCOMPARE(aboutToReset.size(), 1);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(cells(model), before);
}

// URLs that cannot be opened as a file: a remote one, a resource that does not exist, an empty one
// and a folder.
void TestDataModel::unsupportedUrls_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::newRow("http") << QUrl("http://localhost/medals.csv");
    QTest::newRow("missing resource") << QUrl("qrc:/data/none.csv");
    QTest::newRow("empty") << QUrl();
    QTest::newRow("directory") << QUrl::fromLocalFile(QDir::tempPath());
}

void TestDataModel::unsupportedUrls()
{
    QFETCH(QUrl, url);
    DataModel model;
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Could not open " + url.toString() + " for reading"));
    model.readCsv(url);
    // The model is new, so there is no earlier content to keep and it stays at 0 by 0.
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
}

void TestDataModel::relativeUrlResolvesAgainstDocument()
{
    QVERIFY(!m_dir.write("relative.csv", "Team,Gold,Silver,Bronze,Total\nA,1,2,3,6\n").isEmpty());

    // Makes the type known to the QML text below, whose import names no version.
    qmlRegisterType<DataModel>("medrith", 254, 0, "CsvDataModel");
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The document is passed as text and Document.qml need not exist: its URL only gives the
    // folder against which relative.csv is resolved.
    component.setData("import QtQml\nimport medrith\nCsvDataModel { Component.onCompleted: readCsv(\"relative.csv\") }",
                      QUrl::fromLocalFile(m_dir.filePath("Document.qml")));
    // The caller owns the created object. Being declared last, it is destroyed before the
    // component and the engine. Component.onCompleted has run when create() returns, so the file
    // is loaded by then.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    const auto *model = qobject_cast<DataModel *>(object.get());
    QCOMPARE(model->rowCount(), 2);

    // Without a declarative context the same relative URL is taken as it stands.
    DataModel plain;
    // The message shows the URL without a folder, which proves that nothing was put in front of
    // it.
    QTest::ignoreMessage(QtWarningMsg, "Could not open relative.csv for reading");
    plain.readCsv(QUrl("relative.csv"));
}

namespace {
// One message with its own copies of the texts, since the pointers in a log context need not
// outlive the handler call.
struct Logged
{
    QtMsgType type;
    QString text;
    QByteArray category;
    bool hasLocation;
};
// At namespace scope because a message handler is a plain function and cannot carry an object of
// its own.
QList<Logged> logged;
void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    logged.append({ type, text, context.category, context.file || context.line || context.function });
}
} // namespace

void TestDataModel::warningsCarryNoSourceLocation()
{
    const QUrl url = write("Team,Gold,Silver,Bronze,Total\nA,x,1,1,2\n");
    logged.clear();
    // Takes the place of Qt Test's handler, so the two warnings below need no ignoreMessage().
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    DataModel model;
    model.readCsv(url);
    model.readCsv(QUrl("qrc:/none.csv"));
    // Put back before the first comparison: a failing QCOMPARE leaves the function at once, and
    // its report and later tests need the usual handler.
    qInstallMessageHandler(previous);

    QCOMPARE(logged.size(), 2);
    QCOMPARE(logged.at(0).text, "A: error in Gold field");
    QCOMPARE(logged.at(1).text, "Could not open qrc:/none.csv for reading");
    for (const Logged &entry : std::as_const(logged)) {
        QCOMPARE(entry.type, QtWarningMsg);
        QVERIFY(entry.category.isEmpty() || entry.category == "default"); // the default category
        QVERIFY(!entry.hasLocation);
    }
}

void TestDataModel::rolesAndFlags()
{
    DataModel model;
    model.readCsv(QUrl("qrc:/data/medals.csv"));

    const QModelIndex cell = model.index(1, 1);
    // The role is listed as "background" in roleNames(), yet the model has no value for it.
    QCOMPARE(model.data(cell, Qt::UserRole + 1), QVariant());
    QCOMPARE(model.data(cell, Qt::EditRole), QVariant());
    QCOMPARE(model.data(cell, Qt::DecorationRole), QVariant());
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::EditRole), QVariant());

    // Cells can be selected but not edited, in line with the empty edit role above.
    QCOMPARE(model.flags(cell), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);

    const QHash<int, QByteArray> roles = model.roleNames();
    QCOMPARE(roles.value(Qt::UserRole + 1), "background");
    QCOMPARE(roles.value(Qt::DisplayRole), "display");
}

void TestDataModel::headerDataOutOfRange()
{
    DataModel empty;
    QCOMPARE(empty.headerData(0, Qt::Horizontal), QVariant());
    QCOMPARE(empty.headerData(0, Qt::Vertical), QVariant());
    // index() gives an invalid index here, as the model has no cell, and data() has to answer it
    // with an empty variant.
    QCOMPARE(empty.data(empty.index(0, 0)), QVariant());

    // Indexes that the base class would refuse to make.
    struct OpenModel : DataModel
    {
        using DataModel::createIndex;
    } model;
    model.readCsv(QUrl("qrc:/data/medals.csv"));
    // Sections run from 0 to 4 across and 0 to 93 down, so 5 and 94 are the first ones past the
    // end.
    QCOMPARE(model.headerData(5, Qt::Horizontal), QVariant());
    QCOMPARE(model.headerData(94, Qt::Vertical), QVariant());
    QCOMPARE(model.headerData(-1, Qt::Horizontal), QVariant());
    QCOMPARE(model.headerData(-1, Qt::Vertical), QVariant());
    // Zero is neither Qt::Horizontal (1) nor Qt::Vertical (2).
    QCOMPARE(model.headerData(0, Qt::Orientation(0)), QVariant());
    // index() would turn these positions into invalid indexes; createIndex() passes them on
    // unchecked, so data() has to test the row and the column itself.
    QCOMPARE(model.data(model.createIndex(-1, 0)), QVariant());
    QCOMPARE(model.data(model.createIndex(1, -1)), QVariant());
    QCOMPARE(model.data(model.createIndex(94, 0)), QVariant());
}

// A GUI application: the model tester asks for roles whose types live in Qt GUI.
QTEST_MAIN(TestDataModel)
#include "tst_datamodel.moc"

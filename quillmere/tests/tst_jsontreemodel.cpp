#include "jsondocument.h"
#include "jsonlines.h"
#include "jsontreemodel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace Qt::StringLiterals;

// The JSON viewer's document and its lazily filled tree model.
class TestJsonTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void modelTester_data();
    void modelTester();
    void values_data();
    void values();
    void longString();
    void errors_data();
    void errors();
    void indentedLines_data();
    void indentedLines();

private:
    static QString load(JsonDocument &document, const QByteArray &text);
    static QModelIndex find(const QAbstractItemModel &model, const QStringList &path);
};

void TestJsonTreeModel::init()
{
    // Every warning fails the test; those a test expects it ignores itself.
    QTest::failOnWarning();
}

QString TestJsonTreeModel::load(JsonDocument &document, const QByteArray &text)
{
    // The parser wants spare bytes behind the text, so zeros are appended, but the size passed on
    // is that of the text alone and the padding does not count as content.
    QByteArray padded = text;
    padded.append(QByteArray(JsonDocument::padding(), '\0'));
    return document.load(padded, text.size());
}

// The row reached by following keys from the top.
QModelIndex TestJsonTreeModel::find(const QAbstractItemModel &model, const QStringList &path)
{
    // An invalid index stands for the root, so the search starts at the top level. At each level
    // the first row with a matching key wins, and a missing key ends the search with an invalid
    // index.
    QModelIndex at;
    for (const QString &key : path) {
        QModelIndex next;
        for (int row = 0; row < model.rowCount(at); ++row) {
            const QModelIndex candidate = model.index(row, 0, at);
            if (candidate.data().toString() == key) {
                next = candidate;
                break;
            }
        }
        if (!next.isValid())
            return {};
        at = next;
    }
    return at;
}

void TestJsonTreeModel::modelTester_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("object") << QByteArray(R"({"a": 1, "b": [true, null, {"c": "d"}], "e": {}})");
    QTest::newRow("array of arrays") << QByteArray("[[1, [2, [3, []]]], [], [[[]]]]");
    QTest::newRow("scalar") << QByteArray("42");
    QTest::newRow("string") << QByteArray(R"("hello")");
    QTest::newRow("empty object") << QByteArray("{}");
    // The closing 0 takes up the comma left by the last repetition, which makes 301 rows in valid
    // JSON.
    QTest::newRow("many rows") << "[" + QByteArray("{\"k\": [1, 2]},").repeated(300) + "0]";
}

void TestJsonTreeModel::modelTester()
{
    QFETCH(QByteArray, text);
    JsonDocument document;
    QCOMPARE(load(document, text), QString());
    JsonTreeModel model;
    // Attached while the model is still empty, so that it also checks the signals sent when the
    // document is set and taken away.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setDocument(&document);
    // Walk everything, filling each level the way expanding it would.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            QCOMPARE(model.parent(index), parent);
            // The two answers must agree even on a level that has not been filled yet, or a view
            // would show an expander with nothing below it.
            QCOMPARE(model.hasChildren(index), model.rowCount(index) > 0);
            model.index(row, 1, parent).data();
            // A failed QCOMPARE in here leaves only this call of the lambda; the failure is
            // recorded, and the callers carry on with their next rows.
            walk(index);
        }
    };
    walk({});
    // Taking the document away must leave an empty model that no longer reads from it.
    model.setDocument(nullptr);
    QCOMPARE(model.rowCount(), 0);
}

void TestJsonTreeModel::values_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("shown");

    const QByteArray numbers =
            R"({"million": 1000000, "big": 9007199254740993, "huge": 123456789012345678901234567890,
                "exp": 1.5e300, "neg": -0.0, "frac": 0.10000000000000001})";
    QTest::newRow("integer as written") << numbers << QStringList{u"million"_s} << u"1000000"_s;
    QTest::newRow("beyond double precision") << numbers << QStringList{u"big"_s}
                                             << u"9007199254740993"_s;
    QTest::newRow("beyond 64 bits") << numbers << QStringList{u"huge"_s}
                                    << u"123456789012345678901234567890"_s;
    QTest::newRow("exponent") << numbers << QStringList{u"exp"_s} << u"1.5e300"_s;
    QTest::newRow("negative zero") << numbers << QStringList{u"neg"_s} << u"-0.0"_s;
    QTest::newRow("digits kept") << numbers << QStringList{u"frac"_s}
                                 << u"0.10000000000000001"_s;
    // Valid JSON beyond the double range: shown as written, never as infinity.
    const QByteArray beyond = R"({"a":1e400, "b": -1e400, "c": 1e999999, "d": 1E+99999999999999999999,
                                 "e": 123456789012345678901234567890e400, "f": -0.5e-99999})";
    QTest::newRow("above the double range") << beyond << QStringList{u"a"_s} << u"1e400"_s;
    QTest::newRow("below the lowest double") << beyond << QStringList{u"b"_s} << u"-1e400"_s;
    QTest::newRow("huge exponent") << beyond << QStringList{u"c"_s} << u"1e999999"_s;
    QTest::newRow("exponent beyond 64 bits") << beyond << QStringList{u"d"_s}
                                             << u"1E+99999999999999999999"_s;
    QTest::newRow("long mantissa beyond range") << beyond << QStringList{u"e"_s}
                                                << u"123456789012345678901234567890e400"_s;
    QTest::newRow("tiny") << beyond << QStringList{u"f"_s} << u"-0.5e-99999"_s;
    QTest::newRow("top-level beyond range") << QByteArray(" 1e400\n") << QStringList{QString()}
                                            << u"1e400"_s;
    QTest::newRow("top-level number") << QByteArray(" 42\n") << QStringList{QString()} << u"42"_s;
    QTest::newRow("top-level string") << QByteArray(R"("hello")") << QStringList{QString()}
                                      << u"hello"_s;
    QTest::newRow("top-level null") << QByteArray("null") << QStringList{QString()} << u"null"_s;
    QTest::newRow("escapes") << QByteArray(R"({"t": "a\"b\\c\/d\n\tE"})") << QStringList{u"t"_s}
                             << u"a\"b\\c/d\n\tE"_s;
    QTest::newRow("unicode escapes") << QByteArray(R"({"u": "\u00e9\ud83d\ude00"})")
                                     << QStringList{u"u"_s} << u"é😀"_s;
    QTest::newRow("escaped key") << QByteArray(R"({"k\u00e9y": true})")
                                 << QStringList{u"kéy"_s} << u"true"_s;
    QTest::newRow("array index") << QByteArray("[10, 20, [30]]") << QStringList{u"2"_s, u"0"_s}
                                 << u"30"_s;
    QTest::newRow("counts") << QByteArray(R"({"list": [1, 2, 3], "map": {"a": 1}})")
                            << QStringList{u"list"_s} << u"[3]"_s;
    QTest::newRow("empty container") << QByteArray(R"({"e": [ ]})") << QStringList{u"e"_s}
                                     << u"[0]"_s;
}

void TestJsonTreeModel::values()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, path);
    QFETCH(QString, shown);

    JsonDocument document;
    QCOMPARE(load(document, text), QString());
    JsonTreeModel model;
    model.setDocument(&document);
    const QModelIndex key = find(model, path);
    QVERIFY(key.isValid());
    // find() returns the key cell in column 0; the value is beside it in column 1.
    QCOMPARE(key.siblingAtColumn(1).data().toString(), shown);
}

void TestJsonTreeModel::longString()
{
    // That is 5003 characters but 10003 bytes in UTF-8, as each é takes two, so a cut that counted
    // bytes would give the wrong length. The END marker shows whether the full value reaches its
    // tail.
    const QString value = QString(u"é"_s).repeated(5000) + u"END"_s;
    const QByteArray text = "{\"long\": \"" + value.toUtf8() + "\"}";
    JsonDocument document;
    QCOMPARE(load(document, text), QString());
    JsonTreeModel model;
    model.setDocument(&document);
    const QModelIndex cell = find(model, {u"long"_s}).siblingAtColumn(1);
    const QString shown = cell.data().toString();
    // The extra character is the ellipsis, which is chopped off again below to compare the rest
    // with the start of the value.
    QCOMPARE(shown.size(), JsonTreeModel::shownLength + 1);
    QVERIFY(shown.endsWith(u'…'));
    QVERIFY(value.startsWith(shown.chopped(1)));
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), value);
    QCOMPARE(cell.data(JsonTreeModel::FullValueRole).toString(), value);
}

void TestJsonTreeModel::errors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << QByteArray() << u"Invalid JSON at offset 0:"_s;
    QTest::newRow("blank") << QByteArray("  \n") << u"Invalid JSON at offset"_s;
    QTest::newRow("unclosed") << QByteArray(R"({"a": [1, 2)") << u"Invalid JSON at offset 11:"_s;
    QTest::newRow("unclosed string") << QByteArray(R"(["abc)") << u"Invalid JSON at offset 5:"_s;
    QTest::newRow("bad utf-8") << QByteArray("[\"\xC3\"]") << u"Invalid JSON"_s;
    QTest::newRow("control character") << QByteArray("[\"a\tb\"]") << u"Invalid JSON"_s;
    QTest::newRow("trailing content") << QByteArray("[1] [2]") << u"Invalid JSON at offset"_s;
    QTest::newRow("bad number") << QByteArray("[1, 01]") << u"Invalid JSON at offset"_s;
    QTest::newRow("bad number beyond range") << QByteArray("[1e400.5]")
                                             << u"Invalid JSON at offset 1:"_s;
    QTest::newRow("exponent without digits") << QByteArray("[1e]") << u"Invalid JSON at offset"_s;
    QTest::newRow("leading zero beyond range") << QByteArray("[01e400]")
                                               << u"Invalid JSON at offset"_s;
    QTest::newRow("top-level beyond range, then more") << QByteArray("1e400 2")
                                                       << u"Invalid JSON at offset"_s;
    QTest::newRow("top-level bad number") << QByteArray("1e400x") << u"Invalid JSON"_s;
    QTest::newRow("bad escape") << QByteArray(R"(["\q"])") << u"Invalid JSON at offset"_s;
    QTest::newRow("bad literal") << QByteArray("[tru]") << u"Invalid JSON at offset"_s;
    QTest::newRow("deep in a member") << QByteArray(R"({"a": {"b": [1, }]}})")
                                      << u"Invalid JSON at offset"_s;
    QTest::newRow("too deep") << QByteArray(2000, '[') + QByteArray(2000, ']')
                              << u"The JSON document is nested deeper than 1024 levels."_s;
    QTest::newRow("deep but allowed") << QByteArray(1000, '[') + QByteArray(1000, ']')
                                      << QString();
}

void TestJsonTreeModel::errors()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);

    JsonDocument document;
    const QString error = load(document, text);
    QVERIFY2(message.isEmpty() ? error.isEmpty() : error.startsWith(message), qPrintable(error));
    // A failed load must also leave the document unloaded, not just return a message.
    QCOMPARE(document.isLoaded(), message.isEmpty());
}

void TestJsonTreeModel::indentedLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("lines");

    // Each level indents by 4 spaces, an empty object stays on one line, and 2.50 keeps its final
    // zero because numbers are printed as written.
    QTest::newRow("nested") << QByteArray(R"({"a":[1,2.50],"b":{},"c":{"d":null}})")
                            << QStringList{u"{"_s, u"    \"a\": ["_s, u"        1,"_s,
                                           u"        2.50"_s, u"    ],"_s, u"    \"b\": {},"_s,
                                           u"    \"c\": {"_s, u"        \"d\": null"_s,
                                           u"    }"_s, u"}"_s};
    // The outer blanks go, but the comma and bracket inside the string must not break the line.
    QTest::newRow("scalar") << QByteArray("  \"x, ]\"  ") << QStringList{u"\"x, ]\""_s};
    // Brackets in strings do not change the depth, and the escaped quote does not end its string;
    // it is printed with its backslash.
    QTest::newRow("strings with brackets")
            << QByteArray(R"(["[{", "\"}"])")
            << QStringList{u"["_s, u"    \"[{\","_s, u"    \"\\\"}\""_s, u"]"_s};
}

void TestJsonTreeModel::indentedLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);

    JsonDocument document;
    QCOMPARE(load(document, text), QString());
    JsonLines source(document);
    QStringList printed;
    QList<LineSource::Position> positions;
    while (!source.atEnd()) {
        // Taken before nextLine() moves on, so entry i is the start of line i.
        positions.append(source.position());
        printed.append(source.nextLine());
    }
    QCOMPARE(printed, lines);
    // Any line can be read again from its position.
    for (qsizetype i = positions.size() - 1; i >= 0; --i) {
        // Going backwards makes each seek land before the place just read, so the indentation and
        // nesting of a line must come from its position and not from what was read last. The
        // comparison above has already shown that positions and lines are equal in number.
        source.seek(positions.at(i));
        QCOMPARE(source.nextLine(), lines.at(i));
    }
}

QTEST_MAIN(TestJsonTreeModel)
#include "tst_jsontreemodel.moc"

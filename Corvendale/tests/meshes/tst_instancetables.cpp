/*
 * Parses three binary instance tables and compares their entries with values written in the tests
 * or computed from the entry's index. readTable turns a file into a Table; when the open fails or
 * the header cannot be right it returns early with no entries, so the tests check the entry count
 * before they index. header and tellingRows run once per data row, over whole tables and over
 * picked entries, while firewood, blocks and fence each walk one table from start to end. The
 * tests share no state.
 */
#include <QFile>
#include <QGenericMatrix>
#include <QQuaternion>
#include <QTest>
#include <QVector3D>
#include <QtEndian>

#include <array>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

using Rows = std::array<QVector3D, 3>;
// Lets Rows be the type of a test data column. The macro takes one argument, and the comma in
// std::array<QVector3D, 3> would split it, hence the alias.
Q_DECLARE_METATYPE(Rows)

// The instance tables, read from the embedded resources as the scene's FileInstancing reads
// them: the header gives the entry count and size, each entry the three rows of a transform,
// a colour and custom data.
class TestInstanceTables : public QObject
{
    Q_OBJECT

private slots:
    // Any warning that a case does not expect fails it.
    void init() { QTest::failOnWarning(); }
    void header_data();
    void header();
    void tellingRows_data();
    void tellingRows();
    void firewood();
    void blocks();
    void fence();
};

namespace {

struct Entry
{
    // Row r holds row r of the rotation in x, y and z and the translation along axis r in w.
    std::array<QVector4D, 3> rows;
    QVector4D colour;
    QVector4D custom;
    QVector3D translation() const { return QVector3D(rows[0].w(), rows[1].w(), rows[2].w()); }
    QVector3D row(int r) const { return rows[r].toVector3D(); }
};

struct Table
{
    QByteArray magic;
    quint32 version = 0, entrySize = 0, offset = 0, count = 0;
    qsizetype size = 0;
    QList<Entry> entries;
};

// An unreadable or short file leaves the header fields at zero; a header whose entries do not fit
// keeps its fields and leaves only the entries empty.
Table readTable(const QString &name)
{
    Table table;
    QFile file(u":/media/meshes/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QByteArray data = file.readAll();
    table.size = data.size();
    // The five 4-byte header fields take 20 bytes; with fewer, the reads below would run past the
    // data.
    if (data.size() < 20)
        return table;
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(data.constData() + at); };
    table.magic = data.left(4);
    table.version = u32(4);
    table.entrySize = u32(8);
    table.offset = u32(12);
    table.count = u32(16);
    // Each entry is read as 20 floats, 80 bytes, so a smaller stride would run past the last one.
    // The casts keep the sum out of 32-bit arithmetic on 64-bit builds. For the fence, 20 + 360 *
    // 80 = 28820 bytes must be there.
    if (table.entrySize < 80 || qsizetype(table.offset) + qsizetype(table.count) * table.entrySize > data.size())
        return table;
    for (quint32 i = 0; i < table.count; ++i) {
        const qsizetype at = table.offset + qsizetype(i) * table.entrySize;
        // k counts floats, not bytes. In entry 1 of an 80-byte table, f(3) reads at 20 + 80 + 12 =
        // 112, its x translation.
        const auto f = [&](int k) { return qFromLittleEndian<float>(data.constData() + at + 4 * k); };
        Entry e;
        for (int r = 0; r < 3; ++r)
            e.rows[r] = QVector4D(f(4 * r), f(4 * r + 1), f(4 * r + 2), f(4 * r + 3));
        e.colour = QVector4D(f(12), f(13), f(14), f(15));
        e.custom = QVector4D(f(16), f(17), f(18), f(19));
        table.entries.append(e);
    }
    return table;
}

QString text(const QVector3D &v)
{
    return u"(%1, %2, %3)"_s.arg(v.x(), 0, 'f', 6).arg(v.y(), 0, 'f', 6).arg(v.z(), 0, 'f', 6);
}

// Compares axis by axis, and a difference equal to the tolerance passes, so a tolerance of 0 asks
// for equal values.
bool near(const QVector3D &a, const QVector3D &b, float tolerance)
{
    for (int axis = 0; axis < 3; ++axis)
        if (std::abs(a[axis] - b[axis]) > tolerance)
            return false;
    return true;
}

// Angles are in degrees. Qt turns about z first, then x, then y, so the yaw acts on the already
// leaning post and leaves row 1 unchanged, which fence() relies on.
Rows eulerRows(float x, float y, float z)
{
    const QMatrix3x3 m = QQuaternion::fromEulerAngles(x, y, z).toRotationMatrix();
    Rows rows;
    for (int r = 0; r < 3; ++r)
        rows[r] = QVector3D(m(r, 0), m(r, 1), m(r, 2));
    return rows;
}

} // namespace

void TestInstanceTables::header_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::newRow("firewood") << u"firewood_instances.xml.bin"_s << 5;
    QTest::newRow("blocks") << u"block_instances.xml.bin"_s << 72;
    QTest::newRow("fence") << u"fence_instances.xml.bin"_s << 360;
}

// "QtIR", version 1, entries of 80 bytes from offset 20, nothing after them; every entry white,
// without custom data, and a pure rotation.
void TestInstanceTables::header()
{
    QFETCH(QString, name);
    QFETCH(int, count);
    const Table table = readTable(name);
    QCOMPARE(table.magic, "QtIR");
    QCOMPARE(table.version, 1u);
    QCOMPARE(table.entrySize, 80u);
    QCOMPARE(table.offset, 20u);
    QCOMPARE(table.count, quint32(count));
    // Ties the file's length to the count: firewood must have 20 + 80 * 5 = 420 bytes.
    QCOMPARE(table.size, 20 + 80 * count);
    QCOMPARE(table.entries.size(), count);
    for (const Entry &e : table.entries) {
        QCOMPARE(e.colour, QVector4D(1, 1, 1, 1));
        QCOMPARE(e.custom, QVector4D(0, 0, 0, 0));
        // Unit rows at right angles rule out scale and shear. A mirror image would still pass, so
        // the triple product after the loop must be positive: it is 1 for a rotation and -1 for a
        // reflection.
        for (int r = 0; r < 3; ++r) {
            QVERIFY(std::abs(e.row(r).length() - 1) < 1e-5f);
            for (int s = r + 1; s < 3; ++s)
                QVERIFY(std::abs(QVector3D::dotProduct(e.row(r), e.row(s))) < 1e-5f);
        }
        QVERIFY(QVector3D::dotProduct(e.row(0), QVector3D::crossProduct(e.row(1), e.row(2))) > 0);
    }
}

void TestInstanceTables::tellingRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QVector3D>("translation");
    QTest::addColumn<float>("translationTolerance");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<float>("rowTolerance");

    const QString blocks = u"block_instances.xml.bin"_s, fence = u"fence_instances.xml.bin"_s;
    // The index follows the loops in blocks(). Entry 0 is the lower layer at 1000 - 95 = 905,
    // entry 1 the block above it, and entry 71 the last, at -1000 + 95 = -905.
    QTest::newRow("block 0") << blocks << 0 << QVector3D(905, 0, 905) << 0.0f
                             << Rows{QVector3D(0, 1, 0), QVector3D(0, 0, -1), QVector3D(-1, 0, 0)} << 3e-7f;
    QTest::newRow("block 1") << blocks << 1 << QVector3D(905, 95, 905) << 0.0f
                             << Rows{QVector3D(0, 0, 1), QVector3D(1, 0, 0), QVector3D(0, 1, 0)} << 3e-7f;
    QTest::newRow("block 71") << blocks << 71 << QVector3D(-905, 95, -905) << 0.0f
                              << Rows{QVector3D(1, 0, 0), QVector3D(0, -1, 0), QVector3D(0, 0, -1)} << 3e-7f;
    // The fence's telling posts, to the digits given, with their yaw.
    QTest::newRow("post 0") << fence << 0 << QVector3D(2004.8873f, -10.9372f, 0) << 2e-4f << eulerRows(1, 22.71f, 1) << 1e-5f;
    QTest::newRow("post 1") << fence << 1 << QVector3D(2001.0624f, -18.4833f, 34.9650f) << 2e-4f
                            << eulerRows(1, -146.10f, 1) << 1e-5f;
    QTest::newRow("post 90") << fence << 90 << QVector3D(0, -7.8503f, 2004.1954f) << 2e-4f << eulerRows(1, 7.72f, 1) << 1e-5f;
    QTest::newRow("post 359") << fence << 359 << QVector3D(2008.6074f, -18.3433f, -34.9484f) << 2e-4f
                              << eulerRows(1, -132.11f, 1) << 1e-5f;
}

void TestInstanceTables::tellingRows()
{
    QFETCH(QString, name);
    QFETCH(int, entry);
    QFETCH(QVector3D, translation);
    QFETCH(float, translationTolerance);
    QFETCH(Rows, rows);
    QFETCH(float, rowTolerance);
    const Table table = readTable(name);
    // QVERIFY leaves the function on failure, so a table without entries does not reach the
    // indexing below.
    QVERIFY(entry < table.entries.size());
    const Entry &e = table.entries[entry];
    QVERIFY2(near(e.translation(), translation, translationTolerance), qPrintable(text(e.translation())));
    for (int r = 0; r < 3; ++r)
        QVERIFY2(near(e.row(r), rows[r], rowTolerance), qPrintable(u"row %1: "_s.arg(r) + text(e.row(r))));
}

// One pile on each stand, in the order of the stands, and the fifth in the house fireplace.
void TestInstanceTables::firewood()
{
    const Table table = readTable(u"firewood_instances.xml.bin"_s);
    QCOMPARE(table.entries.size(), 5);
    const QVector3D places[] = {QVector3D(1000, 220, 1000), QVector3D(1000, 220, -1000), QVector3D(-1000, 220, 1000),
                                QVector3D(-1000, 220, -1000), QVector3D(0, 225, 520)};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(table.entries[i].translation(), places[i]);
        for (int r = 0; r < 3; ++r) {
            // A default QVector3D is zero, so setting component r gives row r of the identity: the
            // piles are not turned.
            QVector3D unit;
            unit[r] = 1;
            QVERIFY(near(table.entries[i].row(r), unit, 1e-6f));
        }
    }
}

// Two layers of 3 x 3 blocks on each stand at a pitch of 95, each turned to one of the cube's
// axis-aligned orientations, 23 different ones in all.
void TestInstanceTables::blocks()
{
    const Table table = readTable(u"block_instances.xml.bin"_s);
    QCOMPARE(table.entries.size(), 72);
    QList<std::array<int, 9>> seen;
    int i = 0;
    // The nesting is the table's order, with y running fastest: 4 stands * 9 columns * 2 layers =
    // 72 entries.
    for (const auto &[cx, cz] : {std::pair{1000, 1000}, std::pair{1000, -1000}, std::pair{-1000, 1000}, std::pair{-1000, -1000}})
        for (const int dx : {-95, 0, 95})
            for (const int dz : {-95, 0, 95})
                for (const int y : {0, 95}) {
                    const Entry &e = table.entries[i++];
                    QCOMPARE(e.translation(), QVector3D(cx + dx, y, cz + dz));
                    std::array<int, 9> rotation;
                    for (int r = 0; r < 3; ++r)
                        for (int c = 0; c < 3; ++c) {
                            const float v = e.rows[r][c];
                            // Rounding to int makes a key that compares exactly, since float
                            // errors vanish and -0 becomes 0. Block 0 gives 0 1 0, 0 0 -1, -1 0 0.
                            const float whole = std::round(v);
                            QVERIFY2(std::abs(v - whole) < 3e-7f, qPrintable(QString::number(v, 'g', 9)));
                            rotation[3 * r + c] = int(whole);
                        }
                    if (!seen.contains(rotation))
                        seen.append(rotation);
                }
    // A cube has 24 axis-aligned rotations, so the table uses all but one.
    QCOMPARE(seen.size(), 23);
}

// Post i at i degrees, 2000 to 2010 from the centre on x and z, sunk 0 to 20, leaning by the
// same 1-degree turns about z and x, and turned by a yaw of its own over the whole circle.
void TestInstanceTables::fence()
{
    const Table table = readTable(u"fence_instances.xml.bin"_s);
    QCOMPARE(table.entries.size(), 360);
    QList<double> yaws;
    for (int i = 0; i < 360; ++i) {
        const Entry &e = table.entries[i];
        const double a = i * std::numbers::pi / 180;
        const QVector3D t = e.translation();
        // Dividing by a small cosine would magnify rounding. Sine and cosine are never both below
        // 0.2, so every post has at least one radius checked.
        if (std::abs(std::cos(a)) > 0.2) {
            const double rx = t.x() / std::cos(a);
            QVERIFY2(rx >= 1999.999 && rx <= 2010.001, qPrintable(u"post %1: %2"_s.arg(i).arg(rx)));
        }
        if (std::abs(std::sin(a)) > 0.2) {
            const double rz = t.z() / std::sin(a);
            QVERIFY2(rz >= 1999.999 && rz <= 2010.001, qPrintable(u"post %1: %2"_s.arg(i).arg(rz)));
        }
        QVERIFY(t.y() <= 0 && t.y() >= -20);
        // Row 1 shows the lean alone: cos 1° * sin 1° = 0.017450, cos² 1° = 0.999695 and -sin 1° =
        // -0.017452.
        QVERIFY2(near(e.row(1), QVector3D(0.017450f, 0.999695f, -0.017452f), 1e-6f), qPrintable(text(e.row(1))));
        // The yaw is the turn of the post's x axis about y, after the lean.
        const QVector3D lean = eulerRows(1, 0, 1)[0];
        // The first column of the rotation, which is where the post's x axis ends up.
        const QVector3D x(e.rows[0].x(), e.rows[1].x(), e.rows[2].x());
        yaws.append(qRadiansToDegrees(std::atan2(-x.z(), x.x()) - std::atan2(-lean.z(), lean.x())));
    }
    // The yaws spread irregularly over the circle: every quarter has some, and neighbours differ.
    int quarters[4] = {};
    int steady = 0;
    for (int i = 0; i < 360; ++i) {
        const double yaw = std::remainder(yaws[i], 360.0);
        // The quarters start at -180: a yaw of 22.71 gives 202.71 / 90 = 2.25, so quarter 2.
        // Exactly 180 would give 4, which the clamp puts into the last quarter.
        ++quarters[std::clamp(int((yaw + 180) / 90), 0, 3)];
        // Post 0 has no predecessor. The folded difference puts 179.8 and -179.9 only 0.3 apart,
        // not 359.7.
        if (i && std::abs(std::remainder(yaws[i] - yaws[i - 1], 360.0)) < 1)
            ++steady;
    }
    // An even spread would put 90 posts in each quarter.
    for (int q : quarters)
        QVERIFY2(q > 50, qPrintable(QString::number(q)));
    // Out of 359 neighbouring pairs; a constant yaw would make all of them steady.
    QVERIFY(steady < 20);
}

QTEST_GUILESS_MAIN(TestInstanceTables)
#include "tst_instancetables.moc"

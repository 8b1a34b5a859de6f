/*
 * Builds three XML instance tables as UTF-8 text: firewood, stacked blocks and a ring of fence
 * posts. Each builder works out its positions, feeds them one by one to a TableWriter and returns
 * the finished text. Block orientations start as exact axis rotations and are written as
 * quarter-turn euler angles. The random parts come from generators with fixed seeds, so the order
 * and number of draws decide the output: an added or moved draw changes the values after it.
 */
#include "instancetables.h"

#include "seededrandom.h"

#include <QGenericMatrix>
#include <QList>
#include <QQuaternion>
#include <QString>
#include <QVector3D>

#include <array>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

QString number(double value)
{
    // Enough digits to carry a float exactly.
    return QString::number(value, 'g', 9);
}

class TableWriter
{
public:
    void add(const QVector3D &position, const QVector3D &euler = {})
    {
        m_text += u"  <Instance position=\"%1 %2 %3\""_s.arg(number(position.x()), number(position.y()), number(position.z()));
        // An unturned copy gets no eulerRotation attribute at all.
        if (!euler.isNull())
            m_text += u" eulerRotation=\"%1 %2 %3\""_s.arg(number(euler.x()), number(euler.y()), number(euler.z()));
        m_text += u" color=\"#ffffffff\" customData=\"0 0 0 0\"/>\n"_s;
    }

    QByteArray text() const
    {
        return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<InstanceTable>\n"_s + m_text + u"</InstanceTable>\n"_s).toUtf8();
    }

private:
    QString m_text;
};

using Rows = std::array<QVector3D, 3>;

QMatrix3x3 toMatrix(const Rows &rows)
{
    QMatrix3x3 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m(r, c) = rows[r][c];
    return m;
}

// The euler angles, in whole quarter turns, whose rotation is the axis-aligned one given.
QVector3D quarterTurns(const Rows &rows)
{
    // The way through a quaternion can leave small errors, such as 89.99999, so each angle is
    // snapped to the nearest multiple of 90.
    const QVector3D euler = QQuaternion::fromRotationMatrix(toMatrix(rows)).toEulerAngles();
    const QVector3D rounded(90 * std::round(euler.x() / 90), 90 * std::round(euler.y() / 90), 90 * std::round(euler.z() / 90));
    // Turning the snapped angles back into a matrix proves that rounding kept the rotation; a
    // mismatch ends the program before a wrongly turned block is written.
    const QMatrix3x3 check = QQuaternion::fromEulerAngles(rounded).toRotationMatrix();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::abs(check(r, c) - rows[r][c]) > 1e-5f)
                qFatal("no quarter-turn euler angles for an axis-aligned rotation");
    return rounded;
}

// The 24 rotations that map a cube's axes onto its axes.
QList<Rows> cubeRotations()
{
    QList<Rows> result;
    // Six axis orders times eight sign patterns give 48 matrices, half of them mirrored. Bit r of
    // signs negates row r: with order 0, 1, 2, signs 1 flips x alone, has determinant -1 and is
    // dropped, while signs 3 flips x and y, a half turn about z, and stays.
    const std::array<int, 3> orders[] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto &order : orders) {
        for (int signs = 0; signs < 8; ++signs) {
            Rows rows;
            for (int r = 0; r < 3; ++r) {
                rows[r] = QVector3D();
                rows[r][order[r]] = (signs >> r) & 1 ? -1.0f : 1.0f;
            }
            const float det = QVector3D::dotProduct(rows[0], QVector3D::crossProduct(rows[1], rows[2]));
            if (det > 0)
                result.append(rows);
        }
    }
    return result;
}

bool sameRows(const Rows &a, const Rows &b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

} // namespace

QByteArray firewoodInstances()
{
    TableWriter table;
    for (const QVector3D &p : {QVector3D(1000, 220, 1000), QVector3D(1000, 220, -1000), QVector3D(-1000, 220, 1000),
                               QVector3D(-1000, 220, -1000), QVector3D(0, 225, 520)})
        table.add(p);
    return table.text();
}

QByteArray blockInstances()
{
    // Which orientation each of the 72 blocks gets: three are fixed, the rest drawn so that all
    // but one of the 24 orientations occur.
    const QList<Rows> rotations = cubeRotations();
    const auto indexOf = [&](const Rows &rows) {
        for (qsizetype i = 0; i < rotations.size(); ++i)
            if (sameRows(rotations[i], rows))
                return int(i);
        qFatal("not an axis-aligned rotation");
    };
    // Must equal the number of places in the loops at the end: 4 stacks of 3 by 3 by 2.
    constexpr int count = 72;
    QList<int> chosen(count, -1);
    // Entries follow those loops: 0 and 1 are the lower and upper block at (905, 905), and 71 is
    // the upper one at (-905, -905).
    chosen[0] = indexOf({QVector3D(0, 1, 0), QVector3D(0, 0, -1), QVector3D(-1, 0, 0)});
    chosen[1] = indexOf({QVector3D(0, 0, 1), QVector3D(1, 0, 0), QVector3D(0, 1, 0)});
    chosen[71] = indexOf({QVector3D(1, 0, 0), QVector3D(0, -1, 0), QVector3D(0, 0, -1)});

    SeededRandom random(0x5ad5b10c);
    const auto fixed = [&](int i) { return i == chosen[0] || i == chosen[1] || i == chosen[71]; };
    int left = 0;
    do {
        left = random.index(int(rotations.size()));
    } while (fixed(left));
    QList<int> kept;
    for (int i = 0; i < rotations.size(); ++i)
        if (i != left)
            kept.append(i);
    // Each kept orientation that no fixed entry has once, then any kept ones, shuffled.
    QList<int> pool;
    // Of the 23 kept, 3 are fixed, so 20 go in once; 49 more draws from all 23 make up the 69 open
    // places.
    for (int i : kept)
        if (!fixed(i))
            pool.append(i);
    while (pool.size() < count - 3)
        pool.append(kept[random.index(int(kept.size()))]);
    // Without the shuffle the 20 guaranteed orientations would all sit in the first open blocks.
    for (qsizetype i = pool.size() - 1; i > 0; --i)
        std::swap(pool[i], pool[random.index(int(i + 1))]);
    for (int i = 0, next = 0; i < count; ++i)
        if (chosen[i] < 0)
            chosen[i] = pool[next++];

    TableWriter table;
    int entry = 0;
    for (const auto &[cx, cz] : {std::pair{1000, 1000}, std::pair{1000, -1000}, std::pair{-1000, 1000}, std::pair{-1000, -1000}})
        for (const int dx : {-95, 0, 95})
            for (const int dz : {-95, 0, 95})
                for (const int y : {0, 95})
                    table.add(QVector3D(cx + dx, y, cz + dz), quarterTurns(rotations[chosen[entry++]]));
    return table.text();
}

QByteArray fenceInstances()
{
    // Post i stands at i degrees on a ring of radius 2000 + a (x) and 2000 + b (z), sunk c into
    // the ground, leaning 1 degree about z and x and turned by its own yaw. A few posts are set.
    struct Post { double a, b, c, yaw; };
    constexpr int count = 360;
    SeededRandom random(0xfe9ce);
    QList<Post> posts;
    // The set posts use up their draws too, so overriding them leaves the other posts as they
    // were.
    for (int i = 0; i < count; ++i) {
        Post post;
        post.a = random.uniform(0, 10);
        post.b = random.uniform(0, 10);
        post.c = random.uniform(0, 20);
        post.yaw = random.uniform(-180, 180);
        posts.append(post);
    }
    const auto degrees = [](double d) { return d * std::numbers::pi / 180; };
    // Solves the position formula backwards: post 0 at x 2004.8873 gets a = 4.8873. Where the
    // cosine or sine vanishes, as at 90 or 0 degrees, that radius does not affect the position, so
    // the drawn one stays and nothing is divided by almost zero.
    const auto set = [&](int i, double x, double z, double depth, double yaw) {
        const double c = std::cos(degrees(i)), s = std::sin(degrees(i));
        if (std::abs(c) > 1e-9)
            posts[i].a = x / c - 2000;
        if (std::abs(s) > 1e-9)
            posts[i].b = z / s - 2000;
        posts[i].c = depth;
        posts[i].yaw = yaw;
    };
    set(0, 2004.8873, 0, 10.9372, 22.71);
    set(1, 2001.0624, 34.9650, 18.4833, -146.10);
    set(90, 0, 2004.1954, 7.8503, 7.72);
    set(359, 2008.6074, -34.9484, 18.3433, -132.11);

    TableWriter table;
    for (int i = 0; i < count; ++i) {
        const Post &p = posts[i];
        table.add(QVector3D(float(std::cos(degrees(i)) * (2000 + p.a)), float(-p.c), float(std::sin(degrees(i)) * (2000 + p.b))),
                  QVector3D(1, float(p.yaw), 1));
    }
    return table.text();
}

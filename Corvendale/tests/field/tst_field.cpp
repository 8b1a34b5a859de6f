/*
 * Loads one QML scene with a grass field and a ground into a window and checks it from several
 * sides: raw mesh bytes, ray picks, resting heights, fading and rendered colours. initTestCase()
 * builds the scene and waits until the mesh is complete, and all tests then share it, so a test
 * that changes the field puts it back. The mesh tests decode vertex and index data by hand; the
 * others call the scene's functions by name or set properties. Whatever depends on rendering or
 * physics waits for frames, which a counter tied to the window's frameSwapped signal makes
 * visible.
 */
#include "steppedanimationdriver.h"

#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuick3D/qquick3dgeometry.h>

#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

// The ground and the grass field in a physics world: the blade mesh as the renderer gets it,
// what ray picks find, where falling bodies come to rest, and how the field looks.
class TestField : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs before each data row as well, since the setting lasts for one run of a test function.
    void init() { QTest::failOnWarning(); }
    void cleanupTestCase();
    void meshLayout();
    void blades_data();
    void blades();
    void picks_data();
    void picks();
    void groundStopsFallingBodies_data();
    void groundStopsFallingBodies();
    void hideAndShow();
    void looks();

private:
    QVariantList pick(const QVector3D &origin, const QVector3D &direction) const;
    QImage grab(const QString &name);
    bool waitForFrame();

    // Declared before the window so that it outlives it; the scene's context refers to this clock.
    std::unique_ptr<SteppedAnimationDriver> m_clock;
    std::unique_ptr<QQuickView> m_window;
    // This pointer and the next two are not owned. They lead into the window's scene and must not
    // be used once the window is reset.
    QQuickItem *m_view = nullptr;
    QObject *m_field = nullptr;
    QQuick3DGeometry *m_mesh = nullptr;
    int m_frames = 0;
};

namespace {
// 100 by 100 blades with 20 vertices each; the indices are 10000 blades times 18 triangles times
// 3.
constexpr int vertices = 200000;
constexpr int indices = 540000;

// The attribute comes back by value, so it is copied into out, and the returned pointer is just
// out's address, serving as a found flag. When the semantic is missing the result is null and out
// keeps its old content.
const QQuick3DGeometry::Attribute *attributeOf(const QQuick3DGeometry *mesh,
                                               QQuick3DGeometry::Attribute::Semantic semantic,
                                               QQuick3DGeometry::Attribute &out)
{
    for (int i = 0; i < mesh->attributeCount(); ++i) {
        if (mesh->attribute(i).semantic == semantic) {
            out = mesh->attribute(i);
            return &out;
        }
    }
    return nullptr;
}

// Takes a byte offset, with four readable bytes required from there. Copying avoids reading a
// float through a pointer that may not be aligned for it.
float floatAt(const QByteArray &data, qsizetype at)
{
    float value;
    std::memcpy(&value, data.constData() + at, sizeof value);
    return value;
}

// Unlike floatAt(), this takes an element number: i = 3 reads bytes 12 to 15.
quint32 indexAt(const QByteArray &data, qsizetype i)
{
    quint32 value;
    std::memcpy(&value, data.constData() + i * sizeof value, sizeof value);
    return value;
}
} // namespace

void TestField::initTestCase()
{
    // The view renders on the GUI thread, as the XR view does; time goes in fixed frames.
    qputenv("QSG_RENDER_LOOP", "basic");
    m_clock = std::make_unique<SteppedAnimationDriver>();
    m_clock->install();
    m_window = std::make_unique<QQuickView>();
    m_window->engine()->addImportPath(u"qrc:/"_s);
    // Has to be set before the source is loaded, because the scene's bindings may look the name up
    // as they are created.
    m_window->engine()->rootContext()->setContextProperty(u"animationClock"_s, m_clock.get());
    m_window->setSource(QUrl(u"qrc:/fieldscene/FieldScene.qml"_s));
    QVERIFY2(m_window->status() == QQuickView::Ready, qPrintable(m_window->errors().value(0).toString()));
    // Connected before the window is shown, so that the first frame counts too.
    connect(m_window.get(), &QQuickWindow::frameSwapped, this, [this] { ++m_frames; });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_view = m_window->rootObject();
    m_field = m_view->property("field").value<QObject *>();
    QVERIFY(m_field);
    m_mesh = m_field->property("geometry").value<QQuick3DGeometry *>();
    QVERIFY(m_mesh);
    // The mesh is built from the field's completion and reaches the geometry once committed.
    QTRY_VERIFY_WITH_TIMEOUT(m_mesh->stride() > 0 && m_mesh->vertexData().size() / m_mesh->stride() == vertices, 20000);
}

void TestField::cleanupTestCase()
{
    // The window goes first, as its scene still refers to the clock.
    m_window.reset();
    m_clock.reset();
}

void TestField::meshLayout()
{
    QCOMPARE(m_mesh->primitiveType(), QQuick3DGeometry::PrimitiveType::Triangles);
    QCOMPARE(m_mesh->vertexData().size(), qsizetype(vertices) * m_mesh->stride());
    QQuick3DGeometry::Attribute attribute;
    QVERIFY(attributeOf(m_mesh, QQuick3DGeometry::Attribute::IndexSemantic, attribute));
    // 200000 vertices are more than 16-bit indices could address.
    QCOMPARE(attribute.componentType, QQuick3DGeometry::Attribute::U32Type);
    QCOMPARE(m_mesh->indexData().size(), qsizetype(indices) * 4);
    QVERIFY(attributeOf(m_mesh, QQuick3DGeometry::Attribute::PositionSemantic, attribute));
    QVERIFY(attributeOf(m_mesh, QQuick3DGeometry::Attribute::TexCoord0Semantic, attribute));
    QVERIFY(attributeOf(m_mesh, QQuick3DGeometry::Attribute::ColorSemantic, attribute));
    QVERIFY(!attributeOf(m_mesh, QQuick3DGeometry::Attribute::NormalSemantic, attribute));
    QVERIFY(!attributeOf(m_mesh, QQuick3DGeometry::Attribute::TangentSemantic, attribute));

    quint32 highest = 0;
    const QByteArray index = m_mesh->indexData();
    for (qsizetype i = 0; i < indices; ++i)
        highest = qMax(highest, indexAt(index, i));
    // Equality checks both ends: no index points past the last vertex, and vertex 199999 is really
    // used.
    QCOMPARE(highest, quint32(vertices - 1));
}

void TestField::blades_data()
{
    QTest::addColumn<int>("blade");
    // The root's x and z in the field, followed by its grid position on x and z as fractions.
    QTest::addColumn<QVector4D>("root");

    // Blades are numbered along z first: number = 100 * x step + z step, with steps of 10 units
    // from -500. Blade 5050 is step 50 on both axes, which gives -500 + 500 = 0 and 50 / 100 =
    // 0.5.
    QTest::newRow("first") << 0 << QVector4D(-500, -500, 0, 0);
    QTest::newRow("second, one step on z") << 1 << QVector4D(-500, -490, 0, 0.01f);
    QTest::newRow("first of the second row on x") << 100 << QVector4D(-490, -500, 0.01f, 0);
    QTest::newRow("at the centre") << 5050 << QVector4D(0, 0, 0.5f, 0.5f);
    QTest::newRow("last") << 9999 << QVector4D(490, 490, 0.99f, 0.99f);
}

// Each blade: 20 vertices in 10 levels of two, each carrying the blade's root and grid
// position, and 18 triangles over them.
void TestField::blades()
{
    QFETCH(int, blade);
    QFETCH(QVector4D, root);

    QQuick3DGeometry::Attribute position, uv, colour;
    QVERIFY(attributeOf(m_mesh, QQuick3DGeometry::Attribute::PositionSemantic, position));
    QVERIFY(attributeOf(m_mesh, QQuick3DGeometry::Attribute::TexCoord0Semantic, uv));
    QVERIFY(attributeOf(m_mesh, QQuick3DGeometry::Attribute::ColorSemantic, colour));
    const QByteArray data = m_mesh->vertexData();
    const int stride = m_mesh->stride();
    for (int level = 0; level <= 9; ++level) {
        for (int side = 0; side < 2; ++side) {
            // Blade 1, level 9, side 1 is vertex 20 + 18 + 1 = 39, the last one of that blade.
            const qsizetype at = qsizetype(20 * blade + 2 * level + side) * stride;
            const QVector3D p(floatAt(data, at + position.offset), floatAt(data, at + position.offset + 4),
                              floatAt(data, at + position.offset + 8));
            const QVector2D t(floatAt(data, at + uv.offset), floatAt(data, at + uv.offset + 4));
            QVector4D c;
            for (int k = 0; k < 4; ++k)
                c[k] = floatAt(data, at + colour.offset + 4 * k);
            const QByteArray where = "level " + QByteArray::number(level) + " side " + QByteArray::number(side);
            // The root's second component is a z position, hence root.y() in third place. A blade
            // is 5 wide at every level and reaches 150 at level 9.
            QVERIFY2((p - QVector3D(root.x() + (side ? 2.5f : -2.5f), level * 150.0f / 9, root.y())).length() < 1e-3f, where);
            QVERIFY2((t - QVector2D(side, level / 9.0f)).length() < 1e-5f, where);
            QVERIFY2((c - root).length() < 1e-5f, where);
        }
    }
    const QByteArray index = m_mesh->indexData();
    const quint32 first = 20 * blade;
    for (int segment = 0; segment < 9; ++segment) {
        const quint32 i = first + 2 * segment;
        // Vertices i and i + 1 are the lower pair, i + 2 and i + 3 the upper. The two triangles
        // share the diagonal and have the same winding. In blade 1 the last segment starts at 20 +
        // 16 = 36 and uses 36 to 39.
        const quint32 expected[6] = {i, i + 1, i + 2, i + 2, i + 1, i + 3};
        for (int k = 0; k < 6; ++k)
            QCOMPARE(indexAt(index, 54 * blade + 6 * segment + k), expected[k]);
    }
}

QVariantList TestField::pick(const QVector3D &origin, const QVector3D &direction) const
{
    QVariant result;
    QMetaObject::invokeMethod(m_view, "pick", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, origin),
                              Q_ARG(QVariant, direction));
    // A hit gives four values, the object's name and then x, y and z; a miss gives an empty list.
    return result.toList();
}

void TestField::picks_data()
{
    QTest::addColumn<QVector3D>("origin");
    QTest::addColumn<QVector3D>("direction");
    QTest::addColumn<QString>("hit");
    QTest::addColumn<QVector3D>("at");

    const QVector3D down(0, -1, 0);
    QTest::newRow("down onto the field's centre") << QVector3D(0, 1000, -1200) << down << u"groundSquare"_s
                                                  << QVector3D(0, 0, -1200);
    // The field's centre is at z = -1200, so blade 0 with its root at (-500, -500) stands at
    // (-500, 0, -1700).
    QTest::newRow("down onto a blade's root") << QVector3D(-500, 1000, -1700) << down << u"groundSquare"_s
                                              << QVector3D(-500, 0, -1700);
    // The ray falls 170 over 900 units forward, so from z = -300 it meets the ground at -1200.
    QTest::newRow("from a head across the field")
        << QVector3D(0, 170, -300) << QVector3D(0, -170, -900).normalized() << u"groundSquare"_s
        << QVector3D(0, 0, -1200);
    // At height 50 the ray passes below the blades' tops at 150 and runs parallel to the ground,
    // so it must find nothing.
    QTest::newRow("level through the blades") << QVector3D(1, 50, 0) << QVector3D(0, 0, -1) << QString()
                                              << QVector3D();
    QTest::newRow("down near the ground's edge") << QVector3D(49900, 1000, -49900) << down << u"groundSquare"_s
                                                 << QVector3D(49900, 0, -49900);
    QTest::newRow("down beyond the ground's edge") << QVector3D(50100, 1000, 0) << down << QString() << QVector3D();
}

// The field is never hit; the ground square behind it is.
void TestField::picks()
{
    QFETCH(QVector3D, origin);
    QFETCH(QVector3D, direction);
    QFETCH(QString, hit);
    QFETCH(QVector3D, at);

    const QVariantList result = pick(origin, direction);
    // An empty name in the row stands for a ray that must miss.
    if (hit.isEmpty()) {
        QVERIFY2(result.isEmpty(), qPrintable(result.value(0).toString()));
        return;
    }
    QCOMPARE(result.size(), 4);
    QCOMPARE(result[0].toString(), hit);
    const QVector3D p(result[1].toFloat(), result[2].toFloat(), result[3].toFloat());
    QVERIFY2((p - at).length() < 0.5f, qPrintable(u"(%1, %2, %3)"_s.arg(p.x()).arg(p.y()).arg(p.z())));
}

void TestField::groundStopsFallingBodies_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVector3D>("from");
    QTest::addColumn<float>("restingY");

    // A 100-unit box rests with its centre 50 up; the user's capsule (100 across, 100 between
    // the caps' centres) 100 up.
    QTest::newRow("box in the field") << u"box"_s << QVector3D(0, 300, -1200) << 50.0f;
    // Picks already miss the ground at 50100, yet a body falling at 80000 must still be stopped.
    QTest::newRow("box beyond the ground square") << u"box"_s << QVector3D(80000, 300, 80000) << 50.0f;
    QTest::newRow("body at the origin") << u"body"_s << QVector3D(300, 400, 300) << 100.0f;
    QTest::newRow("body beyond the ground square") << u"body"_s << QVector3D(-90000, 400, 60000) << 100.0f;
}

void TestField::groundStopsFallingBodies()
{
    QFETCH(QString, kind);
    QFETCH(QVector3D, from);
    QFETCH(float, restingY);

    QVariant result;
    QMetaObject::invokeMethod(m_view, "drop", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, kind),
                              Q_ARG(QVariant, from.x()), Q_ARG(QVariant, from.y()), Q_ARG(QVariant, from.z()));
    // Takes ownership of the dropped body, so it leaves the world at the end of the row, also when
    // a check fails, and cannot get in the way of the next one.
    std::unique_ptr<QObject> body(result.value<QObject *>());
    QVERIFY(body);
    const auto height = [&] { return body->property("position").value<QVector3D>().y(); };
    // The physics world steps with the rendered frames. At rest: 30 frames in a row at the
    // resting height (after any bounce), not fallen through.
    int still = 0;
    const bool settled = QTest::qWaitFor([&] {
        if (!waitForFrame())
            return false;
        // One frame outside the 2 units starts the count again, so a body merely passing the
        // resting height does not count as settled.
        still = qAbs(height() - restingY) < 2 ? still + 1 : 0;
        return still >= 30;
    }, 120000); // the field in view makes frames slow on a loaded machine
    QVERIFY2(settled, qPrintable(QString::number(height())));
    if (kind == u"body"_s)
        QTRY_COMPARE(body->property("hits").toStringList(), QStringList{u"Ground"_s});
}

void TestField::hideAndShow()
{
    QVERIFY(m_field->property("visible").toBool());
    QMetaObject::invokeMethod(m_field, "hide");
    QTRY_VERIFY(!m_field->property("visible").toBool());
    // The field may become invisible slightly before the fade ends, but not while it can still be
    // clearly seen.
    QVERIFY(m_field->property("opacity").toDouble() <= 0.1);
    QTRY_COMPARE(m_field->property("opacity").toDouble(), 0.0);
    QMetaObject::invokeMethod(m_field, "show");
    QTRY_VERIFY(m_field->property("visible").toBool());
    // Waiting for full opacity also leaves the field ready for tests that look at it.
    QTRY_COMPARE(m_field->property("opacity").toDouble(), 1.0);
}

// Renders one more frame.
bool TestField::waitForFrame()
{
    // The count is read before the update is requested, so the new frame cannot be missed. The
    // wait runs the event loop that renders it and gives up after 5 seconds with false.
    const int seen = m_frames;
    m_window->update();
    return QTest::qWaitFor([&] { return m_frames > seen; }, 5000);
}

QImage TestField::grab(const QString &name)
{
    // Let the wind move on, then take the next frame.
    if (!waitForFrame())
        return {};
    const QImage image = m_window->grabWindow();
    // Saved before any colour is checked, so the picture is there to look at when a check fails.
    image.save(qEnvironmentVariable("SUITE_TEST_WORK", u"."_s) + u'/' + name);
    return image;
}

namespace {
// Mean red, green and blue over the band of the screenshot that the field fills.
QVector3D fieldMean(const QImage &image)
{
    QVector3D sum;
    int count = 0;
    // Takes the middle fifth of the height and the middle half of the width: in a 1000 by 500
    // image, rows 200 to 299 and columns 250 to 749. The image must not be null, or the count
    // stays 0 and the mean is a division by zero; looks() checks that first.
    for (int y = image.height() * 2 / 5; y < image.height() * 3 / 5; ++y) {
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) {
            const QColor c = image.pixelColor(x, y);
            sum += QVector3D(c.redF(), c.greenF(), c.blueF());
            ++count;
        }
    }
    return sum / count;
}
} // namespace

// The field from a head at its edge: green, lit blades; a darker tint darkens them by
// multiplication, and white leaves them as they are.
void TestField::looks()
{
    const QImage lit = grab(u"field.png"_s);
    QVERIFY(!lit.isNull());
    const QVector3D white = fieldMean(lit);
    // The lower limit on green keeps a nearly black frame from passing on a tiny lead over red and
    // blue.
    QVERIFY2(white.y() > white.x() && white.y() > white.z() && white.y() > 0.2f,
             qPrintable(u"(%1, %2, %3)"_s.arg(white.x()).arg(white.y()).arg(white.z())));

    m_field->setProperty("baseColor", QColor(u"#404040"_s));
    const QImage tinted = grab(u"field-tinted.png"_s);
    // White is restored before the checks below, so a failing one does not leave the field tinted.
    m_field->setProperty("baseColor", QColor(Qt::white));
    QVERIFY(!tinted.isNull());
    const QVector3D dark = fieldMean(tinted);
    // The tint multiplies by about a quarter (64 / 255), and the limit leaves room above that: a
    // white mean of 0.5 asks for less than 0.3.
    QVERIFY2(dark.y() < 0.6f * white.y(), qPrintable(u"%1 against %2"_s.arg(dark.y()).arg(white.y())));
}

QTEST_MAIN(TestField)
#include "tst_field.moc"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QVector3D>


#include <memory>

using namespace Qt::StringLiterals;

// Models with the collision-only material are never drawn but are picked like visible ones.
class TestInvisibleMaterial : public QObject
{
    Q_OBJECT

private slots:
    // Any warning that a case does not expect fails it.
    void init() { QTest::failOnWarning(); }
    void initTestCase();
    void drawsNothing_data();
    void drawsNothing();
    void pickedLikeVisible_data();
    void pickedLikeVisible();

private:
    QImage render();
    QQuickItem *view() const;

    std::unique_ptr<QQuickView> m_window;
};

void TestInvisibleMaterial::initTestCase()
{
    m_window = std::make_unique<QQuickView>();
    m_window->engine()->addImportPath(u"qrc:/"_s);
    m_window->setSource(QUrl(u"qrc:/invisiblematerial/InvisibleScene.qml"_s));
    QVERIFY2(m_window->status() == QQuickView::Ready, qPrintable(m_window->errors().value(0).toString()));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

QQuickItem *TestInvisibleMaterial::view() const
{
    return m_window->rootObject();
}

QImage TestInvisibleMaterial::render()
{
    // A grab renders a new frame with the current properties.
    return m_window->grabWindow().convertToFormat(QImage::Format_RGB32);
}

void TestInvisibleMaterial::drawsNothing_data()
{
    QTest::addColumn<QVector3D>("camera");
    QTest::addColumn<QVector3D>("proxy");
    QTest::addColumn<qreal>("scale");

    QTest::newRow("outside, in front of the target") << QVector3D(0, 0, 600) << QVector3D() << 2.0;
    QTest::newRow("inside the model") << QVector3D(0, 0, 20) << QVector3D() << 2.0;
    QTest::newRow("from an angle") << QVector3D(120, 90, 500) << QVector3D() << 2.0;
    QTest::newRow("moved and scaled") << QVector3D(0, 0, 600) << QVector3D(40, -30, 100) << 3.5;
}

void TestInvisibleMaterial::drawsNothing()
{
    QFETCH(QVector3D, camera);
    QFETCH(QVector3D, proxy);
    QFETCH(qreal, scale);
    QQuickItem *root = view();
    root->setProperty("cameraPosition", camera);
    root->setProperty("proxyPosition", proxy);
    root->setProperty("proxyScale", scale);

    // Without the proxy: the reference, which must show the target.
    root->setProperty("proxyShown", false);
    const QImage reference = render();
    const QColor centre = reference.pixelColor(reference.rect().center());
    QVERIFY2(centre.red() > 150 && centre.green() < 100, qPrintable(centre.name()));

    // The same proxy with a visible material covers the target, so the view does show it.
    root->setProperty("proxyShown", true);
    root->setProperty("proxyVisible", true);
    if (camera.z() > 100 * scale)
        QVERIFY(render() != reference);

    root->setProperty("proxyVisible", false);
    const QImage invisible = render();
    // Kept for a look, beside the test's other files.
    const QString shot = qEnvironmentVariable("SUITE_TEST_WORK", u"."_s) + u"/"_s
            + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u".png"_s;
    invisible.save(shot);
    QVERIFY2(invisible == reference, qPrintable(u"the collision-only model changed the picture: "_s + shot));
}

void TestInvisibleMaterial::pickedLikeVisible_data()
{
    QTest::addColumn<QVector3D>("origin");
    QTest::addColumn<QVector3D>("direction");
    QTest::addColumn<bool>("hits");

    QTest::newRow("front face") << QVector3D(10, 5, 500) << QVector3D(0, 0, -1) << true;
    QTest::newRow("top face, from above") << QVector3D(20, 500, 0) << QVector3D(0, -1, 0) << true;
    QTest::newRow("slanted") << QVector3D(400, 300, 300) << QVector3D(-1, -0.7f, -0.8f).normalized() << true;
    // Picks see front faces only, for either material.
    QTest::newRow("from inside") << QVector3D(0, 0, 0) << QVector3D(0, -1, 0) << false;
    QTest::newRow("past the model") << QVector3D(500, 0, 500) << QVector3D(0, 0, -1) << false;
}

void TestInvisibleMaterial::pickedLikeVisible()
{
    QFETCH(QVector3D, origin);
    QFETCH(QVector3D, direction);
    QFETCH(bool, hits);
    QQuickItem *root = view();
    root->setProperty("proxyShown", true);
    root->setProperty("proxyPosition", QVector3D());
    root->setProperty("proxyScale", 2.0);

    const auto pick = [&](bool visibleMaterial) {
        root->setProperty("proxyVisible", visibleMaterial);
        QVariant result;
        QMetaObject::invokeMethod(root, "pickAlong", Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVector3D, origin), Q_ARG(QVector3D, direction));
        return result.toMap();
    };
    const QVariantMap invisible = pick(false);
    const QVariantMap visible = pick(true);

    QCOMPARE(invisible.value(u"hit"_s).toString(), hits ? u"proxy"_s : QString());
    QCOMPARE(visible.value(u"hit"_s), invisible.value(u"hit"_s));
    if (!hits)
        return;
    QCOMPARE(invisible.value(u"distance"_s).toFloat(), visible.value(u"distance"_s).toFloat());
    QVERIFY(invisible.value(u"distance"_s).toFloat() > 0);
    QCOMPARE(invisible.value(u"position"_s).value<QVector3D>(), visible.value(u"position"_s).value<QVector3D>());
    const QVector3D normal = invisible.value(u"normal"_s).value<QVector3D>();
    QCOMPARE(normal, visible.value(u"normal"_s).value<QVector3D>());
    // A face seen from above is a landing surface for the teleporter. The toolkit scales the
    // normal with the inverse of the model's scale, so only its direction is a unit vector.
    if (direction == QVector3D(0, -1, 0) && origin.y() > 0)
        QVERIFY(normal.normalized().y() > 0.9f);
}

QTEST_MAIN(TestInvisibleMaterial)
#include "tst_invisiblematerial.moc"

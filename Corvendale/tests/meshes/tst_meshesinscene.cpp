#include "meshreader.h"

#include <QDirIterator>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace Qt::StringLiterals;

// The meshes drawn by the toolkit's renderer from the embedded resources, as the scene's
// models draw them: each loads, with the bounds its file holds.
class TestMeshesInScene : public QObject
{
    Q_OBJECT

private slots:
    // Any warning that a case does not expect fails it.
    void init() { QTest::failOnWarning(); }
    void rendererLoadsEveryMesh();
};

void TestMeshesInScene::rendererLoadsEveryMesh()
{
    QStringList meshes;
    QDirIterator files(u":/media/meshes"_s, {u"*.mesh"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        meshes.append(files.next().mid(QStringLiteral(":/media/meshes/").size()));
    meshes.sort();
    // Without a fixed count, an empty resource folder would leave the loop below nothing to check
    // and the test would pass.
    QCOMPARE(meshes.size(), 35);

    QQuickView window;
    window.setInitialProperties({{u"meshes"_s, meshes}});
    window.setSource(QUrl(u"qrc:/meshscene/MeshScene.qml"_s));
    QVERIFY2(window.status() == QQuickView::Ready, qPrintable(window.errors().value(0).toString()));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QQuickItem *view = window.rootObject();
    QTRY_COMPARE(view->property("count").toInt(), int(meshes.size()));

    for (int i = 0; i < meshes.size(); ++i) {
        const MeshReader file(u":/media/meshes/"_s + meshes[i]);
        QVERIFY2(file.isValid(), qPrintable(meshes[i]));
        QVariantList bounds;
        const auto loaded = [&] {
            QVariant result;
            QMetaObject::invokeMethod(view, "boundsOf", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, i));
            bounds = result.toList();
            // The size is tested before indexing, as an early answer may hold no values; requiring
            // maximum x above minimum x also turns away empty bounds.
            return bounds.size() == 6 && bounds[3].toFloat() > bounds[0].toFloat();
        };
        // The renderer reports a model's bounds once it has loaded its mesh.
        QTRY_VERIFY2(loaded(), qPrintable(meshes[i]));
        const QVector3D min(bounds[0].toFloat(), bounds[1].toFloat(), bounds[2].toFloat());
        const QVector3D max(bounds[3].toFloat(), bounds[4].toFloat(), bounds[5].toFloat());
        QVERIFY2((min - file.subsetMin).length() < 1e-3f && (max - file.subsetMax).length() < 1e-3f, qPrintable(meshes[i]));
    }
}

QTEST_MAIN(TestMeshesInScene)
#include "tst_meshesinscene.moc"

// Writes the scene's meshes and instance tables into a folder:
//
//   corvendale_meshgen FOLDER
//
// Meshes go out in the toolkit's mesh format, instance tables as XML for the toolkit's
// instancer. Every output is a pure function of the code and its fixed seeds.
#include "housemeshes.h"
#include "instancetables.h"
#include "propmeshes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: corvendale_meshgen FOLDER\n");
        return 2;
    }
    const QDir folder(arguments.at(1));
    bool failed = false;
    const auto fail = [&failed](const QString &path, const QString &error) {
        std::fprintf(stderr, "corvendale_meshgen: %s: %s\n", qPrintable(path), qPrintable(error));
        failed = true;
    };

    QList<MeshAsset> meshes = houseMeshes();
    meshes += propMeshes();
    meshes += campfireMeshes();
    meshes += furnitureMeshes();
    for (const MeshAsset &asset : std::as_const(meshes)) {
        const QString path = folder.filePath(asset.path);
        QString error;
        if (!QDir().mkpath(QFileInfo(path).path()))
            fail(path, QStringLiteral("cannot make the folder"));
        else if (!asset.mesh.save(path, &error))
            fail(path, error);
    }

    const std::pair<const char *, QByteArray> tables[] = {
        {"firewood_instances.xml", firewoodInstances()},
        {"block_instances.xml", blockInstances()},
        {"fence_instances.xml", fenceInstances()},
    };
    for (const auto &[name, text] : tables) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            fail(path, file.errorString());
    }
    return failed ? 1 : 0;
}

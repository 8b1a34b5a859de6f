// Writes one set of the scene's textures into a folder:
//
//   corvendale_texgen SET FOLDER         a material set, the effect textures or the sky
//   corvendale_texgen flame FRAMES WAV   the flame clip as raw RGB frames and its sound
//
// Every output is a pure function of the code: there is no input and no random seed.
#include "effecttextures.h"
#include "flameclip.h"
#include "materials.h"
#include "rgbewriter.h"
#include "skydome.h"
#include "surfacemaps.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QImageWriter>

#include <cstdio>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// The clip length follows from this: at 25 frames per second, 116 frames last 4.64 s, and the
// sound gets 116 * 44100 / 25 = 204624 samples per channel.
constexpr int flameFrames = 116;
constexpr int flameSize = 512;
constexpr int sampleRate = 44100;
constexpr int audioChannels = 2;

// Set by report() and never cleared, so one failed file does not stop the others from being
// written but still decides the exit code.
bool failed = false;

void report(const QString &path, const QString &error)
{
    std::fprintf(stderr, "corvendale_texgen: %s: %s\n", qPrintable(path), qPrintable(error));
    failed = true;
}

// QImageWriter picks the format from the path's suffix, so the caller chooses JPEG or PNG by the
// name alone. A folder that could not be made shows up as a failed write.
void save(const QImage &image, const QString &path, int quality = 90)
{
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter writer(path);
    writer.setQuality(quality);
    if (!writer.write(image))
        report(path, writer.errorString());
}

void saveData(const QByteArray &data, const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write counts as a failure. The flush is part of the test because QFile buffers: a
    // full disk may only show when the buffer goes out, and the destructor would not report it.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush())
        report(path, file.errorString());
}

// Which maps of a material to write, and at what sizes.
struct MapSet
{
    // Width and height in pixels of the maps other than the normal map.
    int size;
    int normalSize; // the normal map may be finer than the others
    float depth; // relief for the normal map
    QString prefix; // folder and file name stem, e.g. "house/wood"
    QStringList maps; // of "bc", "n", "r", "a", "mr"
};

void writeMaps(const QString &folder, const Surface &surface, const MapSet &set)
{
    // Built once at the finer of the two sizes and shared by all the maps: the torch asks for 1024
    // and 4096, so its surface is made at 4096 and its colour map requested at 1024.
    const SurfaceMaps maps(std::max(set.size, set.normalSize), surface);
    // The prefix may hold a slash: folder "out" with "house/wood" and "bc" gives
    // out/house/wood_bc.jpg, and save() creates the subfolder. Passing the three parts in one
    // arg() call keeps a percent sign in the folder name from being taken as a placeholder.
    const auto path = [&](const QString &map) { return u"%1/%2_%3.jpg"_s.arg(folder, set.prefix, map); };
    // The list sets which files appear and in what order; a name that matches no branch writes
    // nothing.
    for (const QString &map : set.maps) {
        if (map == u"bc")
            save(maps.baseColour(set.size), path(map));
        else if (map == u"n")
            save(maps.normal(set.depth), path(map), 95);
        else if (map == u"r")
            save(maps.roughness(set.size), path(map));
        else if (map == u"a")
            save(maps.occlusion(set.size), path(map));
        else if (map == u"mr")
            save(maps.packed(set.size), path(map));
    }
}

const QStringList colourNormalRough {u"bc"_s, u"n"_s, u"r"_s};
const QStringList colourPackedNormal {u"bc"_s, u"mr"_s, u"n"_s};

// The values are positional, in the order of the fields of Planks: seed, boards, early wood, late
// wood, roughness, weathering. Reordering that struct would change these without an error where
// the types still fit.
const Materials::Planks houseWood {11, 4, {0.56f, 0.44f, 0.32f}, {0.36f, 0.27f, 0.19f}, 0.78f, 0.8f};
const Materials::Planks tableWood {12, 5, {0.66f, 0.48f, 0.30f}, {0.46f, 0.31f, 0.18f}, 0.5f, 0.1f};
const Materials::Planks chairWood {13, 3, {0.46f, 0.30f, 0.18f}, {0.29f, 0.18f, 0.10f}, 0.6f, 0.2f};

// The key is the SET argument of the command line. The lambdas use the constants above without
// capturing them and run only when main() calls one, after the constants have been constructed. As
// the map is sorted, the usage text lists the names alphabetically.
const std::map<QString, std::function<void(const QString &)>> sets {
    {u"house"_s,
     [](const QString &out) {
         // Gentle relief: the house's materials triple the normals' strength.
         writeMaps(out, Materials::planks(houseWood),
                   {1024, 1024, 0.002f, u"house/wood"_s, colourNormalRough});
         writeMaps(out, Materials::masonry(21), {1024, 1024, 0.005f, u"house/rock"_s, colourNormalRough});
     }},
    {u"ground"_s,
     [](const QString &out) {
         writeMaps(out, Materials::ground(31), {1024, 1024, 0.004f, u"ground"_s, colourNormalRough});
     }},
    {u"bark"_s,
     [](const QString &out) {
         writeMaps(out, Materials::bark(41), {512, 512, 0.02f, u"bark"_s, {u"bc"_s, u"n"_s}});
     }},
    {u"block"_s,
     [](const QString &out) {
         writeMaps(out, Materials::stoneBlock(51), {1024, 1024, 0.01f, u"block/block"_s, colourPackedNormal});
     }},
    {u"firewood"_s,
     [](const QString &out) {
         writeMaps(out, Materials::splitWood(61),
                   {1024, 1024, 0.008f, u"firewood/firewood"_s, {u"bc"_s, u"r"_s, u"n"_s, u"a"_s}});
     }},
    {u"torch"_s,
     [](const QString &out) {
         writeMaps(out, Materials::charredWood(71),
                   {1024, 4096, 0.004f, u"torch/torch"_s, colourNormalRough});
     }},
    {u"campfire"_s,
     [](const QString &out) {
         writeMaps(out, Materials::fireStones(81),
                   {2048, 2048, 0.01f, u"campfire/campfire"_s, colourPackedNormal});
     }},
    {u"table"_s,
     [](const QString &out) {
         writeMaps(out, Materials::planks(tableWood),
                   {2048, 2048, 0.003f, u"table/table"_s, colourPackedNormal});
     }},
    {u"chair"_s,
     [](const QString &out) {
         writeMaps(out, Materials::planks(chairWood),
                   {1024, 1024, 0.003f, u"chair/chair"_s, colourPackedNormal});
     }},
    {u"effects"_s,
     [](const QString &out) {
         save(EffectTextures::perlin(512), out + u"/perlin.jpg"_s);
         save(EffectTextures::turbulence(512), out + u"/turbulence.png"_s);
         save(EffectTextures::grassBlade(256, 1024), out + u"/grass_bc.jpg"_s);
         // Has to be PNG, since JPEG can hold neither a palette nor transparency. Fifteen frames
         // of 128 make an image of 1920 by 128.
         save(EffectTextures::smokeSprite(15, 128), out + u"/smoke_sprite.png"_s);
     }},
    {u"sky"_s,
     [](const QString &out) {
         // The encoder is told the size separately from the pixels, so both pairs of numbers must
         // agree.
         saveData(RgbeWriter::encode(1024, 512, Skydome::render(1024, 512)), out + u"/skydome-1024.hdr"_s);
     }},
};

void writeFlame(const QString &framesPath, const QString &wavPath)
{
    QByteArray frames;
    // The whole clip is gathered in memory before it is written: 116 * 512 * 512 * 3 is about 91
    // MB, reserved at once to avoid repeated copying as it grows.
    frames.reserve(flameFrames * flameSize * flameSize * 3);
    for (int i = 0; i < flameFrames; ++i) {
        const QImage image = FlameClip::frame(i, flameFrames, flameSize);
        // Copied row by row because QImage pads scan lines to a multiple of 4 bytes. At 512 pixels
        // a row is 1536 bytes and has no padding, but at 510 it would be 1530 bytes padded to
        // 1532, and the raw stream must not contain the padding.
        for (int y = 0; y < flameSize; ++y)
            frames.append(reinterpret_cast<const char *>(image.constScanLine(y)), flameSize * 3);
    }
    saveData(frames, framesPath);
    // As long as the video: frames / 25 per second.
    saveData(FlameClip::crackle(sampleRate, audioChannels, flameFrames * sampleRate / 25), wavPath);
}

} // namespace

int main(int argc, char *argv[])
{
    // The image format plug-ins are found through the application object.
    QCoreApplication app(argc, argv);
    // The program name counts as the first argument, hence 4 for the flame and 3 for a set. The
    // word flame with one path too few is not a key of sets and ends in the usage text.
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == u"flame") {
        writeFlame(args.at(2), args.at(3));
    } else if (args.size() == 3 && sets.contains(args.at(1))) {
        sets.at(args.at(1))(args.at(2));
    } else {
        QStringList names;
        for (const auto &[name, write] : sets)
            names << name;
        std::fprintf(stderr,
                     "usage: corvendale_texgen {%s} FOLDER\n       corvendale_texgen flame FRAMES WAV\n",
                     qPrintable(names.join(u'|')));
        // Exit code 2 means a wrong command line, with nothing written; 1 means at least one file
        // failed.
        return 2;
    }
    return failed ? 1 : 0;
}

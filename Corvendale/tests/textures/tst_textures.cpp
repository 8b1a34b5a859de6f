/*
 * Checks the embedded images, the sky light probe and the flame clip by their headers and by
 * measurements on their decoded pixels. The image rows share one test function, which checks
 * format, size and wrap-around and then branches on Kind for the content. The probe is decoded by
 * a reader written here and afterwards drawn by Qt Quick in a window. The clip is copied to a
 * temporary folder for the ffprobe and ffmpeg programs, and is then played from the resource
 * itself. The thresholds leave room for lossy compression, so they are limits and not exact
 * values.
 */
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QPainter>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <QVector3D>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What the scene reads from an image, and so what its content must be.
enum class Kind {
    Colour, // base colour
    Normal, // tangent-space normal map
    Scalar, // roughness or occlusion in every channel
    Packed, // metalness, roughness, occlusion in red, green, blue
    Noise, // grey cloud noise, black at the border
    Turbulence, // noise in red, opaque
    Blade, // one grass blade, root to tip
    Sprite, // a row of smoke frames with transparency
};

struct Radiance
{
    int width = 0;
    int height = 0;
    // Linear red, green and blue in x, y and z, row by row from the top; texel (x, y) is at y *
    // width + x.
    std::vector<QVector3D> pixels;
};

// Reads a Radiance HDR image whose scanlines are all run-length encoded; on a fault returns
// nothing and says why.
std::optional<Radiance> decodeRadiance(const QByteArray &data, QString *error)
{
    // The read position is shared by line and byte, so the binary part starts right where the last
    // header line ended.
    qsizetype pos = 0;
    const auto line = [&]() {
        const qsizetype end = data.indexOf('\n', pos);
        // With no newline left the result is empty and pos stays put. The header loop takes that
        // as its end, and the checks after it then report the fault.
        if (end < 0)
            return QByteArray();
        const QByteArray text = data.mid(pos, end - pos);
        pos = end + 1;
        return text;
    };
    if (line() != "#?RADIANCE") {
        *error = u"no Radiance signature"_s;
        return {};
    }
    bool rgbe = false;
    // The header ends at an empty line, and the format line may stand anywhere before it.
    for (QByteArray text = line(); !text.isEmpty(); text = line())
        rgbe = rgbe || text == "FORMAT=32-bit_rle_rgbe";
    if (!rgbe) {
        *error = u"no FORMAT=32-bit_rle_rgbe line"_s;
        return {};
    }
    // "-Y 512 +X 1024" splits into four parts. Other orientations are refused because the decoder
    // stores rows from the top and texels from the left without reordering.
    const QList<QByteArray> size = line().split(' ');
    if (size.size() != 4 || size[0] != "-Y" || size[2] != "+X") {
        *error = u"resolution line is not -Y H +X W"_s;
        return {};
    }
    Radiance image;
    image.height = size[1].toInt();
    image.width = size[3].toInt();
    // The scanline marker holds the width in two bytes with the top bit clear, hence the limit of
    // 32767. A size that is not a number becomes 0 in toInt and is refused here as well, before
    // the buffers are sized from it.
    if (image.width < 8 || image.width > 32767 || image.height <= 0) {
        *error = u"size %1 x %2 cannot be run-length encoded"_s.arg(image.width).arg(image.height);
        return {};
    }
    image.pixels.resize(size_t(image.width) * size_t(image.height));
    // One scanline as four planes one after another: red, green, blue, exponent. The buffer is
    // reused for each row, which works because a row is accepted only once its planes are
    // completely filled.
    std::vector<uchar> planes(size_t(image.width) * 4);
    // Returns 0 to 255, or -1 once the data has run out, so that a missing byte differs from a
    // zero byte.
    const auto byte = [&]() { return pos < data.size() ? int(uchar(data[pos++])) : -1; };
    for (int y = 0; y < image.height; ++y) {
        // A braced list is evaluated from left to right, so the four calls read the bytes in file
        // order. For width 1024 they must be 2, 2, 4, 0, as 4 << 8 | 0 is 1024. Missing bytes read
        // as -1 and fail the comparison.
        const int marker[4] = {byte(), byte(), byte(), byte()};
        if (marker[0] != 2 || marker[1] != 2 || (marker[2] << 8 | marker[3]) != image.width) {
            *error = u"scanline %1 is not run-length encoded for width %2"_s.arg(y).arg(image.width);
            return {};
        }
        for (int c = 0; c < 4; ++c) {
            uchar *plane = planes.data() + size_t(c) * size_t(image.width);
            int x = 0;
            while (x < image.width) {
                // A count above 128 is a run, a smaller one a stretch of literal bytes. The bytes
                // 131, 7 give 7, 7, 7, while 3, 7, 8, 9 give 7, 8, 9.
                int count = byte();
                const bool run = count > 128;
                if (run)
                    count -= 128;
                // Refuses a zero count and the -1 of missing data. The second condition keeps a
                // record within its own plane, so the writes below cannot spill into the next
                // component.
                if (count <= 0 || x + count > image.width) {
                    *error = u"scanline %1, component %2: bad record at x %3"_s.arg(y).arg(c).arg(x);
                    return {};
                }
                // A run's value is read once, ahead of the loop; literal bytes are read inside it.
                // The check on b covers both ways of running out of data.
                const int value = run ? byte() : 0;
                for (int i = 0; i < count; ++i) {
                    const int b = run ? value : byte();
                    if (b < 0) {
                        *error = u"data ends in scanline %1"_s.arg(y);
                        return {};
                    }
                    plane[x++] = uchar(b);
                }
            }
        }
        for (int x = 0; x < image.width; ++x) {
            const int e = planes[size_t(3) * size_t(image.width) + size_t(x)];
            // The stored exponent is biased by 128, and 8 more come off because the colour bytes
            // are fractions of 256. With e = 129 the scale is 1/128, so a byte of 128 becomes
            // 128.5 / 128, about 1.004. An exponent of 0 means black, whatever the colour bytes
            // hold.
            const float scale = e == 0 ? 0.0f : std::ldexp(1.0f, e - 136);
            image.pixels[size_t(y) * size_t(image.width) + size_t(x)]
                = QVector3D((float(planes[size_t(x)]) + 0.5f) * scale,
                            (float(planes[size_t(image.width) + size_t(x)]) + 0.5f) * scale,
                            (float(planes[size_t(2) * size_t(image.width) + size_t(x)]) + 0.5f) * scale);
        }
    }
    // The last scanline has to end exactly at the end of the data; leftover bytes count as a
    // fault.
    if (pos != data.size()) {
        *error = u"%1 bytes after the last scanline"_s.arg(data.size() - pos);
        return {};
    }
    return image;
}

// Sum of the absolute differences of the four channels, from 0 for equal colours to 1020.
int channelDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))
        + std::abs(qAlpha(a) - qAlpha(b));
}

// Mean difference across the wrap-around seam, and between neighbouring columns inside.
std::pair<double, double> seamAndInside(const QImage &image, bool columns)
{
    // With columns set, along counts columns and the seam joins the left and right edges;
    // otherwise along counts rows and the seam joins top and bottom.
    const int length = columns ? image.width() : image.height();
    const int across = columns ? image.height() : image.width();
    const auto pixel
        = [&](int along, int i) { return columns ? image.pixel(along, i) : image.pixel(i, along); };
    double seam = 0, inside = 0;
    for (int i = 0; i < across; ++i) {
        seam += channelDistance(pixel(0, i), pixel(length - 1, i));
        for (int along = 0; along + 1 < length; ++along)
            inside += channelDistance(pixel(along, i), pixel(along + 1, i));
    }
    // Each of the across lines has one pair at the seam but length - 1 pairs inside, so the two
    // sums need different divisors to become comparable means per pair.
    return {seam / across, inside / (double(across) * (length - 1))};
}

// Lowest and highest value of one channel, over every third texel.
std::pair<int, int> channelRange(const QImage &image, int (*channel)(QRgb))
{
    // The limits start the wrong way round, so the first texel read sets both of them.
    int low = 255, high = 0;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            low = std::min(low, channel(image.pixel(x, y)));
            high = std::max(high, channel(image.pixel(x, y)));
        }
    }
    return {low, high};
}

// Maps the bytes 0 to 255 onto -1 to 1. No byte gives exactly 0: the usual flat normal (128, 128,
// 255) becomes about (0.004, 0.004, 1).
QVector3D normalAt(const QImage &image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return QVector3D(qRed(p), qGreen(p), qBlue(p)) / 127.5f - QVector3D(1, 1, 1);
}

// The mean stays on the byte scale of 0 to 255 and ignores alpha. The image must not be empty, as
// the sum is divided by its pixel count.
QVector3D meanColour(const QImage &image)
{
    QVector3D sum;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += QVector3D(qRed(image.pixel(x, y)), qGreen(image.pixel(x, y)), qBlue(image.pixel(x, y)));
    return sum / float(image.width() * image.height());
}

// The Rec. 709 weights add up to 1, so the result keeps the scale of its input: a grey of 40 gives
// 40, and a probe texel may give more than 1.
float luminance(const QVector3D &c)
{
    return 0.2126f * c.x() + 0.7152f * c.y() + 0.0722f * c.z();
}

// The header of a PNG file: bit depth, colour type (3 palette, 6 RGBA) and whether a
// transparency chunk follows.
struct PngHeader
{
    // The initial depth 0 and colour type -1 match no expected value, so a file that could not be
    // opened fails the comparisons of the caller.
    int bitDepth = 0;
    int colourType = -1;
    bool transparency = false;
};

PngHeader readPngHeader(const QString &path)
{
    QFile file(path);
    PngHeader header;
    if (!file.open(QIODevice::ReadOnly))
        return header;
    const QByteArray data = file.readAll();
    const auto be32 = [&](qsizetype at) { return qFromBigEndian<quint32>(data.constData() + at); };
    // After the signature of 8 bytes each chunk has a length, a type, its data and a checksum,
    // which makes 12 bytes besides the data. IHDR at 8 carries 13 bytes, so the next chunk starts
    // at 8 + 12 + 13 = 33.
    for (qsizetype at = 8; at + 12 <= data.size(); at += 12 + qsizetype(be32(at))) {
        const QByteArray type = data.mid(at + 4, 4);
        if (type == "IHDR") {
            // The chunk's data starts 8 bytes in, and the width and height take 8 more; the depth
            // and the colour type follow.
            header.bitDepth = uchar(data[at + 16]);
            header.colourType = uchar(data[at + 17]);
        } else if (type == "tRNS") {
            header.transparency = true;
        } else if (type == "IDAT") {
            // A transparency chunk has to come before the image data, so nothing of interest
            // follows.
            break;
        }
    }
    return header;
}

// Both probe cases read the file through here; when nothing is returned, error holds the reason.
std::optional<Radiance> readProbe(QString *error)
{
    QFile file(u":/media/textures/skydome-1024.hdr"_s);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    return decodeRadiance(file.readAll(), error);
}

// Used as a file path when the clip is copied, and with "qrc" put in front as the URL for the
// player.
const QString videoPath = u":/media/textures/fire.mp4"_s;
constexpr int videoSize = 512;
// At 25 frames a second 116 frames last 4.64 s, the length that the sound track and the player are
// checked against.
constexpr int videoFrameCount = 116;

} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace that holds
// Kind.
Q_DECLARE_METATYPE(Kind)

// Every generated texture, the light probe and the flame clip, read as the scene reads them.
class TestTextures : public QObject
{
    Q_OBJECT

private slots:
    // Any warning that a case does not expect fails it; but the toolkit's media back end warns
    // once a process when it finds no sound server, as in the tests.
    void init() { QTest::failOnWarning(QRegularExpression(u"^(?!PulseAudioService: pa_context_connect\\(\\) failed$)"_s)); }
    void initTestCase();
    // The test framework pairs this with image by its name and runs image once for each row added
    // here.
    void image_data();
    void image();
    void lightProbe();
    void lightProbeAsSky();
    void videoStreams();
    void videoFrames();
    void videoPlays();

private:
    QString videoFile();
    // Holds the copy of the clip for the command-line tools; the folder is removed together with
    // the test object.
    QTemporaryDir m_dir;
};

void TestTextures::initTestCase()
{
    // A failure here keeps the other cases from running.
    QVERIFY(m_dir.isValid());
}

void TestTextures::image_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("pixels");
    QTest::addColumn<Kind>("kind");
    // Whether opposite edges have to match, so that the texture can be repeated.
    QTest::addColumn<bool>("tiles");

    struct Row
    {
        // Relative to the texture folder. It also serves as the row's name, so a failure tells
        // which file is meant.
        const char *path;
        int width, height;
        Kind kind;
    };
    const Row jpegs[] = {
        {"house/wood_bc.jpg", 1024, 1024, Kind::Colour},
        {"house/wood_n.jpg", 1024, 1024, Kind::Normal},
        {"house/wood_r.jpg", 1024, 1024, Kind::Scalar},
        {"house/rock_bc.jpg", 1024, 1024, Kind::Colour},
        {"house/rock_n.jpg", 1024, 1024, Kind::Normal},
        {"house/rock_r.jpg", 1024, 1024, Kind::Scalar},
        {"ground_bc.jpg", 1024, 1024, Kind::Colour},
        {"ground_n.jpg", 1024, 1024, Kind::Normal},
        {"ground_r.jpg", 1024, 1024, Kind::Scalar},
        {"bark_bc.jpg", 512, 512, Kind::Colour},
        {"bark_n.jpg", 512, 512, Kind::Normal},
        {"block/block_bc.jpg", 1024, 1024, Kind::Colour},
        {"block/block_mr.jpg", 1024, 1024, Kind::Packed},
        {"block/block_n.jpg", 1024, 1024, Kind::Normal},
        {"firewood/firewood_bc.jpg", 1024, 1024, Kind::Colour},
        {"firewood/firewood_r.jpg", 1024, 1024, Kind::Scalar},
        {"firewood/firewood_n.jpg", 1024, 1024, Kind::Normal},
        {"firewood/firewood_a.jpg", 1024, 1024, Kind::Scalar},
        {"torch/torch_bc.jpg", 1024, 1024, Kind::Colour},
        {"torch/torch_n.jpg", 4096, 4096, Kind::Normal},
        {"torch/torch_r.jpg", 1024, 1024, Kind::Scalar},
        {"campfire/campfire_bc.jpg", 2048, 2048, Kind::Colour},
        {"campfire/campfire_mr.jpg", 2048, 2048, Kind::Packed},
        {"campfire/campfire_n.jpg", 2048, 2048, Kind::Normal},
        {"table/table_bc.jpg", 2048, 2048, Kind::Colour},
        {"table/table_mr.jpg", 2048, 2048, Kind::Packed},
        {"table/table_n.jpg", 2048, 2048, Kind::Normal},
        {"chair/chair_bc.jpg", 1024, 1024, Kind::Colour},
        {"chair/chair_mr.jpg", 1024, 1024, Kind::Packed},
        {"chair/chair_n.jpg", 1024, 1024, Kind::Normal},
        {"perlin.jpg", 512, 512, Kind::Noise},
        {"grass_bc.jpg", 256, 1024, Kind::Blade},
    };
    // JPEGs are read as RGB: a grey JPEG would come back with one channel only, and the
    // materials read roughness from green and occlusion from blue.
    for (const Row &row : jpegs) {
        // Of the JPEGs, the noise and the grass blade are not held to the wrap-around check.
        const bool tiles = row.kind != Kind::Noise && row.kind != Kind::Blade;
        QTest::newRow(row.path) << u":/media/textures/"_s + QLatin1StringView(row.path) << QByteArray("jpeg")
                                << QSize(row.width, row.height) << QImage::Format_RGB32 << row.kind << tiles;
    }
    QTest::newRow("turbulence.png") << u":/media/textures/turbulence.png"_s << QByteArray("png")
                                    << QSize(512, 512) << QImage::Format_ARGB32 << Kind::Turbulence << true;
    // Fifteen frames of 128 texels make the width of 1920. The indexed format keeps the palette,
    // which the sprite checks look into.
    QTest::newRow("smoke_sprite.png") << u":/media/textures/smoke_sprite.png"_s << QByteArray("png")
                                      << QSize(1920, 128) << QImage::Format_Indexed8 << Kind::Sprite << false;
}

void TestTextures::image()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(QImage::Format, pixels);
    QFETCH(Kind, kind);
    QFETCH(bool, tiles);

    QImageReader reader(path);
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    // Format, size and pixel layout are compared before the pixels are decoded, so a file of the
    // wrong sort fails on the property that is off and not on some later measurement.
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), size);
    QCOMPARE(reader.imageFormat(), pixels);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);

    if (tiles) {
        // Across the wrap-around the texture changes no more than between neighbouring texels.
        for (const bool columns : {true, false}) {
            const auto [seam, inside] = seamAndInside(image, columns);
            // With a mean step of 4 inside, the seam may reach 2.5 * 4 + 3 = 13. The constant
            // keeps a nearly flat image, whose inside mean is close to 0, from failing on
            // compression noise.
            QVERIFY2(
                seam <= 2.5 * inside + 3.0,
                qPrintable(u"%1 seam %2 against %3 inside"_s.arg(columns ? u"left-right"_s : u"top-bottom"_s)
                               .arg(seam)
                               .arg(inside)));
        }
    }

    switch (kind) {
    case Kind::Colour: {
        // Real content: not one flat colour.
        const auto [low, high] = channelRange(image, qGray);
        // Reading every third texel can only make the span look narrower, so a pass holds for the
        // whole image too.
        QVERIFY2(high - low > 40, qPrintable(u"grey spans %1 to %2"_s.arg(low).arg(high)));
        break;
    }
    case Kind::Scalar: {
        // The same value in every channel, whichever one the material reads, and not flat.
        int worst = 0;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3) {
                const QRgb p = image.pixel(x, y);
                // Red and blue are each compared with green, so within the limit of 8 they differ
                // from one another by 16 at most.
                worst = std::max({worst, std::abs(qRed(p) - qGreen(p)), std::abs(qGreen(p) - qBlue(p))});
            }
        }
        QVERIFY2(worst <= 8, qPrintable(u"channels differ by %1"_s.arg(worst)));
        const auto [low, high] = channelRange(image, qGreen);
        QVERIFY2(high - low > 40, qPrintable(u"value spans %1 to %2"_s.arg(low).arg(high)));
        break;
    }
    case Kind::Packed: {
        // Roughness in green and occlusion in blue vary; metalness in red is near zero, as
        // none of these props is metal.
        const auto [lowRough, highRough] = channelRange(image, qGreen);
        const auto [lowOcclusion, highOcclusion] = channelRange(image, qBlue);
        const auto [lowMetal, highMetal] = channelRange(image, qRed);
        // Two limits of different kind follow: roughness and occlusion must span a range, while
        // metalness is held below a ceiling.
        QVERIFY2(highRough - lowRough > 25,
                 qPrintable(u"roughness spans %1 to %2"_s.arg(lowRough).arg(highRough)));
        QVERIFY2(highOcclusion - lowOcclusion > 40,
                 qPrintable(u"occlusion spans %1 to %2"_s.arg(lowOcclusion).arg(highOcclusion)));
        QVERIFY2(highMetal < 40, qPrintable(u"metalness reaches %1"_s.arg(highMetal)));
        // The structured binding has to name both ends of the range, though only the upper one is
        // checked.
        Q_UNUSED(lowMetal);
        break;
    }
    case Kind::Normal: {
        // Unit vectors facing out of the surface, with relief, whose slopes average out over
        // the tile as those of a wrapping height field do.
        double slopeX = 0, slopeY = 0, spread = 0, lengthError = 0;
        int count = 0, bent = 0;
        // Brings the larger maps down to about 512 samples a side: step 1 for 512 texels, 2 for
        // 1024 and 8 for 4096.
        const int step = std::max(1, image.width() / 512);
        for (int y = 0; y < image.height(); y += step) {
            for (int x = 0; x < image.width(); x += step) {
                const QVector3D n = normalAt(image, x, y);
                // In bytes, a blue of 140 gives 0.098 and fails, while 141 gives 0.106 and passes.
                // Stopping here also keeps the divisions by z below from growing without bound.
                if (n.z() < 0.1f)
                    QFAIL(qPrintable(
                        u"normal (%1, %2, %3) at %4, %5"_s.arg(n.x()).arg(n.y()).arg(n.z()).arg(x).arg(y)));
                // JPEG halves the colour resolution, which bends a few normals at sharp edges;
                // the shader renormalises.
                lengthError += std::fabs(n.length() - 1.0f);
                if (std::fabs(n.length() - 1.0f) > 0.2f)
                    ++bent;
                // The slopes are added with their signs, so the two sides of a bump cancel, while
                // a tilt of the whole map remains in the mean.
                slopeX += n.x() / n.z();
                slopeY += n.y() / n.z();
                spread += n.x() * n.x() + n.y() * n.y();
                ++count;
            }
        }
        QVERIFY2(std::fabs(slopeX / count) < 0.03 && std::fabs(slopeY / count) < 0.03,
                 qPrintable(u"mean slope %1, %2"_s.arg(slopeX / count).arg(slopeY / count)));
        // The root of the mean squared sideways part is the sine of a typical tilt; 0.03 is a
        // little under 2 degrees.
        QVERIFY2(std::sqrt(spread / count) > 0.03, "the normal map is flat");
        // The mean limits the overall error, the count limits the outliers. For 512 x 512 samples
        // count / 200 is 1310 in whole numbers, so up to 1309 bent normals pass.
        QVERIFY2(lengthError / count < 0.03 && bent < count / 200,
                 qPrintable(u"mean length error %1, %2 of %3 far from unit length"_s.arg(lengthError / count)
                                .arg(bent)
                                .arg(count)));
        break;
    }
    case Kind::Noise: {
        // Blades near the field's edges take their height from the border: it must be black,
        // while the inside is a grey cloud.
        int border = 0;
        // One index walks all four edges at once, which relies on the image being square; the size
        // comparison above has settled that.
        for (int i = 0; i < image.width(); ++i)
            border = std::max({border, qGray(image.pixel(i, 0)), qGray(image.pixel(i, image.height() - 1)),
                               qGray(image.pixel(0, i)), qGray(image.pixel(image.width() - 1, i))});
        QVERIFY2(border <= 8, qPrintable(u"border reaches %1"_s.arg(border)));
        // Leaves out 128 texels on each side; of 512 x 512 the middle 256 x 256 remain, away from
        // the dark border.
        const QImage inside = image.copy(image.rect().adjusted(128, 128, -128, -128));
        const QVector3D mean = meanColour(inside);
        // Equal means of red and blue stand for grey here; green is not compared.
        QVERIFY2(mean.x() > 90 && std::fabs(mean.x() - mean.z()) < 4,
                 qPrintable(u"inside mean %1"_s.arg(mean.x())));
        break;
    }
    case Kind::Turbulence: {
        // Depth and colour type are taken from the file's own chunks, not from the decoded image.
        const PngHeader header = readPngHeader(path);
        QCOMPARE(header.bitDepth, 8);
        QCOMPARE(header.colourType, 6);
        int low = 255, high = 0;
        bool opaque = true;
        // Looks at each texel, unlike channelRange, so a single one that is not opaque is enough
        // to fail.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                low = std::min(low, qRed(image.pixel(x, y)));
                high = std::max(high, qRed(image.pixel(x, y)));
                opaque = opaque && qAlpha(image.pixel(x, y)) == 255;
            }
        }
        QVERIFY2(high - low > 120, qPrintable(u"red spans %1 to %2"_s.arg(low).arg(high)));
        QVERIFY(opaque);
        break;
    }
    case Kind::Blade: {
        // A lighter vein along the middle; the tip differs from the root.
        const QImage middle = image.copy(image.width() / 2 - 4, 0, 8, image.height());
        // In an image 256 wide this is columns 0 to 15, against columns 124 to 131 for the middle.
        const QImage edge = image.copy(0, 0, 16, image.height());
        QVERIFY(luminance(meanColour(middle)) > luminance(meanColour(edge)) * 1.1f);
        // Row 0 is the tip and the last row the root; each mean covers 64 rows.
        const QVector3D tip = meanColour(image.copy(0, 0, image.width(), 64));
        const QVector3D root = meanColour(image.copy(0, image.height() - 64, image.width(), 64));
        // The distance is taken over all three channels: a difference of 18 in each gives about 31
        // and passes.
        QVERIFY2((tip - root).length() > 30, "the blade has one colour along its length");
        QVERIFY2(root.y() > root.x() && root.y() > root.z(), "the root is not green");
        break;
    }
    case Kind::Sprite: {
        // A palette that carries transparency; 15 frames of 128 x 128 in one row, each a puff
        // that stays clear of its frame's edge, each unlike the one before.
        const PngHeader header = readPngHeader(path);
        QCOMPARE(header.bitDepth, 8);
        QCOMPARE(header.colourType, 3);
        QVERIFY(header.transparency);
        const QList<QRgb> palette = image.colorTable();
        // The palette needs both a fully clear entry and a nearly solid one; a transparency chunk
        // alone would not show that.
        QVERIFY(std::any_of(palette.begin(), palette.end(), [](QRgb c) { return qAlpha(c) == 0; }));
        QVERIFY(std::any_of(palette.begin(), palette.end(), [](QRgb c) { return qAlpha(c) > 200; }));
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        const int frame = 128;
        QCOMPARE(argb.width(), 15 * frame);
        QImage previous;
        for (int f = 0; f < 15; ++f) {
            // Frame f covers the columns from f * 128 to f * 128 + 127, so the last one ends at
            // column 1919.
            const QImage cell = argb.copy(f * frame, 0, frame, frame);
            int edgeAlpha = 0, peak = 0;
            for (int i = 0; i < frame; ++i) {
                edgeAlpha = std::max({edgeAlpha, qAlpha(cell.pixel(i, 0)), qAlpha(cell.pixel(i, frame - 1)),
                                      qAlpha(cell.pixel(0, i)), qAlpha(cell.pixel(frame - 1, i))});
            }
            for (int y = 0; y < frame; ++y)
                for (int x = 0; x < frame; ++x)
                    peak = std::max(peak, qAlpha(cell.pixel(x, y)));
            // Exactly 0 can be asked for because PNG is lossless. Colour on an edge could bleed
            // into the neighbouring frame when the row is sampled with filtering.
            QVERIFY2(edgeAlpha == 0, qPrintable(u"frame %1 touches its edge"_s.arg(f)));
            QVERIFY2(peak > 60, qPrintable(u"frame %1 is empty"_s.arg(f)));
            // The first frame has no predecessor. Only neighbours are compared, so a repeat
            // further apart would pass.
            if (!previous.isNull())
                QVERIFY2(cell != previous, qPrintable(u"frame %1 repeats the one before"_s.arg(f)));
            previous = cell;
        }
        break;
    }
    }
}

void TestTextures::lightProbe()
{
    QString error;
    const std::optional<Radiance> sky = readProbe(&error);
    QVERIFY2(sky, qPrintable(error));
    QCOMPARE(sky->width, 1024);
    QCOMPARE(sky->height, 512);

    // Rows: the zenith at the top, the horizon in the middle. Dusk: overhead deep blue, the
    // horizon bright and warm on one side only, beyond the range of an 8-bit image.
    const auto row = [&](int y) {
        // Copies one row out of the flat pixel list; y has to be below the height.
        std::vector<QVector3D> pixels(sky->pixels.begin() + y * sky->width,
                                      sky->pixels.begin() + (y + 1) * sky->width);
        return pixels;
    };
    QVector3D zenith;
    for (const QVector3D &p : row(2))
        zenith += p / float(sky->width);
    QVERIFY2(zenith.z() > zenith.x() * 1.5f, "the sky overhead is not blue");

    // Row 252 of 512, just above the middle. It is kept in a variable because the two iterators
    // below point into it.
    const std::vector<QVector3D> horizon = row(sky->height / 2 - 4);
    const auto warmest
        = std::max_element(horizon.begin(), horizon.end(), [](const QVector3D &a, const QVector3D &b) {
              // The difference of red and blue grows with brightness, so this finds a strong glow
              // and not merely a reddish dark texel.
              return a.x() - a.z() < b.x() - b.z();
          });
    const auto coolest
        = std::min_element(horizon.begin(), horizon.end(), [](const QVector3D &a, const QVector3D &b) {
              // The ratio does not depend on brightness: a dark (0.1, 0.4) in red and blue gives
              // 0.25 and counts as cooler than a bright (2, 2.5) with 0.8. The lower bound on blue
              // prevents a division by zero.
              return a.x() / std::max(a.z(), 1e-6f) < b.x() / std::max(b.z(), 1e-6f);
          });
    QVERIFY2(warmest->x() > 1.0f && warmest->x() > 3.0f * warmest->z(),
             "no bright, warm glow on the horizon");
    // One texel at which blue is no less than red is enough to show that the warmth does not go
    // all the way round.
    QVERIFY2(coolest->z() >= coolest->x(), "the horizon is warm all round");
    QVERIFY(luminance(*warmest) > 5.0f * luminance(zenith));
    for (const QVector3D &p : sky->pixels)
        QVERIFY(std::isfinite(p.x()) && p.x() >= 0 && p.y() >= 0 && p.z() >= 0);
}

void TestTextures::lightProbeAsSky()
{
    // The toolkit's own loader: the probe drawn as the sky box. A malformed file can keep the
    // loader from finishing, so only a well-formed one is handed to it.
    QString error;
    // A failed check returns from the function, so the window is not created for a probe that this
    // file's reader refuses.
    QVERIFY2(readProbe(&error), qPrintable(error));
    QQuickView window;
    window.setSource(QUrl(u"qrc:/ProbeScene.qml"_s));
    QVERIFY2(window.status() == QQuickView::Ready, qPrintable(window.errors().value(0).toString()));
    window.show();
    // The window has to be on screen before its frames are grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QQuickItem *root = window.rootObject();

    // The views side by side, kept in the test's folder to be looked at.
    QImage views(window.width() * 9, window.height(), QImage::Format_RGB32);
    int shown = 0;
    // Turns the camera, grabs the frame, paints it into the next place of the strip and returns
    // its mean colour in bytes. The place is taken modulo 9, so the repeated calls while waiting
    // for the probe stay inside the strip.
    const auto look = [&](const QVector3D &rotation) {
        root->setProperty("cameraRotation", rotation);
        const QImage view = window.grabWindow().convertToFormat(QImage::Format_RGB32);
        QPainter(&views).drawImage(shown++ % 9 * window.width(), 0, view);
        return meanColour(view);
    };
    // The probe is loaded and prefiltered with the first frames.
    QTRY_VERIFY_WITH_TIMEOUT(luminance(look({90, 0, 0})) > 2.0f, 60000);
    // The wait used up an unknown number of places. Starting again puts the overhead view first
    // and the eight views around the horizon in places 1 to 8.
    shown = 0;
    const QVector3D up = look({90, 0, 0});
    QVERIFY2(up.z() > up.x(), qPrintable(u"overhead (%1, %2, %3)"_s.arg(up.x()).arg(up.y()).arg(up.z())));

    QVector3D warmest, coolest(0, 0, 1);
    // Steps of 45 degrees give eight views, pitched by 4 degrees.
    for (int yaw = 0; yaw < 360; yaw += 45) {
        const QVector3D c = look(QVector3D(4, float(yaw), 0));
        // The warmest view starts as black with a difference of 0, so only a view with more red
        // than blue replaces it. If none does, the check after the loop fails.
        if (c.x() - c.z() > warmest.x() - warmest.z())
            warmest = c;
        if (c.x() / std::max(c.z(), 1.0f) < coolest.x() / std::max(coolest.z(), 1.0f))
            coolest = c;
    }
    // Saved ahead of the remaining checks, so the picture is there to look at when one of them
    // fails. Without the environment variable it goes to the system's temporary folder.
    views.save(qEnvironmentVariable("SUITE_TEST_WORK", QDir::tempPath()) + u"/sky.png"_s);
    // These are means over whole views, so the demanded surplus of red is smaller than the factor
    // of 3 asked of a single horizon texel.
    QVERIFY2(warmest.x() > 1.3f * warmest.z() && warmest.x() > warmest.y()
                 && luminance(warmest) > luminance(up),
             qPrintable(u"warmest view (%1, %2, %3)"_s.arg(warmest.x()).arg(warmest.y()).arg(warmest.z())));
    QVERIFY2(coolest.z() >= coolest.x(),
             qPrintable(u"coolest view (%1, %2, %3)"_s.arg(coolest.x()).arg(coolest.y()).arg(coolest.z())));
}

QString TestTextures::videoFile()
{
    // The command-line tools need a file; the program plays the resource itself.
    const QString path = m_dir.filePath(u"fire.mp4"_s);
    // The first caller makes the copy and later ones reuse it, so the cases that need it can run
    // alone or in either order.
    if (!QFile::exists(path))
        QFile::copy(videoPath, path);
    return path;
}

void TestTextures::videoStreams()
{
    QProcess probe;
    // Counting frames makes ffprobe decode the stream and report nb_read_frames, which is a real
    // count and not a figure from the container.
    probe.start(QStringLiteral(CORVENDALE_FFPROBE),
                {u"-v"_s, u"error"_s, u"-count_frames"_s, u"-show_streams"_s, u"-show_format"_s, u"-of"_s,
                 u"json"_s, videoFile()});
    QVERIFY(probe.waitForFinished(60000));
    QCOMPARE(probe.exitCode(), 0);
    // Output that is not JSON becomes an empty object, and the stream count below then fails at 0.
    const QJsonObject info = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    const QJsonArray streams = info.value(u"streams").toArray();
    QCOMPARE(streams.size(), 2);

    QJsonObject video, audio;
    // Whatever is not video goes to audio, so the order in the file does not matter. Two streams
    // of one kind leave the other object empty, which the comparisons below catch.
    for (const QJsonValue &stream : streams)
        (stream[u"codec_type"].toString() == u"video" ? video : audio) = stream.toObject();
    QCOMPARE(video.value(u"codec_name").toString(), u"h264"_s);
    QCOMPARE(video.value(u"width").toInt(), videoSize);
    QCOMPARE(video.value(u"height").toInt(), videoSize);
    // The nominal and the average rate agree only if the frames are evenly spaced.
    QCOMPARE(video.value(u"r_frame_rate").toString(), u"25/1"_s);
    QCOMPARE(video.value(u"avg_frame_rate").toString(), u"25/1"_s);
    // ffprobe writes this count as a string, unlike width and height, hence the detour through
    // toString.
    QCOMPARE(video.value(u"nb_read_frames").toString().toInt(), videoFrameCount);
    QCOMPARE(video.value(u"pix_fmt").toString(), u"yuv420p"_s);

    QCOMPARE(audio.value(u"codec_type").toString(), u"audio"_s);
    QCOMPARE(audio.value(u"codec_name").toString(), u"aac"_s);
    QCOMPARE(audio.value(u"channels").toInt(), 2);
    QCOMPARE(audio.value(u"sample_rate").toString(), u"44100"_s);
    const double audioSeconds = audio.value(u"duration").toString().toDouble();
    // Sound is coded in blocks, for AAC usually 1024 samples or about 23 ms at this rate, so its
    // length need not match the pictures exactly.
    QVERIFY2(std::fabs(audioSeconds - 4.64) < 0.05, qPrintable(QString::number(audioSeconds)));
    // The name is a comma-separated list of related formats, so it is searched and not compared.
    QCOMPARE(info.value(u"format").toObject().value(u"format_name").toString().contains(u"mp4"), true);
}

void TestTextures::videoFrames()
{
    QProcess decode;
    // Writes the decoded frames to standard output without any header, three bytes a pixel and one
    // frame directly after another.
    decode.start(QStringLiteral(CORVENDALE_FFMPEG),
                 {u"-v"_s, u"error"_s, u"-nostdin"_s, u"-i"_s, videoFile(), u"-f"_s, u"rawvideo"_s,
                  u"-pix_fmt"_s, u"rgb24"_s, u"-"_s});
    QVERIFY(decode.waitForFinished(60000));
    QCOMPARE(decode.exitCode(), 0);
    const QByteArray raw = decode.readAllStandardOutput();
    const qsizetype frameBytes = qsizetype(videoSize) * videoSize * 3;
    // One frame takes 512 * 512 * 3 = 786432 bytes. The exact total is what allows the lambdas
    // below to index frames without checks of their own.
    QCOMPARE(raw.size(), frameBytes * videoFrameCount);
    const auto frame = [&](int i) {
        // The image refers to the bytes in raw and does not copy them, so raw has to outlive it.
        // The line length is given because the rows are packed without padding.
        return QImage(reinterpret_cast<const uchar *>(raw.constData()) + frameBytes * i, videoSize, videoSize,
                      videoSize * 3, QImage::Format_RGB888);
    };
    // Mean absolute difference per colour byte, from 0 for equal frames to 255.
    const auto difference = [&](int a, int b) {
        const uchar *pa = reinterpret_cast<const uchar *>(raw.constData()) + frameBytes * a;
        const uchar *pb = reinterpret_cast<const uchar *>(raw.constData()) + frameBytes * b;
        double sum = 0;
        for (qsizetype i = 0; i < frameBytes; ++i)
            sum += std::abs(int(pa[i]) - int(pb[i]));
        return sum / double(frameBytes);
    };

    // The flame moves; and it loops: from the last frame to the first it changes no more
    // than between neighbouring frames.
    QVERIFY2(difference(0, videoFrameCount / 2) > 1.0,
             qPrintable(QString::number(difference(0, videoFrameCount / 2))));
    // The largest step among every fifth pair of neighbours, 23 pairs from frames 0 and 1 to
    // frames 110 and 111.
    double steps = 0;
    for (int i = 0; i + 1 < videoFrameCount; i += 5)
        steps = std::max(steps, difference(i, i + 1));
    const double wrap = difference(videoFrameCount - 1, 0);
    // If the largest step found is 4, the jump from frame 115 back to frame 0 may be 6.
    QVERIFY2(wrap <= 1.5 * steps,
             qPrintable(u"last to first %1, neighbours up to %2"_s.arg(wrap).arg(steps)));

    // On black, so that blending adds nothing around it; its base at the bottom.
    for (const int i : {0, videoFrameCount / 2, videoFrameCount - 1}) {
        const QImage image = frame(i);
        // Points two pixels in from the corners, with a little room above 0 because the video
        // coding is lossy.
        for (const QPoint corner : {QPoint(2, 2), QPoint(videoSize - 3, 2), QPoint(2, videoSize - 3),
                                    QPoint(videoSize - 3, videoSize - 3)})
            QVERIFY2(qGray(image.pixel(corner)) < 12, qPrintable(u"frame %1 corner not black"_s.arg(i)));
        const float top = luminance(meanColour(image.copy(0, 0, videoSize, videoSize / 2)));
        const float bottom = luminance(meanColour(image.copy(0, videoSize / 2, videoSize, videoSize / 2)));
        // The ratio alone would also accept a nearly black frame, so the lower half needs a
        // minimum brightness as well.
        QVERIFY2(bottom > 1.5f * top && bottom > 20.0f,
                 qPrintable(u"frame %1: top %2, bottom %3"_s.arg(i).arg(top).arg(bottom)));
    }
}

void TestTextures::videoPlays()
{
    // As the scene plays it: the toolkit's media player straight from the resource.
    QMediaPlayer player;
    QVideoSink sink;
    // A default size is invalid, and the wait below uses that to tell whether a frame has arrived.
    QSize frameSize;
    // Connected before playback starts, so the first frame is not missed. Empty frames are ignored
    // and leave the size as it was.
    connect(&sink, &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame &frame) {
        if (frame.isValid())
            frameSize = frame.size();
    });
    player.setVideoSink(&sink);
    player.setSource(QUrl(u"qrc"_s + videoPath));
    player.play();
    // The macro keeps the event loop running while it waits, which lets the player load the clip
    // and deliver frames.
    QTRY_VERIFY_WITH_TIMEOUT(frameSize.isValid(), 60000);
    QCOMPARE(frameSize, QSize(videoSize, videoSize));
    QVERIFY(player.hasVideo());
    QVERIFY(player.hasAudio());
    // The duration is in milliseconds: 116 frames of 40 ms make 4640.
    QVERIFY2(std::abs(player.duration() - 4640) <= 50, qPrintable(QString::number(player.duration())));
    QCOMPARE(player.error(), QMediaPlayer::NoError);
    // Playback is stopped while the sink and the size that the lambda writes to still exist.
    player.stop();
}

// This main creates a GUI application, which the window in lightProbeAsSky needs.
QTEST_MAIN(TestTextures)
#include "tst_textures.moc"

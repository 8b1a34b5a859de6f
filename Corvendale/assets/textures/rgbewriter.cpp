/*
 * Turns rows of float colours into the bytes of an HDR image in memory. Each row passes through
 * toRgbe, is regrouped so that all bytes of one component lie together, and then goes to
 * appendRuns one component at a time. The pixel vector must hold width times height entries, row
 * by row.
 */
#include "rgbewriter.h"

#include <algorithm>
#include <cmath>

void RgbeWriter::toRgbe(const QVector3D &colour, unsigned char rgbe[4])
{
    const float r = std::max(colour.x(), 0.0f), g = std::max(colour.y(), 0.0f),
                b = std::max(colour.z(), 0.0f);
    const float largest = std::max({r, g, b});
    // Also keeps the division by largest below away from zero.
    if (largest < 1e-32f) {
        rgbe[0] = rgbe[1] = rgbe[2] = rgbe[3] = 0;
        return;
    }
    int exponent = 0;
    // frexp returns a fraction in [0.5, 1), so the largest component fills 128 to 255. For (1,
    // 0.5, 0) the fraction is 0.5 and the exponent 1, so the factor is 128 and the bytes are 128,
    // 64, 0, 129.
    const float mantissa = std::frexp(largest, &exponent) * 256.0f / largest;
    rgbe[0] = (unsigned char)std::min(255.0f, r * mantissa);
    rgbe[1] = (unsigned char)std::min(255.0f, g * mantissa);
    rgbe[2] = (unsigned char)std::min(255.0f, b * mantissa);
    rgbe[3] = (unsigned char)(exponent + 128);
}

void RgbeWriter::appendRuns(QByteArray &out, const unsigned char *component, int width)
{
    // A run of at least minRun equal bytes is worth a run record; anything else goes out as
    // literal records of up to 128 bytes.
    constexpr int minRun = 4;
    int x = 0;
    while (x < width) {
        int runStart = x;
        int runLength = 0;
        // Skips runs too short to record. For 5 5 7 7 7 7 it stops at the first 7, and the output
        // is 2 5 5, then 132 7.
        while (runStart < width) {
            runLength = 1;
            while (runStart + runLength < width && runLength < 127
                   && component[runStart + runLength] == component[runStart])
                ++runLength;
            if (runLength >= minRun)
                break;
            runStart += runLength;
        }
        if (runStart >= width)
            runLength = 0;
        while (x < runStart) {
            const int count = std::min(128, runStart - x);
            out.append(char(count));
            out.append(reinterpret_cast<const char *>(component + x), count);
            x += count;
        }
        if (runLength >= minRun) {
            // Counts above 128 mark a run; the cap of 127 keeps this sum within one byte.
            out.append(char(128 + runLength));
            out.append(char(component[runStart]));
            x += runLength;
        }
    }
}

QByteArray RgbeWriter::encode(int width, int height, const std::vector<QVector3D> &pixels)
{
    QByteArray out = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + QByteArray::number(height) + " +X "
        + QByteArray::number(width) + "\n";
    std::vector<unsigned char> planes(size_t(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char rgbe[4];
            toRgbe(pixels[size_t(y) * size_t(width) + size_t(x)], rgbe);
            for (int c = 0; c < 4; ++c)
                planes[size_t(c) * size_t(width) + size_t(x)] = rgbe[c];
        }
        // Each row starts with 2, 2 and its width, high byte first: 1024 becomes 4, 0.
        out.append(char(2));
        out.append(char(2));
        out.append(char(width >> 8));
        out.append(char(width & 0xff));
        for (int c = 0; c < 4; ++c)
            appendRuns(out, planes.data() + size_t(c) * size_t(width), width);
    }
    return out;
}

#pragma once

#include <QByteArray>
#include <QVector3D>

#include <vector>

// Writes a Radiance HDR image: the text header, then every scanline run-length encoded in the
// format's per-component scheme (scanlines of 8 to 32767 pixels), top row first.
class RgbeWriter
{
public:
    // Four bytes per pixel: a shared exponent and three mantissas.
    static void toRgbe(const QVector3D &colour, unsigned char rgbe[4]);
    static QByteArray encode(int width, int height, const std::vector<QVector3D> &pixels);

private:
    static void appendRuns(QByteArray &out, const unsigned char *component, int width);
};

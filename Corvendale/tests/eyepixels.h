#ifndef EYEPIXELS_H
#define EYEPIXELS_H

#include <QImage>

#include <algorithm>
#include <climits>

// Counting colours in the compositor's picture of both eyes, side by side.
namespace EyePixels {

// The flame's warm light.
inline bool isFire(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) > 90 && qBlue(c) < qGreen(c) - 40;
}

// Pixels of the kind in the half (eye) that shows fewer, counting every second row and column.
inline int fewestInAnEye(const QImage &image, bool (*is)(QRgb))
{
    const int width = image.width() / 2;
    int fewest = INT_MAX;
    for (int half : {0, 1}) {
        int hits = 0;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = half * width; x < (half + 1) * width; x += 2)
                hits += is(image.pixel(x, y));
        }
        fewest = std::min(fewest, hits);
    }
    return fewest;
}

} // namespace EyePixels

#endif // EYEPIXELS_H

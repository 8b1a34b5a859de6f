#pragma once

#include <QByteArray>
#include <QImage>

// A flame on black that loops: frame `frames` would equal frame 0, since every moving part of
// it turns a whole number of times over the clip. Its base is at the bottom of the frame.
namespace FlameClip {

QImage frame(int index, int frames, int size);
// The crackle of a fire as 16-bit PCM in a WAV container.
QByteArray crackle(int sampleRate, int channels, int samples);

} // namespace FlameClip

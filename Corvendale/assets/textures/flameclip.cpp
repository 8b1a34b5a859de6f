/*
 * Computes the pictures of a burning flame and a fire sound from seeded noise, so the same
 * arguments give the same bytes. A picture needs no other picture: each pixel gets a heat value
 * from its height, its distance to a swaying axis and two scrolling noise fields, and the heat is
 * then turned into a colour. The sound is built in sample order instead, because its filter state
 * is carried forward per channel. Its header is written after the sample bytes, as it states their
 * length.
 */
#include "flameclip.h"

#include "noise.h"
#include "parallelrows.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float twoPi = 6.2831853f;

float smoothstep(float e0, float e1, float x)
{
    const float k = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return k * k * (3.0f - 2.0f * k);
}

float fract(float x)
{
    return x - std::floor(x);
}

int toByte(float value)
{
    return std::clamp(int(std::lround(value * 255.0f)), 0, 255);
}

// Black through red and orange to a pale yellow core.
void heatColour(float heat, float rgb[3])
{
    // Red is full at heat 0.35, where green has reached only about 0.16 and blue is still 0; at
    // heat 1 the result is (1, 1, 0.7).
    rgb[0] = smoothstep(0.0f, 0.35f, heat);
    rgb[1] = 0.85f * smoothstep(0.2f, 0.75f, heat) + 0.15f * smoothstep(0.8f, 1.0f, heat);
    rgb[2] = 0.7f * smoothstep(0.65f, 1.0f, heat);
    const float fade = smoothstep(0.0f, 0.12f, heat);
    for (int c = 0; c < 3; ++c)
        rgb[c] *= fade;
}

// Writes the low byte first: 44100 (0xAC44) in four bytes becomes 44 AC 00 00.
void appendLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

} // namespace

namespace FlameClip {

QImage frame(int index, int frames, int size)
{
    const Noise noise(601);
    const float phase = float(index) / float(frames);
    QImage image(size, size, QImage::Format_RGB888);
    forEachRow(size, [&](int y) {
        uchar *line = image.scanLine(y);
        const float h = 1.0f - (float(y) + 0.5f) / float(size); // 0 at the bottom
        for (int x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) / float(size);
            const float sx = u * 2.0f - 1.0f;
            // Tongues rise through the flame: the noise scrolls up a whole number of tiles.
            const float rising = noise.fractal(u, fract(h - 3.0f * phase), 3, 3, 4);
            const float flicker = noise.fractal(u, fract(h * 0.5f - 5.0f * phase), 6, 3, 3);
            const float sway = 0.06f * h * std::sin(twoPi * (2.0f * phase + 0.8f * h))
                + 0.03f * h * std::sin(twoPi * (3.0f * phase + 1.7f * h + 0.3f));
            // The 0.02 keeps the width above zero at the tip, since the next line divides by it;
            // at the base it is about 0.44.
            const float halfWidth = 0.42f * std::pow(std::max(0.0f, 1.0f - h), 0.8f) + 0.02f;
            const float offset = std::fabs(sx - sway - 0.2f * h * rising) / halfWidth;
            const float body = 1.0f - offset;
            const float heat
                = std::clamp(body * 1.4f - 0.8f * h + 0.55f * flicker * (0.3f + h) + 0.25f * rising, 0.0f,
                             1.0f)
                * smoothstep(0.0f, 0.04f, h);
            float rgb[3];
            heatColour(heat, rgb);
            for (int c = 0; c < 3; ++c)
                line[x * 3 + c] = uchar(toByte(rgb[c]));
        }
    });
    return image;
}

QByteArray crackle(int sampleRate, int channels, int samples)
{
    const Noise noise(602);
    QByteArray pcm;
    pcm.reserve(samples * channels * 2);
    std::vector<float> brown(size_t(channels), 0.0f);
    std::vector<float> pop(size_t(channels), 0.0f);
    // Needs a sampleRate of at least 200, as slot is a divisor below; 44100 gives 220 samples.
    const int slot = sampleRate / 200; // one chance of a pop every 5 ms
    for (int i = 0; i < samples; ++i) {
        for (int c = 0; c < channels; ++c) {
            const float white = noise.random(quint32(i), quint32(c)) * 2.0f - 1.0f;
            // A leaky sum of the white noise: the 0.995 lets old values die away so the rumble
            // cannot drift off.
            brown[size_t(c)] = brown[size_t(c)] * 0.995f + white * 0.02f;
            if (i % slot == 0 && noise.random(quint32(i / slot), 100u + quint32(c)) < 0.08f)
                pop[size_t(c)] = 0.3f + 0.5f * noise.random(quint32(i / slot), 200u + quint32(c));
            // Over 220 samples this brings a pop down to about 17 percent of its start.
            pop[size_t(c)] *= 0.992f;
            const float value = std::clamp(brown[size_t(c)] * 0.8f + pop[size_t(c)] * white, -1.0f, 1.0f);
            appendLe(pcm, quint32(quint16(qint16(std::lround(value * 32767.0f)))), 2);
        }
    }

    QByteArray wav("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36.
    appendLe(wav, quint32(36 + pcm.size()), 4);
    wav += "WAVEfmt ";
    appendLe(wav, 16, 4);
    appendLe(wav, 1, 2); // PCM
    appendLe(wav, quint32(channels), 2);
    appendLe(wav, quint32(sampleRate), 4);
    appendLe(wav, quint32(sampleRate * channels * 2), 4);
    appendLe(wav, quint32(channels * 2), 2);
    appendLe(wav, 16, 2);
    wav += "data";
    appendLe(wav, quint32(pcm.size()), 4);
    return wav + pcm;
}

} // namespace FlameClip

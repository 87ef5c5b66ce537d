// The software mixer: one buffer at a time into a 32-bit accumulator.
#include <cmath>

#include "host/sound/sound_device_core.h"

namespace velmora::host {

namespace {

constexpr uint64_t kOne = uint64_t(1) << 32;

// Step per output frame in 32.32 frames of the buffer.
uint64_t StepOf(const SoundBuffer::State& s) { return (uint64_t(s.frequency) << 32) / kMixRate; }

// Left and right sample of frame i (mono feeds both sides).
inline void ReadFrame(const SoundBuffer::State& s, const uint8_t* data, uint32_t i, int32_t& l, int32_t& r) {
    const uint8_t* p = data + size_t(i) * s.format.blockAlign;
    if (s.format.bitsPerSample == 16) {
        l = int16_t(uint16_t(p[0] | (p[1] << 8)));
        r = s.format.channels == 2 ? int16_t(uint16_t(p[2] | (p[3] << 8))) : l;
    } else {
        l = (int32_t(p[0]) - 128) * 256;
        r = s.format.channels == 2 ? (int32_t(p[1]) - 128) * 256 : l;
    }
}

}  // namespace

int32_t GainFromVolume(int32_t volume) {
    if (volume <= kDsbVolumeMin) return 0;
    if (volume >= 0) return 65536;
    return int32_t(std::lround(65536.0 * std::pow(10.0, double(volume) / 2000.0)));
}

void MixBuffer(SoundBuffer::State& s, int32_t* accum, uint32_t frames) {
    if (!s.playing || s.frames == 0) return;
    const uint8_t* data = s.data->data();
    // The pan attenuates the side it points away from.
    int32_t gainL = GainFromVolume(s.volume - (s.pan > 0 ? s.pan : 0));
    int32_t gainR = GainFromVolume(s.volume + (s.pan < 0 ? s.pan : 0));
    const uint64_t step = StepOf(s);
    const uint64_t end = uint64_t(s.frames) << 32;
    for (uint32_t i = 0; i < frames; ++i) {
        uint32_t idx = uint32_t(s.position >> 32);
        uint32_t frac = uint32_t(s.position);
        int32_t l0, r0;
        ReadFrame(s, data, idx, l0, r0);
        if (frac != 0) {
            // Linear interpolation towards the next frame (the first one
            // again when looping; the last one held at the end).
            uint32_t next = idx + 1 < s.frames ? idx + 1 : (s.looping ? 0 : idx);
            int32_t l1, r1;
            ReadFrame(s, data, next, l1, r1);
            l0 += int32_t((int64_t(l1 - l0) * frac) >> 32);
            r0 += int32_t((int64_t(r1 - r0) * frac) >> 32);
        }
        accum[2 * i] += int32_t((int64_t(l0) * gainL) >> 16);
        accum[2 * i + 1] += int32_t((int64_t(r0) * gainR) >> 16);
        s.position += step;
        if (s.position >= end) {
            if (s.looping) {
                s.position %= end;
            } else {
                // Played to its end: the buffer stops and rewinds.
                s.playing = false;
                s.position = 0;
                return;
            }
        }
    }
}

void AdvanceBuffer(SoundBuffer::State& s, uint32_t frames) {
    if (!s.playing || s.frames == 0) return;
    const uint64_t end = uint64_t(s.frames) << 32;
    uint64_t pos = s.position + StepOf(s) * frames;
    if (pos >= end) {
        if (s.looping) {
            pos %= end;
        } else {
            s.playing = false;
            pos = 0;
        }
    }
    s.position = pos;
}

}  // namespace velmora::host

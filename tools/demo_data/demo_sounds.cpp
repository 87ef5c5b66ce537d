#include "demo_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/game_music.h"
#include "demo_world.h"
#include "support/sound_bank_writer.h"
#include "support/wav_writer.h"
#include "support/web_writer.h"

namespace velmora::demo {

namespace {

constexpr double kPiDouble = 3.14159265358979;
constexpr uint32_t kRate = 22050;

// The shapes a sound is made of; each bank's samples run through them at a
// few pitches.
enum class Shape { kTone, kRise, kFall, kNoise, kTwoNotes, kPulses };
constexpr Shape kShapes[] = {Shape::kTone, Shape::kRise, Shape::kFall, Shape::kNoise, Shape::kTwoNotes, Shape::kPulses};
constexpr double kPitches[] = {220.0, 330.0, 495.0, 742.0};

// One sound of a shape, mono, with a short fade in and out so that it does
// not click.
std::vector<int16_t> Synthesize(Shape shape, double hertz, int milliseconds, double level) {
    const int n = int(kRate) * milliseconds / 1000;
    std::vector<int16_t> out(static_cast<size_t>(n));
    uint32_t noise = 0x2545F491u ^ uint32_t(hertz * 7.0);
    double phase = 0.0;
    const int fade = std::max(1, n / 16);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / double(n);
        double f = hertz;
        if (shape == Shape::kRise) f = hertz * (1.0 + t);
        if (shape == Shape::kFall) f = hertz * (2.0 - t);
        if (shape == Shape::kTwoNotes) f = t < 0.5 ? hertz : hertz * 1.5;
        phase += 2.0 * kPiDouble * f / kRate;
        double v = std::sin(phase);
        if (shape == Shape::kNoise) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            v = (double(noise & 0xFFFF) / 32768.0 - 1.0) * (1.0 - t);
        }
        if (shape == Shape::kPulses && (i / (int(kRate) / 20)) % 2) v = 0.0;
        const double envelope = std::min({1.0, double(i) / fade, double(n - i) / fade});
        out[size_t(i)] = int16_t(std::lround(level * 32767.0 * v * envelope));
    }
    return out;
}

std::vector<uint8_t> AsWav(const std::vector<int16_t>& mono) {
    test::WavSpec spec;
    spec.channels = 1;
    spec.rate = kRate;
    return test::MakeWav(spec, test::Pcm16(mono));
}

// The ".web" coding plays as stereo: the channel is doubled.
std::vector<uint8_t> AsWeb(const std::vector<int16_t>& mono) {
    std::vector<int16_t> stereo;
    stereo.reserve(mono.size() * 2);
    for (int16_t s : mono) stereo.insert(stereo.end(), {s, s});
    test::WebSpec spec;
    spec.rate = kRate;
    const std::vector<uint32_t> words = test::EncodeWeb(stereo, spec);
    return test::MakeWeb(spec, words);
}

// A bank whose keys take the samples in turn; the samples alternate
// between the two formats (even ".wav", odd ".web"), each a shape at a
// pitch. The samples' files go into "sound/".
void AddBank(const std::string& bank, const std::string& prefix, int keys, int samples, int milliseconds,
             std::map<std::string, std::vector<uint8_t>>& files) {
    test::BankSpec spec;
    for (int s = 0; s < samples; ++s) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d", prefix.c_str(), s);
        spec.samples.push_back({name});
        const Shape shape = kShapes[size_t(s) % std::size(kShapes)];
        const double pitch = kPitches[size_t(s / int(std::size(kShapes))) % std::size(kPitches)];
        const std::vector<int16_t> sound = Synthesize(shape, pitch, milliseconds, 0.3);
        if (s % 2 == 0)
            files[std::string("sound/") + name + ".wav"] = AsWav(sound);
        else
            files[std::string("sound/") + name + ".web"] = AsWeb(sound);
    }
    for (int key = 0; key < keys; ++key) spec.descriptors.push_back(test::MakeDescriptor(int16_t(key % samples), 0, 1));
    files[bank] = test::MakeSoundBank(spec);
}

// A music loop: a few chords, each a root with its third and fifth,
// one after the other.
std::vector<uint8_t> ChordLoop(const std::vector<double>& roots, int millisecondsPerChord) {
    std::vector<int16_t> loop;
    for (double root : roots) {
        std::vector<int16_t> chord(size_t(int(kRate) * millisecondsPerChord / 1000), 0);
        for (double ratio : {1.0, 1.25, 1.5}) {
            const std::vector<int16_t> voice = Synthesize(Shape::kTone, root * ratio, millisecondsPerChord, 0.08);
            for (size_t i = 0; i < chord.size(); ++i) chord[i] = int16_t(chord[i] + voice[i]);
        }
        loop.insert(loop.end(), chord.begin(), chord.end());
    }
    return AsWav(loop);
}

}  // namespace

void AddDemoSounds(std::map<std::string, std::vector<uint8_t>>& files) {
    AddBank("sound/shell.bin", "shell", kShellSoundKeys, 12, 150, files);
    AddBank("sound/game.bin", "game", kGameSoundKeys, 24, 250, files);
    // The music: short loops of chords, a progression per stream.
    files[SetPathOf(kShellMusic)] = ChordLoop({196.0, 262.0, 220.0, 175.0}, 450);
    files[SetPathOf(kBuilderMusic)] = ChordLoop({220.0, 294.0, 247.0, 330.0}, 450);
    for (int w = 0; w < kWorldMusicCount; ++w) {
        const double root = 165.0 + 11.0 * w;
        files[SetPathOf(std::string(kWorldMusic[w]) + kWorldMusicEndings[0])] =
            ChordLoop({root, root * 4.0 / 3.0, root * 3.0 / 2.0}, 350);
        files[SetPathOf(std::string(kWorldMusic[w]) + kWorldMusicEndings[1])] =
            ChordLoop({root * 1.5, root * 1.2, root}, 350);
    }
}

}  // namespace velmora::demo

// Positional sounds: world positions relative to the listener, and the
// per-frame sums that merge several copies of a sound into one voice.
#include <algorithm>
#include <cmath>

#include "platform/base/run_log.h"
#include "platform/base/trunc_to_int.h"
#include "platform/sound/sound_manager.h"

namespace velmora {

namespace {

// Linear power of a volume: 0 gives 10^10, -10000 gives 1.
double Gain(double volume) { return std::pow(10.0, (volume + 10000.0) / 1000.0); }

// The volume of a summed power, within the device's range.
int32_t VolumeOfGain(double gain) {
    if (!(gain > 0.0)) return host::kDsbVolumeMin;
    // The level in whole hundredths above silence, truncated, then shifted.
    double level = std::min(1000.0 * std::log10(gain), 10000.0);
    int32_t v = level < -1.0e6 ? host::kDsbVolumeMin : int32_t(level) - 10000;
    return std::clamp(v, host::kDsbVolumeMin, host::kDsbVolumeMax);
}

}  // namespace

void SoundManager::AddPositionalSound(int key, double left, double right) {
    std::lock_guard guard(lock_);
    for (int i = 0; i < sumCount_; ++i) {
        if (sums_[i].key == key) {
            sums_[i].left += left;
            sums_[i].right += right;
            return;
        }
    }
    if (sumCount_ >= kMaxPositionalSums) return;  // a ninth key in a frame is dropped
    sums_[sumCount_++] = PositionalSum{int16_t(key), left, right};
}

void SoundManager::PlaySoundVolPan(int key, int volume, int pan) {
    std::lock_guard guard(lock_);
    const SoundDescriptor* d = nullptr;
    SoundSample* sample = SampleOfKey(key, &d);
    if (!d) return;
    if (d->Positional()) {
        if (pan < 0)
            AddPositionalSound(key, Gain(volume), Gain(double(volume) + pan));
        else
            AddPositionalSound(key, Gain(double(volume) - pan), Gain(volume));
        return;
    }
    PlaySample(sample, d, nullptr, volume, pan);
}

void SoundManager::ApplyVolumes() {
    std::lock_guard guard(lock_);
    for (int i = 0; i < sumCount_; ++i) {
        const PositionalSum& s = sums_[i];
        int32_t left = VolumeOfGain(s.left);
        int32_t right = VolumeOfGain(s.right);
        const SoundDescriptor* d = nullptr;
        SoundSample* sample = SampleOfKey(s.key, &d);
        if (d) PlaySample(sample, d, nullptr, std::max(left, right), right - left);
    }
    sumCount_ = 0;
}

void SoundManager::PlaySoundAt(int key, float x, float y, float z, bool fromNetwork) {
    std::lock_guard guard(lock_);
    const SoundDescriptor* d = nullptr;
    SoundSample* sample = SampleOfKey(key, &d);
    if (!d) return;
    int level = env_.EffectsLevel();
    if (level == 0) return;
    SoundListener listener;
    if (!env_.GetListener(listener)) return;
    if (env_.IsNetworkGame() && !fromNetwork) env_.SendSound(key, x, y, z, d->range);

    const float dx = x - listener.position[0];
    const float dy = y - listener.position[1];
    const float dz = z - listener.position[2];
    const float dist2 = dx * dx + dy * dy + dz * dz;
    // A distance that cannot be computed (a position that is not finite) is
    // out of every range.
    if (!(dist2 <= d->range * d->range)) return;

    int32_t volume;
    const float dist = std::sqrt(dist2);
    // A range no larger than the inner radius leaves no falloff span: the
    // whole audible sphere plays at the base volume.
    if (dist <= d->innerRadius || d->range <= d->innerRadius) {
        volume = d->baseVolume;
    } else {
        float t = (dist - d->innerRadius) / (d->range - d->innerRadius);
        float u = 1.0f - t;
        float f = d->exponent == 1.0f ? u : d->exponent == 2.0f ? u * u : std::pow(u, d->exponent);
        // The bank refuses descriptors whose falloff could leave [0, 1]; an
        // overflowing distance (positions near the float limit) still could.
        if (!(f >= 0.0f)) f = 0.0f;
        if (f > 1.0f) f = 1.0f;
        volume = TruncToInt(-2000.0f + f * (2000.0f + float(d->baseVolume)));
    }

    const float a = dx * listener.right[0] + dy * listener.right[1] + dz * listener.right[2];
    const float b = dx * listener.forward[0] + dy * listener.forward[1] + dz * listener.forward[2];
    const float across = std::sqrt(a * a + b * b);
    // A sound at the listener or straight above it has no direction: centre.
    int32_t pan = across > 0.0f ? TruncToInt(2000.0f * a / across) : 0;

    volume += SoundLevelVolume(level);
    // Each sound placed in the world, for a scripted run to see that the
    // game's sounds reach the listener.
    RunLog("sound\tat\t%d\t%d\t%d", key, volume, pan);
    if (d->Positional())
        PlaySoundVolPan(key, volume, pan);
    else
        PlaySample(sample, d, nullptr, volume, pan);
}

}  // namespace velmora

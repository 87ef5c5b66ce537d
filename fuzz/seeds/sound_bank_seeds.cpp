// Seeds of fuzz_sound_bank: banks of the bank writer whose samples name the
// target's "sound\tone.wav", with descriptors of every play mode, and the
// descriptors whose falloff cannot be computed.
#include <limits>
#include <vector>

#include "fuzz_support.h"
#include "support/sound_bank_writer.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using velmora::test::BankSpec;
    using velmora::test::MakeDescriptor;
    using velmora::test::MakeSoundBank;

    BankSpec modes;
    modes.samples = {{"tone", 0x03, 1}, {"tone.wav", 0x02, 0}, {"missing"}, {"tone", 0, 0, 1.0f, 999}};
    for (int mode = 0; mode < 5; ++mode) {
        velmora::SoundDescriptor d = MakeDescriptor(int16_t(mode % 4), mode, int8_t(mode), mode % 2 == 1);
        d.innerRadius = 10;
        d.range = 300;
        d.exponent = float(mode % 3);
        d.baseVolume = int16_t(-100 * mode);
        d.interval = mode == 2 ? 30 : 0;
        d.lifetime = mode == 3 ? 100 : 0;
        modes.descriptors.push_back(d);
    }
    modes.descriptors.push_back(MakeDescriptor(-1, 0, 0));
    seeds.Add("modes.bin", MakeSoundBank(modes));

    // Regression: falloffs that overflowed the volume (a huge negative
    // exponent, NaN and infinite distances, a radius beyond the range).
    BankSpec falloff;
    falloff.samples = {{"tone"}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[][3] = {{10, 200, -1.0e30f}, {nan, 200, 1}, {10, inf, 1}, {10, 200, nan}, {300, 200, 1},
                              {0, 200, 1}};
    for (const auto& c : cases) {
        velmora::SoundDescriptor d = MakeDescriptor(0, 0, 0, true);
        d.innerRadius = c[0];
        d.range = c[1];
        d.exponent = c[2];
        falloff.descriptors.push_back(d);
    }
    seeds.Add("falloff.bin", MakeSoundBank(falloff));

    BankSpec counts = modes;
    counts.entryCountOverride = 0x10000000;
    seeds.Add("count-beyond-file.bin", MakeSoundBank(counts));
    return seeds.Finish();
}

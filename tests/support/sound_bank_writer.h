// Sound bank fixtures (".bin": header, sample entries, descriptors, names).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/sound_descriptor.h"

namespace velmora::test {

struct BankSampleSpec {
    std::string name;
    uint8_t flags = 0;
    int8_t loadOrder = 0;
    float lengthFactor = 1.0f;
    // When set, the entry's name offset is this value instead of the name's.
    int64_t nameOffsetOverride = -1;
};

struct BankSpec {
    float version = 1.0f;
    uint32_t entrySize = 10;
    std::vector<BankSampleSpec> samples;
    std::vector<SoundDescriptor> descriptors;
    // When set, these replace the counts written in the header.
    int64_t entryCountOverride = -1;
    int64_t descriptorCountOverride = -1;
    int64_t stringBytesOverride = -1;
};

std::vector<uint8_t> MakeSoundBank(const BankSpec& spec);

// A descriptor with the common fields.
SoundDescriptor MakeDescriptor(int16_t sampleIndex, int mode, int8_t priority, bool positional = false);

}  // namespace velmora::test

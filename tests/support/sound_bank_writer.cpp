/*
 * Serialises a bank spec into one image: a 24-byte header, the sample entries, the descriptors,
 * then a pool of zero-terminated names. The pool is built first because the entries, which come
 * earlier in the image, need the offsets into it. Overrides replace numbers in the header or
 * entries without changing the data that follows.
 */
#include "support/sound_bank_writer.h"

#include "platform/base/byte_io.h"

namespace velmora::test {

std::vector<uint8_t> MakeSoundBank(const BankSpec& spec) {
    std::string strings;
    std::vector<uint32_t> offsets;
    for (const BankSampleSpec& s : spec.samples) {
        // Taken before the name is added, so it counts from the pool's start: "ab" and "c" get
        // offsets 0 and 3.
        offsets.push_back(uint32_t(strings.size()));
        strings += s.name;
        strings.push_back('\0');
    }
    ByteWriter w;
    w.F32(spec.version);
    w.U32(spec.entryCountOverride >= 0 ? uint32_t(spec.entryCountOverride) : uint32_t(spec.samples.size()));
    w.U32(spec.descriptorCountOverride >= 0 ? uint32_t(spec.descriptorCountOverride)
                                            : uint32_t(spec.descriptors.size()));
    // Only this field follows entrySize; the entries below stay 10 bytes each (4 + 1 + 1 + 4).
    w.U32(spec.entrySize);
    w.U32(0);
    w.U32(spec.stringBytesOverride >= 0 ? uint32_t(spec.stringBytesOverride) : uint32_t(strings.size()));
    for (size_t i = 0; i < spec.samples.size(); ++i) {
        const BankSampleSpec& s = spec.samples[i];
        w.U32(s.nameOffsetOverride >= 0 ? uint32_t(s.nameOffsetOverride) : offsets[i]);
        w.U8(s.flags);
        w.I8(s.loadOrder);
        w.F32(s.lengthFactor);
    }
    for (const SoundDescriptor& d : spec.descriptors) {
        w.I16(d.sampleIndex);
        w.U8(d.flags);
        w.I8(d.priority);
        w.I8(d.earlyThreshold);
        w.I8(d.lateThreshold);
        w.I16(d.baseVolume);
        w.F32(d.innerRadius);
        w.F32(d.range);
        w.F32(d.exponent);
        w.U32(d.lifetime);
        w.U32(d.interval);
    }
    w.Append(strings.data(), strings.size());
    return w.Take();
}

SoundDescriptor MakeDescriptor(int16_t sampleIndex, int mode, int8_t priority, bool positional) {
    SoundDescriptor d;
    d.sampleIndex = sampleIndex;
    // The mode keeps its low three bits and bit 4 marks a positional sound: mode 2, positional,
    // gives 0x12.
    d.flags = uint8_t((mode & 7) | (positional ? 0x10 : 0));
    d.priority = priority;
    d.range = 1000.0f;
    d.exponent = 1.0f;
    return d;
}

}  // namespace velmora::test

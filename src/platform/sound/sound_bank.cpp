/*
 * Reads a sound bank into entry and descriptor tables and works out the order in which its samples
 * are created. ReadSoundBank checks the header, compares the announced sizes with the file, reads
 * the three tables in file order and only then parses them. A bad name or descriptor silences its
 * own entry or key, while a short file or wrong version fails the whole read.
 */
#include "platform/sound/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/byte_io.h"
#include "platform/file/file_observer.h"
#include "platform/file/game_file.h"

namespace velmora {

namespace {

// Asks for one item of n bytes, so a short read counts as 0 items and fails. An empty table
// succeeds without touching the file.
bool ReadExactly(GameFile& file, std::vector<uint8_t>& out, size_t n) {
    out.resize(n);
    if (n == 0) return true;
    size_t got = file.Read(out.data(), n, 1);
    NotifyFileRead(&file, got == 1 ? long(n) : 0);
    return got == 1;
}

SoundDescriptor ReadDescriptor(ByteReader& r) {
    SoundDescriptor d;
    d.sampleIndex = r.I16();
    d.flags = r.U8();
    d.priority = r.I8();
    d.earlyThreshold = r.I8();
    d.lateThreshold = r.I8();
    d.baseVolume = r.I16();
    d.innerRadius = r.F32();
    d.range = r.F32();
    d.exponent = r.F32();
    d.lifetime = r.U32();
    d.interval = r.U32();
    return d;
}

}  // namespace

// The finite tests are needed beside the comparisons: an infinite range would pass innerRadius <=
// range.
bool SaneFalloff(const SoundDescriptor& d) {
    return std::isfinite(d.innerRadius) && std::isfinite(d.range) && std::isfinite(d.exponent) &&
           d.innerRadius >= 0.0f && d.innerRadius <= d.range && d.exponent >= 0.0f &&
           d.exponent <= kMaxFalloffExponent;
}

SoundBankError ReadSoundBank(GameFile& file, SoundBankData& out) {
    out = SoundBankData{};
    long start = file.Tell();
    long size = file.Size();
    std::vector<uint8_t> buf;
    if (!ReadExactly(file, buf, kSoundBankHeaderSize)) return SoundBankError::kCantRead;
    ByteReader h(buf);
    float version = h.F32();
    uint32_t entryCount = h.U32();
    uint32_t descriptorCount = h.U32();
    uint32_t entrySize = h.U32();
    h.U32();  // unused
    uint32_t stringBytes = h.U32();
    if (version != 1.0f || entrySize != kSampleEntrySize) return SoundBankError::kBadVersion;

    // Everything the header announces must be in the file.
    uint64_t need = uint64_t(entryCount) * kSampleEntrySize +
                    uint64_t(descriptorCount) * kSoundDescriptorSize + stringBytes;
    // The sum is 64-bit, so large counts cannot wrap it. With 100 entries, 50 descriptors and 1200
    // string bytes, 1000 + 1400 + 1200 = 3600 bytes must follow the header.
    if (size < 0 || start < 0 || need > uint64_t(size - start) - kSoundBankHeaderSize)
        return SoundBankError::kCantRead;

    std::vector<uint8_t> entryBytes, descriptorBytes, strings;
    if (!ReadExactly(file, entryBytes, size_t(entryCount) * kSampleEntrySize) ||
        !ReadExactly(file, descriptorBytes, size_t(descriptorCount) * kSoundDescriptorSize) ||
        !ReadExactly(file, strings, stringBytes))
        return SoundBankError::kCantRead;

    ByteReader er(entryBytes);
    out.entries.resize(entryCount);
    for (SampleEntry& e : out.entries) {
        uint32_t offset = er.U32();
        e.flags = er.U8();
        e.loadOrder = er.I8();
        e.lengthFactor = er.F32();
        if (offset < strings.size()) {
            const char* s = reinterpret_cast<const char*>(strings.data() + offset);
            // The search stops at the end of the strings, so a last name without a terminator
            // leaves the entry nameless instead of reading past the buffer.
            const void* nul = std::memchr(s, 0, strings.size() - offset);
            if (nul) e.name.assign(s, static_cast<const char*>(nul));
        }
    }
    ByteReader dr(descriptorBytes);
    out.descriptors.resize(descriptorCount);
    for (SoundDescriptor& d : out.descriptors) {
        d = ReadDescriptor(dr);
        // A rejected descriptor keeps its place in the table, because keys are positions in it and
        // removing one would renumber those after it.
        if (d.sampleIndex < -1 || d.sampleIndex >= int32_t(entryCount) || !SaneFalloff(d))
            d.sampleIndex = -1;
    }
    return SoundBankError::kNone;
}

// Returns indices into `entries`, each exactly once. Flags 3, 2, 0, 3 with load orders 5, 1, 0, 2
// give 3, 0, 1, 2.
std::vector<size_t> SampleCreationOrder(const std::vector<SampleEntry>& entries) {
    std::vector<size_t> order;
    order.reserve(entries.size());
    auto pass = [&](auto wanted) {
        std::vector<size_t> group;
        for (size_t i = 0; i < entries.size(); ++i)
            if (wanted(entries[i].flags & (kSampleHardware | kSamplePreload))) group.push_back(i);
        std::stable_sort(group.begin(), group.end(), [&](size_t a, size_t b) {
            return entries[a].loadOrder < entries[b].loadOrder;
        });
        order.insert(order.end(), group.begin(), group.end());
    };
    pass([](int bits) { return bits == (kSampleHardware | kSamplePreload); });
    pass([](int bits) { return bits == kSamplePreload; });
    for (size_t i = 0; i < entries.size(); ++i) {
        int bits = entries[i].flags & (kSampleHardware | kSamplePreload);
        // Entries with the hardware bit but no preload bit land here too, and their load order is
        // ignored.
        if (!(bits & kSamplePreload)) order.push_back(i);
    }
    return order;
}

}  // namespace velmora

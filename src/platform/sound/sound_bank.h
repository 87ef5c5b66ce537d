// Sound bank files (".\sound\shell.bin", ".\sound\game.bin").
//
// Little-endian: a 24-byte header (f32 version 1.0, u32 entry count N, u32
// descriptor count M, u32 entry size 10, u32 unused, u32 string bytes S), N
// sample entries of 10 bytes (u32 name offset into the strings, u8 flags, i8
// load order, f32 length factor), M sound descriptors of 28 bytes, then S
// bytes of NUL-terminated sample names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/sound_descriptor.h"

namespace velmora {

class GameFile;

constexpr size_t kSoundBankHeaderSize = 24;
constexpr size_t kSampleEntrySize = 10;

// Sample entry flags.
constexpr uint8_t kSampleHardware = 0x01;  // place the buffer in hardware memory
constexpr uint8_t kSamplePreload = 0x02;   // load the data with the bank

struct SampleEntry {
    std::string name;   // empty when the name offset does not point at a name
    uint8_t flags = 0;
    int8_t loadOrder = 0;
    float lengthFactor = 0;
};

struct SoundBankData {
    std::vector<SampleEntry> entries;
    std::vector<SoundDescriptor> descriptors;
};

enum class SoundBankError {
    kNone,
    kCantRead,      // short or inconsistent file: "Can't Read File %s"
    kBadVersion,    // "%s is incorrect version"
};

// The largest falloff exponent a descriptor may have; beyond it the falloff
// is a step at the inner radius in all but name.
constexpr float kMaxFalloffExponent = 64.0f;

// Whether a descriptor's distances and falloff can be computed with: inner
// radius, range and exponent finite, 0 <= inner radius <= range, and
// 0 <= exponent <= kMaxFalloffExponent (a negative exponent makes the far
// end of the range the loudest and the falloff infinite at it).
bool SaneFalloff(const SoundDescriptor& d);

// Reads a whole bank from the file's current position. Counts and sizes are
// checked against the file before anything is allocated; a name offset
// outside the strings leaves that entry nameless, and a descriptor's sample
// index outside the entries, or a descriptor without a sane falloff, makes
// that key silent (-1).
SoundBankError ReadSoundBank(GameFile& file, SoundBankData& out);

// The order in which the entries' samples are made: entries with both the
// hardware and preload bits, then those with preload only, each group by
// ascending load order (ties in table order); then the rest in table order.
std::vector<size_t> SampleCreationOrder(const std::vector<SampleEntry>& entries);

}  // namespace velmora

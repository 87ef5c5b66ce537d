// The current world's 256-colour palette and the nearest-colour rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "host/display/palette.h"

namespace velmora {

class FileSystem;

constexpr size_t kWorldPaletteFileSize = 768;
// Flags of every entry read from a palette file.
constexpr uint8_t kWorldPaletteEntryFlags = PC_RESERVED | D3DPAL_READONLY;

// Entry i := {i, 3i mod 256, 6i mod 256, flags 0}.
void FillDefaultPaletteRamp(PaletteEntry table[Palette::kEntries]);

// Applies the bytes of a ".col" file (RGB triples in entry order) over the
// table: only whole triples that are there, each marked with flags 0x41;
// entries past the data keep what they held. Returns the entries set.
int ApplyWorldPaletteBytes(std::span<const uint8_t> bytes, PaletteEntry table[Palette::kEntries]);

// The default ramp, then the current world's palette file found through the
// world's model folders and read through the file layer (up to 768 bytes).
// A missing, unreadable or short file leaves the ramp where it has no data.
void LoadWorldPalette(FileSystem& fileSystem, PaletteEntry table[Palette::kEntries]);
// The same through the process-wide file layer (the ramp alone without one).
void LoadWorldPalette(PaletteEntry table[Palette::kEntries]);

// The index of the entry nearest to the colour by squared distance; ties
// keep the lower index.
uint8_t FindNearestPaletteIndex(const PaletteEntry palette[Palette::kEntries], uint8_t red, uint8_t green,
                                uint8_t blue);
// The same over the display framework's CurrentPalette.
uint8_t FindNearestPaletteIndex(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace velmora

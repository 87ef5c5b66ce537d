// 256-entry palettes of 8-bit surfaces.
//
// An 8-bit surface is shown through the palette set on it; the presenter
// reads the primary surface's palette every time it shows a frame, and a
// change of the entries of that palette is shown at once.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "host/display/display_result.h"
#include "host/display/ref_counted.h"

namespace velmora {

class DisplayCore;

// Palette entry flags the game stores with the colours.
constexpr uint8_t PC_RESERVED = 0x01;
constexpr uint8_t D3DPAL_READONLY = 0x40;

// A plain record (no initialisers), so that tables of entries can be
// cleared and copied as bytes the way the game's palette code does.
struct PaletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;

    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// Palette caps.
constexpr uint32_t DDPCAPS_8BIT = 0x00000004;
constexpr uint32_t DDPCAPS_INITIALIZE = 0x00000008;
constexpr uint32_t DDPCAPS_ALLOW256 = 0x00000040;

class Palette final : public RefCounted {
public:
    static constexpr int kEntries = 256;

    // Entries [start, start + count) of the 256; a range outside gives
    // DDERR_INVALIDPARAMS and changes nothing.
    HRESULT GetEntries(uint32_t flags, uint32_t start, uint32_t count, PaletteEntry* out) const;
    HRESULT SetEntries(uint32_t flags, uint32_t start, uint32_t count, const PaletteEntry* in);
    HRESULT GetCaps(uint32_t* caps) const;

    // All 256 colours as 0xFFRRGGBB, for the presenter.
    void CopyArgb(uint32_t out[kEntries]) const;

private:
    friend class DisplayDevice;
    Palette(std::shared_ptr<DisplayCore> core, uint32_t caps, const PaletteEntry* initial);
    ~Palette() override = default;

    std::shared_ptr<DisplayCore> core_;
    uint32_t caps_;
    mutable std::mutex mutex_;
    PaletteEntry entries_[kEntries] = {};
};

// The 256 entries a freshly started 8-bit desktop shows: the twenty
// reserved colours at both ends (0..9 and 246..255), black in between.
void GetSystemPaletteEntries(PaletteEntry out[Palette::kEntries]);

}  // namespace velmora

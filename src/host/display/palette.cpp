/*
 * Holds 256 colours behind a mutex, so a copy taken during a write sees the entries from before or
 * after it, not a mixture. SetEntries also notifies the display core, and CopyArgb turns the table
 * into opaque pixels. The system colours are a fixed table, separate from the palette objects.
 */
#include "host/display/palette.h"

#include <algorithm>

#include "host/display/display_core.h"

namespace velmora {

Palette::Palette(std::shared_ptr<DisplayCore> core, uint32_t caps, const PaletteEntry* initial)
    : core_(std::move(core)), caps_(caps) {
    // A non-null initial must point to all 256 entries; with null the table stays zeroed.
    if (initial) std::copy(initial, initial + kEntries, entries_);
}

HRESULT Palette::GetEntries(uint32_t /*flags*/, uint32_t start, uint32_t count, PaletteEntry* out) const {
    // Subtracting avoids wrap-around: start 250 with count 0xFFFFFFFF would add up to 249, but
    // here the limit is 6.
    if (!out || start > uint32_t(kEntries) || count > uint32_t(kEntries) - start) return DDERR_INVALIDPARAMS;
    std::lock_guard lock(mutex_);
    std::copy(entries_ + start, entries_ + start + count, out);
    return DD_OK;
}

HRESULT Palette::SetEntries(uint32_t /*flags*/, uint32_t start, uint32_t count, const PaletteEntry* in) {
    if (!in || start > uint32_t(kEntries) || count > uint32_t(kEntries) - start) return DDERR_INVALIDPARAMS;
    {
        // Released before PaletteChanged, so a CopyArgb during that call can take this
        // non-recursive mutex.
        std::lock_guard lock(mutex_);
        std::copy(in, in + count, entries_ + start);
    }
    // A palette shown on the primary changes the picture at once.
    if (core_) core_->PaletteChanged(this);
    return DD_OK;
}

HRESULT Palette::GetCaps(uint32_t* caps) const {
    if (!caps) return DDERR_INVALIDPARAMS;
    *caps = caps_;
    return DD_OK;
}

void Palette::CopyArgb(uint32_t out[kEntries]) const {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < kEntries; ++i) {
        const PaletteEntry& e = entries_[i];
        // The entry's flags are dropped and alpha is forced to 255: {166, 202, 240} gives
        // 0xFFA6CAF0.
        out[i] = 0xFF000000u | (uint32_t(e.red) << 16) | (uint32_t(e.green) << 8) | e.blue;
    }
}

void GetSystemPaletteEntries(PaletteEntry out[Palette::kEntries]) {
    static constexpr PaletteEntry kLow[10] = {
        {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
        {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
        {192, 220, 192, 0}, {166, 202, 240, 0},
    };
    static constexpr PaletteEntry kHigh[10] = {
        {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},
        {0, 255, 0, 0},     {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},
        {0, 255, 255, 0},   {255, 255, 255, 0},
    };
    for (int i = 0; i < Palette::kEntries; ++i) out[i] = PaletteEntry{};
    std::copy(kLow, kLow + 10, out);
    std::copy(kHigh, kHigh + 10, out + 246);
}

}  // namespace velmora

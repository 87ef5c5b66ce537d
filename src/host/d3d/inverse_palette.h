// Colour lookup for 8-bit render targets: the palette as RGB for reading
// pixels back (blending) and a 32x32x32 table from 5-bit-per-channel RGB to
// the nearest palette index for writing them. The table is rebuilt only when
// the palette really changes.
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

class InversePalette {
public:
    InversePalette();

    // rgb[i] = 0x00RRGGBB. Returns true when the table had to be rebuilt.
    bool SetPalette(const uint32_t rgb[256]);

    uint8_t Lookup(uint32_t r, uint32_t g, uint32_t b) const {
        return table_[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)];
    }
    uint32_t Rgb(uint8_t index) const { return rgb_[index]; }
    const uint8_t* Table() const { return table_.data(); }
    const uint32_t* RgbTable() const { return rgb_.data(); }
    uint32_t RebuildCount() const { return rebuilds_; }

private:
    void Rebuild();

    std::array<uint32_t, 256> rgb_{};
    std::array<uint8_t, 32768> table_{};
    bool built_ = false;
    uint32_t rebuilds_ = 0;
};

}  // namespace velmora

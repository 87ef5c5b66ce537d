// An art sheet of the interface: either pixels in memory (8-bit palette
// indices, and in 16-bit modes a 16-bit copy), drawn by the software
// blitters, or a display surface in the display's format, drawn by Blt.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

class Surface;

class GuiSheet {
public:
    GuiSheet() = default;
    // A blank memory sheet (zeroed pixels) with a copy of the 768-byte
    // palette and, in 16-bit modes, its colour table.
    GuiSheet(int16_t width, int16_t height, const uint8_t* palette);
    ~GuiSheet();
    GuiSheet(const GuiSheet&) = delete;
    GuiSheet& operator=(const GuiSheet&) = delete;

    // Frees everything the sheet holds (its surface, or its buffers).
    void Release();
    // Builds the 16-bit pixels from the 8-bit ones: index 0 gives 0
    // (transparent); a colour that converts to 0 gives the darkest grey.
    // Without keep, the 8-bit pixels and the colour table are freed.
    void Make16Bit(int keep);
    // Builds the colour table from the palette (565 or 555).
    void BuildColourTable(bool is565);
    // Sets the row pointers of the 8-bit pixels.
    void BuildRows();

    bool HasPixels8() const { return !pixels.empty(); }
    bool HasPixels16() const { return !pixels16.empty(); }

    int16_t width = 0;
    int16_t height = 0;
    std::vector<uint8_t> pixels;       // width x height, rows packed
    std::vector<uint16_t> pixels16;    // width x height, rows packed
    std::vector<uint8_t> palette;      // 768 bytes
    std::vector<uint16_t> colourTable; // 256 entries, 16-bit modes only
    std::vector<uint8_t*> rows;
    std::vector<uint16_t*> rows16;
    Surface* surface = nullptr;
    int16_t isSurface = 0;
};

// The darkest non-black grey of a 16-bit format (what opaque black becomes).
inline constexpr uint16_t kDarkestGrey565 = 2081;
inline constexpr uint16_t kDarkestGrey555 = 1057;

}  // namespace velmora

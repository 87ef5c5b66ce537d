// Art-block files (".blk") for tests, benchmarks and fuzz seeds: every
// entry type (images at 8, 16 and 24 bits, palettes, images that use
// another entry's pixels with their own hot spot, header-only records,
// fonts, font sheets, glyphs, links), labels given by name, image data in
// all four compression methods (stored, runs, runs with skips, LZSS with
// real back-references), and the damaged variants loaders must survive.
//
// The label hash is computed here independently of the program's own
// routine: the complement of zlib's CRC-32 of the label.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/display/surface_desc.h"

namespace velmora::test {

// The hash an entry carries for its label.
uint32_t ArtLabelHashOf(const std::string& label);

// The encoders of the compression methods. Runs (2) and skip runs (3)
// take 8-bit pixels; LZSS (4) any bytes. The skip runs encode every run of
// zero pixels as a skip.
std::vector<uint8_t> EncodeArtRuns(const std::vector<uint8_t>& pixels);
std::vector<uint8_t> EncodeArtSkipRuns(const std::vector<uint8_t>& pixels);
std::vector<uint8_t> EncodeArtLzss(const std::vector<uint8_t>& bytes);
// Stored (0) or encoded with the method (2, 3, 4).
std::vector<uint8_t> EncodeArtData(int method, const std::vector<uint8_t>& bytes);

// 16-bit pixels as the little-endian bytes an entry stores.
std::vector<uint8_t> PixelBytes16(const std::vector<uint16_t>& pixels);

class ArtBlockWriter {
public:
    struct Entry {
        uint16_t kind = 0;
        uint32_t labelHash = 0;
        uint32_t offset = 0;  // filled by Bytes() unless overridden
        uint32_t size = 0;    // data bytes after the header
        uint32_t serial = 0;
        std::vector<uint8_t> record;  // header then data
        bool offsetSet = false;
        bool sizeSet = false;
    };

    // Image (type 0) of width x height pixels given as raw bytes (1, 2 or 3
    // per pixel by bitsPerPixel), encoded with method. Returns its index.
    int AddImage(const std::string& label, int width, int height, int bitsPerPixel, int method,
                 const std::vector<uint8_t>& pixels, uint16_t palette = 65535);
    // Palette (type 2): 255 RGB triples (765 bytes; shorter data is padded).
    int AddPalette(const std::string& label, const std::vector<uint8_t>& rgb);
    // Type 3: an image using the pixels of entry owner, with a hot spot.
    int AddSharedImage(const std::string& label, uint32_t owner, int width, int height, int bitsPerPixel,
                       int method, uint16_t hotX, uint16_t hotY, uint16_t palette = 65535);
    // Type 4: a header of 10 bytes and no data.
    int AddHeaderOnly(const std::string& label);
    // Type 5: a font with its 256 glyph entries (65535: none).
    int AddFont(const std::string& label, const std::string& name, const std::vector<uint16_t>& glyphs,
                uint16_t palette = 65535);
    // Type 6: a font sheet (an image with five metrics).
    int AddFontSheet(const std::string& label, int width, int height, int method, const uint16_t metrics[5],
                     const std::vector<uint8_t>& pixels, uint16_t palette = 65535);
    // Type 7: a glyph's place on its sheet.
    int AddGlyph(const std::string& label, uint16_t xOffset, uint16_t yOffset, uint16_t width, uint16_t height,
                 uint16_t sheetX, uint16_t sheetY);
    // A link (kind 10) standing for entry target.
    int AddLink(const std::string& label, uint16_t target);
    // Any record as it stands (header and data), its data size given.
    int AddRecord(const std::string& label, const std::vector<uint8_t>& record, uint32_t dataSize,
                  uint16_t kind = 0);

    Entry& At(int index) { return entries_[size_t(index)]; }
    int Count() const { return int(entries_.size()); }

    // Damage: the directory's fields as written.
    void SetOffset(int index, uint32_t offset);
    void SetSize(int index, uint32_t size);
    void SetEntryCount(uint32_t count) { countOverride_ = count, countSet_ = true; }
    void SetDataBase(uint32_t base) { base_ = base; }
    // Records are written in reverse directory order (offsets fall).
    void ReverseRecords(bool reverse) { reverse_ = reverse; }

    std::vector<uint8_t> Bytes() const;
    bool Write(const std::string& path) const;

private:
    int Add(Entry entry);

    std::vector<Entry> entries_;
    uint32_t base_ = 0;
    uint32_t countOverride_ = 0;
    bool countSet_ = false;
    bool reverse_ = false;
};

// An image placed on the screen by its hot spot under one label of a block.
struct PlacedArt {
    int label;
    DisplayRect place;
    int bits;
    std::vector<uint8_t> pixels;
};
// A block of labelCount labels: each placed image's label is an entry that
// shares its image, the images stored after the labels; the other labels
// are header-only padding.
std::vector<uint8_t> PlacedArtBlock(const std::vector<PlacedArt>& placed, int labelCount);

}  // namespace velmora::test

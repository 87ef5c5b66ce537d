// Entries of an art block: the directory record of each entry (18 bytes on
// disk, plus what the block keeps in memory for it) and the parsed header
// of the entry last read (the descriptor).
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// Record types (byte 1 of an entry's header).
enum ArtRecordType : uint8_t {
    kArtImage = 0,
    kArtImageAlt = 1,
    kArtPalette = 2,
    kArtSharedImage = 3,  // an image with a hot spot using another entry's pixels
    kArtHeaderOnly = 4,
    kArtFont = 5,
    kArtFontSheet = 6,
    kArtGlyph = 7,
};

// Directory kind of an entry that stands for another entry.
inline constexpr uint16_t kArtLinkKind = 10;
inline constexpr uint16_t kArtNoPalette = 65535;
inline constexpr size_t kArtDirEntryBytes = 18;
inline constexpr size_t kArtFileHeaderBytes = 10;
inline constexpr size_t kArtLongestHeader = 46;
// Palette data: 255 RGB triples.
inline constexpr size_t kArtPaletteBytes = 765;

// Header length of a record type (0 for types without a header).
size_t ArtHeaderLength(uint8_t type);

struct ArtDirEntry {
    uint16_t kind = 0;
    uint32_t labelHash = 0;  // for a link the low 16 bits of offset name its entry
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t loadSerial = 0;
    // While loaded: the record (header and data in one block), shared with
    // the entries that use it, and its data.
    uint8_t* record = nullptr;
    uint8_t* data = nullptr;
    int32_t linkIndex = -1;  // the entry whose record a type-3 entry uses
    // The entry's own header as read (a type-3 entry keeps its hot spot
    // here while its record is another's).
    uint8_t header[kArtLongestHeader] = {};
    uint8_t headerLength = 0;
};

struct ArtEntryDesc {
    uint8_t firstByte = 0;
    uint8_t type = 0;
    char name[33] = {};  // fonts
    int32_t linkIndex = -1;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t hotX = 0;
    uint16_t hotY = 0;
    uint8_t compression = 0;
    uint8_t bitsPerPixel = 0;
    uint32_t pixelCount = 0;
    uint32_t size = 0;
    uint16_t paletteIndex = kArtNoPalette;
    uint32_t fontDataSize = 0;
    uint32_t fontWord = 0;
    uint16_t metrics[5] = {};  // type 6, header offsets 12..20
    uint16_t sheetX = 0;       // type 7
    uint16_t sheetY = 0;
};

// Parses a header of the given length (the type in byte 1); the size is
// the directory's data size.
ArtEntryDesc ParseArtHeader(const uint8_t* header, size_t length, uint32_t size);

}  // namespace velmora

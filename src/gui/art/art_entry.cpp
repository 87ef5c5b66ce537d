/*
 * Turns the raw header at the front of an art record into an ArtEntryDesc. The type in byte 1
 * fixes both the header length and the layout of the fields, so a reader can ask ArtHeaderLength
 * how much to fetch and then call ParseArtHeader. Fields a type doesn't carry keep their defaults.
 */
#include "gui/art/art_entry.h"

#include <cstring>

#include "platform/base/byte_io.h"

namespace velmora {
namespace {

// Neither helper checks bounds; the length test in ParseArtHeader has to come before their use.
uint16_t U16(const uint8_t* h, size_t at) { return LoadU16LE(h + at); }
uint32_t U32(const uint8_t* h, size_t at) { return LoadU32LE(h + at); }

}  // namespace

size_t ArtHeaderLength(uint8_t type) {
    switch (type) {
        case kArtImage:
        case kArtImageAlt: return 12;
        case kArtPalette: return 6;
        case kArtSharedImage: return 20;
        case kArtHeaderOnly: return 10;
        case kArtFont: return 46;
        case kArtFontSheet: return 22;
        case kArtGlyph: return 18;
        default: return 0;
    }
}

ArtEntryDesc ParseArtHeader(const uint8_t* h, size_t length, uint32_t size) {
    ArtEntryDesc d;
    d.size = size;
    if (length < 2) return d;
    d.firstByte = h[0];
    d.type = h[1];
    // A header too short for its type yields just the size, first byte and type.
    if (length < ArtHeaderLength(d.type)) return d;
    switch (d.type) {
        case kArtImage:
        case kArtImageAlt:
        case kArtFontSheet:
            d.width = U16(h, 2);
            d.height = U16(h, 4);
            d.compression = h[6];
            d.bitsPerPixel = h[8];
            d.paletteIndex = U16(h, 10);
            if (d.type == kArtFontSheet)
                for (int i = 0; i < 5; ++i) d.metrics[i] = U16(h, 12 + 2 * size_t(i));
            break;
        case kArtSharedImage: {
            const uint32_t link = U32(h, 2);
            // Clamped so that a large link stays a positive index, which the owner range check in
            // ArtBlock::Load can refuse.
            d.linkIndex = link > 0x7FFFFFFFu ? 0x7FFFFFFF : int32_t(link);
            d.width = U16(h, 6);
            d.height = U16(h, 8);
            d.compression = h[10];
            d.bitsPerPixel = h[12];
            d.hotX = U16(h, 14);
            d.hotY = U16(h, 16);
            d.paletteIndex = U16(h, 18);
            break;
        }
        case kArtFont:
            std::memcpy(d.name, h + 2, 32);
            // The 32 stored bytes may have no terminator.
            d.name[32] = 0;
            d.compression = h[34];
            d.fontDataSize = U32(h, 36);
            d.fontWord = U32(h, 40);
            d.paletteIndex = U16(h, 44);
            break;
        case kArtGlyph:
            d.hotX = U16(h, 2);
            d.hotY = U16(h, 4);
            d.width = U16(h, 6);
            d.height = U16(h, 8);
            d.sheetX = U16(h, 10);
            d.sheetY = U16(h, 12);
            d.paletteIndex = U16(h, 16);
            break;
        default: break;
    }
    // Widened before multiplying: 65535 * 65535 = 4294836225 fits uint32_t but would overflow the
    // int that uint16_t operands promote to.
    d.pixelCount = uint32_t(d.width) * uint32_t(d.height);
    return d;
}

}  // namespace velmora

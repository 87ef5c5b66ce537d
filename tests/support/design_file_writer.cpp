/*
 * Turns a design description into file bytes in one of two layouts, chosen by version: k12 packs
 * cells into bitmaps and units into 13 bytes, while k10 and k11 share a layout with one word per
 * cell and 144 bytes per unit. Either way the buffer is sized and zeroed first, then filled at
 * fixed offsets, so whatever is not stored reads as zero.
 */
#include "support/design_file_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/base/byte_io.h"

namespace velmora::test {

namespace {

// Writes no terminator: a shorter text ends in the buffer's zeros, a longer one fills the field to
// its last byte.
void PutText(uint8_t* at, const std::string& text, size_t field) {
    std::memcpy(at, text.data(), std::min(text.size(), field));
}

}  // namespace

std::vector<uint8_t> WriteDesignFile(const DesignFileDesc& d) {
    // The override changes just the stored count; the buffer still holds d.units.size() records.
    const int32_t count = d.unitCount.value_or(int32_t(d.units.size()));
    std::vector<uint8_t> out;
    if (d.version == DesignVersion::k12) {
        out.assign(314 + 13 * d.units.size(), 0);
        uint8_t* p = out.data();
        StoreU32LE(p, 0x3F99999Au);
        StoreF32LE(p + 4, d.techLevel);
        for (int r = 0; r < 3; ++r) StoreF32LE(p + 8 + 4 * r, d.shares[r]);
        p[20] = uint8_t(int8_t(count));
        p[21] = d.style;
        PutText(p + 22, d.name, 32);
        StoreU32LE(p + 54, d.designValue);
        for (const DesignCellDesc& c : d.cells) {
            const size_t row = size_t(c.y) * 4;
            // Each row is one word with bit x for the cell, so x and y must be 0 to 31. OR keeps
            // the cells already set in that row.
            StoreU32LE(p + 58 + row, LoadU32LE(p + 58 + row) | (1u << c.x));
            if (c.fortified) StoreU32LE(p + 186 + row, LoadU32LE(p + 186 + row) | (1u << c.x));
        }
        uint8_t* r = p + 314;
        for (const DesignUnitDesc& u : d.units) {
            r[0] = uint8_t(u.facing);
            r[1] = uint8_t(u.x);
            r[2] = uint8_t(u.y);
            StoreU16LE(r + 3, u.typeIndex);
            PutText(r + 5, u.shortName, 8);
            r += 13;
        }
        return out;
    }
    out.assign(4252 + 144 * d.units.size(), 0);
    uint8_t* p = out.data();
    StoreU32LE(p, d.version == DesignVersion::k10 ? 0x3F800000u : 0x3F8CCCCDu);
    StoreF32LE(p + 4, d.techLevel);
    for (int r = 0; r < 3; ++r) StoreF32LE(p + 8 + 4 * r, d.shares[r]);
    StoreI32LE(p + 24, count);
    p[28] = d.style;
    PutText(p + 32, d.name, 32);
    StoreU32LE(p + 64, d.designValue);
    for (const DesignCellDesc& c : d.cells) {
        // Only the present and fortified bits are read; the hit points and
        // other bits written here must be dropped.
        uint32_t word = 0x10000u | 0x1234u | 0x20000u;
        if (c.fortified) word |= 0x80000u;
        if (c.crater) word |= 0x100000u;
        // Cells run column by column here: x 1, y 2 is cell 34, at byte 156 + 136 = 292.
        StoreU32LE(p + 156 + 4 * (size_t(c.x) * 32 + size_t(c.y)), word);
    }
    uint8_t* r = p + 4252;
    for (const DesignUnitDesc& u : d.units) {
        StoreU32LE(r, u.facing);
        StoreU32LE(r + 4, u.x);
        StoreU32LE(r + 8, u.y);
        StoreU16LE(r + 12, u.typeIndex);
        PutText(r + 16, u.shortName, 8);
        r += 144;
    }
    return out;
}

}  // namespace velmora::test

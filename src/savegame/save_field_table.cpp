/*
 * Moves plain record structs to and from their little-endian saved bytes by walking a table of
 * rows. Packing appends to a writer and fills the gaps, reading seeks to each row's offset, and
 * the float check looks at saved bytes without a struct. Packing relies on ascending rows that do
 * not overlap and does not test for it; SaveFieldTableValid does.
 */
#include "savegame/save_field_table.h"

#include <cmath>
#include <cstring>

#include "platform/base/byte_io.h"

namespace velmora {

bool SaveFieldTableValid(std::span<const SaveField> table, size_t recordSize) {
    size_t end = 0;
    for (const SaveField& f : table) {
        // Three U16 values at offset 10 need a 6-byte member and end at 16, so the next row may
        // start at 16 but not at 15. A member size that is no multiple of the width fails the
        // comparison.
        const size_t bytes = size_t(f.count) * SaveFieldWidth(f.kind);
        if (f.count == 0 || bytes != f.memberSize) return false;
        if (f.offset < end) return false;
        end = size_t(f.offset) + bytes;
        if (end > recordSize) return false;
    }
    return true;
}

void PackSaveFields(const void* record, std::span<const SaveField> table, size_t from, size_t to, ByteWriter& out) {
    // Makes out.Size() - start the offset within the record: with 100 bytes already written and
    // from at 20, start is 80 and the first at is 20.
    const size_t start = out.Size() - from;
    const auto* base = static_cast<const uint8_t*>(record);
    for (const SaveField& f : table) {
        // A row belongs to the range its first byte lies in and is written whole, so a range must
        // not end inside a row.
        if (f.offset < from || f.offset >= to) continue;
        const size_t at = out.Size() - start;
        if (f.offset > at) out.Zeros(f.offset - at);
        const uint8_t* m = base + f.member;
        // Encoded a run at a time: one append per run, not per element.
        const size_t width = SaveFieldWidth(f.kind);
        uint8_t run[256];
        size_t used = 0;
        for (size_t i = 0; i < f.count; ++i) {
            if (used + width > sizeof run) {
                out.Append(run, used);
                used = 0;
            }
            switch (width) {
            case 1: run[used] = m[i]; break;
            case 2: {
                uint16_t v;
                std::memcpy(&v, m + 2 * i, 2);
                StoreU16LE(run + used, v);
                break;
            }
            default: {
                uint32_t v;
                std::memcpy(&v, m + 4 * i, 4);
                StoreU32LE(run + used, v);
                break;
            }
            }
            used += width;
        }
        if (used) out.Append(run, used);
    }
    const size_t at = out.Size() - start;
    if (to > at) out.Zeros(to - at);
}

bool ReadSaveFields(const uint8_t* body, size_t size, std::span<const SaveField> table, void* record) {
    if (!body) return false;
    ByteReader in(body, size);
    auto* base = static_cast<uint8_t*>(record);
    for (const SaveField& f : table) {
        in.Seek(f.offset);
        uint8_t* m = base + f.member;
        for (size_t i = 0; i < f.count; ++i) {
            switch (f.kind) {
            case SaveFieldKind::U8:
            case SaveFieldKind::I8:
            case SaveFieldKind::Bytes: m[i] = in.U8(); break;
            case SaveFieldKind::U16:
            case SaveFieldKind::I16: {
                const uint16_t v = in.U16();
                std::memcpy(m + 2 * i, &v, 2);
                break;
            }
            default: {
                const uint32_t v = in.U32();
                std::memcpy(m + 4 * i, &v, 4);
                break;
            }
            }
        }
    }
    return in.ok();
}

bool SaveFieldFloatsFinite(const uint8_t* body, size_t size, std::span<const SaveField> table) {
    if (!body) return false;
    for (const SaveField& f : table) {
        if (f.kind != SaveFieldKind::F32) continue;
        // LoadF32LE reads through a bare pointer, so the row's end is tested first: three floats
        // at offset 20 need a body of 32 bytes.
        if (f.offset + size_t(f.count) * 4 > size) return false;
        for (size_t i = 0; i < f.count; ++i)
            if (!std::isfinite(LoadF32LE(body + f.offset + 4 * i))) return false;
    }
    return true;
}

}  // namespace velmora

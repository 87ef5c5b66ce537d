/*
 * Builds a 7-byte header and the rows in reverse order, then trims the result; the header is
 * written as given, even when its sizes disagree with the rows.
 */
#include "support/tilemap_writer.h"

#include <algorithm>

#include "platform/base/byte_io.h"

namespace velmora::test {

std::vector<uint8_t> BuildTilemapFile(const TilemapFileSpec& spec) {
    ByteWriter w;
    w.U8(spec.first);
    w.I16(spec.width);
    w.I16(spec.height);
    w.U8(spec.fifth);
    w.U8(spec.sixth);
    std::vector<uint8_t> out = w.Data();
    const size_t width = spec.width > 0 ? size_t(spec.width) : 0;
    if (width > 0) {
        // Whole rows only: 10 bytes at width 4 make two rows, and the last 2 are left out.
        const size_t rows = spec.rows.size() / width;
        for (size_t r = rows; r-- > 0;)
            out.insert(out.end(), spec.rows.begin() + ptrdiff_t(r * width), spec.rows.begin() + ptrdiff_t((r + 1) * width));
    }
    if (spec.keepBytes < out.size()) out.resize(spec.keepBytes);
    return out;
}

}  // namespace velmora::test

// lh5 member decoding: a little-endian u32 original size (taken modulo
// 256 KiB: the decoder works in pieces of its 8 KB window, so larger sizes
// only make each input slower) followed by the packed bytes, decoded as an
// archive member is.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/byte_io.h"
#include "platform/file/lzh_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const size_t original = velmora::LoadU32LE(data) % (size_t(256) << 10);
    std::vector<uint8_t> out;
    const std::span<const uint8_t> packed(data + 4, size - 4);
    const bool ok = velmora::DecodeLh5Member(packed, original, out);
    // A member either decodes to exactly its size or leaves nothing.
    if (ok ? out.size() != original : !out.empty()) __builtin_trap();
    return 0;
}

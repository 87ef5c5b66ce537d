/*
 * Turns the stored bytes of an art image into pixels. DecodeArtImage limits the output to the
 * smaller of the descriptor's size and the caller's buffer, then hands over to one decoder per
 * compression method. Each decoder keeps an output position o and an input position i, clips every
 * copy to what is left on both sides, and returns i as the bytes consumed. Input that ends early
 * stops the decoding without an error.
 */
#include "gui/art/art_decoder.h"

#include <algorithm>
#include <cstring>

namespace velmora {
namespace {

// Has to stay a power of two, as positions wrap with & (kRingSize - 1).
constexpr size_t kRingSize = 4096;
constexpr size_t kRingStart = 4078;

// For example 05 AA writes AA five times, and 83 01 02 03 copies the three bytes 01 02 03.
size_t DecodeRuns(uint8_t* out, size_t outSize, const uint8_t* in, size_t inSize) {
    size_t o = 0, i = 0;
    while (o < outSize && i < inSize) {
        const uint8_t c = in[i++];
        const size_t n = c & 127;
        if (c < 128) {
            if (i >= inSize) break;
            const uint8_t value = in[i++];
            const size_t k = std::min(n, outSize - o);
            std::memset(out + o, value, k);
            o += k;
        } else {
            const size_t k = std::min({n, outSize - o, inSize - i});
            std::memcpy(out + o, in + i, k);
            o += k;
            // Input moves on by the full literal count even if the output had room for less, so
            // the returned count covers the whole item.
            i += std::min(n, inSize - i);
        }
    }
    return i;
}

// For example 03 02 xx xx 07 passes over the two xx bytes, leaves two output bytes alone and
// writes 07 three times. The top bit of the count byte is ignored.
size_t DecodeSkipRuns(uint8_t* out, size_t outSize, const uint8_t* in, size_t inSize) {
    size_t o = 0, i = 0;
    while (o < outSize && i + 2 <= inSize) {
        const size_t n = in[i] & 127;
        const size_t skip = in[i + 1];
        i += 2;
        i += std::min(skip, inSize - i);
        o += std::min(skip, outSize - o);
        // The skip may have used up the input, and the next line reads in[i].
        if (o >= outSize || i >= inSize) break;
        // The tested byte isn't consumed here: it is itself the first literal.
        if (in[i] & 0x80) {
            const size_t k = std::min({n, outSize - o, inSize - i});
            std::memcpy(out + o, in + i, k);
            o += k;
            i += std::min(n, inSize - i);
        } else {
            const uint8_t value = in[i++];
            const size_t k = std::min(n, outSize - o);
            std::memset(out + o, value, k);
            o += k;
        }
    }
    return i;
}

size_t DecodeLzss(uint8_t* out, size_t outSize, const uint8_t* in, size_t inSize) {
    uint8_t ring[kRingSize];
    std::memset(ring, ' ', kRingStart);
    std::memset(ring + kRingStart, 0, kRingSize - kRingStart);
    size_t r = kRingStart, o = 0, i = 0;
    unsigned flags = 0;
    while (o < outSize) {
        // The ones in the high byte count the items: bit 8 stays set through seven shifts and
        // clears on the eighth, when a new flag byte is due.
        if (((flags >>= 1) & 0x100) == 0) {
            if (i >= inSize) break;
            flags = in[i++] | 0xFF00u;
        }
        if (flags & 1) {
            if (i >= inSize) break;
            const uint8_t c = in[i++];
            out[o++] = c;
            ring[r] = c;
            r = (r + 1) & (kRingSize - 1);
        } else {
            if (i + 2 > inSize) break;
            const size_t b0 = in[i], b1 = in[i + 1];
            i += 2;
            size_t from = b0 | ((b1 & 0xF0) << 4);
            const size_t length = std::min<size_t>((b1 & 0x0F) + 3, outSize - o);
            // Copies byte by byte because source and target may overlap. At the start, literal 41
            // goes to ring position 4078; the reference EE F0 then means position 0xFEE = 4078,
            // length 3, and yields 41 41 41, each byte read just after it was written.
            for (size_t k = 0; k < length; ++k) {
                const uint8_t c = ring[from];
                from = (from + 1) & (kRingSize - 1);
                out[o++] = c;
                ring[r] = c;
                r = (r + 1) & (kRingSize - 1);
            }
        }
    }
    return i;
}

}  // namespace

bool ArtSizePlausible(const ArtEntryDesc& desc, size_t dataBytes) {
    // The added 1 leaves some slack for tiny inputs: 10 bytes allow up to 128 * 11 = 1408.
    return ArtDecodedBytes(desc) <= 128 * (uint64_t(dataBytes) + 1);
}

// The division drops the remainder, so depths below 8 give 0 bytes.
size_t ArtDecodedBytes(const ArtEntryDesc& desc) { return size_t(desc.pixelCount) * size_t(desc.bitsPerPixel / 8); }

size_t DecodeArtImage(const ArtEntryDesc& desc, uint8_t* out, size_t outSize, const uint8_t* in, size_t inSize) {
    const size_t want = std::min(ArtDecodedBytes(desc), outSize);
    if (!out || !in) return 0;
    // The run methods repeat single bytes, so deeper pixels are refused there; LZSS works on bytes
    // whatever the depth.
    const bool bytePixels = desc.bitsPerPixel < 16;
    switch (desc.compression) {
        case 0: {
            const size_t n = std::min(want, inSize);
            std::memcpy(out, in, n);
            return n;
        }
        case 2: return bytePixels ? DecodeRuns(out, want, in, inSize) : 0;
        case 3: return bytePixels ? DecodeSkipRuns(out, want, in, inSize) : 0;
        case 4: return DecodeLzss(out, want, in, inSize);
        default: return 0;
    }
}

}  // namespace velmora

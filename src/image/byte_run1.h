// ByteRun1, the run-length packing of IFF picture rows.
//
// A control byte n (signed) is followed by n + 1 literal bytes (0..127), or by
// one byte repeated 1 - n times (-1..-127); -128 is a no-operation.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/byte_io.h"

namespace velmora {

// Unpacks until length bytes are produced into destination. A run reaching
// past length is cut (its surplus is read and dropped). Returns the bytes
// produced: fewer than length only when the input ends early.
uint32_t UnpackByteRun1(ByteReader& file, uint8_t* destination, uint32_t length);

// Packs one row of width bytes, appending to out. Runs of 3 or more equal
// bytes become repeat pieces, the rest literal pieces (at most 128 bytes each);
// an odd width gets one pad literal 0, and an odd count of bytes written a
// trailing 0x80. Returns the bytes written, always even.
uint32_t PackByteRun1Row(std::vector<uint8_t>& out, const uint8_t* row, uint32_t width);

}  // namespace velmora

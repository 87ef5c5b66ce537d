// Decoding of art-block image data by compression method:
//   0  stored as it is (8, 16 or 24 bits per pixel);
//   2  runs (below 16 bits per pixel): a control byte c gives n = c & 127;
//      below 128 the next byte is repeated n times, else n literal bytes;
//   3  runs with a skip (below 16 bits per pixel): count byte c, skip byte
//      s; s input bytes are passed over and s output bytes left as they
//      are; then n literal bytes when the next byte has its top bit set,
//      else that byte n times;
//   4  LZSS with a 4096-byte ring whose first 4078 bytes start as blanks
//      and whose write position starts at 4078: a flag byte covers the
//      next eight items, lowest bit first; a set bit is a literal, a clear
//      one a reference b0 b1 to ring position b0 | (b1 & 0xF0) << 4 of
//      length (b1 & 0x0F) + 3;
//   other methods decode nothing.
// Output bytes that no item writes (skipped, or past the end of the input)
// keep what the caller's buffer held: an image drawn over a cleared buffer
// shows the 8-bit key (0) there. The output is never written past its end
// and the input never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gui/art/art_entry.h"

namespace velmora {

// Bytes of decoded output the descriptor asks for: pixel count x (bits
// per pixel / 8).
size_t ArtDecodedBytes(const ArtEntryDesc& desc);

// Whether the descriptor's size can come from dataBytes of input: no
// method yields more than 128 output bytes per input byte, so a header
// claiming more is damaged and nothing is allocated for it.
bool ArtSizePlausible(const ArtEntryDesc& desc, size_t dataBytes);

// Decodes into out (outSize bytes; at most ArtDecodedBytes are written).
// Returns the number of input bytes consumed.
size_t DecodeArtImage(const ArtEntryDesc& desc, uint8_t* out, size_t outSize, const uint8_t* in, size_t inSize);

}  // namespace velmora

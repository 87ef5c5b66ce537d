// The two-byte tokens of model files and the model kinds.
//
// A token is two characters read as one little-endian u16, so the first
// character is the low byte: "ML" is 0x4C4D.
#pragma once

#include <cstdint>

namespace velmora {

using LoadunitToken = uint16_t;

constexpr LoadunitToken MakeToken(char first, char second) {
    return LoadunitToken(uint8_t(first) | (uint16_t(uint8_t(second)) << 8));
}

constexpr LoadunitToken kTokenML = MakeToken('M', 'L');  // material (top level), vertex group (part)
constexpr LoadunitToken kTokenCU = MakeToken('C', 'U');  // the model block follows
constexpr LoadunitToken kTokenOB = MakeToken('O', 'B');  // an object fills the slot
constexpr LoadunitToken kTokenED = MakeToken('E', 'D');  // end of a part's vertex groups
constexpr LoadunitToken kTokenNT = MakeToken('N', 'T');  // no texture
constexpr LoadunitToken kTokenTD = MakeToken('T', 'D');  // texture data follows
constexpr LoadunitToken kTokenEnd = 0;                   // end of a stream without a model

// What a model is used for; selects texture use, ramp sizes and render
// states. Named by its two characters like the tokens.
using ModelKind = uint16_t;
constexpr ModelKind kModelKindGF = MakeToken('G', 'F');  // the world's ground
constexpr ModelKind kModelKindMF = MakeToken('M', 'F');  // mountains, ore, ledges, ...
constexpr ModelKind kModelKindTF = MakeToken('T', 'F');  // terrain and city models
constexpr ModelKind kModelKindBF = MakeToken('B', 'F');  // structures
constexpr ModelKind kModelKindCF = MakeToken('C', 'F');  // clouds
constexpr ModelKind kModelKindUF = MakeToken('U', 'F');  // units and effects

// Every triangle loaded draws all three edges.
constexpr uint16_t kTriangleEdgeFlags = 0x0700;

// Sizes of the fixed-layout records.
constexpr uint32_t kModelVertexSize = 32;      // pre-lit vertex
constexpr uint32_t kMaterialValuesSize = 56;   // 14 four-byte colour values
constexpr uint32_t kPartBlockSize = 72;        // local matrix .. key count
constexpr uint32_t kTexturePaletteSize = 768;  // 256 x r, g, b

}  // namespace velmora

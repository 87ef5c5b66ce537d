// The chunks of a saved game: a 16-byte header in front of every chunk
// {f32 version 1.04, u32 type, u32 record count, u32 record size}, then
// count x size bytes of body. The table of record sizes is what both the
// scanner and the loader hold a chunk against.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/byte_io.h"

namespace velmora {

inline constexpr size_t kSaveChunkHeaderSize = 16;
// The version word: the single-precision value of 1.04, compared exactly.
inline constexpr uint32_t kSaveVersionBits = 0x3F851EB8u;

enum SaveChunkType : uint32_t {
    kChunkEnd = 0,
    kChunkHeader = 1,
    kChunkFort = 2,
    kChunkUnits = 3,
    kChunkObjectsFirst = 4,
    kChunkObjectsSecond = 5,
    kChunkObjectsThird = 6,
    kChunkFortObjects = 7,
    kChunkWorldObjects = 8,
    kChunkTreeItems = 9,
    kChunkPlayerViews = 10,
    kChunkScriptMachine = 11,
    kChunkRoute = 12,
    kChunkEmbeddedFile = 13,
    kChunkStatistics = 14,
    kChunkInterface = 15,
    kChunkStartBlock = 16,
    kSaveChunkTypeCount = 17,
};

// Record sizes of the fixed-size chunks.
inline constexpr uint32_t kSaveHeaderRecordSize = 68;
inline constexpr uint32_t kFortRecordSize = 14543;
inline constexpr uint32_t kUnitRecordSize = 1146;
inline constexpr uint32_t kObjectRecordSize = 298;
inline constexpr uint32_t kWorldObjectRecordSize = 114;
inline constexpr uint32_t kTreeItemRecordSize = 237;
inline constexpr uint32_t kPlayerViewRecordSize = 154;
inline constexpr uint32_t kPlayerViewRecordCount = 4;
inline constexpr uint32_t kScriptMachineRecordSize = 4833;
inline constexpr uint32_t kStatisticsRecordSize = 1025;
inline constexpr uint32_t kInterfaceRecordSize = 256;
inline constexpr uint32_t kStartBlockRecordSize = 60;
// The route: three u32, then n pairs of f32.
inline constexpr uint32_t kRouteHeadSize = 12;
// An embedded file: u16 name length, u32 data size, then name and data.
inline constexpr uint32_t kEmbeddedHeadSize = 6;

struct SaveChunkHeader {
    uint32_t versionBits = kSaveVersionBits;
    uint32_t type = 0;
    uint32_t count = 0;
    uint32_t size = 0;

    bool VersionOk() const { return versionBits == kSaveVersionBits; }
    // count x size without overflow.
    uint64_t BodySize() const { return uint64_t(count) * uint64_t(size); }
};

void WriteChunkHeader(ByteWriter& out, const SaveChunkHeader& header);
SaveChunkHeader ReadChunkHeader(ByteReader& in);

// The record size a fixed-size chunk type must carry, or 0 for a type
// whose records are not fixed (route, embedded file), for the end chunk
// and for unknown types.
uint32_t ExpectedRecordSize(uint32_t type);
// True when the header's count and size are those of the table (types 1
// to 11 and 14 to 16; for type 10 also the count). Types without a fixed
// size answer true.
bool ChunkShapeMatches(const SaveChunkHeader& header);

}  // namespace velmora

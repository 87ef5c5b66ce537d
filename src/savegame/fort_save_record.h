// The fortress record of a saved game: 14543 bytes per fortress, its build
// orders, scan lists, hex grid and, at its end, its fortress-AI machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "fort/fort_record.h"
#include "savegame/save_field_table.h"
#include "savegame/save_chunk.h"
#include "savegame/save_record_limits.h"

namespace velmora {

class ByteWriter;
class SaveRefResolver;
struct Fort;

inline constexpr size_t kBuildOrderRecordSize = 72;

// Where the record's parts start.
namespace fort_record {
inline constexpr size_t kOwnId = 0;
inline constexpr size_t kBuilderCooldown = 24;
inline constexpr size_t kPlacementState = 28;
inline constexpr size_t kPlacementBlock = 29;
inline constexpr size_t kPlacementBlockEnd = 43;
inline constexpr size_t kAttachedObjects = 81;
inline constexpr size_t kAttachedObjectCount = 97;
inline constexpr size_t kStart = 61;
inline constexpr size_t kPosition = 108;
inline constexpr size_t kPreviousPosition = 116;
inline constexpr size_t kHeadings = 124;
inline constexpr size_t kHeight = 144;
inline constexpr size_t kMotion = 160;  // velocity x and z, turn rate, speed, ...
inline constexpr size_t kRingIndex = 281;
inline constexpr size_t kPendingCost = 282;
inline constexpr size_t kName = 320;
inline constexpr size_t kMotionRings = 361;
inline constexpr size_t kPositionHistory = 641;
inline constexpr size_t kHeadingHistory = 705;
inline constexpr size_t kHistoryIndex = 737;
inline constexpr size_t kBalance = 759;
inline constexpr size_t kMarkCounter = 865;
inline constexpr size_t kMarkCounterCopy = 867;
inline constexpr size_t kRebuildRowCursor = 869;
inline constexpr size_t kBuildOrderCount = 870;
inline constexpr size_t kBuildOrders = 875;
inline constexpr size_t kAfterBuildOrders = 5483;
inline constexpr size_t kAiSteering = 5552;
inline constexpr size_t kRingSums = 5668;
inline constexpr size_t kGateLink = 5684;
inline constexpr size_t kMass = 5699;
// The range a saved fortress's mass is taken in: its base of 10 and its
// hexes' masses, with room to spare on both sides.
inline constexpr float kLeastSavedFortMass = 1.0f;
inline constexpr float kMostSavedFortMass = 1.0e9f;
// The largest magnitude a saved fortress amount (its hexes' cost sums, its
// resources, its tech level) is taken with: far beyond any the game makes,
// and small enough that the rating's products of them stay finite.
inline constexpr float kMostSavedFortAmount = 1.0e12f;
inline constexpr size_t kHexCostSums = 843;
inline constexpr size_t kScanCounts = 5891;
inline constexpr size_t kResources = 5924;
inline constexpr size_t kTechLevel = 5936;
inline constexpr size_t kHexGrid = 5946;
inline constexpr size_t kAiMachine = 10042;
}  // namespace fort_record

// Offsets inside a build order.
namespace build_order_record {
inline constexpr size_t kTypeIndex = 0;
inline constexpr size_t kTargets = 34;
inline constexpr size_t kMarker = 68;
}  // namespace build_order_record

// The layout tables: the record before and after the build orders, and
// one build order.
std::span<const SaveField> FortRecordHeadFields();
std::span<const SaveField> FortRecordTailFields();
std::span<const SaveField> BuildOrderFields();

// The record's bytes and back. Only the first buildOrderCount orders are
// written (the others are zeros) and read.
void WriteFortRecord(const FortSaveRecord& record, ByteWriter& out);
bool ReadFortRecord(const uint8_t* body, size_t size, FortSaveRecord* record);

// The live fortress into its record: values, references as ids, its AI
// machine at the end.
void PackFortRecord(const Fort& fort, SaveRefResolver& refs, FortSaveRecord* record);

// Whether a body may be unpacked: size, own id, order count and the type
// of each order, scan list counts and fortress ids, history index, a hex
// grid the game can draw and run (HexGridRunnable: every cell), every float
// a number, its places (start, position, previous position, height and
// position history) inside the world and its speeds within the fastest
// (game/game_limits.h), its mass, cooldown and amounts within theirs, and
// the AI machine.
bool CheckFortRecord(const uint8_t* body, size_t size, const SaveRecordLimits& limits);

// After InitFortFromSave: registers the fortress at its id, links its
// references and restores its AI machine against the reloaded AI script.
// False when the id cannot be registered.
bool LinkFortRecord(Fort* fort, const FortSaveRecord& record, SaveRefResolver& refs);

}  // namespace velmora

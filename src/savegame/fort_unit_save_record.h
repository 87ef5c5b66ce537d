// The unit record of a saved game: 1146 bytes per unit of a fortress, in
// the order of the fortress's unit array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "fort/fort_record.h"
#include "unit/fort_unit.h"
#include "savegame/save_field_table.h"
#include "savegame/save_record_limits.h"

namespace velmora {

class ByteWriter;
class SaveRefResolver;
struct Fort;
struct FortUnit;

inline constexpr size_t kFortUnitRecordSize = 1146;
// A fortress holds at most this many units.
inline constexpr uint32_t kMaxUnitRecords = 64;

namespace unit_record {
inline constexpr size_t kOwnId = 0;
inline constexpr size_t kTargetKinds = 35;
inline constexpr size_t kTargetIds = 37;
inline constexpr size_t kPlacement = 65;
inline constexpr size_t kTypeIndex = 137;
inline constexpr size_t kFacingIndex = 141;
inline constexpr size_t kRoutineSlots = 236;
inline constexpr size_t kActionStates = 252;
inline constexpr size_t kHitPoints = 768;
}  // namespace unit_record

std::span<const SaveField> FortUnitRecordFields();

void WriteFortUnitRecord(const FortUnitSaveRecord& record, ByteWriter& out);
bool ReadFortUnitRecord(const uint8_t* body, size_t size, FortUnitSaveRecord* record);

// The live unit into its record: values, references as ids, each routine
// slot as its registry index.
void PackFortUnitRecord(const FortUnit& unit, SaveRefResolver& refs, FortUnitSaveRecord* record);

// Whether a body may be unpacked: size, own id inside the header's count,
// unit type inside the table, facing 0..5, anchor inside the grid, routine
// indices inside the registry or -1, target kinds and ids, finite
// placement and target points, hit points from 0 to kMostUnitHitPoints.
bool CheckFortUnitRecord(const uint8_t* body, size_t size, const SaveRecordLimits& limits);
// A fortress's unit count from the file: at most 64.
bool CheckFortUnitCount(uint32_t count);

// Builds the unit on the fortress from its record (RestoreFortUnit),
// registers it at its id and links its references. False, with the unit
// not on the fortress (the caller frees it), when the constructor refuses
// or the id is taken.
bool RestoreFortUnitFromRecord(FortUnit* unit, Fort* fort, const FortUnitSaveRecord& record, SaveRefResolver& refs,
                               UnitSettling settling = UnitSettling::kNow);

}  // namespace velmora

// The moving-object record of a saved game: 298 bytes per projectile,
// effect, debris piece or resource object in flight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "fort/fort_record.h"
#include "savegame/save_field_table.h"
#include "savegame/save_record_limits.h"

namespace velmora {

class ByteWriter;
class SaveRefResolver;
struct MovingObject;
struct MovingObjectList;

inline constexpr size_t kMovingObjectRecordSize = 298;

namespace object_record {
inline constexpr size_t kOwnId = 0;
inline constexpr size_t kTransform = 2;
inline constexpr size_t kFortIds = 71;
inline constexpr size_t kTargetKinds = 77;
inline constexpr size_t kTargetIds = 79;
inline constexpr size_t kProjType = 107;
inline constexpr size_t kHex = 113;
inline constexpr size_t kVelocity = 121;
inline constexpr size_t kPosition = 145;
}  // namespace object_record

std::span<const SaveField> ObjectRecordFields();

void WriteObjectRecord(const ObjectSaveRecord& record, ByteWriter& out);
bool ReadObjectRecord(const uint8_t* body, size_t size, ObjectSaveRecord* record);

void PackObjectRecord(const MovingObject& object, SaveRefResolver& refs, ObjectSaveRecord* record);

// Whether a body may be unpacked: size, own id inside the header's count,
// ProjType inside the table or none, fortress and target ids, finite
// transform, velocity and positions.
bool CheckObjectRecord(const uint8_t* body, size_t size, const SaveRecordLimits& limits);

// Restores the record into the first free object of the list's pool
// (MovingObject::RestoreFromSave), registers it at its id and links its
// references; an object attached to a fortress takes that fortress's
// matrix at once when the fortress is back already, otherwise as soon as
// the fix-ups link it. The object, or null when none is free or the id is taken
// (the object then goes back to its free list).
MovingObject* RestoreObjectFromRecord(MovingObjectList* freeList, const ObjectSaveRecord& record,
                                      SaveRefResolver& refs);
}  // namespace velmora

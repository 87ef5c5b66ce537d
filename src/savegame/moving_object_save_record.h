// The moving-object record of a saved game: 298 bytes per projectile,
// effect, debris piece or resource object in flight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "fort/fort_record.h"
#include "savegame/save_field_table.h"
#include "savegame/save_record_limits.h"
#include "game/game_limits.h"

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
inline constexpr size_t kTargetPoints = 83;  // target x, y, z and the launcher's point
inline constexpr size_t kVelocity = 121;
inline constexpr size_t kPreviousPosition = 133;
inline constexpr size_t kPosition = 145;
inline constexpr size_t kVerticalAndGravity = 157;
inline constexpr size_t kAge = 185;
inline constexpr size_t kLifetime = 189;
inline constexpr size_t kForce = 201;
inline constexpr size_t kAmount = 209;
inline constexpr size_t kSpeedSquared = 213;
inline constexpr size_t kLastWorldCheckPosition = 234;
inline constexpr size_t kLastCheckedPosition = 258;
}  // namespace object_record

// What a saved moving object is held to: the values a game can reach and
// run on (game/game_limits.h), the bounds the network's readers hold the
// same values to.
// The fastest an object moves along an axis in one tick; its gravity and
// its pull's force change its speed by no more in a tick.
inline constexpr float kMostSavedObjectSpeed = kMostSpeed;
// The oldest an object is, in ticks.
inline constexpr int32_t kMostSavedObjectAge = kMostObjectAge;
// Where its places (its position, the places it was last checked at, the
// translation of its matrix) lie along an axis: inside the world.
inline constexpr float kMostSavedObjectCoordinate = kMostCoordinate;

std::span<const SaveField> ObjectRecordFields();

void WriteObjectRecord(const ObjectSaveRecord& record, ByteWriter& out);
bool ReadObjectRecord(const uint8_t* body, size_t size, ObjectSaveRecord* record);

void PackObjectRecord(const MovingObject& object, SaveRefResolver& refs, ObjectSaveRecord* record);

// Whether a body may be unpacked: size, own id inside the header's count,
// ProjType inside the table or none; every float finite; its places and
// matrix inside the world, the points it aims at within the aim bound, its
// velocity, gravity, force and squared speed within the fastest, its age
// from 0 to the oldest and its lifetime one a launch can give; the amount
// it carries one a fortress can hold.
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

// The object state update (message 8): a 17-byte header, then the state of
// a fortress (45 bytes), a moving object (33, 34 or 53 bytes by its
// projectile type) or a fortress unit (the bit-packed state, at most 96
// bytes). Unreliable; a newer update replaces a lost one.
//
// Header: u32 time of the state, u32 receive time (written on arrival),
// u32 object id, u8 kind, u8 sub-kind (0 state, 1 removal notice), u16
// type word (moving objects: the projectile type), u8 data length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "network/message_index.h"

namespace velmora {

inline constexpr MessageIndex kObjectStateIndex = 8;

inline constexpr size_t kObjectStateHeaderSize = 17;
inline constexpr size_t kObjectStateReceiveTimeOffset = 4;
inline constexpr size_t kFortStateSize = 45;
inline constexpr size_t kObjectStateShort = 33;
inline constexpr size_t kObjectStateWithByte = 34;
inline constexpr size_t kObjectStateLong = 53;
inline constexpr size_t kObjectStateMaxData = 96;
inline constexpr size_t kObjectStateMaxMessage = kObjectStateHeaderSize + kObjectStateMaxData;

enum ObjectStateKind : uint8_t { kStateOfFort = 0, kStateOfFortUnit = 1, kStateOfMovingObject = 2 };
enum ObjectStateSubKind : uint8_t { kStateUpdate = 0, kStateRemoval = 1 };

struct ObjectStateHeader {
    uint32_t time = 0;
    uint32_t receiveTime = 0;
    uint32_t netId = 0;
    uint8_t kind = 0;
    uint8_t subKind = 0;
    uint16_t typeWord = 0;
    uint8_t length = 0;
};

// The data length a moving object of the projectile type sends: 53 when
// the type's kind byte is 8, else 34 when its category byte is 7, else 33;
// 0 for a type outside the table.
size_t MovingObjectStateSize(uint32_t projType);

// Header and data into out (room for kObjectStateMaxMessage); the length.
size_t WriteObjectState(uint8_t* out, const ObjectStateHeader& header, const uint8_t* data);
// Reads and checks a received update: the length no more than the bytes
// present and exact for its kind (45 for a fortress, the projectile type's
// form for a moving object, at most 96 for a unit, none for a removal),
// kind 0..2, sub-kind 0..1, a projectile type below the table's count, and
// values the game holds (game/game_limits.h): a fortress's place inside
// the world, its speeds within the fastest and its angles numbers; an
// object's place inside the world, its speed within the fastest, its age
// 0 up to the oldest and its aim point within the aim bound.
// false drops the update.
bool ReadObjectState(const uint8_t* payload, size_t length, ObjectStateHeader* header, const uint8_t** data);

}  // namespace velmora

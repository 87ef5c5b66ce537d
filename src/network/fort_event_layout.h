// The message numbers and payload sizes of the fortress events, shared by
// the fortress's sender, the registry that holds early events and the
// copies that apply them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "network/message_index.h"

namespace velmora {

inline constexpr MessageIndex kFortAnnounceIndex = 28;
inline constexpr MessageIndex kHexSetIndex = 29;
inline constexpr MessageIndex kHexBatchIndex = 30;
inline constexpr MessageIndex kHexHealthIndex = 31;
inline constexpr MessageIndex kFortUpdateIndex = 32;
inline constexpr MessageIndex kUnitBuiltIndex = 33;
inline constexpr MessageIndex kUnitDestroyedIndex = 34;
inline constexpr MessageIndex kUnitDamageStateIndex = 35;
inline constexpr MessageIndex kHexDamageIndex = 36;  // 36, 37, 38: the three damage routines
inline constexpr MessageIndex kIgnoredFortEventIndex = 39;
inline constexpr MessageIndex kHexEffectIndex = 40;
inline constexpr MessageIndex kFortIncomeIndex = 41;
inline constexpr MessageIndex kUnitPlantIndex = 42;
inline constexpr MessageIndex kFortRemovedIndex = 43;
inline constexpr MessageIndex kLaunchIndex = 48;
inline constexpr MessageIndex kObjectReleasedIndex = 49;

// Whether the fortress handler takes the index (28..43, 48, 49).
inline constexpr bool IsFortEventIndex(MessageIndex index) {
    return (index >= kFortAnnounceIndex && index <= kFortRemovedIndex) || index == kLaunchIndex ||
           index == kObjectReleasedIndex;
}

// The full-fortress record.
inline constexpr size_t kFortAnnounceSize = 117;
inline constexpr size_t kAnnounceNameSize = 48;
inline constexpr size_t kAnnounceSecondNameOffset = 48;
inline constexpr size_t kAnnounceSecondNameSize = 32;
inline constexpr size_t kAnnounceWordsOffset = 80;
inline constexpr size_t kAnnounceFlagsOffset = 96;
inline constexpr size_t kAnnounceByteOffset = 100;
inline constexpr size_t kAnnounceStyleOffset = 101;
inline constexpr size_t kAnnounceIdOffset = 105;
inline constexpr size_t kAnnounceFirstUnitOffset = 109;
inline constexpr size_t kAnnounceUnitEndOffset = 113;
// The FortSpec flag that only the owner's view may act on (the player view follows it).
inline constexpr uint32_t kAnnounceClearedFlag = 1u << 24;

// A hex batch: header {id, serial, count} then up to 126 pairs.
inline constexpr int kHexBatchCapacity = 126;
inline constexpr size_t kHexBatchHeaderSize = 9;
inline constexpr uint8_t kHexBatchForcedBit = 0x80;

// Every event starts with the fortress id and the serial (0: unordered).
inline constexpr size_t kFortEventHeaderSize = 8;

// The payload size of an index: the exact size, or for the hex batch the
// header size (its pairs follow). 0 for an index that carries no event.
size_t FortEventSize(MessageIndex index);
// Whether a payload of this length is well formed for the index (the hex
// batch: count without bit 7 at most 126 and its pairs present).
bool FortEventLengthValid(MessageIndex index, const uint8_t* data, size_t length);

// The number of projectile kinds; kinds on the wire must lie below it.
inline constexpr int kWireProjKindCount = 114;
// Unit types on the wire must lie below this count, facings below 6.
inline constexpr int kWireUnitTypeCount = 126;
inline constexpr int kWireFacingCount = 6;

}  // namespace velmora

/*
 * Recognises wire messages that carry a whole state and gives each a 64-bit key, so that two
 * states of the same thing compare equal by key. Both readers check type and length before
 * touching the payload, and write to a result pointer only on success and when it is not null.
 */
#include "network/superseding_state.h"

#include "network/camera_focus.h"
#include "network/object_state_message.h"
#include "network/wire_framing.h"
#include "network/wire_type_table.h"
#include "network/world_object_messages.h"
#include "platform/base/byte_io.h"

namespace velmora {

namespace {
// The keys of camera focus messages lie above every object's (whose id
// takes 32 bits and its kind 8 below them).
constexpr uint64_t kFocusKeys = uint64_t(1) << 56;
constexpr size_t kFocusPayload = 9;
}  // namespace

bool ReadSupersedingState(const uint8_t* message, size_t length, uint64_t* key, uint32_t* time) {
    // Unsequenced: a state is never sent reliably.
    if (!message || length < kUnsequencedHeader) return false;
    const uint8_t* p = message + kUnsequencedHeader;
    const size_t n = length - kUnsequencedHeader;
    if (message[0] == GetWireType(kCameraFocusIndex)) {
        if (n != kFocusPayload) return false;
        if (key) *key = kFocusKeys | p[0];
        // Focus messages carry no time; with equal times the one made later counts as newer.
        if (time) *time = 0;
        return true;
    }
    if (message[0] != GetWireType(kObjectStateIndex) || n < kObjectStateHeaderSize) return false;
    const uint8_t kind = p[12];
    const uint8_t dataLength = p[16];
    if (p[13] != kStateUpdate || (kind != kStateOfFort && kind != kStateOfMovingObject) ||
        dataLength > n - kObjectStateHeaderSize)
        return false;
    // The kind fills the low byte: id 0x12 of kind 2 gives 0x1202.
    if (key) *key = (uint64_t(LoadU32LE(p + 8)) << 8) | kind;
    if (time) *time = LoadU32LE(p);
    return true;
}

bool ReadNewestReliableState(const uint8_t* message, size_t length, uint64_t* key, uint32_t* serial) {
    const uint8_t health = GetWireType(kHealthStateIndex) | kSequencedBit;
    if (!message || length != kSequencedHeader + kHealthStatePayload || message[0] != health) return false;
    const uint8_t* p = message + kSequencedHeader;
    if (key) *key = (uint64_t(health) << 32) | LoadU32LE(p);
    if (serial) *serial = LoadU32LE(p + 4);
    return true;
}

// The range test must stay: a focus key's low byte is a player's row, which could equal the
// fortress kind.
bool StateGoesFirst(uint64_t key) { return key < kFocusKeys && (key & 0xFF) == kStateOfFort; }

}  // namespace velmora

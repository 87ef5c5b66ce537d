#include "network/object_state_message.h"

#include <cstring>

#include "game/game_limits.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "platform/base/byte_io.h"

namespace velmora {

namespace {
constexpr int8_t kLongFormKind = 8;
constexpr uint8_t kByteFormCategory = 7;

// The state's values are ones the game holds (game/game_limits.h): a
// fortress inside the world at a speed of the game, its turns and tilts
// numbers; an object in flight inside the world, as fast as the game's
// fastest at most, of an age the clock can count, aiming where a weapon
// can aim. (A unit's state is packed into the steps of its channels.)
bool StateValuesFit(const ObjectStateHeader& h, const uint8_t* data) {
    if (h.subKind != kStateUpdate) return true;
    if (h.kind == kStateOfFort) {
        // x, z; the heading; the eight motion fields: velocity x and z,
        // turn rate, speed, pitch, pitch rate, roll, roll rate.
        return StoredFloatsWithin(data, 0, 2, kMostCoordinate) && StoredFloatsWithin(data, 8, 1, kMostAngle) &&
               StoredFloatsWithin(data, 12, 2, kMostSpeed) && StoredFloatsWithin(data, 20, 1, kMostAngle) &&
               StoredFloatsWithin(data, 24, 1, kMostCourseSpeed) && StoredFloatsWithin(data, 28, 4, kMostAngle);
    }
    if (h.kind == kStateOfMovingObject) {
        const int32_t age = int32_t(LoadU32LE(data + 24));
        if (!StoredFloatsWithin(data, 0, 3, kMostCoordinate) || !StoredFloatsWithin(data, 12, 3, kMostSpeed) || age < 0 ||
            age > kMostObjectAge)
            return false;
        return h.length < kObjectStateLong || StoredFloatsWithin(data, 41, 3, kMostAimCoordinate);
    }
    return true;
}
}  // namespace

size_t MovingObjectStateSize(uint32_t projType) {
    if (projType >= uint32_t(kProjTypeCount)) return 0;
    const ProjType* type = ProjTypeAt(int(projType));
    if (!type) return 0;
    if (type->kind == kLongFormKind) return kObjectStateLong;
    if (type->category == kByteFormCategory) return kObjectStateWithByte;
    return kObjectStateShort;
}

size_t WriteObjectState(uint8_t* out, const ObjectStateHeader& h, const uint8_t* data) {
    StoreU32LE(out, h.time);
    StoreU32LE(out + 4, h.receiveTime);
    StoreU32LE(out + 8, h.netId);
    out[12] = h.kind;
    out[13] = h.subKind;
    StoreU16LE(out + 14, h.typeWord);
    out[16] = h.length;
    const size_t n = h.length <= kObjectStateMaxData ? h.length : kObjectStateMaxData;
    if (n && data) std::memcpy(out + kObjectStateHeaderSize, data, n);
    return kObjectStateHeaderSize + n;
}

bool ReadObjectState(const uint8_t* payload, size_t length, ObjectStateHeader* header, const uint8_t** data) {
    if (!payload || length < kObjectStateHeaderSize) return false;
    ByteReader r(payload, kObjectStateHeaderSize);
    ObjectStateHeader h;
    h.time = r.U32();
    h.receiveTime = r.U32();
    h.netId = r.U32();
    h.kind = r.U8();
    h.subKind = r.U8();
    h.typeWord = r.U16();
    h.length = r.U8();
    // A kind of object the game has, removals included.
    if (h.length > length - kObjectStateHeaderSize || h.subKind > kStateRemoval || h.kind > kStateOfMovingObject)
        return false;
    if (h.subKind == kStateRemoval) {
        if (h.length != 0) return false;
    } else if (h.kind == kStateOfFort) {
        if (h.length != kFortStateSize) return false;
    } else if (h.kind == kStateOfFortUnit) {
        if (h.length > kObjectStateMaxData) return false;
    } else if (h.typeWord >= kProjTypeCount || h.length != MovingObjectStateSize(h.typeWord)) {
        return false;
    }
    if (!StateValuesFit(h, payload + kObjectStateHeaderSize)) return false;
    if (header) *header = h;
    if (data) *data = payload + kObjectStateHeaderSize;
    return true;
}

}  // namespace velmora

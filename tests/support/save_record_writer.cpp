/*
 * Fills saved-game records byte by byte at fixed offsets and builds a starting record of each
 * kind. The setters store values low byte first, return the record so that calls chain, and throw
 * std::out_of_range when a value would pass the end. Each builder begins with zeros and writes
 * only what must differ, chiefly the references, where zero would be a real id and 65535 or -1
 * stands for none. The fortress record also takes in a whole AI machine record.
 */
#include "support/save_record_writer.h"

#include <cstring>

namespace velmora::test {

namespace {
constexpr uint16_t kNone = 65535;
}

SaveRecordBody& SaveRecordBody::U8(size_t at, uint8_t v) {
    bytes_.at(at) = v;
    return *this;
}
SaveRecordBody& SaveRecordBody::U16(size_t at, uint16_t v) {
    // Touches the last byte first, so a value that would cross the end throws before anything is
    // written.
    bytes_.at(at + 1);
    bytes_[at] = uint8_t(v);
    bytes_[at + 1] = uint8_t(v >> 8);
    return *this;
}
SaveRecordBody& SaveRecordBody::U32(size_t at, uint32_t v) {
    bytes_.at(at + 3);
    for (int i = 0; i < 4; ++i) bytes_[at + size_t(i)] = uint8_t(v >> (8 * i));
    return *this;
}
SaveRecordBody& SaveRecordBody::F32(size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return U32(at, bits);
}
SaveRecordBody& SaveRecordBody::Text(size_t at, size_t n, const std::string& text) {
    // Checks the last byte of the range, so n must be at least 1.
    bytes_.at(at + n - 1);
    // Clearing all n bytes first pads a short text with NULs and removes what an earlier, longer
    // text left.
    std::memset(bytes_.data() + at, 0, n);
    std::memcpy(bytes_.data() + at, text.data(), text.size() < n ? text.size() : n);
    return *this;
}
SaveRecordBody& SaveRecordBody::Fill(size_t at, size_t n, uint8_t v) {
    bytes_.at(at + n - 1);
    std::memset(bytes_.data() + at, v, n);
    return *this;
}
uint16_t SaveRecordBody::GetU16(size_t at) const { return uint16_t(bytes_.at(at) | (bytes_.at(at + 1) << 8)); }
uint32_t SaveRecordBody::GetU32(size_t at) const {
    return uint32_t(bytes_.at(at)) | uint32_t(bytes_.at(at + 1)) << 8 | uint32_t(bytes_.at(at + 2)) << 16 |
           uint32_t(bytes_.at(at + 3)) << 24;
}

SaveRecordBody MachineRecordBody(bool mission) {
    using namespace machine_body;
    SaveRecordBody b(mission ? kMissionSize : kAiSize);
    const size_t lists = mission ? kMissionForts : kAiForts;
    // Mission lists hold 16 forts, 16 world objects, 16 units and 4 moving objects: 52 words from
    // 397, ending at 501 where the fields start. The AI's 16 words run from 205 to 237.
    const size_t entries = mission ? (16 * 3 + 4) : (4 * 4);
    for (size_t i = 0; i < entries; ++i) b.U16(lists + 2 * i, kNone);
    const size_t fields = mission ? kMissionFortFields : kAiFortFields;
    // The nine words cover the fort fields and the unit fields together: in the mission layout,
    // five from 501 and four from 511.
    for (size_t i = 0; i < 9; ++i) b.U16(fields + 2 * i, kNone);
    return b;
}

SaveRecordBody FortRecordBody(uint8_t id) {
    using namespace fort_body;
    SaveRecordBody b(kSize);
    b.U8(kId, id);
    b.U16(kTreeNodes, kNone).U16(kTreeNodes + 2, kNone);
    b.U8(kLastAttacker, 255);
    b.U16(kObjectRefs, kNone).U16(kObjectRefs + 2, kNone);
    for (size_t i = 0; i < 8; ++i) b.U16(kObjectList + 2 * i, kNone);
    b.F32(kX, 100.0f).F32(kZ, -50.0f).F32(kHeading, 0.5f);
    b.Text(kName, kNameSize, "Written");
    b.U8(kBuildQueueEnabled, 1);
    for (size_t i = 0; i < 8; ++i) {
        b.I8(kScanA + i, -1).I8(kScanB + i, -1);
        b.U16(kScanC + 2 * i, kNone).U16(kScanD + 2 * i, kNone);
    }
    // A 32-bit field whose none is still 65535, so the upper two bytes stay zero.
    b.U32(kGateLink, kNone);
    b.U32(kRouteWaypoint, kNone);
    b.F32(kMass, 10.0f).F32(kMass + 4, 0.1f).F32(kMass + 8, 1.0f);
    b.F32(kTechLevel, 1.0f);
    const SaveRecordBody ai = MachineRecordBody(false);
    // The AI machine is the tail of the record: 10042 + 4501 = 14543, so the copy ends exactly at
    // its last byte.
    std::memcpy(b.Bytes().data() + kAiMachine, ai.data(), ai.size());
    return b;
}

SaveRecordBody UnitRecordBody(uint16_t id, uint16_t type, uint32_t x, uint32_t y) {
    using namespace unit_body;
    SaveRecordBody b(kSize);
    b.U16(kId, id);
    for (size_t i = 0; i < 8; ++i) b.U16(kTargetList + 2 * i, kNone);
    b.U16(kUnitRef, kNone).U16(kWorldObjectRef, kNone).U16(kTreeItem, kNone);
    b.I8(kFortRef, -1).U8(kLastAttacker, 255);
    for (size_t i = 0; i < 4; ++i) b.I8(kFortList + i, -1);
    b.U16(kIdA, kNone).U16(kIdB, kNone);
    b.U16(kType, type);
    // One word holds both coordinates, x in the low half. x = 3, y = 5 gives 0x00050003, and x
    // must stay below 65536 or it runs into y.
    b.U32(kAnchor, x | (y << 16));
    for (size_t i = 0; i < 8; ++i) b.I16(kRoutines + 2 * i, -1);
    b.F32(kHitPoints, 50.0f);
    return b;
}

SaveRecordBody ObjectRecordBody(uint16_t id) {
    using namespace object_body;
    SaveRecordBody b(kSize);
    b.U16(kId, id);
    // Every fifth float is on the diagonal of a 4 x 4 matrix: byte offsets 0, 20, 40 and 60 from
    // kMatrix.
    for (size_t i = 0; i < 4; ++i) b.F32(kMatrix + 4 * (5 * i), 1.0f);  // the identity
    // One more float directly after the 64 matrix bytes, at 66 to 69, just before the state byte.
    b.F32(kMatrix + 64, 1.0f);
    b.U8(kStateByte, 255);
    b.U16(kFirstFort, kNone).U16(kSecondFort, kNone).U16(kAttachedFort, kNone);
    b.U16(kIdA, kNone).U16(kIdB, kNone);
    b.U16(kProjType, kNone);
    return b;
}

SaveRecordBody WorldObjectRecordBody(uint16_t id) {
    using namespace world_object_body;
    SaveRecordBody b(kSize);
    b.U16(kId, id).U16(kTreeItem, kNone).U16(kParent, kNone);
    return b;
}

SaveRecordBody ViewRecordBody(uint8_t player) {
    using namespace view_body;
    SaveRecordBody b(kSize);
    b.U8(kPlayer, player).I8(kFollowed, -1).I8(kHome, -1);
    b.F32(kDistance, 150.0f);
    for (size_t i = 0; i < 7; ++i) b.I16(kSelections + 2 * i, -1);
    b.U8(kCategory, 1);
    return b;
}

SaveRecordBody TreeRecordBody(uint8_t tag, uint16_t id) {
    using namespace tree_body;
    SaveRecordBody b(kSize);
    b.U8(kTag, tag).U16(kId, id);
    // Zero would link the item to item 0, so each of the six links is set to none.
    b.U16(kPrevious, kNone).U16(kNext, kNone).U16(kFirstChild, kNone).U16(kParent, kNone);
    b.U16(kLinked, kNone).U16(kSecondLinked, kNone);
    return b;
}

}  // namespace velmora::test

/*
 * Converts one PlayerView to and from its fixed 154-byte record. Packing writes the fields in one
 * set order, the check looks at a raw body by byte offset, and unpacking reads the same order back
 * into a live view. Fortress pointers travel as one-byte ids obtained from the resolver, and many
 * 32-bit fields are narrowed to a byte and sign-extended on the way back. The check has to pass
 * before unpacking, because unpacking tests nothing but the pointers and the size.
 */
#include "savegame/player_view_save_record.h"

#include <cmath>

#include "game/player_view.h"
#include "game/unit_type.h"
#include "platform/base/byte_io.h"
#include "savegame/save_ref_resolver.h"

namespace velmora {

namespace {

// A fortress without a saved id becomes -1, which FortId turns back into kNoSaveId, so "none"
// survives the narrowing to one byte.
int8_t FortByte(SaveRefResolver& refs, const void* fort) {
    const uint16_t id = refs.IdOf(SaveRefKind::Fort, fort);
    return id == kNoSaveId ? int8_t(-1) : int8_t(id);
}

// Any negative byte counts as none, not just -1.
uint16_t FortId(int8_t b) { return b < 0 ? kNoSaveId : uint16_t(b); }

// A signed byte back into a 32-bit field.
uint32_t Widen(uint8_t b) { return uint32_t(int32_t(int8_t(b))); }

}  // namespace

// The order here is the file layout. UnpackPlayerViewRecord must mirror it, and the offsets in
// player_view_record must follow it, so adding or moving a field shifts what the check reads.
void PackPlayerViewRecord(const PlayerView& v, SaveRefResolver& refs, ByteWriter& out) {
    out.U8(uint8_t(v.playerIndex));
    out.I8(FortByte(refs, v.followed));
    out.I8(FortByte(refs, v.home));
    out.F32(v.angle);
    out.F32(v.distance);
    out.F32(v.pitch);
    out.U8(uint8_t(v.presetIndex));
    out.U8(uint8_t(v.presetMoving));
    // Preset 1 goes out before preset 0; the reader fills them in the same swapped order.
    out.F32(v.presetDistance[1]);
    out.F32(v.presetPitch[1]);
    out.F32(v.presetDistance[0]);
    out.F32(v.presetPitch[0]);
    for (float h : v.headingRing) out.F32(h);
    out.U32(v.ringIndex);
    for (float f : v.target) out.F32(f);
    for (float f : v.eye) out.F32(f);
    for (float f : v.cameraAngles) out.F32(f);
    out.F32(v.cameraDistance);
    out.F32(v.cameraPitch);
    out.F32(v.focusX);
    out.F32(v.focusZ);
    out.U8(uint8_t(v.cameraMode));
    out.U8(uint8_t(v.autoBuildCamera));
    out.U8(uint8_t(v.viewMode));
    out.U8(uint8_t(v.targetLevel));
    out.U32(v.spareWord);
    out.U32(v.viewButtons);
    // The same word a second time fills the four bytes at kViewValueCopy (117); dropping it would
    // move each later field.
    out.U32(v.viewButtons);
    out.U8(uint8_t(v.footprintCodes));
    out.U8(uint8_t(v.fortify));
    out.U32(v.footprintCell);
    for (uint32_t t : v.selectedTypes) out.I16(int16_t(t));
    out.U8(uint8_t(v.currentCategory));
    out.U8(uint8_t(v.facing));
    out.U8(uint8_t(v.attackCameraEnabled));
    out.U8(uint8_t(v.attackState));
    out.F32(v.attackDistance);
    out.U8(uint8_t(v.snap));
    out.U8(uint8_t(v.placementOption));
    out.U8(uint8_t(v.secondSpareWord));
    out.U8(uint8_t(v.angleMode));
    out.U8(uint8_t(v.fortControlWord));
}

bool CheckPlayerViewRecord(const uint8_t* body, size_t size, const SaveRecordLimits&) {
    using namespace player_view_record;
    if (!body || size != kPlayerViewRecordSize) return false;
    // The byte is unsigned here, so this one comparison also refuses a stored -1, which reads as
    // 255.
    if (body[kPlayerIndex] >= kPlayerViewCount) return false;
    // The followed and home fortresses are references: an id the save
    // holds no fortress for is read as none.
    if (body[kCategory] > kBuildCategoryCount) return false;
    // Both index the view's arrays at every update.
    if (body[kPresetIndex] > 1 || LoadU32LE(body + kRingIndex) >= 4) return false;
    // Seven signed 16-bit types at bytes 127 to 140, where -1 means none is selected.
    for (int i = 0; i < 7; ++i) {
        const int16_t t = LoadI16LE(body + kSelectedTypes + 2 * size_t(i));
        if (t < -1 || t >= kUnitTypeCount) return false;
    }
    // Angle, distance and pitch, at bytes 3, 7 and 11. The loop stops before the two preset bytes
    // at 15 and 16, which are not floats.
    for (size_t off = kAngle; off < 15; off += 4)
        if (!std::isfinite(LoadF32LE(body + off))) return false;
    // Eight floats: the four preset values, then the four headings that end just before the ring
    // index at 49.
    for (size_t off = 17; off < 49; off += 4)
        if (!std::isfinite(LoadF32LE(body + off))) return false;
    // Thirteen floats from byte 53 to 104: target, eye, camera angles, distance, pitch and the two
    // focus values.
    for (size_t off = kCamera; off < 105; off += 4)
        if (!std::isfinite(LoadF32LE(body + off))) return false;
    // The attack distance stands alone among byte fields, at 145.
    return std::isfinite(LoadF32LE(body + 145));
}

// Early refusal leaves the view untouched. Ranges are not tested again, so a preset index of 9
// would be stored as it is if the check were skipped.
bool UnpackPlayerViewRecord(PlayerView* v, const uint8_t* body, size_t size, SaveRefResolver& refs) {
    if (!v || !body || size != kPlayerViewRecordSize) return false;
    ByteReader in(body, size);
    v->playerIndex = in.U8();
    ResolveFortRef(refs, FortId(in.I8()), &v->followed);
    ResolveFortRef(refs, FortId(in.I8()), &v->home);
    v->angle = in.F32();
    v->distance = in.F32();
    v->pitch = in.F32();
    v->presetIndex = Widen(in.U8());
    v->presetMoving = Widen(in.U8());
    v->presetDistance[1] = in.F32();
    v->presetPitch[1] = in.F32();
    v->presetDistance[0] = in.F32();
    v->presetPitch[0] = in.F32();
    for (float& h : v->headingRing) h = in.F32();
    v->ringIndex = in.U32();
    for (float& f : v->target) f = in.F32();
    for (float& f : v->eye) f = in.F32();
    for (float& f : v->cameraAngles) f = in.F32();
    v->cameraDistance = in.F32();
    v->cameraPitch = in.F32();
    v->focusX = in.F32();
    v->focusZ = in.F32();
    v->cameraMode = Widen(in.U8());
    v->autoBuildCamera = Widen(in.U8());
    v->viewMode = Widen(in.U8());
    v->targetLevel = Widen(in.U8());
    v->spareWord = in.U32();
    // Both the buttons and the motions they drive come from the one value.
    v->viewButtons = v->viewMotions = in.U32();
    // The second copy is read and dropped to keep the reader in step with the fields behind it.
    in.U32();
    v->footprintCodes = Widen(in.U8());
    v->fortify = Widen(in.U8());
    v->footprintCell = in.U32();
    // Goes through a signed 32-bit value so that a stored -1 becomes 0xFFFFFFFF again instead of
    // 65535.
    for (uint32_t& t : v->selectedTypes) t = uint32_t(int32_t(in.I16()));
    v->currentCategory = Widen(in.U8());
    v->facing = Widen(in.U8());
    v->attackCameraEnabled = Widen(in.U8());
    v->attackState = Widen(in.U8());
    v->attackDistance = in.F32();
    v->snap = Widen(in.U8());
    v->placementOption = Widen(in.U8());
    v->secondSpareWord = Widen(in.U8());
    v->angleMode = Widen(in.U8());
    v->fortControlWord = Widen(in.U8());
    // The record has no place for this field, so a restored view starts with it at zero.
    v->storedViewSizeMode = 0;
    return in.ok();
}

}  // namespace velmora

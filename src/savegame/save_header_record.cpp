/*
 * Packs the header record into its 68 bytes, field by field, and reads it back in the same order.
 * Equality goes through the packed form as well, so Write decides what counts as part of the
 * record.
 */
#include "savegame/save_header_record.h"

namespace velmora {

namespace {
constexpr uint8_t kMaxWorld = 13;
constexpr uint8_t kMaxGameKind = 3;
constexpr uint8_t kMaxView = 3;
constexpr uint8_t kMaxFogMode = 2;
}  // namespace

void SaveHeaderRecord::Identity(uint8_t out[kSaveIdentitySize]) const {
    out[0] = world;
    out[1] = missionScript;
    out[2] = mission;
    out[3] = gameSetting;
    out[4] = gameKind;
    out[5] = networkGame;
    out[6] = setupGame;
}

// The fields are unsigned, so upper bounds are enough: world 13 passes, 14 does not. The mission
// bytes, the game setting and the counts are not judged here.
bool SaveHeaderRecord::Plausible() const {
    return world <= kMaxWorld && gameKind <= kMaxGameKind && networkGame <= 1 && setupGame <= 1 &&
           view <= kMaxView && fogMode <= kMaxFogMode;
}

// The sizes add up as 7 + 1 + 8 for identity and counts, 12 + 16 + 16 for the arrays, then 2 + 4 +
// 2. A change here needs the same change in Read.
void SaveHeaderRecord::Write(ByteWriter& out) const {
    uint8_t id[kSaveIdentitySize];
    Identity(id);
    out.Append(id, kSaveIdentitySize);
    out.U8(fortCount);
    out.U16(unitCount);
    out.U16(objectCount);
    out.U16(worldObjectCount);
    out.U16(treeItemCount);
    for (uint16_t r : treeRoots) out.U16(r);
    for (uint16_t s : objectSlots) out.U16(s);
    for (int16_t s : slotStates) out.I16(s);
    out.I16(markedItem);
    out.U32(gameTime);
    out.U8(view);
    out.U8(fogMode);
}

// Does not look at in.ok(), so a caller whose body may be short has to.
SaveHeaderRecord SaveHeaderRecord::Read(ByteReader& in) {
    SaveHeaderRecord h;
    h.world = in.U8();
    h.missionScript = in.U8();
    h.mission = in.U8();
    h.gameSetting = in.U8();
    h.gameKind = in.U8();
    h.networkGame = in.U8();
    h.setupGame = in.U8();
    h.fortCount = in.U8();
    h.unitCount = in.U16();
    h.objectCount = in.U16();
    h.worldObjectCount = in.U16();
    h.treeItemCount = in.U16();
    for (uint16_t& r : h.treeRoots) r = in.U16();
    for (uint16_t& s : h.objectSlots) s = in.U16();
    for (int16_t& s : h.slotStates) s = in.I16();
    h.markedItem = in.I16();
    h.gameTime = in.U32();
    h.view = in.U8();
    h.fogMode = in.U8();
    return h;
}

// Comparing packed bytes leaves out the padding inside the struct.
bool operator==(const SaveHeaderRecord& a, const SaveHeaderRecord& b) {
    ByteWriter wa, wb;
    a.Write(wa);
    b.Write(wb);
    return wa.Data() == wb.Data();
}

}  // namespace velmora

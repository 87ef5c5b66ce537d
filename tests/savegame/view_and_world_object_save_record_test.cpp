/*
 * Pins the byte form of two save records, a player's view and a world object: packing, unpacking
 * and packing again must give the same bytes, and the checks must refuse damaged fields yet accept
 * references to ids the save lacks. On the way out a FakeSaveRefs turns pointers into ids through
 * earlier Assign calls. On the way back a separate one turns ids into pointers, through Register
 * calls made before the unpack, or after it and followed by ResolveAll. The Check functions take
 * no resolver, just bytes, a size and limits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "fort/fort.h"
#include "game/player_view.h"
#include "platform/base/byte_io.h"
#include "record_diff.h"
#include "savegame/player_view_save_record.h"
#include "savegame/world_object_save_record.h"
#include "support/fake_save_refs.h"
#include "support/fort/fort_game_fixture.h"
#include "support/save_record_writer.h"
#include "world/world_model.h"

namespace velmora::test {
namespace {

// The limits are counts, so the first id out of range equals the count: with 5 world objects, an
// object whose own id is 5 is refused.
SaveRecordLimits ViewLimits() {
    SaveRecordLimits l;
    l.forts = 2;
    l.worldObjects = 5;
    l.treeItems = 5;
    return l;
}

// The fortress ids in the record come from refs, so a fortress the view follows must have its id
// assigned there before this call.
std::vector<uint8_t> PackView(const PlayerView& v, SaveRefResolver& refs) {
    ByteWriter out;
    PackPlayerViewRecord(v, refs, out);
    return out.Take();
}

TEST(PlayerViewSaveRecord, AViewPacksUnpacksAndPacksAgain) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". o o o"}, 14, 15, kFortPresent | kFortDrawn, 1);
    ASSERT_NE(fort, nullptr);
    PlayerView view;
    view.playerIndex = 2;
    view.followed = fort;
    view.angle = 1.25f;
    view.presetDistance[0] = 10.0f;
    view.presetDistance[1] = 20.0f;
    view.presetPitch[0] = 30.0f;
    view.presetPitch[1] = 40.0f;
    view.eye[2] = -77.0f;
    view.viewButtons = 0x30;
    view.selectedTypes[6] = 4;
    // All 32 bits are set to show the narrowing: the record keeps 16 of them, 0xFFFF, which read
    // as -1 and widen back to 0xFFFFFFFF.
    view.selectedTypes[0] = 0xFFFFFFFFu;
    view.currentCategory = 3;
    // The record does not carry this value: the restored view has 0 here, and still packs to the
    // same bytes.
    view.storedViewSizeMode = 5;
    FakeSaveRefs refs;
    refs.Assign(SaveRefKind::Fort, fort, 1);
    const std::vector<uint8_t> first = PackView(view, refs);
    ASSERT_EQ(first.size(), kPlayerViewRecordSize);
    SaveRecordBody seen(first.size());
    seen.Bytes() = first;
    EXPECT_EQ(first[view_body::kPlayer], 2);
    EXPECT_EQ(int8_t(first[view_body::kFollowed]), 1);
    EXPECT_EQ(int8_t(first[view_body::kHome]), -1);  // follows no home
    float preset;
    // Copied bytewise, since an offset into a byte vector promises no float alignment.
    std::memcpy(&preset, first.data() + view_body::kPresets, 4);
    EXPECT_EQ(preset, 20.0f);  // the second of the first pair comes first
    // The buttons are written at two places in the record, and both must hold the same value.
    EXPECT_EQ(seen.GetU32(view_body::kValueV), 0x30u);
    EXPECT_EQ(seen.GetU32(view_body::kValueVAgain), 0x30u);
    EXPECT_EQ(int16_t(seen.GetU16(view_body::kSelections)), -1);
    EXPECT_TRUE(CheckPlayerViewRecord(first.data(), first.size(), ViewLimits()));

    PlayerView back;
    FakeSaveRefs restored;
    // With id 1 registered before the unpack, the followed fortress is linked at once and no
    // ResolveAll is needed.
    ASSERT_TRUE(restored.Register(SaveRefKind::Fort, 1, fort));
    ASSERT_TRUE(UnpackPlayerViewRecord(&back, first.data(), first.size(), restored));
    EXPECT_EQ(back.followed, fort);
    EXPECT_EQ(back.home, nullptr);
    // The packed view never set viewMotions: the 0x30 comes from its viewButtons, by way of the
    // record.
    EXPECT_EQ(back.viewMotions, 0x30u);
    EXPECT_EQ(back.selectedTypes[0], 0xFFFFFFFFu);
    EXPECT_EQ(back.presetPitch[1], 40.0f);
    EXPECT_EQ(back.storedViewSizeMode, 0u);
    // Packs with the first resolver, the one in which the fortress was assigned id 1.
    EXPECT_TRUE(PackView(back, refs) == first) << RecordDiff(first, PackView(back, refs));
    // A signed byte widens into its 32-bit field.
    SaveRecordBody body = ViewRecordBody(0);
    body.I8(view_body::kModes + 2, -1);
    ASSERT_TRUE(UnpackPlayerViewRecord(&back, body.data(), body.size(), restored));
    EXPECT_EQ(back.viewMode, 0xFFFFFFFFu);
}

TEST(PlayerViewSaveRecord, TheChecksRefuseEveryDamagedField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* fault;
        // Edits one field in a copy of a good record, so a refusal can be put down to that field.
        std::function<void(SaveRecordBody&)> damage;
    } cases[] = {
        {"player 4", [](SaveRecordBody& b) { b.U8(view_body::kPlayer, 4); }},
        {"category 7", [](SaveRecordBody& b) { b.U8(view_body::kCategory, 7); }},
        {"preset 2", [](SaveRecordBody& b) { b.U8(view_body::kPresetIndex, 2); }},
        {"preset -1", [](SaveRecordBody& b) { b.I8(view_body::kPresetIndex, -1); }},
        {"heading ring index 4", [](SaveRecordBody& b) { b.U32(view_body::kRingIndex, 4); }},
        {"heading ring index 131072", [](SaveRecordBody& b) { b.U32(view_body::kRingIndex, 131072); }},
        {"selected type 126", [](SaveRecordBody& b) { b.I16(view_body::kSelections + 4, 126); }},
        {"angle not a number", [nan](SaveRecordBody& b) { b.F32(view_body::kAngle, nan); }},
        {"camera not a number", [nan](SaveRecordBody& b) { b.F32(view_body::kCamera + 20, nan); }},
    };
    const SaveRecordBody good = ViewRecordBody(3);
    // The undamaged record must pass first, or the refusals below would prove nothing.
    ASSERT_TRUE(CheckPlayerViewRecord(good.data(), good.size(), ViewLimits()));
    for (const Case& c : cases) {
        SaveRecordBody bad = good;
        c.damage(bad);
        EXPECT_FALSE(CheckPlayerViewRecord(bad.data(), bad.size(), ViewLimits())) << c.fault;
    }
    // Its fortresses are references: ids the save holds no fortress for
    // (the count is 2) are read as none, not refused.
    SaveRecordBody beyond = good;
    beyond.I8(view_body::kFollowed, 2).I8(view_body::kHome, -5);
    EXPECT_TRUE(CheckPlayerViewRecord(beyond.data(), beyond.size(), ViewLimits()));
    EXPECT_TRUE(CheckPlayerViewRecord(good.data(), good.size(), SaveRecordLimits{})) << "a save without fortresses";
}

TEST(WorldObjectSaveRecord, AStructurePacksUnpacksAndPacksAgain) {
    WorldObject parent;
    WorldObject object;
    object.parent = &parent;
    object.hitPoints = 80.0f;
    object.structureFlags = 1;
    object.team = 2;
    object.params[7] = 0xBEEF;
    object.userValue = 99;
    FakeSaveRefs refs;
    // Id 0 is a real id: the parent is stored as 0, while the absent tree item is stored as 65535.
    refs.Assign(SaveRefKind::WorldObject, &parent, 0);
    refs.Assign(SaveRefKind::WorldObject, &object, 3);
    ByteWriter out;
    PackWorldObjectRecord(object, refs, out);
    const std::vector<uint8_t> first = out.Take();
    ASSERT_EQ(first.size(), kWorldObjectRecordSize);
    SaveRecordBody seen(first.size());
    seen.Bytes() = first;
    EXPECT_EQ(seen.GetU16(world_object_body::kId), 3);
    EXPECT_EQ(seen.GetU16(world_object_body::kParent), 0);
    EXPECT_EQ(seen.GetU16(world_object_body::kTreeItem), 65535);
    // The words are 16 bits wide, so params[7] sits 7 * 2 = 14 bytes in.
    EXPECT_EQ(seen.GetU16(world_object_body::kLabelWords + 14), 0xBEEF);
    EXPECT_TRUE(CheckWorldObjectRecord(first.data(), first.size(), ViewLimits()));

    // The parent comes later in the walk: linked by the fix-ups.
    WorldObject back;
    FakeSaveRefs restored;
    // Succeeds although the parent's id 0 is not registered yet; the link stays null until
    // ResolveAll.
    ASSERT_TRUE(UnpackWorldObjectRecord(&back, first.data(), first.size(), restored));
    EXPECT_EQ(back.parent, nullptr);
    ASSERT_TRUE(restored.Register(SaveRefKind::WorldObject, 0, &parent));
    restored.ResolveAll();
    EXPECT_EQ(back.parent, &parent);
    EXPECT_EQ(back.hitPoints, 80.0f);
    EXPECT_EQ(back.team, 2);
    // A fresh resolver gives the restored object the same ids, 0 and 3; other ids would change the
    // bytes and fail the comparison.
    FakeSaveRefs again;
    again.Assign(SaveRefKind::WorldObject, &parent, 0);
    again.Assign(SaveRefKind::WorldObject, &back, 3);
    ByteWriter second;
    PackWorldObjectRecord(back, again, second);
    EXPECT_TRUE(second.Data() == first) << RecordDiff(first, second.Data());
    // Its id a second time is refused.
    WorldObject twice;
    // Uses the same resolver as the first unpack, which is where id 3 is already taken.
    EXPECT_FALSE(UnpackWorldObjectRecord(&twice, first.data(), first.size(), restored));
}

TEST(WorldObjectSaveRecord, TheChecksRefuseEveryDamagedField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* fault;
        // Offsets in the state block step by 4-byte values, so 4 * 9 is byte 36. The bits
        // 0x7F800000 written there are a float's positive infinity, so infinity is refused as well
        // as NaN.
        std::function<void(SaveRecordBody&)> damage;
    } cases[] = {
        {"own id beyond the count", [](SaveRecordBody& b) { b.U16(world_object_body::kId, 5); }},
        {"hit points not a number", [nan](SaveRecordBody& b) { b.F32(world_object_body::kStateBlock, nan); }},
        {"type parameter not a number", [nan](SaveRecordBody& b) { b.F32(world_object_body::kStateBlock + 4 * 6, nan); }},
        {"last type parameter infinite", [](SaveRecordBody& b) { b.U32(world_object_body::kStateBlock + 4 * 9, 0x7F800000u); }},
        {"animation phase not a number", [nan](SaveRecordBody& b) { b.F32(world_object_body::kStateBlock + 4 * 13, nan); }},
    };
    const SaveRecordBody good = WorldObjectRecordBody(4);
    ASSERT_TRUE(CheckWorldObjectRecord(good.data(), good.size(), ViewLimits()));
    for (const Case& c : cases) {
        SaveRecordBody bad = good;
        c.damage(bad);
        EXPECT_FALSE(CheckWorldObjectRecord(bad.data(), bad.size(), ViewLimits())) << c.fault;
    }
    // Its tree row and parent are references: an id one past its table (5
    // tree items, 5 world objects) is read as none.
    const Case beyond[] = {
        {"tree item", [](SaveRecordBody& b) { b.U16(world_object_body::kTreeItem, 5); }},
        {"parent", [](SaveRecordBody& b) { b.U16(world_object_body::kParent, 5); }},
    };
    for (const Case& c : beyond) {
        SaveRecordBody body = good;
        c.damage(body);
        // The same value 5 that is refused as the object's own id passes here, because a reference
        // may point at nothing while an object needs a valid id of its own.
        EXPECT_TRUE(CheckWorldObjectRecord(body.data(), body.size(), ViewLimits())) << c.fault;
    }
}

}  // namespace
}  // namespace velmora::test

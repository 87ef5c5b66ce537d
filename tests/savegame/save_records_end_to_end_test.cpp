// A running game saved record by record and restored into a fresh game
// through the records' own restore routines: two fortresses away from the
// origin and turned, with units, a gun whose shells are in flight, a
// selection tree over them and a mission machine waiting mid-entry. Saved
// again with no time passed, the restored game gives the same bytes; run
// on from the same seed, it stays with the game it came from.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_state.h"
#include "platform/base/byte_io.h"
#include "platform/base/game_random.h"
#include "record_diff.h"
#include "savegame/fort_save_record.h"
#include "savegame/fort_unit_save_record.h"
#include "savegame/mission_vm_save_record.h"
#include "savegame/moving_object_save_record.h"
#include "savegame/tree_save_record.h"
#include "script/script_image.h"
#include "script/script_vm.h"
#include "support/fake_save_refs.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/moving_object_fixture.h"
#include "unit/ptr_array.h"

namespace velmora {
namespace {

using test::FakeSaveRefs;
using test::FortGameFixture;
using test::kHitFlags;
using test::RecordDiff;

// Drives one game through two saves, a teardown, a restore and two more saves, and compares the
// bytes. StartGame builds the fortresses, tree and mission machine; Save numbers everything first
// and then packs each record with those numbers; Restore checks, reads and rebuilds the records in
// the order they were packed and resolves the links at the end. The steps meet in the global
// fortress and moving-object lists, so TearDownGame has to empty these before Restore fills them
// again.
constexpr int kShellRow = 10;
constexpr int kGunRow = 30, kGeneratorRow = 31;
// The saved game: each record's bytes, in the order they are written.
struct SavedGame {
    std::vector<std::vector<uint8_t>> forts;
    // Entry f here and in ownObjects belongs to forts[f], and entry n of objects to
    // ActiveObjects[n]. Restore relies on these positions, as the records are not otherwise
    // labelled with their owner here.
    std::vector<std::vector<std::vector<uint8_t>>> units;     // per fortress
    std::vector<std::vector<std::vector<uint8_t>>> ownObjects;  // per fortress
    std::vector<std::vector<std::vector<uint8_t>>> objects;   // per global list
    std::vector<uint8_t> tree;
    std::vector<uint8_t> mission;

    // Joins the records with no lengths or separators between them, so one record more or less
    // shifts all the bytes after it.
    std::vector<uint8_t> All() const {
        std::vector<uint8_t> all;
        auto add = [&](const std::vector<uint8_t>& b) { all.insert(all.end(), b.begin(), b.end()); };
        for (size_t f = 0; f < forts.size(); ++f) {
            add(forts[f]);
            for (const auto& u : units[f]) add(u);
            for (const auto& o : ownObjects[f]) add(o);
        }
        for (const auto& list : objects)
            for (const auto& o : list) add(o);
        add(tree);
        add(mission);
        return all;
    }
};

class SaveRecordsEndToEnd : public test::MovingObjectGame {
protected:
    // Has to run before StartGame, which looks the gun and generator types up by these rows.
    void SetUpTypes() {
        AutomaticGunRows(kShellRow, kGeneratorRow, kGunRow);
    }

    void StartGame() {
        StartGameClock(11);
        firing_ = game_.BringIntoPlay({"o o o", " o o o"}, 15, 16, kHitFlags | kFortUnitsRun, 1);
        hostile_ = game_.BringIntoPlay({"o o o", " o u o", "o o o"}, 15, 15, kHitFlags, 2);
        // A failed ASSERT leaves only this helper, not the test that called it, which is why the
        // test asks HasFatalFailure after the call.
        ASSERT_TRUE(firing_ && hostile_);
        firing_->team = 0;
        hostile_->team = 1;
        // The team is held both on the fortress and in the score records, so the two are set
        // alike.
        Score->records[1][kScoreTeamOffset] = 0;
        Score->records[2][kScoreTeamOffset] = 1;
        // Away from the origin and turned; close enough for the gun.
        firing_->x = 260.0f, firing_->z = -180.0f;
        hostile_->x = 300.0f, hostile_->z = -180.0f;
        firing_->heading = 0.3f;
        hostile_->heading = 2.1f;
        for (Fort* f : {firing_, hostile_}) {
            f->height = 6.0f;
            f->boundingReach = 40.0f;
            // Eight times the reach above: 8 * 40 = 320. Change the two together.
            f->boundingReach8 = 320.0f;
            // The previous position and heading equal the current ones, so moving the fortresses
            // here does not look like a jump made during the last frame.
            f->previousX = f->x, f->previousZ = f->z, f->previousHeading = f->heading;
        }
        auto build = [&](int row, HexPos at) -> FortUnit* {
            auto* u = new FortUnit;
            // The unit is the lambda's to delete until the build succeeds.
            if (!BuildFortUnit(u, firing_, firing_, &at, 0, UnitTypeAt(row), 0, nullptr)) {
                delete u;
                return nullptr;
            }
            return u;
        };
        build(kGeneratorRow, {16, 16});
        gun_ = build(kGunRow, {17, 16});
        ASSERT_NE(gun_, nullptr);
        gun_->targetSearchMode = 1;
        // The selection tree over both fortresses and their units.
        root_ = std::make_unique<MenuTreeItem>(MenuTreeRootTag{});
        // Each row is given the row before it, and each unit item the item before it, with null
        // for the first. This fixes the sibling order, on which the pre-order ids depend.
        MenuTreeItem* prev = nullptr;
        for (Fort* f : {firing_, hostile_}) {
            auto* row = new FortItem(nullptr, root_.get(), prev);
            row->type = 2;
            row->fort = f;
            // Links run both ways: the row names the fortress and the fortress names the row, as
            // do units and their items below. Whichever side is restored first therefore refers to
            // something that does not exist yet.
            f->attachments[0] = row;
            MenuTreeItem* under = nullptr;
            for (int i = 0; i < f->units->count; ++i) {
                auto* unit = static_cast<FortUnit*>(f->units->data[i]);
                auto* item = new UnitItem(nullptr, row, under);
                item->unit = unit;
                item->fort = f;
                item->typeIndex = unit->typeIndex;
                unit->treeNode = item;
                under = item;
            }
            prev = row;
        }
        // The mission machine, waiting in the middle of an entry with
        // references to both fortresses and the gun.
        image_ = std::make_shared<ScriptImage>();
        image_->path = "mission.scr";
        // The script image is not part of the saved bytes. It only has to be long enough for the
        // pc of 40 set below.
        image_->code.assign(96, 0);
        mission_ = std::make_unique<ScriptVM>(nullptr);
        mission_->image = image_;
        mission_->startPending = 0;
        mission_->entryIndex = 1;
        mission_->pc = 40;
        mission_->stackTop = 4;
        mission_->stack[2] = 9;
        mission_->wakeTick = 500;
        // The hostile fortress comes first, the reverse of the order in which the two were brought
        // into play, so a restore that mixed up the two ids would change the bytes.
        mission_->fortList[0] = hostile_;
        mission_->fortList[1] = firing_;
        mission_->unitList[0] = gun_;
        mission_->currentFort = firing_;
        mission_->variables[10] = 2.5f;
        std::strcpy(mission_->objectiveTexts[0], "Break the keep");
    }

    // Moves the caller's time on by 32 ms before each frame, so 60 frames add 1920 ms and a later
    // call carries on from there.
    static void RunFrames(int frames, uint32_t* ms) {
        for (int i = 0; i < frames; ++i) {
            *ms += 32;
            FortGameFixture::SetTime(*ms);
            SimulationFrame(0);
        }
    }

    // Ids as the save numbers them: fortresses by their own ids, units and
    // moving objects in the order they are written, tree items pre-order.
    static void Number(FakeSaveRefs& refs, MenuTreeItem* root) {
        // Both counters run on from one fortress to the next: if the first held 8 units, they
        // would get 0 to 7 and the next fortress would start at 8. Shells in a fortress's own list
        // are numbered before those in the global lists.
        uint16_t unit = 0, object = 0;
        for (Fort* f = TheFortList.first; f; f = f->next) {
            refs.Assign(SaveRefKind::Fort, f, f->ownId);
            for (int i = 0; i < f->units->count; ++i) refs.Assign(SaveRefKind::Unit, f->units->data[i], unit++);
            for (MovingObject* o = f->activeObjects.head; o; o = o->next) refs.Assign(SaveRefKind::MovingObject, o, object++);
        }
        for (int n = 0; n < kMovingObjectListCount; ++n)
            for (MovingObject* o = ActiveObjects[n].head; o; o = o->next) refs.Assign(SaveRefKind::MovingObject, o, object++);
        // A parent is numbered before its children and a whole subtree before the next sibling:
        // the root gets 0, the first row 1, its n units 2 to n + 1, and the second row n + 2.
        int32_t counter = 0;
        std::function<void(MenuTreeItem*)> walk = [&](MenuTreeItem* item) {
            refs.Assign(SaveRefKind::TreeItem, item, uint16_t(counter++));
            for (MenuTreeItem* c = item->firstChild; c; c = c->next) walk(c);
        };
        walk(root);
    }

    static SavedGame Save(MenuTreeItem* root, const ScriptVM& mission) {
        FakeSaveRefs refs;
        // All ids must exist before the first record is packed, since a fortress record can refer
        // to a tree row that is written much later.
        Number(refs, root);
        SavedGame s;
        for (Fort* f = TheFortList.first; f; f = f->next) {
            auto record = std::make_unique<FortSaveRecord>();
            PackFortRecord(*f, refs, record.get());
            ByteWriter out;
            WriteFortRecord(*record, out);
            s.forts.push_back(out.Take());
            // Added even if the fortress has no units, so that the index stays in step with forts.
            // The same holds for the own objects and the global lists below.
            s.units.emplace_back();
            for (int i = 0; i < f->units->count; ++i) {
                FortUnitSaveRecord u;
                PackFortUnitRecord(*static_cast<FortUnit*>(f->units->data[i]), refs, &u);
                ByteWriter w;
                WriteFortUnitRecord(u, w);
                s.units.back().push_back(w.Take());
            }
            s.ownObjects.emplace_back();
            for (MovingObject* o = f->activeObjects.head; o; o = o->next) {
                ObjectSaveRecord r;
                PackObjectRecord(*o, refs, &r);
                ByteWriter w;
                WriteObjectRecord(r, w);
                s.ownObjects.back().push_back(w.Take());
            }
        }
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            s.objects.emplace_back();
            for (MovingObject* o = ActiveObjects[n].head; o; o = o->next) {
                ObjectSaveRecord r;
                PackObjectRecord(*o, refs, &r);
                ByteWriter w;
                WriteObjectRecord(r, w);
                s.objects.back().push_back(w.Take());
            }
        }
        ByteWriter tree;
        std::vector<MenuTreeItem*> items;
        // This order has to match the walk in Number, or an item's id would no longer be its
        // position among the records.
        TreePreOrder(root, items);
        for (MenuTreeItem* item : items) item->Save(tree, refs);
        s.tree = tree.Take();
        ByteWriter vm;
        PackMissionVm(mission, refs, vm);
        s.mission = vm.Take();
        return s;
    }

    void TearDownGame() {
        // The tree and the mission machine go first, while the fortresses and units they point to
        // still exist.
        root_.reset();
        mission_.reset();
        // The loop goes on from what ResetFort returns and does not read f again after the call;
        // the loop over moving objects does the same with Release.
        for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
        for (int n = 0; n < kMovingObjectListCount; ++n)
            for (MovingObject* m = ActiveObjects[n].head; m;) m = m->Release();
    }

    // Every record through its check and its restore routine, the fix-ups
    // last.
    void Restore(const SavedGame& s) {
        SaveRecordLimits limits;
        // These are roomy bounds for the checks, not the counts of this game.
        limits.forts = 16;
        limits.units = 1024;
        limits.movingObjects = 1024;
        limits.treeItems = 1024;
        limits.views = kTreeClipCount;
        FakeSaveRefs refs;
        // A fortress comes before its units and shells because they are restored into it. Keeping
        // the saved order also rebuilds the lists in that order, which the second save needs to
        // give the same bytes.
        for (size_t f = 0; f < s.forts.size(); ++f) {
            ASSERT_TRUE(CheckFortRecord(s.forts[f].data(), s.forts[f].size(), limits));
            auto record = std::make_unique<FortSaveRecord>();
            ASSERT_TRUE(ReadFortRecord(s.forts[f].data(), s.forts[f].size(), record.get()));
            // Fortresses are taken from the free list, not allocated, so the teardown must have
            // left enough of them there.
            Fort* fort = TheFortFreeList.first;
            ASSERT_NE(fort, nullptr);
            // This call gets no reference table and so cannot resolve ids; the links to other
            // objects are made by LinkFortRecord after it.
            ASSERT_EQ(fort->InitFortFromSave(*record), 1);
            ASSERT_TRUE(LinkFortRecord(fort, *record, refs));
            for (const auto& body : s.units[f]) {
                ASSERT_TRUE(CheckFortUnitRecord(body.data(), body.size(), limits));
                FortUnitSaveRecord u;
                ASSERT_TRUE(ReadFortUnitRecord(body.data(), body.size(), &u));
                auto* unit = new FortUnit;
                ASSERT_TRUE(RestoreFortUnitFromRecord(unit, fort, u, refs));
            }
            for (const auto& body : s.ownObjects[f]) {
                ASSERT_TRUE(CheckObjectRecord(body.data(), body.size(), limits));
                ObjectSaveRecord o;
                ASSERT_TRUE(ReadObjectRecord(body.data(), body.size(), &o));
                ASSERT_NE(RestoreObjectFromRecord(&fort->freeObjects, o, refs), nullptr);
            }
        }
        for (int n = 0; n < kMovingObjectListCount; ++n)
            for (const auto& body : s.objects[size_t(n)]) {
                ASSERT_TRUE(CheckObjectRecord(body.data(), body.size(), limits));
                ObjectSaveRecord o;
                ASSERT_TRUE(ReadObjectRecord(body.data(), body.size(), &o));
                // The record goes back through the free list of the same index, so an object
                // returns to the pool it was saved from.
                ASSERT_NE(RestoreObjectFromRecord(&FreeObjects[n], o, refs), nullptr);
            }
        std::vector<MenuTreeItem*> items;
        // The tree bytes carry no count and are cut by the fixed record size. With three items of
        // size S, at takes 0, S and 2S, and stops at 3S.
        for (size_t at = 0; at + kTreeItemRecordSize <= s.tree.size(); at += kTreeItemRecordSize) {
            const uint8_t* body = s.tree.data() + at;
            ASSERT_TRUE(CheckTreeItemRecord(body, kTreeItemRecordSize, limits));
            // The first byte of a record tells which class to create, so the item has to be made
            // before the rest can be unpacked into it.
            MenuTreeItem* item = MakeTreeItemForTag(body[0]);
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(UnpackTreeItemRecord(item, body, kTreeItemRecordSize, refs, MenuTreeClipTable));
            items.push_back(item);
        }
        ASSERT_TRUE(CheckMissionVmRecord(s.mission.data(), s.mission.size(), limits));
        mission_ = std::make_unique<ScriptVM>(nullptr);
        // The new machine shares the image of the old one, because its record does not bring one.
        mission_->image = image_;
        ASSERT_TRUE(UnpackMissionVm(mission_.get(), s.mission.data(), s.mission.size(), refs));
        // Only now is everything registered. Resolved any earlier, a fortress's link to its tree
        // row would find no row.
        refs.ResolveAll();
        ASSERT_FALSE(items.empty());
        // Pre-order puts the root first. The other items are not held separately: they are reached
        // through the root, by links that are complete only after the step above.
        root_.reset(items[0]);
    }

    // StartGame alone sets these three pointers, and Restore does not renew them. After a
    // teardown, reach the fortresses through TheFortList instead.
    Fort* firing_ = nullptr;
    Fort* hostile_ = nullptr;
    FortUnit* gun_ = nullptr;
    std::unique_ptr<MenuTreeItem> root_;
    std::shared_ptr<ScriptImage> image_;
    std::unique_ptr<ScriptVM> mission_;
};

TEST_F(SaveRecordsEndToEnd, ARestoredGameSavesToTheSameBytesAndRunsOnAsTheOriginal) {
    SetUpTypes();
    StartGame();
    ASSERT_FALSE(HasFatalFailure());
    uint32_t ms = test::kTestGameStartMs;
    RunFrames(60, &ms);
    // Shells can be in the global projectile list or in a fortress's own list, so both are
    // counted. With none in flight, the test would say nothing about their records.
    int inFlight = CountActive(kProjectilePool);
    for (Fort* f = TheFortList.first; f; f = f->next)
        for (MovingObject* o = f->activeObjects.head; o; o = o->next) ++inFlight;
    ASSERT_GT(inFlight, 0) << "the gun has shells in flight";
    const SavedGame first = Save(root_.get(), *mission_);
    const std::vector<uint8_t> firstBytes = first.All();
    // The clock is the save file's header's to keep, not a record's.
    const GameClock clockAtSave = TheGameClock;

    // The original runs on from a known seed.
    GameSrand(29);
    uint32_t msA = ms;
    RunFrames(40, &msA);
    const SavedGame later = Save(root_.get(), *mission_);
    // Guards the last comparison: if nothing changed in 40 frames, equal bytes at the end would
    // prove little.
    ASSERT_TRUE(later.All() != firstBytes) << "the game moved on";

    TearDownGame();
    ASSERT_EQ(TheFortList.first, nullptr);
    // The restore and the save after it run on a reset clock, so a record that took its time from
    // the clock would show up as a difference.
    TheGameClock.Reset();
    Restore(first);
    ASSERT_FALSE(HasFatalFailure());
    const SavedGame again = Save(root_.get(), *mission_);
    EXPECT_EQ(again.forts.size(), first.forts.size());
    EXPECT_TRUE(again.All() == firstBytes) << RecordDiff(firstBytes, again.All());

    // The restored game runs on from the same seed to the same state.
    GameSrand(29);
    // Starts from the same ms as msA did, so both runs pass through the same 40 times and end at
    // ms + 1280.
    uint32_t msB = ms;
    FortGameFixture::SetTime(ms);
    // Copied in after SetTime, so the run starts with exactly the clock state of the save,
    // whatever was set before.
    TheGameClock = clockAtSave;
    RunFrames(40, &msB);
    const SavedGame laterRestored = Save(root_.get(), *mission_);
    EXPECT_TRUE(laterRestored.All() == later.All()) << RecordDiff(later.All(), laterRestored.All());
    TearDownGame();
}

}  // namespace
}  // namespace velmora

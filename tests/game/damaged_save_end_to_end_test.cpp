// Shells in flight through a save and a load, and saves damaged where the
// old scan looked at too little, headless on the four-fortress battle
// (game/save_battle_fixture.h): a fortress's battle shells, saved in
// flight, fly on after the load, come down on the fortress they were
// aimed at, or end at their lifetime in the air; a shell whose saved velocity, age, lifetime or
// amounts no game reaches, and a fortress whose hex grid no game builds,
// are refused by the scan, by the load and by the in-game file dialog with
// the game running on untouched; and a game its own scan would refuse is
// not saved over the good file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fort/hex_geometry.h"
#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "frontend/file_dialog/file_dialog.h"
#include "frontend/file_dialog/file_drives.h"
#include "game/save_battle_fixture.h"
#include "game/unit_data.h"
#include "gui/dialog/modal_box.h"
#include "gui/surface/gui_fatal.h"
#include "platform/base/byte_io.h"
#include "savegame/load_game.h"
#include "savegame/moving_object_save_record.h"
#include "savegame/save_game.h"
#include "savegame/saved_game_flag.h"
#include "savegame/scan_save_file.h"
#include "support/design_file_writer.h"
#include "support/file_art_fixture.h"

namespace velmora {
namespace {

using namespace test;

constexpr size_t kObjectRecord = 298;
constexpr size_t kHexGridOffset = 5946;  // in the fortress record

class DamagedSaveEndToEndTest : public SaveGameRecordsEndToEndTest {
protected:
    // The battle shells in flight, global lists and fortresses' own.
    static std::vector<MovingObject*> BattleShells() {
        std::vector<MovingObject*> shells;
        const ProjType* shell = ProjTypeAt(kTestProjBattleShell);
        auto take = [&](const MovingObjectList& list) {
            for (MovingObject* o = list.head; o; o = o->next)
                if (o->type == shell) shells.push_back(o);
        };
        for (const MovingObjectList& list : ActiveObjects) take(list);
        for (Fort* f = TheFortList.first; f; f = f->next) take(f->activeObjects);
        return shells;
    }
    struct ShellEnds {
        int flew = 0;     // moved on the first frame
        int hit = 0;      // ended before their lifetime
        int expired = 0;  // ended at it, in the air
        int left = 0;     // still in flight after the frames
        float farthestHitFromTarget = 0.0f;  // across the ground, from the core of `target`
    };
    // Plays frames until every one of the shells has ended (at most
    // `frames`) and tells how each ended. A pooled object that ends is
    // taken off its active list; one launched again in its place starts
    // younger, and counts as ended too.
    ShellEnds FollowShells(std::vector<MovingObject*> shells, const Fort* target, int frames) {
        struct Seen {
            MovingObject* o;
            int32_t age, lifetime;
            float position[3];
            bool ended;
        };
        std::vector<Seen> seen;
        for (MovingObject* o : shells)
            seen.push_back({o, o->age, o->lifetime, {o->position[0], o->position[1], o->position[2]}, false});
        ShellEnds ends;
        for (int frame = 0; frame < frames; ++frame) {
            Frame();
            bool any = false;
            for (Seen& s : seen) {
                if (s.ended) continue;
                const bool inFlight = s.o->active && !s.o->dead && s.o->age > s.age;
                if (!inFlight) {
                    s.ended = true;
                    if (s.age >= s.lifetime) {
                        ++ends.expired;
                        EXPECT_GT(s.position[1], 0.0f) << "an expired shell ends in the air";
                    } else {
                        ++ends.hit;
                        const float d = std::hypot(s.position[0] - target->x, s.position[2] - target->z);
                        ends.farthestHitFromTarget = std::max(ends.farthestHitFromTarget, d);
                    }
                    continue;
                }
                if (frame == 0 && (s.o->position[0] != s.position[0] || s.o->position[2] != s.position[2]))
                    ++ends.flew;
                s.age = s.o->age;
                for (int k = 0; k < 3; ++k) s.position[k] = s.o->position[k];
                any = true;
            }
            if (!any) break;
        }
        for (const Seen& s : seen) ends.left += s.ended ? 0 : 1;
        return ends;
    }
    // Where the first battle shell's record starts in a saved file; 0 when
    // there is none.
    static size_t ShellRecord(const std::string& file) {
        size_t at = 0;
        for (const Chunk& c : SplitSaveChunks(file)) {
            if (c.type >= 4 && c.type <= 7) {
                const auto* head = reinterpret_cast<const uint8_t*>(c.bytes.data());
                for (uint32_t i = 0; i < LoadU32LE(head + 8); ++i) {
                    const size_t record = at + 16 + i * kObjectRecord;
                    if (LoadU16LE(reinterpret_cast<const uint8_t*>(file.data()) + record + 107) ==
                        kTestProjBattleShell)
                        return record;
                }
            }
            at += c.bytes.size();
        }
        return 0;
    }
    // Where the body of the first chunk of the type starts; 0 when there
    // is none.
    static size_t FirstRecordOf(const std::string& file, uint32_t type) {
        size_t at = 0;
        for (const Chunk& c : SplitSaveChunks(file)) {
            if (c.type == type) return at + 16;
            at += c.bytes.size();
        }
        return 0;
    }
    static size_t FirstFortRecord(const std::string& file) { return FirstRecordOf(file, 2); }
    static void PutU32(std::string& file, size_t at, uint32_t v) {
        StoreU32LE(reinterpret_cast<uint8_t*>(file.data()) + at, v);
    }
    static void PutF32(std::string& file, size_t at, float v) {
        StoreF32LE(reinterpret_cast<uint8_t*>(file.data()) + at, v);
    }
    static uint32_t GetU32(const std::string& file, size_t at) {
        return LoadU32LE(reinterpret_cast<const uint8_t*>(file.data()) + at);
    }
    // Chooses a save in the in-game file dialog, as the player picks it.
    static void Choose(const char* name) {
        FileDialogMemoryOf(".sav").directory = GameFolderPath() + "SaveGame/";
        FileDialog dialog(nullptr, "sav", 0, kFileDialogInGame);
        dialog.SetTypedName(name);
        dialog.SelectTypedEntry();
        dialog.Accept();
    }
    void TearDown() override {
        SetGuiFatalHandler(nullptr);
        SaveGameRecordsEndToEndTest::TearDown();
    }
};

constexpr const char* kRefusedMessage = "SaveGame\\damaged.sav is wrong version or has bad data.";

// The battle as a player has it: shells in flight saved, the game played
// on, the save loaded; the shells fly on, two come down on the fortress
// they were aimed at and the third ends at its lifetime in the air. A damaged copy of the save is chosen in the
// in-game dialog and refused with the dialog's message, and loaded
// directly it is refused with the game's; the game runs on as it was and
// the good save is as it was. A game whose state its own scan would refuse
// is not saved, and the good save stays.
TEST_F(DamagedSaveEndToEndTest, ShellsSavedInFlightFlyHitAndExpireAfterTheLoadAndADamagedSaveLosesNothing) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<MovingObject*> flying = BattleShells();
    ASSERT_EQ(flying.size(), 3u);
    for (const MovingObject* s : flying) {
        EXPECT_GT(std::hypot(s->velocity[0], s->velocity[2]), 0.0f) << "a shell in flight moves";
        EXPECT_GT(s->position[1], 0.0f) << "a shell in flight is above the ground";
        EXPECT_LT(s->age, s->lifetime) << "a shell in flight is inside its lifetime";
    }
    ASSERT_TRUE(SaveGame("SaveGame\\battle.sav"));
    const std::string good = Read("battle.sav");
    const std::string atSave = Digest();

    // Played on without the load, every shell ends within its lifetime.
    for (int i = 0; i < kTestBattleShellLifetime + 5; ++i) Frame();
    EXPECT_TRUE(BattleShells().empty());

    ASSERT_TRUE(LoadGame("SaveGame\\battle.sav"));
    EXPECT_TRUE(g_saveMessages.empty()) << g_saveMessages[0];
    EXPECT_EQ(Digest(), atSave);
    const std::vector<MovingObject*> loaded = BattleShells();
    ASSERT_EQ(loaded.size(), 3u);
    const ShellEnds ends = FollowShells(loaded, TheFortList.first, kTestBattleShellLifetime + 5);
    EXPECT_EQ(ends.flew, 3);
    EXPECT_EQ(ends.hit, 2) << "the two shots at the target";
    EXPECT_LT(ends.farthestHitFromTarget, 2.0f * HexSize) << "they came down on the target's core";
    EXPECT_EQ(ends.expired, 1) << "the shot far beyond it";
    EXPECT_EQ(ends.left, 0);

    // A copy of the save whose first shell flies at 3e38 along x.
    std::string damaged = good;
    const size_t shell = ShellRecord(good);
    ASSERT_NE(shell, 0u);
    PutF32(damaged, shell + 121, 3e38f);
    dir_.Write("SaveGame/damaged.sav", damaged);
    const std::string before = Digest();
    // Chosen in the in-game dialog: its message, and no load asked for. (The
    // dialog's box comes from the file art block; without a 2D display its
    // surface is not made, which is reported, not fatal here.)
    dir_.Write("rdata/FileHi16.blk", FileArtBlock());
    SetGuiFatalHandler([](const char*) {});
    Choose("damaged");
    ASSERT_NE(CurrentModalBox, nullptr);
    EXPECT_EQ(CurrentModalBox->text, "damaged is wrong version or has bad data.");
    DeleteModalBox();
    EXPECT_EQ(SavedGameFlag, 0);
    // Loaded directly (as the game frame runs a load), the game's message.
    g_saveMessages.clear();
    EXPECT_FALSE(LoadGame("SaveGame\\damaged.sav"));
    EXPECT_EQ(g_saveMessages, std::vector<std::string>{kRefusedMessage});
    EXPECT_EQ(Digest(), before) << "a refused load leaves the game as it was";
    EXPECT_EQ(Read("battle.sav"), good);
    // The game runs on, and saves to a file that loads.
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(SaveGame("SaveGame\\after.sav"));
    EXPECT_TRUE(ScanSaveFile(nullptr, "SaveGame\\after.sav"));

    // A game whose shell flies faster than any game launches one (no load
    // gives it one now; only a fault could) is not saved: the save fails
    // as a full disk does, and the good file stays as it was.
    ASSERT_TRUE(LoadGame("SaveGame\\battle.sav"));
    const std::vector<MovingObject*> again = BattleShells();
    ASSERT_FALSE(again.empty());
    again[0]->velocity[0] = 3e38f;
    EXPECT_FALSE(SaveGame("SaveGame\\battle.sav"));
    EXPECT_EQ(Read("battle.sav"), good);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "SaveGame/battle.sav.tmp"));
}

// Saved values no game reaches, each in its own copy of a good save: the
// scan refuses the copy, the load refuses it with the game's message and
// leaves the game as it was. Values a game does reach, put in the same
// places, load.
TEST_F(DamagedSaveEndToEndTest, ShellsAndHexGridsNoGameReachesAreRefusedByTheScanAndTheLoad) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SaveGame("SaveGame\\battle.sav"));
    const std::string good = Read("battle.sav");
    const size_t shell = ShellRecord(good);
    const size_t fort = FirstFortRecord(good);
    const size_t unit = FirstRecordOf(good, 3);
    ASSERT_NE(shell, 0u);
    ASSERT_NE(fort, 0u);
    ASSERT_NE(unit, 0u);
    const auto cell = [&](uint32_t x, uint32_t y) { return fort + kHexGridOffset + 4 * size_t(x * 32 + y); };
    // The first fortress's hexes as saved: the core and the unit's hex beside it.
    ASSERT_TRUE(GetU32(good, cell(16, 16)) & kHexPresent);
    ASSERT_TRUE(GetU32(good, cell(17, 16)) & kHexPresent);
    ASSERT_EQ(GetU32(good, cell(5, 5)), 0u);
    ASSERT_EQ(GetU32(good, cell(3, 3)), 0u);
    const uint32_t hex = GetU32(good, cell(17, 16));
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        bool refused;
    };
    const Case cases[] = {
        // A shell.
        {"velocity 3e38", [&](std::string& f) { PutF32(f, shell + 121, 3e38f); }, true},
        {"velocity past the fastest", [&](std::string& f) { PutF32(f, shell + 129, -2.0f * kMostSavedObjectSpeed); },
         true},
        {"position past the farthest", [&](std::string& f) { PutF32(f, shell + 145, 1e20f); }, true},
        {"last checked position past the farthest", [&](std::string& f) { PutF32(f, shell + 262, -1e20f); }, true},
        {"last checked position 1e12", [&](std::string& f) { PutF32(f, shell + 258, 1e12f); }, true},
        {"a shell beyond the world's edge", [&](std::string& f) { PutF32(f, shell + 145, 2e5f); }, true},
        {"a shell aiming at 1e30", [&](std::string& f) { PutF32(f, shell + 83, 1e30f); }, true},
        {"matrix translation past the farthest", [&](std::string& f) { PutF32(f, shell + 2 + 48, 1e20f); }, true},
        {"gravity 1e30", [&](std::string& f) { PutF32(f, shell + 161, 1e30f); }, true},
        {"squared speed 1e30", [&](std::string& f) { PutF32(f, shell + 213, 1e30f); }, true},
        {"amount 1e30", [&](std::string& f) { PutF32(f, shell + 209, 1e30f); }, true},
        {"age 0x7FFFFFFF", [&](std::string& f) { PutU32(f, shell + 185, 0x7FFFFFFFu); }, true},
        {"age -1", [&](std::string& f) { PutU32(f, shell + 185, 0xFFFFFFFFu); }, true},
        {"lifetime 0x7FFFFFFF", [&](std::string& f) { PutU32(f, shell + 189, 0x7FFFFFFFu); }, true},
        // A fortress's hex grid, inside the ring the old scan looked at.
        {"a bit no cell has", [&](std::string& f) { PutU32(f, cell(17, 16), hex | 0x80000000u); }, true},
        {"a hex cut off from the core", [&](std::string& f) { PutU32(f, cell(5, 5), hex); }, true},
        {"the core gone, its hexes left", [&](std::string& f) { PutU32(f, cell(16, 16), 0); }, true},
        {"an empty cell with hit points", [&](std::string& f) { PutU32(f, cell(3, 3), 0x40u); }, true},
        {"an empty cell fortified", [&](std::string& f) { PutU32(f, cell(3, 3), kHexFortified); }, true},
        {"64 changed bytes across the core's row",
         [&](std::string& f) {
             for (size_t i = 0; i < 64; ++i) f[cell(16, 8) + i] = char(uint8_t(11 + 37 * i));
         },
         true},
        // Values a game reaches.
        {"a shell a hundred units a tick fast", [&](std::string& f) { PutF32(f, shell + 121, 100.0f); }, false},
        {"a shell 1000 ticks old", [&](std::string& f) { PutU32(f, shell + 185, 1000u); }, false},
        {"a shell near the world's edge", [&](std::string& f) { PutF32(f, shell + 145, 1.4e5f); }, false},
        {"a shell aiming beyond the world's edge", [&](std::string& f) { PutF32(f, shell + 83, 2e5f); }, false},
        // A fortress, and a unit on it.
        {"a fortress's position history 3e38", [&](std::string& f) { PutF32(f, fort + 641, 3e38f); }, true},
        {"a fortress beyond the world's edge", [&](std::string& f) { PutF32(f, fort + 108, -2e5f); }, true},
        {"a fortress's start beyond the world's edge", [&](std::string& f) { PutF32(f, fort + 65, 2e5f); }, true},
        {"a fortress at 3e38 a tick", [&](std::string& f) { PutF32(f, fort + 160, 3e38f); }, true},
        {"a unit's hit points -1e30", [&](std::string& f) { PutF32(f, unit + 768, -1e30f); }, true},
        {"a unit's hit points -1", [&](std::string& f) { PutF32(f, unit + 768, -1.0f); }, true},
        {"a unit's hit points past the most", [&](std::string& f) { PutF32(f, unit + 768, 2e7f); }, true},
        {"a fortress near the world's edge", [&](std::string& f) { PutF32(f, fort + 108, -1.4e5f); }, false},
        {"a unit's hit points 1", [&](std::string& f) { PutF32(f, unit + 768, 1.0f); }, false},
        {"a crater in a hex", [&](std::string& f) { PutU32(f, cell(17, 16), hex | kHexCrater); }, false},
        {"a build-queue mark in an empty cell", [&](std::string& f) { PutU32(f, cell(3, 3), kHexBuildQueueMark); },
         false},
    };
    const std::string atSave = Digest();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = good;
        c.damage(damaged);
        ASSERT_NE(damaged, good);
        dir_.Write("SaveGame/damaged.sav", damaged);
        EXPECT_EQ(ScanSaveFile(nullptr, "SaveGame\\damaged.sav"), !c.refused);
        g_saveMessages.clear();
        if (c.refused) {
            const std::string before = Digest();
            EXPECT_FALSE(LoadGame("SaveGame\\damaged.sav"));
            EXPECT_EQ(g_saveMessages, std::vector<std::string>{kRefusedMessage});
            EXPECT_EQ(Digest(), before) << "a refused load leaves the game as it was";
        } else {
            EXPECT_TRUE(LoadGame("SaveGame\\damaged.sav"));
            EXPECT_TRUE(g_saveMessages.empty());
            // It runs, and saves again to a file that loads.
            for (int i = 0; i < 2; ++i) Frame();
            ASSERT_TRUE(SaveGame("SaveGame\\again.sav"));
            EXPECT_TRUE(ScanSaveFile(nullptr, "SaveGame\\again.sav"));
        }
    }
    ASSERT_TRUE(LoadGame("SaveGame\\battle.sav"));
    EXPECT_EQ(Digest(), atSave);
}

// A kill while a save is written leaves it under its temporary name. At
// the next start a whole one (the kill came before it was put in place)
// takes the place of the file it was for; one cut short goes, and the
// save before it stays.
TEST_F(DamagedSaveEndToEndTest, SavesAKillInterruptedAreFinishedOrClearedAway) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SaveGame("SaveGame\\older.sav"));
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(SaveGame("SaveGame\\newer.sav"));
    const std::string older = Read("older.sav"), newer = Read("newer.sav");
    ASSERT_NE(older, newer);
    // "whole": the newer save written, the kill before the rename; "cut":
    // the kill half way through the writing.
    dir_.Write("SaveGame/whole.sav", older);
    dir_.Write("SaveGame/whole.sav.tmp", newer);
    dir_.Write("SaveGame/cut.sav", older);
    dir_.Write("SaveGame/cut.sav.tmp", newer.substr(0, newer.size() / 2));
    dir_.Write("SaveGame/fresh.sav.tmp", newer);
    EXPECT_EQ(FinishInterruptedSaves("SaveGame\\"), 2);
    EXPECT_EQ(Read("whole.sav"), newer);
    EXPECT_EQ(Read("cut.sav"), older);
    EXPECT_EQ(Read("fresh.sav"), newer);
    for (const char* left : {"whole.sav.tmp", "cut.sav.tmp", "fresh.sav.tmp"})
        EXPECT_FALSE(std::filesystem::exists(dir_ / (std::string("SaveGame/") + left))) << left;
    EXPECT_TRUE(ScanSaveFile(nullptr, "SaveGame\\whole.sav"));
    // Nothing is left to finish.
    EXPECT_EQ(FinishInterruptedSaves("SaveGame\\"), 0);
}

// A game from the set-up screen carries the fortress copies its
// statistics name. A copy of its save whose statistics name one more
// (slot 1's path made "CFD\CFF1" by one changed byte) would load without
// that copy, and then no save of the game could be made: the scan refuses
// it, the load refuses it with the game's message, and the game runs on
// and saves as before. A career game needs no file: a copy of its save
// whose statistics name the other career file, which it does not carry,
// loads, and the game saves again.
TEST_F(DamagedSaveEndToEndTest, ASetUpSaveNamingACopyItDoesNotCarryIsRefusedACareerSaveLoads) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t kind = GameKind;
    if (!Score) Score = new ScoreScreen;
    Score->localPlayer = 0;
    char* own = reinterpret_cast<char*>(Score->records[0] + kScorePlayerTextOffset[1]);
    char* other = reinterpret_cast<char*>(Score->records[1] + kScorePlayerTextOffset[1]);
    struct Case {
        const char* what;
        int32_t kind;
        const char* ownPath;    // the file the save carries
        const char* otherPath;  // slot 1's path, not carried
        const char* damaged;    // the other path after the changed byte
        bool refused;
    };
    const Case cases[] = {
        {"set-up game", 2, "CFD\\CFF0", "CFD\\CFF7", "CFD\\CFF1", true},
        {"career game", 1, "savegame\\crv0001.a", "", "savegame\\crv0002.a", false},
    };
    dir_.Write("CFD/CFF0", "the set-up copy");
    // The career file is a design the mission's start takes (one of the
    // battle's), as the save wants what it carries to be.
    dir_.Write("SaveGame/crv0001.a", test::WriteDesignFile(test::DesignFileOf(designs_[0])));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameKind = c.kind;
        std::snprintf(own, 32, "%s", c.ownPath);
        std::snprintf(other, 32, "%s", c.otherPath);
        ASSERT_TRUE(SaveGame("SaveGame\\good.sav"));
        const std::string good = Read("good.sav");
        ASSERT_TRUE(ScanSaveFile(nullptr, "SaveGame\\good.sav"));
        const std::string ownName = std::string(c.ownPath) + '\0';
        bool carried = false;
        for (const Chunk& chunk : SplitSaveChunks(good))
            carried = carried || (chunk.type == 13 && chunk.bytes.compare(16 + 6, ownName.size(), ownName) == 0);
        ASSERT_TRUE(carried) << "the save carries its own file";
        const size_t statistics = FirstRecordOf(good, 14);
        ASSERT_NE(statistics, 0u);
        // The path that changes: slot 1's in the set-up game, the player's
        // own in the career.
        const size_t record = statistics + 1 + (c.kind == 2 ? 180 : 0) + 113;
        const std::string before = c.kind == 2 ? c.otherPath : c.ownPath;
        ASSERT_EQ(good.substr(record, before.size()), before);
        std::string damaged = good;
        damaged.replace(record, std::string(c.damaged).size(), c.damaged);
        dir_.Write("SaveGame/damaged.sav", damaged);
        EXPECT_EQ(ScanSaveFile(nullptr, "SaveGame\\damaged.sav"), !c.refused);
        const std::string digest = Digest();
        g_saveMessages.clear();
        EXPECT_EQ(LoadGame("SaveGame\\damaged.sav"), !c.refused);
        if (c.refused) {
            EXPECT_EQ(g_saveMessages, std::vector<std::string>{kRefusedMessage});
            EXPECT_EQ(Digest(), digest);
            // The good one loads.
            EXPECT_TRUE(LoadGame("SaveGame\\good.sav"));
        }
        // The game saves again to a file that scans.
        Frame();
        EXPECT_TRUE(SaveGame("SaveGame\\again.sav"));
        EXPECT_TRUE(ScanSaveFile(nullptr, "SaveGame\\again.sav"));
    }
    GameKind = kind;
}

}  // namespace
}  // namespace velmora

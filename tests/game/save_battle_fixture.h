// The battle the save-game end-to-end tests play, headless: four
// fortresses from design files, placed by the mission script away from the
// origin and turned, with their command units, two more units, the
// fortress AI and the rival's battle shells in flight at the keep; the
// real record codecs, the session's own restart, and what the game tells
// the player collected.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_session.h"
#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "game/fort_parking.h"
#include "game/game_clock.h"
#include "game/save_game_session_fixture.h"
#include "game/simulation_frame.h"
#include "platform/base/byte_io.h"
#include "platform/base/game_random.h"
#include "platform/file/file_system.h"
#include "savegame/save_game_services.h"
#include "savegame/save_record_routines.h"
#include "script/script_vm.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_battle.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/save_file_writer.h"
#include "support/script_writer.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"

namespace velmora::test {

struct Placement {
    const char* design;
    uint8_t kind;
    float x, z, heading;
};
inline constexpr Placement kForts[4] = {
    {"keep", 0x00, -2400.0f, 3100.0f, 2.2f},
    {"rival", 0x11, -2250.0f, 3050.0f, -2.2f},
    {"battery", 0x11, -2300.0f, 3300.0f, 0.9f},
    {"spire", 0x11, -2600.0f, 3350.0f, -1.3f},
};

// With `endsAfter`, the script waits that many ticks once the fortresses
// are placed, books the player's outcome and resources and ends the game.
inline std::vector<uint8_t> FourFortMission(int endsAfter = 0) {
    ScriptAssembler m;
    m.Label("e0").Emit("yield");
    m.Label("e1").Emit("yield");
    // The fortresses come once the test has put in its unit table.
    m.Label("e2").Emit("wait_i8", {I8(2)});
    for (int i = 0; i < 4; ++i) {
        const Placement& p = kForts[i];
        m.Emit("create_str_packed_sel", {Str(p.design), U8(p.kind), Sel(0), Sel(uint8_t(3 + i))});
        m.Emit("copy_fort", {Sel(1), Sel(uint8_t(3 + i))});
        m.Emit("set_f32", {Var(0x5d), F32(p.x)}).Emit("set_f32", {Var(0x5f), F32(p.z)});
        m.Emit("set_f32", {Var(0x5b), F32(p.heading)});
    }
    if (endsAfter > 0) {
        for (int left = endsAfter; left > 0; left -= 100) m.Emit("wait_i8", {I8(int8_t(left > 100 ? 100 : left))});
        m.Emit("set_f32", {Var(0x117), F32(1.0f)});     // mission won
        m.Emit("set_f32", {Var(0x10e), F32(1400.0f)});  // rock gathered
        m.Emit("set_f32", {Var(0x10f), F32(700.0f)});   // ore gathered
        m.Emit("end");
    }
    m.Label("idle").Emit("wait_i8", {I8(100)}).Emit("jump", {Code("idle")});
    m.Entry(0, "e0").Entry(1, "e1").Entry(2, "e2");
    return m.Bytes();
}

using Chunk = SavedChunk;

inline size_t ChunkCount(const std::vector<Chunk>& chunks, uint32_t type) {
    size_t n = 0;
    for (const Chunk& c : chunks) n += c.type == type;
    return n;
}

// The first chunk whose bytes differ, for failure messages.
inline std::string FirstDifference(const std::vector<Chunk>& a, const std::vector<Chunk>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i].type != b[i].type) return "chunk " + std::to_string(i) + " types differ";
        if (a[i].bytes == b[i].bytes) continue;
        const std::string& x = a[i].bytes;
        const std::string& y = b[i].bytes;
        for (size_t k = 0; k < x.size() && k < y.size(); ++k)
            if (x[k] != y[k])
                return "chunk " + std::to_string(i) + " (type " + std::to_string(a[i].type) + ") byte " +
                       std::to_string(k - 16) + " of its body: " + std::to_string(uint8_t(x[k])) + " vs " +
                       std::to_string(uint8_t(y[k]));
        return "chunk " + std::to_string(i) + " sizes differ";
    }
    return a.size() == b.size() ? "none" : "chunk counts differ";
}

class SaveGameRecordsEndToEndTest : public SaveGameSessionTest {
protected:
    void SetUp() override {
        SaveGameSessionTest::SetUp();
        if (HasFatalFailure()) return;
        dir_.Write("aiscript/greyvale/mission0.bin", FourFortMission());
        const AsciiRows shapes[4] = {{" o o o", "o o o o", " o o o"},
                                     {"o o o", " o o o", "o o o"},
                                     {" o o o", "o o o o", " o o o", "o o o o"},
                                     {"o o", " o o o", "o o"}};
        for (int i = 0; i < 4; ++i) {
            designs_[i].name = kForts[i].design;
            ASSERT_TRUE(FortDesignFromAscii(&designs_[i], shapes[i], 15, 15));
            ASSERT_TRUE(RegisterFortDesign(&designs_[i]));
        }
        // What the application's restart does to the session.
        TheSaveGameServices.restartSession = [] {
            ShutdownGameSession();
            if (!StartGameSession(0)) g_saveMessages.push_back("restart failed");
        };
    }
    void TearDown() override {
        ShutdownGameSession();
        ClearFortDesigns();
        SaveGameSessionTest::TearDown();
    }

    // Four fortresses in play; with the test's unit table also their
    // command units, two extra units and shells from the rival's command
    // unit in flight. (A session restarted for a saved game loads the game's
    // own tables, so the restart test plays without the test's.)
    void StartBattle(bool testUnits = true) {
        GameSrand(77);
        ASSERT_EQ(StartGameSession(0), 1);
        if (testUnits) {
            InstallSmallUnitTable();
            InstallSmallProjTable();
        }
        TheGameClock.Reset();
        std::vector<Fort*> forts;
        for (int frame = 0; frame < 60 && forts.size() < 4; ++frame) {
            Frame();
            forts.clear();
            for (Fort* f = TheFortList.first; f; f = f->next) forts.push_back(f);
        }
        ASSERT_EQ(forts.size(), 4u);
        if (!testUnits) return;
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(BuildSmallUnitBesideCore(forts[size_t(i)]));
        Frame();
        ASSERT_TRUE(FireShellsFromCommandUnit(forts[1], forts[0], 3, [this] { Frame(); }));
    }

    std::string Read(const char* name) { return dir_.Read(std::string("SaveGame/") + name); }

    // What a load must bring back: every fortress's place, player id and
    // units, every moving object's motion, the machines' places.
    static std::string Digest() {
        ByteWriter w;
        for (Fort* f = TheFortList.first; f; f = f->next) {
            w.U8(f->ownId);
            w.U8(f->team);
            w.F32(f->x), w.F32(f->z), w.F32(f->heading);
            w.I32(f->units ? f->units->count : -1);
            if (f->units)
                for (int i = 0; i < f->units->count; ++i) {
                    const auto* u = static_cast<const FortUnit*>(f->units->data[i]);
                    w.I32(u ? u->typeIndex : -2);
                    w.U32(u ? u->at.x : 0), w.U32(u ? u->at.y : 0);
                    w.F32(u ? u->hitPoints : 0.0f);
                }
            w.U16(uint16_t(f->scriptMachine ? f->scriptMachine->pc : 0xFFFF));
            w.F32(f->scriptMachine ? f->scriptMachine->variables[0] : -1.0f);
            for (MovingObject* o = f->activeObjects.head; o; o = o->next)
                for (int k = 0; k < 3; ++k) w.F32(o->position[k]), w.F32(o->velocity[k]);
        }
        for (const MovingObjectList& list : ActiveObjects)
            for (MovingObject* o = list.head; o; o = o->next)
                for (int k = 0; k < 3; ++k) w.F32(o->position[k]), w.F32(o->velocity[k]);
        w.U16(uint16_t(MissionMachine ? MissionMachine->pc : 0xFFFF));
        const auto& d = w.Data();
        return std::string(d.begin(), d.end());
    }
    static int ObjectsInFlight() {
        int n = 0;
        for (const MovingObjectList& list : ActiveObjects)
            for (MovingObject* o = list.head; o; o = o->next) ++n;
        for (Fort* f = TheFortList.first; f; f = f->next)
            for (MovingObject* o = f->activeObjects.head; o; o = o->next) ++n;
        return n;
    }

    FortDesign designs_[4];
};

}  // namespace velmora::test

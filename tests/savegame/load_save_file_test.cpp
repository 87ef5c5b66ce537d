// The loader's dispatch over recording record routines: which chunks are
// taken, which skipped, where records go, and the end's fix-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "savegame/load_save_file.h"
#include "savegame/save_link_refs.h"
#include "savegame/save_link_table.h"
#include "savegame/save_record_routines.h"
#include "script/script_vm.h"
#include "support/id_only_record_routines.h"
#include "support/save_file_writer.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using namespace test;
using Sizes = SaveRecordSizes;

std::vector<std::string> g_log;
Fort* g_unitTarget = nullptr;

class LoadDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        g_unitTarget = nullptr;
        forts_[0] = new Fort(&TheFortList, &TheFortFreeList);
        forts_[1] = new Fort(&TheFortList, &TheFortFreeList);
        SaveRecordRoutines& r = TheSaveRecordRoutines;
        r = IdOnlyRecordRoutines();
        r.restoreFort = [](Fort* fort, const uint8_t* rec, size_t size, SaveLinkTable* links) {
            g_log.push_back("fort " + std::to_string(rec[0]) + " size " + std::to_string(size));
            links->Register(kSaveKindFort, LoadU16LE(rec), fort);
            // Into play, as a real restore does.
            UnlinkFort(fort);
            LinkFortAtTail(fort, &TheFortList);
            return 1;
        };
        r.restoreUnit = [](Fort* fort, const uint8_t* rec, size_t, SaveLinkTable* links) {
            g_log.push_back("unit " + std::to_string(rec[0]) + (fort ? " on a fort" : " nowhere"));
            // A unit that refers to fortress 1, restored after it.
            SaveLinkRefs refs(nullptr, links);
            ResolveFortRef(refs, 1, &g_unitTarget);
            return 1;
        };
        r.restoreObject = [](MovingObjectList*, const uint8_t* rec, size_t, SaveLinkTable*) {
            g_log.push_back("object " + std::to_string(rec[0]));
            return 1;
        };
        r.restoreView = [](PlayerView*, const uint8_t*, size_t, SaveLinkTable*) {
            g_log.push_back("view");
            return 1;
        };
    }
    void TearDown() override {
        for (Fort* f : forts_) {
            f->Release();
            delete f;
        }
        TheFortList = FortList{};
        TheFortFreeList = FortList{};
        TheSaveRecordRoutines = RecordCodecRoutines();
    }
    bool Load(const SaveFileWriter& w) {
        SaveContext c;
        return LoadSaveBytes(w.Bytes(), c);
    }
    Fort* forts_[2] = {};
};

TEST_F(LoadDispatchTest, ChunksOfTheWrongShapeOrVersionAndUnknownTypesAreSkipped) {
    SaveHeaderFields h;
    h.forts = 2;
    h.units = 3;
    h.objects = 2;
    SaveFileWriter w;
    w.Header(h)
        .Records(3, 1, 0)                                                   // units before any fortress
        .Records(7, 1, 0)                                                   // own objects before any fortress
        .Chunk(2, 1, 14542, std::vector<uint8_t>(14542, 9))                 // wrong size
        .Chunk(2, 1, Sizes::kFort, std::vector<uint8_t>(Sizes::kFort, 8), 1.0f)  // wrong version
        .Chunk(17, 1, 4, {1, 2, 3, 4})                                      // unknown type
        .Chunk(10, 3, Sizes::kView, std::vector<uint8_t>(3 * Sizes::kView)) // three views
        .Records(2, 1, 0)
        .Records(3, 2, 1)
        .Records(7, 1, 0)
        .Records(4, 1, 1)                                                   // no free global object: dropped
        .Records(2, 1, 1)
        .End();
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(g_log, (std::vector<std::string>{"fort 0 size 14543", "unit 1 on a fort", "unit 2 on a fort",
                                               "object 0", "fort 1 size 14543"}));
    // The units' reference to fortress 1 came before it and was filled at the end.
    EXPECT_EQ(g_unitTarget, forts_[0]);
}

// A fortress holds at most 64 units: a unit chunk that would take its
// fortress past them is skipped whole; the next fortress counts afresh.
TEST_F(LoadDispatchTest, AUnitChunkBeyondAFortresssCapacityIsSkipped) {
    SaveHeaderFields h;
    h.forts = 2;
    h.units = 40 + 25 + 64;
    SaveFileWriter w;
    w.Header(h).Records(2, 1, 0).Records(3, 40, 0).Records(3, 25, 40).Records(2, 1, 1).Records(3, 64, 65).End();
    ASSERT_TRUE(Load(w));
    int onFirst = 0, onSecond = 0, forts = 0;
    for (const std::string& line : g_log) {
        if (line.rfind("fort ", 0) == 0) ++forts;
        else if (line.rfind("unit ", 0) == 0) ++(forts == 1 ? onFirst : onSecond);
    }
    EXPECT_EQ(forts, 2);
    EXPECT_EQ(onFirst, 40);
    EXPECT_EQ(onSecond, 64);
}

TEST_F(LoadDispatchTest, AFileCutShortFails) {
    SaveHeaderFields h;
    h.forts = 1;
    SaveFileWriter w;
    w.Header(h).Records(2, 1).Blocks().End();
    EXPECT_TRUE(Load(w));
    g_log.clear();
    SaveFileWriter cut = w;
    cut.Truncate(20);  // into the start block
    EXPECT_FALSE(Load(cut));
    SaveFileWriter noEnd;
    noEnd.Header(h);
    EXPECT_FALSE(Load(noEnd));
}

TEST_F(LoadDispatchTest, AMachineRecordItsCheckRefusesIsDropped) {
    TheSaveRecordRoutines.checkScript = [](const uint8_t* record, size_t, const SaveContext*) {
        return int(record[0] != 7);
    };
    TheSaveRecordRoutines.restoreScript = [](ScriptVM*, const uint8_t* record, size_t, SaveLinkTable*) {
        g_log.push_back("machine " + std::to_string(record[0]));
        return 1;
    };
    ScriptVM machine;
    MissionMachine = &machine;
    SaveFileWriter w;
    w.Header(SaveHeaderFields{})
        .Chunk(11, 1, Sizes::kScript, std::vector<uint8_t>(Sizes::kScript, 7))
        .Chunk(11, 1, Sizes::kScript, std::vector<uint8_t>(Sizes::kScript, 5))
        .End();
    EXPECT_TRUE(Load(w));
    MissionMachine = nullptr;
    EXPECT_EQ(g_log, (std::vector<std::string>{"machine 5"}));
}

TEST_F(LoadDispatchTest, AFortressChunkWithoutAFreeFortressIsSkipped) {
    SaveHeaderFields h;
    h.forts = 3;
    SaveFileWriter w;
    w.Header(h).Records(2, 1, 0).Records(2, 1, 1).Records(2, 1, 2).End();
    // Only two free fortresses: the third record finds none.
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(g_log, (std::vector<std::string>{"fort 0 size 14543", "fort 1 size 14543"}));
}

}  // namespace
}  // namespace velmora

/*
 * Checks how script files become images in memory, and how loading fails. A test takes an
 * assembled script, often alters its ScriptFile by hand, writes it through the fixture and runs
 * the real loader, then inspects MissionScriptImage or AiScriptImage. Objects that names should
 * resolve to are placed before the load, because the image holds the resolved pointers. Failures
 * end the process, so they are run in child processes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/debug/report_error.h"
#include "script/script_image.h"
#include "script_fixture.h"
#include "world/world_model.h"

namespace velmora::test {
namespace {

class ScriptLoaderTest : public ScriptFixture {
protected:
    WorldObject* Place(const char* label) {
        WorldObject* o = PlaceWorldObject(label);
        objects_.push_back(o);
        return o;
    }
    // In order of placement, the reverse of the world's walk. The world owns the objects.
    std::vector<WorldObject*> objects_;
};

// A minimal valid script with no strings or names, used as the base for files altered by hand.
ScriptAssembler TinyScript() {
    ScriptAssembler a;
    a.Emit("yield");
    return a;
}

TEST_F(ScriptLoaderTest, BlocksAndNamesAreLoadedAndNamesMatchExactlyTheFirstObject) {
    // The walk meets the latest placed object first.
    Place("Tower2");
    Place("gate");  // case matters
    Place("Gate");  // the second of the same name in the walk loses
    // Placed last, so the walk meets this one before the other "Gate".
    WorldObject* first = Place("Gate");
    ScriptAssembler a;
    a.Emit("print_str", {Str("hello")});
    // The names get the indexes 0, 1 and 2 in the order they are added, and nameObjects follows
    // the same order.
    a.NameIndex("Gate");
    a.NameIndex("Tower");
    a.NameIndex("Nowhere");
    LoadMission(a);
    const ScriptImage& image = *MissionScriptImage;
    EXPECT_EQ(image.code, a.BuildCode());
    EXPECT_STREQ(image.strings.data(), "hello");
    ASSERT_EQ(image.nameCount, 3);
    ASSERT_EQ(image.nameObjects.size(), 3u);
    EXPECT_EQ(image.nameObjects[0], first);
    EXPECT_EQ(image.nameObjects[1], nullptr);  // "Tower" is not "Tower2"
    EXPECT_EQ(image.nameObjects[2], nullptr);
    EXPECT_EQ(image.path, ".\\aiscript\\testworld\\mission1.bin");
}

TEST_F(ScriptLoaderTest, AScriptWithoutNamesHasNoObjectsAndTheHeadersCount) {
    ScriptFile f = TinyScript().Build();
    // With no name block the header's count is kept as it is, so nameCount may exceed the size of
    // nameObjects.
    f.nameCount = 7;
    WriteAiFile(WriteScriptFile(f));
    ASSERT_EQ(LoadAiScript("fortai"), 0);
    EXPECT_TRUE(AiScriptImage->nameObjects.empty());
    EXPECT_EQ(AiScriptImage->nameCount, 7);
    EXPECT_EQ(AiScriptImage->path, ".\\aiscript\\ai_fort\\fortai.bin");
}

TEST_F(ScriptLoaderTest, ANameCountBeyondTheBlockStopsAtItsEnd) {
    Place("B");
    ScriptFile f = TinyScript().Build();
    // Four bytes hold two names, so the count of 1000 is cut to 2. "A" matches no object, and "B"
    // at index 1 finds the placed one.
    f.names = {'A', 0, 'B', 0};
    f.nameCount = 1000;
    WriteMissionFile(WriteScriptFile(f));
    ASSERT_EQ(LoadMissionScript("mission1"), 0);
    EXPECT_EQ(MissionScriptImage->nameCount, 2);
    ASSERT_EQ(MissionScriptImage->nameObjects.size(), 2u);
    EXPECT_EQ(MissionScriptImage->nameObjects[1], objects_[0]);
}

TEST_F(ScriptLoaderTest, BlocksWithoutAFinalNulGetOne) {
    Place("AB");
    ScriptFile f = TinyScript().Build();
    // Neither block ends in a nul. The loader has to add one, or reading the text would run past
    // the block.
    f.strings = {'x', 'y'};
    f.names = {'A', 'B'};
    f.nameCount = 1;
    WriteMissionFile(WriteScriptFile(f));
    ASSERT_EQ(LoadMissionScript("mission1"), 0);
    EXPECT_STREQ(MissionScriptImage->strings.data(), "xy");
    EXPECT_EQ(MissionScriptImage->nameObjects[0], objects_[0]);
}

TEST_F(ScriptLoaderTest, AnEmptyStringBlockLoads) {
    ScriptFile f = TinyScript().Build();
    WriteMissionFile(WriteScriptFile(f));
    ASSERT_EQ(LoadMissionScript("mission1"), 0);
    // An empty block stays empty: no nul is added, so there is no text to read even at offset 0.
    EXPECT_TRUE(MissionScriptImage->strings.empty());
}

TEST_F(ScriptLoaderTest, AReloadReplacesTheImageWhileOldMachinesKeepTheirs) {
    ScriptAssembler first;
    first.Emit("set_i8", {Var(0), I8(1)}).Emit("yield");
    auto old = Mission(first);
    ScriptAssembler second;
    second.Emit("set_i8", {Var(0), I8(2)}).Emit("yield");
    LoadMission(second);
    // The old machine holds its own reference to the first image, and a machine made after the
    // reload gets the second.
    EXPECT_NE(old->image, MissionScriptImage);
    ScriptVM fresh(nullptr);
    RunScriptTick(old.get());
    RunScriptTick(&fresh);
    EXPECT_EQ(old->variables[0], 1.0f);  // the old code is still there to run
    EXPECT_EQ(fresh.variables[0], 2.0f);
}

// The loaders' reports end the program; each runs in its own process.
struct FailureCase {
    const char* what;
    // Selects the loader, and with it the file that prepare has to write.
    bool ai;
    std::function<void(ScriptLoaderTest&)> prepare;
    // A regular expression matched against the child's standard error, hence the doubled escapes
    // for dots and backslashes.
    const char* message;
};

// Runs in the child process. A loader that returns leads to exit code 42, which has to differ from
// kFatalErrorExitCode for the test to notice.
void LoadAndCarryOn(bool ai) {
    if (ai) LoadAiScript("fortai");
    else LoadMissionScript("mission1");
    std::fprintf(stderr, "[carried on]\n");
    std::exit(42);
}

TEST_F(ScriptLoaderTest, EveryFailureIsReportedAndEndsTheProgram) {
    auto write = [](bool ai, ScriptFile f) {
        // The file is captured by value, so each case keeps its own copy.
        return [ai, f](ScriptLoaderTest& t) {
            if (ai) t.WriteAiFile(WriteScriptFile(f));
            else t.WriteMissionFile(WriteScriptFile(f));
        };
    };
    ScriptFile good = TinyScript().Build();
    ScriptFile shortHeader = good;
    // One byte short of the 20-byte header.
    shortHeader.truncateTo = 19;
    ScriptFile version = good;
    version.version = 1.61f;
    ScriptFile shortBlock = good;
    shortBlock.strings = {'a', 'b', 0};
    // Header and code are whole, but only 2 of the 3 string bytes follow.
    shortBlock.truncateTo = 20 + good.code.size() + 2;
    ScriptFile hugeBlock = good;
    // Close to the 32-bit limit: adding the 20 header bytes in 32 bits would wrap to 4 and seem to
    // fit the file.
    hugeBlock.nameLength = 0xFFFFFFF0u;
    ScriptFile noEntries = good;
    // Four bytes are too few for the three entries at the start of the code.
    noEntries.code = {0, 0, 0, 0};
    ScriptFile noCode = good;
    noCode.code.clear();
    // The two "missing" cases must stay first. The later ones write files under the same names,
    // which remain in the folder for the rest of the test.
    const FailureCase cases[] = {
        {"missing mission", false, [](ScriptLoaderTest&) {},
         "Couldn't load mission script data file - \\.\\\\aiscript\\\\testworld\\\\mission1\\.bin\\."},
        {"missing ai", true, [](ScriptLoaderTest&) {},
         "Couldn't load ai script data file - \\.\\\\aiscript\\\\ai_fort\\\\fortai\\.bin\\."},
        {"short header", false, write(false, shortHeader), "Error reading mission script data file header - .*mission1\\.bin\\."},
        {"short header ai", true, write(true, shortHeader), "Error reading ai script data file header - .*fortai\\.bin\\."},
        {"version", false, write(false, version),
         "Error mission script version is not identical is 1\\.610000,should be 1\\.620000\\."},
        {"version ai", true, write(true, version),
         "Error ai script version is not identical is 1\\.610000,should be 1\\.620000\\."},
        {"short block", false, write(false, shortBlock), "Error reading mission script data - .*mission1\\.bin\\."},
        {"short block ai", true, write(true, shortBlock), "Error reading ai script data - .*fortai\\.bin\\."},
        {"block beyond the file", false, write(false, hugeBlock), "Error reading mission script data - "},
        {"code without the three entries", true, write(true, noEntries), "Error reading ai script data - "},
        {"no code", false, write(false, noCode), "Error reading mission script data - "},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(*this);
        // The file is prepared in the parent, and the child only loads it, so the exit does not
        // end the test run.
        EXPECT_EXIT(LoadAndCarryOn(c.ai), ::testing::ExitedWithCode(kFatalErrorExitCode), c.message);
    }
}

}  // namespace
}  // namespace velmora::test

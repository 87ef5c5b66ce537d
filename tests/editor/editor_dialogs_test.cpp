#include "editor/editor_dialogs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor_commands.h"
#include "editor/editor_entry.h"
#include "editor/editor_input.h"
#include "editor/editor_names.h"
#include "editor_fixture.h"
#include "platform/file/file_system.h"
#include "platform/input/game_key_filter.h"
#include "support/layer_file_writer.h"
#include "support/temp_dir.h"
#include "support/zpr_writer.h"
#include "world/world_loading.h"

namespace velmora {
namespace {

using test::EditorFixture;

class EditorDialogsTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        EnterWorldEditor();
        TheEditorState.firstFrame = 0;
        TheEditorState.screenWidth = 640;
        TheEditorState.screenHeight = 480;
    }
    void TearDown() override {
        CurrentGameKeyFilterHooks() = GameKeyFilterHooks{};
        WorldDirectory = keptDirectory_;
        FileSystem::Destroy();
        EditorFixture::TearDown();
    }
    // Keys and characters through the window's key filter.
    static void Type(const std::string& text) {
        for (char c : text) GameKeyFilter(kWmChar, uint64_t(uint8_t(c)), 0);
    }
    static void Key(uint32_t vk) { GameKeyFilter(kWmKeyDown, vk, 0); }
    // Ctrl+`key` (S saves the layer, L loads one), the prompt's shown name
    // cleared, `name` typed and taken with Enter.
    void LayerCommand(uint32_t key, const std::string& name) {
        Tap({key}, {kVkCtrl});
        for (int k = 0; k < 40; ++k) Key(8);
        Type(name);
        Frame();
        Tap({kVkEnter});
    }
    // The file layer on `dir` with the editor's world directory at
    // worlds\mine; a non-empty `archived` is that folder's world.lay in the
    // data archive. False when the file layer cannot be made. TearDown puts
    // both back.
    bool OpenWorldsMine(const test::TempDir& dir, const std::vector<uint8_t>& archived = {}) {
        if (!archived.empty()) {
            test::ZprWriter archive;
            archive.AddStored("worlds\\mine\\world.lay", archived);
            dir.Write("DATA/DATA0000.ZPR", archive.Build());
        }
        WorldDirectory = "worlds\\mine";
        return FileSystem::Create(dir.Path()) != nullptr;
    }

private:
    std::string keptDirectory_ = WorldDirectory;
};

TEST_F(EditorDialogsTest, PromptEditing) {
    struct Case {
        const char* name;
        const char* start;
        std::vector<int32_t> codes;  // < 0: a virtual key through the filter
        const char* text;
        int32_t caret;
    } cases[] = {
        {"typing appends", "ab", {'c', 'd'}, "abcd", 4},
        {"Home then typing inserts at the front", "ab", {-36, 'x'}, "xab", 1},
        {"Backspace at 0 changes nothing", "ab", {-36, -8}, "ab", 0},
        {"Delete at the end changes nothing", "ab", {-46}, "ab", 2},
        {"Left, Delete", "abc", {-37, -37, -46}, "ac", 1},
        {"Right stops at the end", "ab", {-36, -39, -39, -39}, "ab", 2},
        {"Backspace in the middle", "abc", {-37, -8}, "ac", 1},
        {"End after Home", "abc", {-36, -35}, "abc", 3},
    };
    for (const Case& c : cases) {
        OpenTextPrompt(c.start, "Test", 10, 10, 20, kPromptLayerName);
        for (int32_t code : c.codes) {
            if (code < 0) Key(uint32_t(-code));
            else Type(std::string(1, char(code)));
        }
        Frame();
        EXPECT_STREQ(TheEditorState.prompt.text, c.text) << c.name;
        EXPECT_EQ(TheEditorState.prompt.caret, c.caret) << c.name;
        EXPECT_EQ(TheEditorKeyQueue.count, 0) << c.name;
        CloseTextPrompt();
    }
}

TEST_F(EditorDialogsTest, ALabelStopsAt31CharactersAndA79thQueuedCodeIsTheLast) {
    WorldObject* o = Place(0, 0, 0, 0);
    o->flags = kObjectSelected;
    Tap({'Q'});
    ASSERT_EQ(TheEditorState.prompt.command, kPromptLabel);
    EXPECT_STREQ(TheEditorState.prompt.text, "") << "no current object: an empty label";
    Type(std::string(80, 'L'));
    EXPECT_EQ(TheEditorKeyQueue.count, 79);
    Frame();
    EXPECT_EQ(std::string(TheEditorState.prompt.text), std::string(31, 'L'));
    Tap({kVkEnter});
    EXPECT_EQ(std::string(o->label), std::string(31, 'L'));
    EXPECT_EQ(TheEditorState.prompt.active, 0);
    EXPECT_EQ(TheEditorKeyQueue.enabled, 0);
    // With the queue disabled, typing goes nowhere.
    Type("abc");
    EXPECT_EQ(TheEditorKeyQueue.count, 0);
}

TEST_F(EditorDialogsTest, NumbersThatAreNotFiniteAreRefused) {
    struct Case {
        uint32_t key;
        const char* typed;
        float* field;
        float expected;
    } cases[] = {
        {'I', "12.5", &TheEditorState.offset[0], 12.5f},
        {'I', "nan", &TheEditorState.offset[0], 40.0f},
        {'O', "inf", &TheEditorState.offset[1], 40.0f},
        {'X', "-1e39", &TheEditorState.gridSnap[0], 16.0f},
        {'Z', "word", &TheEditorState.gridSnap[1], 16.0f},
        {'Z', "8", &TheEditorState.gridSnap[1], 8.0f},
    };
    for (const Case& c : cases) {
        SetEditorDefaults();
        Tap({c.key});
        ASSERT_EQ(TheEditorState.prompt.active, 1) << c.typed;
        for (int k = 0; k < 8; ++k) Key(8);  // Backspace clears the shown value
        Type(c.typed);
        Frame();
        Tap({kVkEnter});
        EXPECT_EQ(*c.field, c.expected) << c.typed;
    }
}

TEST_F(EditorDialogsTest, TheAngleSnapIsEditedInDegrees) {
    Tap({'A'}, {kVkCtrl});
    EXPECT_STREQ(TheEditorState.prompt.text, "22.5000");
    for (int k = 0; k < 7; ++k) Key(8);
    Type("45");
    Frame();
    Tap({kVkEnter});
    EXPECT_NEAR(TheEditorState.angleSnap, kQuarterPi, 1e-6);
}

TEST_F(EditorDialogsTest, ALongWorldDirectoryIsCutToThePrompt) {
    WorldDirectory = std::string(200, 'd');
    Tap({'W'}, {kVkCtrl});
    EXPECT_EQ(std::string(TheEditorState.prompt.text), std::string(79, 'd'));
    Tap({kVkEscape});
    EXPECT_EQ(WorldDirectory.size(), 200u);
    WorldDirectory.clear();
}

TEST_F(EditorDialogsTest, EscInSaveLayerNeitherRenamesNorWrites) {
    std::snprintf(WorldLayers[0].name, sizeof WorldLayers[0].name, "world");
    Tap({'S'}, {kVkCtrl});
    Type("other");
    Frame();
    Tap({kVkEscape});
    EXPECT_STREQ(WorldLayers[0].name, "world");
    EXPECT_EQ(TheEditorState.prompt.active, 0);
    EXPECT_EQ(TheEditorState.status[0], 0);
}

TEST_F(EditorDialogsTest, ALayerThatCannotBeWrittenOrReadSaysSoUntilTheNextCommand) {
    // No file layer at all: nothing can be written or read.
    Tap({'S'}, {kVkCtrl});
    Tap({kVkEnter});
    const std::string expected = std::string(WorldLayers[0].name) + " cannot be written.";
    EXPECT_EQ(std::string(TheEditorState.status), expected);
    LayerCommand('L', "gone");
    EXPECT_STREQ(TheEditorState.status, "Error loading gone.");
    Tap({'K'});
    EXPECT_EQ(TheEditorState.status[0], 0);
}

// A layer that went to its file, or came from it, says so on the status
// line until the next command.
TEST_F(EditorDialogsTest, ASavedOrLoadedLayerSaysSo) {
    test::TempDir dir;
    ASSERT_TRUE(OpenWorldsMine(dir));
    LayerCommand('S', "hills");
    EXPECT_STREQ(TheEditorState.status, "Layer saved to hills.");
    EXPECT_TRUE(dir.Exists("worlds/mine/hills.lay"));
    Tap({'K'});
    EXPECT_EQ(TheEditorState.status[0], 0);
    LayerCommand('L', "hills");
    EXPECT_STREQ(TheEditorState.status, "Layer loaded from hills.");
}

// The demo set keeps every layer in its archive: a layer saved over the
// archived one is what Ctrl+L reads afterwards, and what the next start
// (a new file layer on the same folder, or on a copy of it) reads.
TEST_F(EditorDialogsTest, ALayerSavedOverItsArchivedFileIsWhatLaterLoadsRead) {
    test::TempDir dir;
    test::LayerObjectSpec rock;
    rock.position[0] = 1500, rock.position[2] = -900;
    test::LayerObjectSpec other;
    other.position[0] = -700, other.position[2] = 300;
    ASSERT_TRUE(OpenWorldsMine(dir, test::LayerFileWriter().Objects({rock, other}).Names({"Rock"}).End().Bytes()));
    auto command = [this](uint32_t key) { LayerCommand(key, "world"); };
    auto positions = [] {
        std::vector<std::pair<float, float>> out;
        for (WorldObject* o = WorldLayers[0].objects; o; o = o->next) out.emplace_back(o->position[0], o->position[2]);
        return out;
    };
    using Places = std::vector<std::pair<float, float>>;
    command('L');
    ASSERT_STREQ(TheEditorState.status, "Layer loaded from world.");
    ASSERT_EQ(positions(), (Places{{1500.0f, -900.0f}, {-700.0f, 300.0f}}));

    // The first rock moved, the second gone; saved.
    WorldLayers[0].objects->position[0] = 2100;
    WorldLayers[0].objects->next->Release();
    command('S');
    ASSERT_STREQ(TheEditorState.status, "Layer saved to world.");
    EXPECT_TRUE(dir.Exists("PlayerFiles/worlds/mine/world.lay")) << "in the player's own folder";

    // Read back at once: the save, not the archive's layer.
    command('L');
    EXPECT_STREQ(TheEditorState.status, "Layer loaded from world.");
    EXPECT_EQ(positions(), (Places{{2100.0f, -900.0f}}));

    // The next start: a new file layer on the same folder.
    FileSystem::Destroy();
    ASSERT_NE(FileSystem::Create(dir.Path()), nullptr);
    ASSERT_TRUE(GameFileSystem()->IsArchived("worlds\\mine\\WORLD.LAY"));
    command('L');
    EXPECT_STREQ(TheEditorState.status, "Layer loaded from world.");
    EXPECT_EQ(positions(), (Places{{2100.0f, -900.0f}}));

    // The data folder copied as "cp -r" copies it (every file with the
    // time of the copy), and the program started on the copy.
    FileSystem::Destroy();
    test::TempDir copy;
    namespace fs = std::filesystem;
    fs::copy(dir.Path(), copy.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const auto& entry : fs::recursive_directory_iterator(copy.Path()))
        if (entry.is_regular_file())
            fs::last_write_time(entry.path(), fs::file_time_type::clock::now() + std::chrono::seconds(5));
    ASSERT_NE(FileSystem::Create(copy.Path()), nullptr);
    command('L');
    EXPECT_STREQ(TheEditorState.status, "Layer loaded from world.");
    EXPECT_EQ(positions(), (Places{{2100.0f, -900.0f}})) << "the copy's start reads the edit";
}

// A full disk during a layer save: the status line says the layer cannot
// be written, and the save before it is still what loads read. The disk
// is made full for a child process by a file-size limit (its writes past
// the limit fail as they fail on a full disk).
TEST_F(EditorDialogsTest, ALayerSaveOnAFullDiskSaysSoAndKeepsTheSaveBefore) {
    test::TempDir dir;
    test::LayerObjectSpec rock;
    rock.position[0] = 1500, rock.position[2] = -900;
    ASSERT_TRUE(OpenWorldsMine(dir, test::LayerFileWriter().Objects({rock}).Names({"Rock"}).End().Bytes()));
    auto command = [this](uint32_t key) { LayerCommand(key, "world"); };
    command('L');
    ASSERT_STREQ(TheEditorState.status, "Layer loaded from world.");
    command('S');
    ASSERT_STREQ(TheEditorState.status, "Layer saved to world.");
    const std::string before = dir.Read("PlayerFiles/worlds/mine/world.lay");
    ASSERT_FALSE(before.empty());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // Room for all but the last byte of the same layer.
        rlimit limit{rlim_t(before.size() - 1), rlim_t(before.size() - 1)};
        setrlimit(RLIMIT_FSIZE, &limit);
        command('S');
        int faults = 0;
        if (std::string(TheEditorState.status) != "world cannot be written.") faults |= 1;
        command('L');
        if (std::string(TheEditorState.status) != "Layer loaded from world.") faults |= 2;
        int count = 0;
        for (WorldObject* o = WorldLayers[0].objects; o; o = o->next) ++count;
        if (count != 1) faults |= 4;
        std::_Exit(faults);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the status line does not say the layer cannot be written";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "the save before cannot be loaded";
    EXPECT_EQ(WEXITSTATUS(status) & 4, 0) << "the load did not read the save before";
    EXPECT_EQ(dir.Read("PlayerFiles/worlds/mine/world.lay"), before);
    EXPECT_FALSE(dir.Exists("worlds/mine/world.lay~")) << "the half-written file is removed";
}

TEST_F(EditorDialogsTest, PickListsPageAndStartAtTheCurrentEntry) {
    OpenListMenu(EditorColourNames, 0, "Select Color", 30, 360, 12, 8, 1);
    EXPECT_EQ(TheEditorState.list.count, 8);
    Key(34);  // Page Down
    Frame();
    EXPECT_STREQ(EditorColourNames[TheEditorState.list.selected], "GREY");
    EXPECT_EQ(TheEditorState.list.top, 0) << "a list no longer than its rows never scrolls";
    Key(38);  // Up
    Frame();
    EXPECT_EQ(TheEditorState.list.selected, 6);
    WorldObject* o = Place(0, 0, 0, 0);
    o->flags = kObjectSelected;
    Tap({kVkEnter});
    EXPECT_EQ(TheEditorState.currentColour, 6);
    EXPECT_EQ(o->userValue, 6u);
    EXPECT_EQ(TheEditorState.list.open, 0);

    static const char* const kMany[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                                        "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", nullptr};
    OpenListMenu(kMany, 19, "Select Model", 30, 264, 15, 16, 0);
    EXPECT_EQ(TheEditorState.list.selected, 19);
    EXPECT_EQ(TheEditorState.list.top, 4) << "the last rows of the list";
    Key(36);  // Home
    Frame();
    EXPECT_EQ(TheEditorState.list.top, 0);
    Tap({kVkEscape});
    EXPECT_EQ(TheEditorState.list.open, 0);
    EXPECT_EQ(TheEditorState.currentModel, 0);
}

}  // namespace
}  // namespace velmora

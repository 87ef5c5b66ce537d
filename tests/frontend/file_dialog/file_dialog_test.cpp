// The file dialog on a temporary folder tree with scripted input: the
// list, scrolling, drives and the way up, saving new and existing names,
// an overwrite whose write fails, each owner's load, save and finish with
// its messages, and the remembered directory and name.
#include "frontend/file_dialog/file_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "frontend/builder/builder_design.h"
#include "frontend/file_dialog/file_dialog_services.h"
#include "frontend/file_dialog/file_drives.h"
#include "frontend/options_handlers.h"
#include "gui/text/tooltip_box.h"
#include "frontend/settings.h"
#include "gui/dialog/modal_box.h"
#include "gui/menu/scrub_string_lists.h"
#include "host/input/host_keyboard.h"
#include "savegame/saved_game_flag.h"
#include "support/design_file_writer.h"
#include "support/file_art_fixture.h"
#include "support/scrub_writer.h"
#include "support/frontend/builder_session.h"
#include "support/surface_picture.h"
#include "platform/base/clock.h"

namespace velmora {
namespace {

using test::BuilderSession;

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kPageDown = 34;
constexpr uint8_t kPageUp = 33;

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class FileDialogTest : public ::testing::Test {
protected:
    explicit FileDialogTest(int32_t width = 640, int32_t height = 480) : s(false, width, height) {}
    void SetUp() override {
        services_ = TheFileDialogServices();
        TheFileDialogServices() = FileDialogServices{};
        screens().clear();
        FileDialogMemoryOf(".for") = FileDialogMemory{};
        FileDialogMemoryOf(".sav") = FileDialogMemory{};
    }
    void TearDown() override {
        delete TheFileDialog;
        TheFileDialog = nullptr;
        TheFileDialogServices() = services_;
    }
    static std::vector<int32_t>& screens() {
        static std::vector<int32_t> s;
        return s;
    }
    // Opens a dialog in folder (under the game folder).
    FileDialog* Open(const char* extension, int32_t mode, uint32_t owner, const std::string& folder) {
        FileDialogMemoryOf(std::string(".") + extension).directory = folder;
        TheFileDialog = new FileDialog(nullptr, extension, mode, owner);
        return TheFileDialog;
    }
    // One frame of the dialog with the mouse at (x, y).
    void Frame(int32_t x, int32_t y, bool click = false, uint8_t key = 0) {
        ProcessMouseMessage(kWmMouseMove, x, y);
        if (click) ProcessMouseMessage(kWmLeftButtonDown, x, y), ProcessMouseMessage(kWmLeftButtonUp, x, y);
        SnapshotKeyboard(*s.keys);
        SnapshotMouse(*s.mouse);
        if (key) Deliver(key, false);
        if (TheFileDialog) TheFileDialog->Frame();
        if (key) Deliver(key, true);
    }
    static void Deliver(uint8_t vk, bool up) {
        HostKeyEvent e;
        e.virtualKey = vk;
        e.keyUp = up;
        HostDeliverKeyEvent(e);
    }
    void RunOpen() {
        for (int i = 0; i < 2; ++i) Frame(10, 10);
        ASSERT_EQ(TheFileDialog->state, kFileDialogRunning);
    }
    static void Centre(const DisplayRect& r, int32_t* x, int32_t* y) {
        *x = (r.left + r.right) / 2, *y = (r.top + r.bottom) / 2;
    }
    void ClickAt(const DisplayRect& r, uint8_t key = 0) {
        int32_t x, y;
        Centre(r, &x, &y);
        Frame(x, y, true, key);
    }
    std::string Game() const { return GameFolderPath(); }

    BuilderSession s;
    test::FileDialogPlaces places;
    FileDialogServices services_;
};

TEST_F(FileDialogTest, TheListHoldsFoldersAndMatchingFilesButNeverTheWayUp) {
    WriteText(Game() + "forts/b.for", "x");
    WriteText(Game() + "forts/A.FOR", "x");
    WriteText(Game() + "forts/c.sav", "x");
    std::filesystem::create_directories(Game() + "forts/sub");
    FileDialog* d = Open("FOR", 0, kFileDialogBuilder, Game() + "forts/");
    EXPECT_EQ(d->extension, ".for") << "lower-cased";
    std::vector<std::string> names;
    for (int i = 0; i < d->count; ++i) names.push_back(d->EntryAt(i)->name);
    // "general" holds the session's own design "human".
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "general\\", "sub\\"}));
    EXPECT_EQ(d->panelFrame, 4);
}

TEST_F(FileDialogTest, UpStopsAtTheDriveRootAndFoldersLeadIn) {
    std::filesystem::create_directories(Game() + "forts/deep");
    FileDialog* d = Open("for", 0, kFileDialogBuilder, Game());
    RunOpen();
    s.ClearSounds();
    ClickAt(places.up);
    EXPECT_EQ(d->Directory(), Game()) << "the game folder is a drive's root";
    EXPECT_EQ(s.Count(157), 1) << "only the refusal";
    // Into forts/ by its row, then deep/, then up twice.
    for (const char* folder : {"forts\\", "deep\\"}) {
        int row = -1;
        for (int i = 0; i < d->count; ++i)
            if (std::string(d->EntryAt(i)->name) == folder) row = i;
        ASSERT_GE(row, 0) << folder;
        Frame(places.list.left + 20, places.list.top + 14 * (row - d->first) + 5, true);
    }
    EXPECT_EQ(d->Directory(), Game() + "forts/deep/");
    ClickAt(places.up);
    EXPECT_EQ(d->Directory(), Game() + "forts/");
    ClickAt(places.up);
    EXPECT_EQ(d->Directory(), Game());
}

TEST_F(FileDialogTest, PagingStaysInsideTheList) {
    for (int i = 0; i < 4; ++i) WriteText(Game() + "few/f" + std::to_string(i) + ".sav", "x");
    for (int i = 0; i < 20; ++i) WriteText(Game() + "many/m" + std::to_string(100 + i) + ".sav", "x");
    FileDialog* d = Open("sav", 0, kFileDialogInGame, Game() + "few/");
    RunOpen();
    ASSERT_EQ(d->rows, 9);
    Frame(10, 10, false, kPageDown);
    EXPECT_EQ(d->first, 0) << "fewer entries than rows: never below 0";
    delete TheFileDialog;
    d = Open("sav", 0, kFileDialogInGame, Game() + "many/");
    RunOpen();
    struct Step {
        uint8_t key;
        int32_t first;
    } steps[] = {{kPageDown, 8}, {kPageDown, 11}, {kPageDown, 11}, {kPageUp, 3}, {kPageUp, 0}};
    for (const Step& step : steps) {
        Frame(10, 10, false, step.key);
        EXPECT_EQ(d->first, step.first);
    }
    // The list's lower arrow moves one row.
    Frame(places.list.right - 4, places.list.bottom - 4, true);
    EXPECT_EQ(d->first, 1);
}

TEST_F(FileDialogTest, AClickBesideEveryDriveOnlyClosesTheDropDown) {
    FileDialog* d = Open("sav", 0, kFileDialogInGame, Game());
    RunOpen();
    ASSERT_FALSE(d->drives.empty());
    EXPECT_EQ(d->drives[0].root, Game());
    EXPECT_EQ(d->drives.back().root, "/");
    EXPECT_EQ(d->drives.back().typeName, "Local Drive");
    ClickAt(places.drive);
    ASSERT_TRUE(d->driveListOpen);
    Frame(places.list.left + 10, places.list.top + 16 * int32_t(d->drives.size()) + 40, true);
    EXPECT_FALSE(d->driveListOpen);
    EXPECT_EQ(d->Directory(), Game());
    ClickAt(places.drive);
    Frame(places.list.left + 10, places.list.top + 16 * int32_t(d->drives.size() - 1) + 4, true);
    EXPECT_EQ(d->Directory(), "/") << "the root drive's current directory";
}

// The question's words come from the dialog's string list when the loaded
// lists hold it, and a fixed wording stands in when they do not (the
// question is asked either way).
TEST_F(FileDialogTest, TheOverwriteQuestionIsWordedByItsStringList) {
    s.Frame(300, 200);
    std::filesystem::create_directories(Game() + "forts");
    WriteText(Game() + "forts/Castle.for", "old");
    struct Case {
        const char* name;
        std::vector<std::string> list;  // empty: no such list in the page
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"worded by the list", {"THAT NAME IS TAKEN.", " GOES. SURE?"}, "THAT NAME IS TAKEN.", "Castle GOES. SURE?"},
        {"list missing", {}, "A file of that name already exists.", "Castle will be replaced. Save anyway?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::string>> lists(c.list.empty() ? 1 : kFileDialogOverwriteList + 1, {"-"});
        if (!c.list.empty()) lists[kFileDialogOverwriteList] = c.list;
        test::ScrubWriter scrub;
        scrub.AddPage(test::StringListPage(lists));
        const std::vector<uint8_t> bytes = scrub.Bytes();
        ScrubStringLists[0] = ParseScrubStringPage(bytes.data(), bytes.size(), 0);
        ASSERT_NE(ScrubStringLists[0], nullptr);

        FileDialog* d = Open("for", 1, kFileDialogBuilder, Game() + "forts/");
        RunOpen();
        d->SetTypedName("Castle");
        Frame(10, 10, false, kEnter);
        ASSERT_EQ(d->state, kFileDialogAskOverwrite);
        Frame(10, 10);
        Frame(10, 10);
        ASSERT_EQ(d->state, kFileDialogQuestion);
        EXPECT_EQ(d->question[0], c.first);
        EXPECT_EQ(d->question[1], c.second);
        Frame(10, 10, false, kEscape);
        Frame(10, 10);
        EXPECT_EQ(TheFileDialog, nullptr) << "closed and deleted";
        FreeScrubStringLists(ScrubStringLists[0]);
        ScrubStringLists[0] = nullptr;
    }
}

TEST_F(FileDialogTest, ANewNameIsSavedAndTheSameNameAsksFirst) {
    s.Frame(300, 200);
    std::filesystem::create_directories(Game() + "forts");
    FileDialog* d = Open("for", 1, kFileDialogBuilder, Game() + "forts/");
    EXPECT_EQ(d->panelFrame, 7);
    RunOpen();
    d->SetTypedName("Castle");
    ClickAt(places.accept);
    ASSERT_TRUE(std::filesystem::exists(Game() + "forts/Castle.for"));
    Frame(10, 10);
    EXPECT_EQ(TheFileDialog, nullptr) << "closed and deleted";
    EXPECT_EQ(s.builder.state, kBuilderRunning);

    // Reopened: the same folder and name; saving again asks.
    d = new FileDialog(nullptr, "for", 1, kFileDialogBuilder);
    TheFileDialog = d;
    EXPECT_EQ(d->Directory(), Game() + "forts/");
    EXPECT_EQ(d->typed, "Castle");
    EXPECT_EQ(d->selected, 0);
    RunOpen();
    Frame(10, 10, false, kEnter);
    EXPECT_EQ(d->state, kFileDialogAskOverwrite);
    Frame(10, 10);
    Frame(10, 10);
    ASSERT_EQ(d->state, kFileDialogQuestion);
    EXPECT_EQ(d->question[1], "Castle will be replaced. Save anyway?");
    EXPECT_STREQ(d->HoverLabel(), nullptr);
    ClickAt(places.accept);
    EXPECT_EQ(d->state, kFileDialogClosing);
}

// A second save from a reopened dialog: the remembered name shows, and
// typing a new one replaces it instead of adding to it; Backspace first
// edits the shown name.
TEST_F(FileDialogTest, TypingIntoTheShownNameReplacesItAndBackspaceEditsIt) {
    s.Frame(300, 200);
    std::filesystem::create_directories(Game() + "forts");
    Open("for", 1, kFileDialogBuilder, Game() + "forts/");
    RunOpen();
    TheFileDialog->SetTypedName("skirm1");
    ClickAt(places.accept);
    ASSERT_TRUE(std::filesystem::exists(Game() + "forts/skirm1.for"));
    Frame(10, 10);
    ASSERT_EQ(TheFileDialog, nullptr);

    struct Case {
        std::vector<uint8_t> keys;
        const char* typed;
    } const cases[] = {
        {{'S', 'K', 'I', 'R', 'M', '2'}, "skirm2"},
        {{8, '3'}, "skirm3"},
    };
    for (const Case& c : cases) {
        FileDialog* d = new FileDialog(nullptr, "for", 1, kFileDialogBuilder);
        TheFileDialog = d;
        RunOpen();
        EXPECT_EQ(d->typed, "skirm1");
        ClickAt(places.name);
        for (uint8_t key : c.keys) Frame(10, 10, false, key);
        EXPECT_EQ(d->typed, c.typed);
        Frame(10, 10, false, kEnter);
        EXPECT_TRUE(std::filesystem::exists(Game() + "forts/" + c.typed + ".for")) << c.typed;
        Frame(10, 10);
        ASSERT_EQ(TheFileDialog, nullptr);
        FileDialogMemoryOf(".for").chosen = MenuListEntry{};
        std::strcpy(FileDialogMemoryOf(".for").chosen.name, "skirm1");
    }
    EXPECT_FALSE(std::filesystem::exists(Game() + "forts/skirm1skirm2.for"));
}

// Ctrl or Alt held with a letter is a command, not typing: Ctrl+A before
// a name used to put an "a" in front of it.
TEST_F(FileDialogTest, CtrlOrAltWithALetterTypesNothing) {
    s.Frame(300, 200);
    std::filesystem::create_directories(Game() + "forts");
    FileDialog* d = Open("for", 1, kFileDialogBuilder, Game() + "forts/");
    RunOpen();
    ClickAt(places.name);
    const uint8_t kCtrl = 17, kAlt = 18;
    for (uint8_t held : {kCtrl, kAlt}) {
        Deliver(held, false);
        Frame(10, 10, false, 'A');
        Frame(10, 10, false, 'Z');
        Deliver(held, true);
    }
    for (uint8_t key : {'K', 'E', 'E', 'P'}) Frame(10, 10, false, key);
    EXPECT_EQ(d->typed, "keep");
    Frame(10, 10, false, kEnter);
    EXPECT_TRUE(std::filesystem::exists(Game() + "forts/keep.for"));
}

// Settings and saved games share one remembered directory, but a dialog
// for saved games opens where saved games are looked for unless a dialog
// for them left it elsewhere: after the settings were saved in the data
// folder's root, a game is still saved in the saves' folder, where loading
// one looks after a restart.
TEST_F(FileDialogTest, AfterTheSettingsDialogASavedGameDialogOpensInTheSavesFolder) {
    s.Frame(300, 200);
    std::filesystem::create_directories(Game() + "SaveGame");
    std::filesystem::create_directories(Game() + "elsewhere");
    FileDialogMemoryOf(".sav") = FileDialogMemory{};
    FileDialogMemoryOf(".str").directory = Game();
    // In turn: the dialog opened, the folder it opens in, and whether it is
    // run and left with Escape or closed unseen.
    struct Step {
        const char* extension;
        int32_t mode;
        std::string directory;
        bool run;
    } const steps[] = {
        {"str", 1, Game(), true},
        {"sav", 1, Game() + "SaveGame/", true},
        // The settings dialog follows the shared directory.
        {"str", 0, Game() + "SaveGame/", false},
    };
    for (const Step& step : steps) {
        FileDialog* d = new FileDialog(nullptr, step.extension, step.mode, kFileDialogOptions);
        TheFileDialog = d;
        EXPECT_EQ(d->Directory(), step.directory) << step.extension << " mode " << step.mode;
        if (!step.run) {
            delete d;
            TheFileDialog = nullptr;
            continue;
        }
        RunOpen();
        Frame(10, 10, false, kEscape);
        Frame(10, 10);
        ASSERT_EQ(TheFileDialog, nullptr) << step.extension << " mode " << step.mode;
    }
    // A save dialog that moved it keeps its choice.
    FileDialogMemoryOf(".sav").directory = Game() + "elsewhere/";
    TheFileDialog = new FileDialog(nullptr, "sav", 0, kFileDialogOptions);
    EXPECT_EQ(TheFileDialog->Directory(), Game() + "elsewhere/");
}

TEST_F(FileDialogTest, AnOverwriteWhoseWriteFailsKeepsTheOldFile) {
    s.Frame(300, 200);
    WriteText(Game() + "forts/keep.for", "old bytes");
    // Nothing can be written beside it.
    std::filesystem::create_directories(Game() + "forts/keep.for.tmp");
    FileDialog* d = Open("for", 1, kFileDialogBuilder, Game() + "forts/");
    RunOpen();
    d->SetTypedName("keep");
    Frame(10, 10, false, kEnter);
    for (int i = 0; i < 2; ++i) Frame(10, 10);
    ClickAt(places.accept);
    EXPECT_EQ(BuilderSession::BoxText(), "keep cannot be written.");
    EXPECT_EQ(ReadAll(Game() + "forts/keep.for"), (std::vector<uint8_t>{'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'}));
    BuilderSession::Answer(3);
    Frame(10, 10);
    EXPECT_EQ(d->state, kFileDialogRunning) << "back to the list";
}

TEST_F(FileDialogTest, APathTooLongForTheEntryIsRefusedAndNothingWritten) {
    s.Frame(300, 200);
    const std::string folder = Game() + std::string(230, 'd') + "/";
    std::filesystem::create_directories(folder);
    FileDialog* d = Open("for", 1, kFileDialogBuilder, folder);
    RunOpen();
    d->SetTypedName("abcdefghijklmnopqrstuvwxyz0123456789");
    EXPECT_EQ(d->typed.size(), 30u) << "the entry holds 30 characters";
    s.ClearSounds();
    ClickAt(places.accept);
    EXPECT_EQ(s.Count(157), 1);
    EXPECT_EQ(d->state, kFileDialogRunning);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

bool LoadSettingsOk(const char*, SettingsRecord* out) {
    out->musicLevel = 1;
    return true;
}
bool SaveSettingsOk(const SettingsRecord&, const char* path) {
    std::ofstream(path) << "settings";
    return true;
}

TEST_F(FileDialogTest, EachOwnerLoadsSavesAndFinishesWithItsMessages) {
    s.Frame(300, 200);
    WriteText(Game() + "files/bad.sav", "not a save");
    WriteText(Game() + "files/bad.for", "not a design");
    WriteText(Game() + "files/set.str", "x");
    {
        // A design without hexes: its core would stand alone.
        const std::vector<uint8_t> bare = test::WriteDesignFile(test::DesignFileDesc{});
        std::ofstream(Game() + "files/bare.for", std::ios::binary)
            .write(reinterpret_cast<const char*>(bare.data()), std::streamsize(bare.size()));
    }
    static std::vector<std::string> calls;
    calls.clear();
    TheFileDialogServices().selectShellScreen = [](int32_t id) { calls.push_back("screen " + std::to_string(id)); };
    TheFileDialogServices().afterOptionsDialog = [](bool saved) { calls.push_back(saved ? "options saved" : "options"); };
    TheFileDialogServices().afterSetupDialog = [] { calls.push_back("setup"); };
    TheFileDialogServices().redrawGameInterface = [] { calls.push_back("redraw"); };
    struct Case {
        const char* name;
        const char* extension;
        int32_t mode;
        uint32_t owner;
        const char* typed;
        bool withSettings;
        const char* message;   // "" none
        const char* finished;  // the last call after closing, "" none
    } cases[] = {
        {"start menu, a bad save", "sav", 0, kFileDialogStartMenu, "bad", false, "bad is wrong version or has bad data.", ""},
        {"options, a bad save", "sav", 0, kFileDialogOptions, "bad", false, "bad is wrong version or has bad data.", ""},
        {"options, settings unreadable", "str", 0, kFileDialogOptions, "set", false, "set is wrong version or has bad data.", ""},
        {"options, settings read", "str", 0, kFileDialogOptions, "set", true, "", "options"},
        {"options, settings written", "str", 1, kFileDialogOptions, "mine", true, "", "options saved"},
        {"options, settings not written", "str", 1, kFileDialogOptions, "mine2", false, "mine2 cannot be written.", ""},
        {"builder, not a design", "for", 0, kFileDialogBuilder, "bad", false, "Error loading bad.", ""},
        {"builder, a design without hexes", "for", 0, kFileDialogBuilder, "bare", false, "Error loading bare.", ""},
        {"set-up, a design without hexes", "for", 0, kFileDialogSetup, "bare", false, "Error loading bare.", ""},
        {"set-up, not a design", "for", 0, kFileDialogSetup, "bad", false, "Error loading bad.", ""},
        {"in game, a bad save", "sav", 0, kFileDialogInGame, "bad", false, "bad is wrong version or has bad data.", ""},
        {"in game, a design written", "for", 1, kFileDialogInGame, "Flying Castle", false, "", "redraw"},
        {"in game, cancel", "for", 0, kFileDialogInGame, "", false, "", "redraw"},
        {"set-up, cancel", "for", 0, kFileDialogSetup, "", false, "", "setup"},
    };
    for (const Case& c : cases) {
        calls.clear();
        TheFileDialogServices().loadSettingsFile = c.withSettings ? LoadSettingsOk : nullptr;
        TheFileDialogServices().saveSettings = c.withSettings ? SaveSettingsOk : nullptr;
        FileDialog* d = Open(c.extension, c.mode, c.owner, Game() + "files/");
        RunOpen();
        if (c.typed[0]) {
            d->SetTypedName(c.typed);
            Frame(10, 10, false, kEnter);
        } else {
            ClickAt(places.cancel);
        }
        EXPECT_EQ(BuilderSession::BoxText(), c.message) << c.name;
        if (c.message[0]) {
            BuilderSession::Answer(3);
            Frame(10, 10);
            EXPECT_EQ(d->state, kFileDialogRunning) << c.name << ": back to its list";
            delete TheFileDialog;
            continue;
        }
        Frame(10, 10);
        ASSERT_EQ(TheFileDialog, nullptr) << c.name;
        ASSERT_FALSE(calls.empty()) << c.name;
        EXPECT_EQ(calls.back(), c.finished) << c.name;
    }
    EXPECT_TRUE(std::filesystem::exists(Game() + "files/mine.str"));
    EXPECT_TRUE(std::filesystem::exists(Game() + "files/Flying Castle.for"));
    EXPECT_STREQ(s.fort->name, "Flying Castle");
    EXPECT_EQ(CurrentSettings.musicLevel, 1) << "the settings read replace the current ones";

    // The design the game wrote, and the same with its crystal share a NaN:
    // the set-up takes the first as it stands and sends the second to the
    // builder, as any design its check would change.
    std::ifstream written(Game() + "files/Flying Castle.for", std::ios::binary);
    std::vector<uint8_t> castle((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    ASSERT_GT(castle.size(), 12u);
    const uint8_t nan[4] = {0x00, 0x00, 0xC0, 0x7F};
    std::memcpy(castle.data() + 8, nan, sizeof nan);
    std::ofstream(Game() + "files/nan.for", std::ios::binary)
        .write(reinterpret_cast<const char*>(castle.data()), std::streamsize(castle.size()));
    for (const auto& [typed, message] : {std::pair<const char*, std::string>{"Flying Castle", ""},
                                         {"nan", "File nan needs to be fixed, use Fortress Builder."}}) {
        SCOPED_TRACE(typed);
        FileDialog* d = Open("for", 0, kFileDialogSetup, Game() + "files/");
        RunOpen();
        d->SetTypedName(typed);
        Frame(10, 10, false, kEnter);
        EXPECT_EQ(BuilderSession::BoxText(), message);
        if (!message.empty()) BuilderSession::Answer(3);
        Frame(10, 10);
        delete TheFileDialog;
    }
}

TEST_F(FileDialogTest, LoadingWithoutASelectionIsRefused) {
    FileDialog* d = Open("sav", 0, kFileDialogInGame, Game());
    RunOpen();
    d->SetTypedName("nothing here");
    s.ClearSounds();
    Frame(10, 10, false, kEnter);
    EXPECT_EQ(s.Count(157), 1);
    EXPECT_EQ(d->state, kFileDialogRunning);
    // An empty name does nothing at all.
    d->SetTypedName("");
    s.ClearSounds();
    ClickAt(places.accept);
    EXPECT_EQ(s.Count(157), 0);
    EXPECT_EQ(d->state, kFileDialogRunning);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// White fixture-font ink inside a rectangle of the back surface.
int InkIn(Surface* surface, const DisplayRect& r) {
    SurfaceView view;
    if (!surface || Failed(surface->LockView(&view))) return -1;
    int n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) n += view.Row16(y)[x] == 0xFFDF;
    surface->Unlock();
    return n;
}

TEST_F(FileDialogTest, TheListPathDriveNameCaretAndQuestionAreWritten) {
    s.Frame(300, 200);
    // Capitals: the fixture font has no small letters. A folder of capitals: the path is cut at its start to fit, and its
    // visible tail must carry ink whatever the test's random folder name.
    const std::string folder = Game() + "forts/LIST/";
    for (const char* name : {"ALPHA", "BETA", "GAMMA"}) WriteText(folder + name + ".for", "x");
    FileDialog* d = Open("for", 1, kFileDialogBuilder, folder);
    RunOpen();
    Surface* back = s.display->Back();
    const int32_t line = 14;
    // Rows: the three entries, none past them.
    ASSERT_EQ(d->count, 3);
    int written = 0;
    for (int32_t r = 0; r < 6; ++r) {
        const DisplayRect row{places.list.left + 2, places.list.top + r * line, places.list.right - 16,
                              places.list.top + (r + 1) * line};
        const int ink = InkIn(back, row);
        if (r >= 3) {
            EXPECT_EQ(ink, 0) << "row " << r;
        }
        written += ink > 0;
    }
    EXPECT_EQ(written, 3) << "ALPHA, BETA and GAMMA";
    EXPECT_GT(InkIn(back, DisplayRect{places.list.left, places.list.top - 14, places.list.right, places.list.top}), 0)
        << "the directory path over the list";
    EXPECT_GT(InkIn(back, places.drive), 0) << "the drive";
    EXPECT_EQ(InkIn(back, places.name), 0) << "nothing typed yet";

    // Typing: the name and, while the caret is on, the caret.
    ClickAt(places.name);
    HostKeyEvent e;
    e.virtualKey = 16, e.keyUp = false, HostDeliverKeyEvent(e);  // Shift: capitals
    for (uint8_t vk : {uint8_t('K'), uint8_t('E'), uint8_t('E'), uint8_t('P')}) {
        e.virtualKey = vk, e.keyUp = false, HostDeliverKeyEvent(e);
        e.keyUp = true, HostDeliverKeyEvent(e);
    }
    e.virtualKey = 16, e.keyUp = true, HostDeliverKeyEvent(e);
    Frame(10, 10);
    ASSERT_EQ(d->typed, "KEEP");
    const int typedInk = InkIn(back, places.name);
    EXPECT_GT(typedInk, 0);
    const auto nameArea = [&] {
        return test::HashSurface(back, places.name.left, places.name.top, places.name.right, places.name.bottom);
    };
    d->caretOn = 1;
    d->caretTime = NowMs();
    Frame(10, 10);
    const uint64_t withCaret = nameArea();
    d->caretOn = 0;
    d->caretTime = NowMs();
    Frame(10, 10);
    EXPECT_NE(withCaret, nameArea()) << "the caret blinks";
    EXPECT_EQ(InkIn(back, places.name), typedInk) << "the name stays";
    if (test::SavePicturesAsked()) test::SaveSurfacePicture(back, "velmora_file_dialog_list");

    // The drive drop-down lists every drive over the list.
    ClickAt(places.drive);
    ASSERT_TRUE(d->driveListOpen);
    Frame(10, 10);
    for (size_t i = 0; i < d->drives.size(); ++i) {
        const DisplayRect row{places.list.left, places.list.top + int32_t(i) * 16, places.list.right,
                              places.list.top + int32_t(i + 1) * 16};
        EXPECT_GT(InkIn(back, row), 0) << d->drives[i].root;
    }
    Frame(places.list.left + 10, places.list.bottom - 2, true);
    ASSERT_FALSE(d->driveListOpen);

    // The question's two lines, centred in the panel.
    WriteText(folder + "KEEP.for", "old");
    d->Scan();
    Frame(10, 10, false, kEnter);
    for (int i = 0; i < 3; ++i) Frame(10, 10);
    ASSERT_EQ(d->state, kFileDialogQuestion);
    EXPECT_GT(InkIn(back, DisplayRect{120, 220, 520, 230}), 0) << d->question[0];
    EXPECT_GT(InkIn(back, DisplayRect{120, 250, 520, 260}), 0) << d->question[1];
    EXPECT_EQ(InkIn(back, places.name), 0) << "no entry under the question";
    const std::string picture = test::SaveSurfacePicture(back, "velmora_file_dialog_question");
    EXPECT_FALSE(picture.empty());
}

TEST_F(FileDialogTest, APathTooLongForItsLineKeepsItsEndAndMarksTheCutStart) {
    s.Frame(300, 200);
    const std::string deep = Game() + "forts/" + std::string(90, 'D') + "/";
    WriteText(deep + "ALPHA.for", "x");
    Open("for", 1, kFileDialogBuilder, deep);
    RunOpen();
    Surface* back = s.display->Back();
    // The path's line over the list: its first columns hold the cut mark
    // (dots on the glyphs' last row only), not the start of a cut letter.
    const int32_t left = places.list.left, top = places.list.top - 14;
    int inkedRows = 0;
    for (int32_t y = top; y < places.list.top; ++y)
        inkedRows += InkIn(back, DisplayRect{left, y, left + 8, y + 1}) > 0;
    EXPECT_EQ(inkedRows, 1) << "the dots of the cut mark on one row";
    // Further right the path's end is drawn.
    EXPECT_GT(InkIn(back, DisplayRect{left + 30, top, places.list.right, places.list.top}), 0);
}

// Resting on a control shows its label beside the pointer from the next
// tick on; the list has none; closing the dialog takes the label away.
TEST_F(FileDialogTest, TheHoveredControlsLabelRestsBesideThePointerUntilTheDialogCloses) {
    ManualClock clock(5000);
    SetClock(&clock);
    s.Frame(300, 200);
    std::filesystem::create_directories(Game() + "forts");
    FileDialog* d = Open("for", 1, kFileDialogBuilder, Game() + "forts/");
    RunOpen();
    Surface* back = s.display->Back();
    const int32_t cx = (places.cancel.left + places.cancel.right) / 2;
    const int32_t cy = (places.cancel.top + places.cancel.bottom) / 2;
    Frame(cx, cy);
    EXPECT_STREQ(d->HoverLabel(), "Cancel");
    EXPECT_EQ(OptionTooltip(), nullptr) << "not in the tick the pointer arrived";
    clock.Advance(16);
    Frame(cx, cy);
    const TooltipBox* tip = OptionTooltip();
    ASSERT_NE(tip, nullptr);
    const DisplayRect box = tip->rect;
    EXPECT_GT(box.right - box.left, 0);
    // Beside the pointer, on the side towards the screen's centre.
    EXPECT_LE(box.right, cx);
    EXPECT_LE(box.bottom, cy);
    const uint64_t withTip = test::HashSurface(back, box.left, box.top, box.right, box.bottom);
    const std::string picture = test::SaveSurfacePicture(back, "velmora_file_dialog_tooltip");
    EXPECT_FALSE(picture.empty());

    // Over the list: no label, no box, the panel shows through again.
    Frame(places.list.left + 20, places.list.top + 5);
    clock.Advance(16);
    Frame(places.list.left + 20, places.list.top + 5);
    EXPECT_EQ(d->HoverLabel(), nullptr);
    EXPECT_EQ(OptionTooltip(), nullptr);
    EXPECT_NE(test::HashSurface(back, box.left, box.top, box.right, box.bottom), withTip);

    // Back on the accept button: its save-mode label; Escape closes both.
    const int32_t ax = (places.accept.left + places.accept.right) / 2;
    const int32_t ay = (places.accept.top + places.accept.bottom) / 2;
    Frame(ax, ay);
    clock.Advance(16);
    Frame(ax, ay);
    EXPECT_STREQ(d->HoverLabel(), "Save");
    EXPECT_NE(OptionTooltip(), nullptr);
    Frame(ax, ay, false, kEscape);
    Frame(ax, ay);
    EXPECT_EQ(TheFileDialog, nullptr);
    EXPECT_EQ(OptionTooltip(), nullptr);
    SetClock(nullptr);
}

uint16_t PixelAt(Surface* surface, int32_t x, int32_t y) {
    SurfaceView view;
    if (!surface || Failed(surface->LockView(&view))) return 0;
    const uint16_t value = view.Row16(y)[x];
    surface->Unlock();
    return value;
}

// A display wider than the panel's 640 x 480 layout centres the panel at
// its own size; every control is drawn where it answers the pointer.
struct WideDisplay {
    int32_t width, height;
    int32_t offsetX, offsetY;
};

class FileDialogOnADisplay : public FileDialogTest, public ::testing::WithParamInterface<WideDisplay> {
protected:
    FileDialogOnADisplay() : FileDialogTest(GetParam().width, GetParam().height) {}
    DisplayRect Placed(const DisplayRect& r) const {
        const int32_t dx = GetParam().offsetX, dy = GetParam().offsetY;
        return DisplayRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    }
};

TEST_P(FileDialogOnADisplay, EachControlIsDrawnWhereItAnswersAndClicksThereSave) {
    const WideDisplay& w = GetParam();
    s.Frame(w.width / 2, w.height / 2);
    std::filesystem::create_directories(Game() + "forts");
    FileDialog* d = Open("for", 1, kFileDialogBuilder, Game() + "forts/");
    EXPECT_EQ(d->offsetX, w.offsetX);
    EXPECT_EQ(d->offsetY, w.offsetY);
    RunOpen();
    Surface* back = s.display->Back();
    const DisplayRect panel = Placed(places.panel);
    const DisplayRect accept = Placed(places.accept);
    const uint16_t panelPixel = PixelAt(back, panel.left + 2, panel.top + 2);
    const uint16_t buttonPixel = PixelAt(back, accept.right - 2, accept.bottom - 2);
    ASSERT_NE(panelPixel, buttonPixel);
    EXPECT_EQ(d->ControlAt(panel.left + 2, panel.top + 2), kFileControlNone);
    // The panel's corners lie where they are placed, at the art's own size.
    EXPECT_EQ(PixelAt(back, panel.right - 1, panel.bottom - 1), panelPixel);
    if (panel.right < w.width) {
        EXPECT_NE(PixelAt(back, panel.right, panel.bottom - 1), panelPixel);
    }
    const struct {
        uint32_t code;
        DisplayRect place;
    } controls[] = {{kFileControlDrive, places.drive}, {kFileControlUp, places.up}, {kFileControlName, places.name},
                    {kFileControlAccept, places.accept}, {kFileControlCancel, places.cancel}};
    for (const auto& c : controls) {
        const DisplayRect r = Placed(c.place);
        // A corner of the control, away from the words written over it.
        for (const auto& [x, y] : {std::pair{r.left + 1, r.bottom - 2}, std::pair{r.right - 2, r.bottom - 2}}) {
            EXPECT_EQ(d->ControlAt(x, y), c.code) << x << "," << y;
            EXPECT_EQ(PixelAt(back, x, y), buttonPixel) << "control " << c.code << " drawn at " << x << "," << y;
        }
    }
    if (test::SavePicturesAsked()) {
        test::SaveSurfacePicture(back, "velmora_file_dialog_" + std::to_string(w.width) + "x" + std::to_string(w.height));
    }

    // A click on the drawn name field, a name typed, a click on the drawn
    // accept button: the design is written and the dialog closes.
    ClickAt(Placed(places.name));
    ASSERT_TRUE(d->typing);
    for (uint8_t key : {uint8_t('W'), uint8_t('I'), uint8_t('D'), uint8_t('E')}) Frame(10, 10, false, key);
    EXPECT_EQ(d->typed, "wide");
    ClickAt(accept);
    EXPECT_TRUE(std::filesystem::exists(Game() + "forts/wide.for"));
    Frame(10, 10);
    EXPECT_EQ(TheFileDialog, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Displays, FileDialogOnADisplay,
                         ::testing::Values(WideDisplay{640, 480, 0, 0}, WideDisplay{800, 600, 80, 60},
                                           WideDisplay{1024, 768, 192, 144}),
                         [](const ::testing::TestParamInfo<WideDisplay>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

}  // namespace
}  // namespace velmora

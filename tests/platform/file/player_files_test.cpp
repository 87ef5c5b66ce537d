// A file the program wrote under a name an archive holds goes to the
// player's own folder and is what later reads of the name get, in the same
// session and every later one, whatever copying, backing up, touching or
// editing did to it; loose files from anywhere else keep the archive rule.
// A register of own files left by the last version is taken over once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file/file_system.h"
#include "platform/file/own_files.h"
#include "platform/file/player_files.h"
#include "platform/file/zpr_member.h"
#include "support/own_files_writer.h"
#include "support/temp_dir.h"
#include "support/zpr_writer.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::ZprWriter;

constexpr const char* kLayer = "worlds\\alpha\\world.lay";
constexpr const char* kLayerOnDisk = "worlds/alpha/world.lay";
constexpr const char* kPlayersLayer = "PlayerFiles/worlds/alpha/world.lay";

// Every file below a folder gets a modification time `shift` away from the
// one it has, as a copy, a restore or a touch leaves it.
void ShiftTimes(const fs::path& folder, std::function<fs::file_time_type(fs::file_time_type)> shift) {
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) fs::last_write_time(entry.path(), shift(fs::last_write_time(entry.path())));
}

class PlayerFilesTest : public testing::Test {
protected:
    void SetUp() override { Ship(dir); }
    static void Ship(const TempDir& d) {
        ZprWriter w;
        const std::string shipped = "shipped layer";
        w.AddStored(kLayer, std::vector<uint8_t>(shipped.begin(), shipped.end()));
        d.Write("DATA/DATA0000.ZPR", w.Build());
        fs::create_directories(fs::path(d.Path()) / "worlds/alpha");
    }
    // Written as the program's writers do: through the file layer.
    static bool WriteThrough(FileSystem& files, const char* name, const std::string& text) {
        GameFile* f = files.OpenFile(name, "wb", __FILE__, __LINE__);
        if (!f) return false;
        const bool ok = f->Write(text.data(), 1, text.size()) == text.size();
        files.CloseFile(&f);
        return ok;
    }
    // Written beside the name and put in its place, as the layer, the
    // settings and the saves are.
    static bool ReplaceThrough(FileSystem& files, const char* name, const std::string& text) {
        const std::string temporary = std::string(name) + "~";
        return WriteThrough(files, temporary.c_str(), text) && files.RenameLooseFile(temporary.c_str(), name);
    }
    static std::string Read(FileSystem& files, const char* name) {
        GameFile* f = files.OpenFile(name, "rb", __FILE__, __LINE__);
        if (!f) return "<null>";
        std::vector<uint8_t> bytes;
        f->ReadAll(bytes);
        files.CloseFile(&f);
        return std::string(bytes.begin(), bytes.end());
    }
    static std::string ReadAt(const std::string& root, const char* name) {
        FileSystem files(root);
        return Read(files, name);
    }
    TempDir dir;
};

TEST_F(PlayerFilesTest, WhatTheProgramWroteIsReadBackInThisSessionAndTheNext) {
    {
        FileSystem files(dir.Path());
        ASSERT_EQ(Read(files, "Worlds\\Alpha\\WORLD.LAY"), "shipped layer");
        ASSERT_TRUE(ReplaceThrough(files, kLayer, "saved by the player"));
        EXPECT_EQ(Read(files, "Worlds\\Alpha\\WORLD.LAY"), "saved by the player");
        EXPECT_TRUE(files.IsArchived(kLayer)) << "the archive still holds the name";
    }
    EXPECT_EQ(dir.Read(kPlayersLayer), "saved by the player");
    EXPECT_FALSE(dir.Exists(kLayerOnDisk)) << "nothing at the plain place";
    EXPECT_FALSE(dir.Exists("worlds/alpha/world.lay~"));
    EXPECT_FALSE(dir.Exists(kOwnFilesName)) << "no side file";
    FileSystem next(dir.Path());
    EXPECT_EQ(Read(next, kLayer), "saved by the player");
    // Saved again in the next session, straight or through a temporary.
    ASSERT_TRUE(WriteThrough(next, kLayer, "saved twice"));
    EXPECT_EQ(Read(next, kLayer), "saved twice");
    ASSERT_TRUE(ReplaceThrough(next, ".\\worlds\\alpha\\WORLD.lay", "saved three times"));
    EXPECT_EQ(ReadAt(dir.Path(), kLayer), "saved three times");
}

// The data folder handled as people handle folders, then a start on it.
TEST_F(PlayerFilesTest, OrdinaryHandlingOfTheDataFolderKeepsThePlayersFile) {
    using Clock = fs::file_time_type::clock;
    struct Case {
        const char* name;
        std::function<std::string(const TempDir&, const TempDir&)> handle;  // -> folder to start on
        const char* read;
    } cases[] = {
        {"copied as cp -r copies (new dates)",
         [](const TempDir& d, const TempDir& copy) {
             fs::copy(d.Path(), copy.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
             ShiftTimes(copy.Path(), [](fs::file_time_type) { return Clock::now() + std::chrono::seconds(7); });
             return copy.Path();
         },
         "saved by the player"},
        {"backed up and restored by tar (whole seconds)",
         [](const TempDir& d, const TempDir&) {
             ShiftTimes(d.Path(), [](fs::file_time_type t) {
                 return std::chrono::floor<std::chrono::seconds>(t) - std::chrono::seconds(3600);
             });
             return d.Path();
         },
         "saved by the player"},
        {"touched",
         [](const TempDir& d, const TempDir&) {
             fs::last_write_time(fs::path(d.Path()) / kPlayersLayer, Clock::now() + std::chrono::seconds(60));
             return d.Path();
         },
         "saved by the player"},
        {"edited by hand",
         [](const TempDir& d, const TempDir&) {
             d.Write(kPlayersLayer, "saved by the player, and edited");
             return d.Path();
         },
         "saved by the player, and edited"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(fs::path(dir.Path()) / "PlayerFiles");
        {
            FileSystem files(dir.Path());
            ASSERT_TRUE(ReplaceThrough(files, kLayer, "saved by the player"));
        }
        TempDir copy;
        const std::string folder = c.handle(dir, copy);
        FileSystem next(folder);
        EXPECT_EQ(Read(next, kLayer), c.read);
        // The next save overwrites the player's file, not the archive's
        // layer read back.
        ASSERT_TRUE(ReplaceThrough(next, kLayer, std::string(c.read) + " again"));
        EXPECT_EQ(ReadAt(folder, kLayer), std::string(c.read) + " again");
    }
}

TEST_F(PlayerFilesTest, RemovingThePlayersFileBringsTheArchivesBack) {
    struct Case {
        const char* name;
        std::function<void(FileSystem&)> remove;
    } cases[] = {
        {"through the file layer", [](FileSystem& files) { EXPECT_TRUE(files.RemoveLooseFile(kLayer)); }},
        {"by hand", [this](FileSystem&) { fs::remove(fs::path(dir.Path()) / kPlayersLayer); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileSystem files(dir.Path());
        ASSERT_TRUE(ReplaceThrough(files, kLayer, "saved by the player"));
        c.remove(files);
        EXPECT_EQ(Read(files, kLayer), "shipped layer");
        EXPECT_EQ(ReadAt(dir.Path(), kLayer), "shipped layer");
    }
}

TEST_F(PlayerFilesTest, LooseFilesFromElsewhereKeepTheArchiveRule) {
    dir.Write(kLayerOnDisk, "put beside the archive");
    FileSystem files(dir.Path());
    EXPECT_EQ(Read(files, kLayer), "shipped layer");
    GameFile* f = files.OpenFile(kLayer, "rb", __FILE__, __LINE__);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(dynamic_cast<ZprMember*>(f), nullptr);
    files.CloseFile(&f);
    // Names no archive holds are written and read at their plain place.
    ASSERT_TRUE(ReplaceThrough(files, "worlds\\alpha\\mine.sav", "a save"));
    EXPECT_EQ(dir.Read("worlds/alpha/mine.sav"), "a save");
    EXPECT_FALSE(dir.Exists("PlayerFiles"));
    EXPECT_EQ(files.FindLooseFiles("worlds\\alpha\\*.sav"), std::vector<std::string>{"mine.sav"});
}

// A kill after the file beside the name was written but before it was
// put in place loses only that save: the one before is read.
TEST_F(PlayerFilesTest, AKillBeforeTheFileIsPutInPlaceKeepsTheSaveBefore) {
    {
        FileSystem files(dir.Path());
        ASSERT_TRUE(ReplaceThrough(files, kLayer, "first save"));
        ASSERT_TRUE(WriteThrough(files, "worlds\\alpha\\world.lay~", "second save, never put in place"));
    }
    EXPECT_EQ(ReadAt(dir.Path(), kLayer), "first save");
}

// What cannot reach the player's folder fails where it is reported; it is
// never written to the plain place, where the archive's member would be
// read in its stead.
TEST_F(PlayerFilesTest, AWriteThatCannotReachThePlayersFolderFails) {
    dir.Write("PlayerFiles", "a file where the folder goes");
    FileSystem files(dir.Path());
    EXPECT_EQ(files.OpenFile(kLayer, "wb", __FILE__, __LINE__), nullptr);
    ASSERT_TRUE(WriteThrough(files, "worlds\\alpha\\world.lay~", "the save"));
    EXPECT_FALSE(files.RenameLooseFile("worlds\\alpha\\world.lay~", kLayer));
    EXPECT_FALSE(dir.Exists(kLayerOnDisk));
    EXPECT_EQ(Read(files, kLayer), "shipped layer");
}

// The last version kept the program's files at their plain place and
// listed them, with stamps that copying broke, in "OwnFiles.dat".
TEST_F(PlayerFilesTest, ARegisterLeftByTheLastVersionIsTakenOverOnce) {
    dir.Write(kLayerOnDisk, "saved by the last version");
    dir.Write("forts/mine.for", "a design no archive holds");
    OwnFileMap listed;
    listed["worlds\\alpha\\world.lay"] = OwnFileStamp{1, 2, 3};  // stale, as after cp -r
    listed["forts\\mine.for"] = OwnFileStamp{1, 2, 3};
    listed["worlds\\alpha\\gone.lay"] = OwnFileStamp{1, 2, 3};
    const std::vector<uint8_t> bytes = test::OwnFileRegisterBytes(listed);
    dir.Write(kOwnFilesName, bytes);

    EXPECT_EQ(ReadAt(dir.Path(), kLayer), "saved by the last version");
    EXPECT_FALSE(dir.Exists(kOwnFilesName)) << "taken over, then removed";
    EXPECT_EQ(dir.Read(kPlayersLayer), "saved by the last version");
    EXPECT_FALSE(dir.Exists(kLayerOnDisk));
    EXPECT_EQ(dir.Read("forts/mine.for"), "a design no archive holds") << "no archive holds it: left in place";
    EXPECT_EQ(ReadAt(dir.Path(), kLayer), "saved by the last version") << "and at every start after";

    // A kill after the file was moved but before the register went: the
    // next start finds the file moved and removes the register.
    dir.Write(kOwnFilesName, bytes);
    EXPECT_EQ(ReadAt(dir.Path(), kLayer), "saved by the last version");
    EXPECT_FALSE(dir.Exists(kOwnFilesName));

    // A file that cannot be moved is read from its place, and the register
    // kept for the next start.
    fs::remove_all(fs::path(dir.Path()) / "PlayerFiles");
    dir.Write(kLayerOnDisk, "saved by the last version");
    dir.Write(kOwnFilesName, bytes);
    dir.Write("PlayerFiles", "a file where the folder goes");
    EXPECT_EQ(ReadAt(dir.Path(), kLayer), "saved by the last version");
    EXPECT_TRUE(dir.Exists(kOwnFilesName));

    // A damaged register moves nothing and is kept.
    fs::remove(fs::path(dir.Path()) / "PlayerFiles");
    dir.Write(kOwnFilesName, std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
    EXPECT_EQ(ReadAt(dir.Path(), kLayer), "shipped layer");
    EXPECT_TRUE(dir.Exists(kOwnFilesName));
    EXPECT_TRUE(dir.Exists(kLayerOnDisk));
}

// The archive and the register may spell one name differently: with or
// without the leading ".\", with either separator, in another letter case.
// Each spelling names the one loose file the last version wrote, which the
// archive's member hides from the name the game opens: the file is taken
// over, and the game's name (the member's spelling) reads it.
TEST(PlayerFilesTakeOver, EverySpellingOfARegisteredNameTakesItsFileOver) {
    struct Case {
        const char* member;  // as the archive lists it, and the game opens it
        const char* listed;  // as the register lists it
    } cases[] = {
        {".\\worlds\\alpha\\world.lay", "worlds\\alpha\\world.lay"},
        {"worlds\\alpha\\world.lay", ".\\worlds\\alpha\\world.lay"},
        {".\\worlds\\alpha\\world.lay", "WORLDS/Alpha/World.lay"},
        {".\\worlds\\alpha\\world.lay", "worlds\\\\alpha\\.\\world.lay"},
        {".\\worlds\\alpha\\world.lay", ".\\worlds\\alpha\\world.lay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        TempDir dir;
        ZprWriter w;
        const std::string shipped = "shipped layer";
        w.AddStored(c.member, std::vector<uint8_t>(shipped.begin(), shipped.end()));
        dir.Write("DATA/DATA0000.ZPR", w.Build());
        dir.Write(kLayerOnDisk, "saved by the last version");
        OwnFileMap listed;
        listed[c.listed] = OwnFileStamp{1, 2, 3};
        dir.Write(kOwnFilesName, test::OwnFileRegisterBytes(listed));
        FileSystem files(dir.Path());
        EXPECT_FALSE(dir.Exists(kOwnFilesName)) << "taken over, then removed";
        EXPECT_FALSE(dir.Exists(kLayerOnDisk)) << "moved into the player's folder";
        GameFile* f = files.OpenFile(c.member, "rb", __FILE__, __LINE__);
        ASSERT_NE(f, nullptr);
        std::vector<uint8_t> bytes;
        f->ReadAll(bytes);
        files.CloseFile(&f);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "saved by the last version");
    }
}

TEST(PlayerFileNameTest, OnlyNamesInsideTheDataFolderHaveAPlaceThere) {
    struct Case {
        const char* name;
        const char* player;  // null: none
    } cases[] = {
        {"worlds\\alpha\\world.lay", "PlayerFiles\\worlds\\alpha\\world.lay"},
        {".\\worlds/alpha\\.\\world.lay", "PlayerFiles\\worlds\\alpha\\world.lay"},
        {"Current.str", "PlayerFiles\\Current.str"},
        {"..\\rdata\\menu.bin", nullptr},
        {"worlds\\..\\x.lay", nullptr},
        {"C:\\games\\x.lay", nullptr},
        {"\\x.lay", nullptr},
        {"/tmp/x.lay", nullptr},
        {"worlds\\alpha\\", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"playerfiles\\worlds\\x.lay", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string player = "kept";
        EXPECT_EQ(PlayerFileName(c.name, &player), c.player != nullptr);
        EXPECT_EQ(player, c.player ? c.player : "kept");
    }
}

TEST(OwnFileRegisterTest, BytesReadBackAndDamageIsRefusedWhole) {
    OwnFileMap files;
    files["worlds\\alpha\\world.lay"] = OwnFileStamp{1234, 1700000000, 999999999};
    files["current.str"] = OwnFileStamp{340, -5, 0};
    const std::vector<uint8_t> bytes = test::OwnFileRegisterBytes(files);
    OwnFileMap read;
    ASSERT_TRUE(ReadOwnFileRegister(bytes, &read));
    EXPECT_EQ(read, files);

    struct Damage {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> apply;
    } damages[] = {
        {"cut short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"a byte too many", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"wrong magic", [](std::vector<uint8_t>& b) { b[0] ^= 1; }},
        {"wrong version", [](std::vector<uint8_t>& b) { b[4] = 2; }},
        {"count above the limit", [](std::vector<uint8_t>& b) { b[9] = 0xFF; }},
        {"empty name", [](std::vector<uint8_t>& b) { b[12] = 0, b[13] = 0; }},
        {"name longer than the rest", [](std::vector<uint8_t>& b) { b[12] = 0xFF, b[13] = 0x00; }},
        {"nanoseconds of a whole second", [](std::vector<uint8_t>& b) {
             // The first record's name is "current.str" (11 bytes).
             const size_t nanos = 12 + 2 + 11 + 16;
             b[nanos] = 0x00, b[nanos + 1] = 0xCA, b[nanos + 2] = 0x9A, b[nanos + 3] = 0x3B;
         }},
        {"a name with a NUL", [](std::vector<uint8_t>& b) { b[14 + 3] = 0; }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> damaged = bytes;
        d.apply(damaged);
        OwnFileMap out{{"kept", OwnFileStamp{}}};
        EXPECT_FALSE(ReadOwnFileRegister(damaged, &out));
        EXPECT_TRUE(out.empty());
    }
    // The same name twice is damage too.
    OwnFileMap one{{"a", OwnFileStamp{1, 2, 3}}};
    std::vector<uint8_t> twice = test::OwnFileRegisterBytes(one);
    twice[8] = 2;
    const std::vector<uint8_t> record(twice.begin() + 12, twice.end());
    twice.insert(twice.end(), record.begin(), record.end());
    EXPECT_FALSE(ReadOwnFileRegister(twice, &read));
}

}  // namespace
}  // namespace velmora

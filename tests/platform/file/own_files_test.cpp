// A loose file the program wrote under a name an archive holds is what
// later reads of the name get, in the same session and the next; loose
// files from anywhere else keep the archive rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file/file_system.h"
#include "platform/file/file_test_util.h"
#include "platform/file/own_files.h"
#include "platform/file/zpr_member.h"
#include "support/zpr_writer.h"

namespace velmora {
namespace {

using test::TempDir;
using test::ZprWriter;

// Checks which copy of a name is served when both an archive and the disk hold it. The fixture
// packs one archive holding the layer, and the tests write, rename or remove loose files around it
// and compare the text that comes back. A session is one FileSystem built on the folder, so a
// second one on the same folder sees just what reached the disk, including the register at
// kOwnFilesName. The last test needs no FileSystem and checks the register's bytes directly.
constexpr const char* kLayer = "worlds\\alpha\\world.lay";
// The same name with forward slashes, for std::filesystem and TempDir, which reach the disk
// without passing through the file layer.
constexpr const char* kLayerOnDisk = "worlds/alpha/world.lay";

class OwnFilesTest : public testing::Test {
protected:
    // Runs before each test builds its own FileSystem, so the archive is already in place when
    // that one starts. The archive member brings no folder onto the disk, so the folder is made
    // here for the loose layer to be written into.
    void SetUp() override {
        ZprWriter w;
        const std::string shipped = "shipped layer";
        w.AddStored(kLayer, std::vector<uint8_t>(shipped.begin(), shipped.end()));
        dir.Write("DATA/DATA0000.ZPR", w.Build());
        std::filesystem::create_directories(dir / "worlds/alpha");
    }
    // Written as the program's writers do: through the file layer.
    static bool WriteThrough(FileSystem& fs, const char* name, const std::string& text) {
        GameFile* f = fs.OpenFile(name, "wb", __FILE__, __LINE__);
        if (!f) return false;
        // With an item size of 1 the result counts bytes, so a short write gives false. The file
        // is closed either way.
        const bool ok = f->Write(text.data(), 1, text.size()) == text.size();
        fs.CloseFile(&f);
        return ok;
    }
    // A failed open gives "<null>", which a comparison can tell apart from an empty file.
    static std::string Read(FileSystem& fs, const char* name) {
        GameFile* f = fs.OpenFile(name, "rb", __FILE__, __LINE__);
        if (!f) return "<null>";
        std::vector<uint8_t> bytes;
        f->ReadAll(bytes);
        fs.CloseFile(&f);
        return std::string(bytes.begin(), bytes.end());
    }
    TempDir dir;
};

TEST_F(OwnFilesTest, WhatTheProgramWroteIsReadBackInThisSessionAndTheNext) {
    {
        FileSystem fs(dir.Path());
        // Read before anything is written, to show that the archive serves the name, here in other
        // letter case.
        ASSERT_EQ(Read(fs, "Worlds\\Alpha\\WORLD.LAY"), "shipped layer");
        ASSERT_TRUE(WriteThrough(fs, kLayer, "saved by the player"));
        EXPECT_EQ(Read(fs, "Worlds\\Alpha\\WORLD.LAY"), "saved by the player");
        EXPECT_TRUE(fs.ServesOwnLooseFile(kLayer));
        EXPECT_TRUE(fs.IsArchived(kLayer)) << "the archive still holds the name";
    }
    ASSERT_TRUE(std::filesystem::exists(dir / kOwnFilesName));
    FileSystem next(dir.Path());
    EXPECT_EQ(Read(next, kLayer), "saved by the player");
    // Saved again in the next session: the newer save is read.
    ASSERT_TRUE(WriteThrough(next, kLayer, "saved twice"));
    EXPECT_EQ(Read(next, kLayer), "saved twice");
    // Built while `next` is still alive, so what marks the second save as own must be on disk
    // without waiting for that session to end.
    FileSystem third(dir.Path());
    EXPECT_EQ(Read(third, kLayer), "saved twice");
}

TEST_F(OwnFilesTest, ATemporaryRenamedOverTheNameIsOwnUnderIt) {
    {
        FileSystem fs(dir.Path());
        const std::string temporary = std::string(kLayer) + "~";
        ASSERT_TRUE(WriteThrough(fs, temporary.c_str(), "renamed into place"));
        EXPECT_EQ(Read(fs, kLayer), "shipped layer") << "nothing written under the name yet";
        // The archive does not hold the temporary name, so the rename has to carry the mark of a
        // file written by the program over to the layer's name.
        ASSERT_TRUE(fs.RenameLooseFile(temporary.c_str(), kLayer));
        EXPECT_EQ(Read(fs, kLayer), "renamed into place");
    }
    FileSystem next(dir.Path());
    EXPECT_EQ(Read(next, kLayer), "renamed into place");
}

// Each case ends a session in which the program wrote the layer with
// something done to the file or the register; the next session reads the
// shipped member.
TEST_F(OwnFilesTest, LooseFilesFromElsewhereKeepTheArchiveRule) {
    struct Case {
        const char* name;
        std::function<void(FileSystem&, const TempDir&)> after;
    } cases[] = {
        {"changed by another program", [](FileSystem&, const TempDir& d) { d.Write(kLayerOnDisk, "changed by hand"); }},
        {"removed through the file layer", [](FileSystem& fs, const TempDir&) { fs.RemoveLooseFile(kLayer); }},
        {"a file from elsewhere renamed over it",
         [](FileSystem& fs, const TempDir& d) {
             // Written by TempDir, not the file layer, so renaming it over the player's save must
             // not inherit that save's mark.
             d.Write("worlds/alpha/copied.lay", "copied in");
             fs.RenameLooseFile("worlds\\alpha\\copied.lay", kLayer);
         }},
        {"the register damaged",
         [](FileSystem&, const TempDir& d) {
             // The saved layer itself stays untouched. Losing one byte of the register is enough
             // for the archive's member to be served again.
             std::string kept = d.Read(kOwnFilesName);
             d.Write(kOwnFilesName, kept.substr(0, kept.size() - 1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left. On the first pass there is nothing to remove, which is
        // no error for this call.
        std::filesystem::remove(dir / kOwnFilesName);
        std::filesystem::remove(dir / kLayerOnDisk);
        {
            FileSystem fs(dir.Path());
            ASSERT_TRUE(WriteThrough(fs, kLayer, "saved by the player"));
            ASSERT_EQ(Read(fs, kLayer), "saved by the player");
            // Runs while the session is still open, since two of the cases act through its file
            // layer.
            c.after(fs, dir);
        }
        FileSystem next(dir.Path());
        EXPECT_EQ(Read(next, kLayer), "shipped layer");
    }
    // A loose copy no one wrote through the file layer never was own.
    std::filesystem::remove(dir / kOwnFilesName);
    dir.Write(kLayerOnDisk, "put beside the archive");
    FileSystem fs(dir.Path());
    EXPECT_EQ(Read(fs, kLayer), "shipped layer");
    GameFile* f = fs.OpenFile(kLayer, "rb", __FILE__, __LINE__);
    ASSERT_NE(f, nullptr);
    // The type shows that the archive itself serves the name, where equal text alone would not.
    EXPECT_NE(dynamic_cast<ZprMember*>(f), nullptr);
    fs.CloseFile(&f);
}

TEST_F(OwnFilesTest, NamesNoArchiveHoldsLeaveNoRegister) {
    FileSystem fs(dir.Path());
    ASSERT_TRUE(WriteThrough(fs, "worlds\\alpha\\mine.sav", "a save"));
    EXPECT_EQ(Read(fs, "worlds\\alpha\\mine.sav"), "a save");
    EXPECT_FALSE(std::filesystem::exists(dir / kOwnFilesName));
}

TEST(OwnFileRegisterTest, BytesReadBackAndDamageIsRefusedWhole) {
    OwnFileMap files;
    files["worlds\\alpha\\world.lay"] = OwnFileStamp{1234, 1700000000, 999999999};
    files["current.str"] = OwnFileStamp{340, -5, 0};
    const std::vector<uint8_t> bytes = OwnFileRegisterBytes(files);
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
             // Offset 41 follows 12 header bytes, 2 of name length, 11 of name and 16 of stamp.
             // Lowest byte first, the four bytes make 0x3B9ACA00, or 1000000000, one above the
             // 999999999 that reads back correctly earlier.
             b[nanos] = 0x00, b[nanos + 1] = 0xCA, b[nanos + 2] = 0x9A, b[nanos + 3] = 0x3B;
         }},
        {"a name with a NUL", [](std::vector<uint8_t>& b) { b[14 + 3] = 0; }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> damaged = bytes;
        d.apply(damaged);
        // Starts with an entry, so the empty map afterwards proves that a refused read clears its
        // output.
        OwnFileMap out{{"kept", OwnFileStamp{}}};
        EXPECT_FALSE(ReadOwnFileRegister(damaged, &out));
        EXPECT_TRUE(out.empty());
    }
    // The same name twice is damage too.
    OwnFileMap one{{"a", OwnFileStamp{1, 2, 3}}};
    std::vector<uint8_t> twice = OwnFileRegisterBytes(one);
    // Byte 8 is the low byte of the record count, raised from 1 to 2 to match the record appended
    // below, so that the repeated name is what gets refused.
    twice[8] = 2;
    // Copied out first, because a vector's insert must not take its range from the vector itself.
    const std::vector<uint8_t> record(twice.begin() + 12, twice.end());
    twice.insert(twice.end(), record.begin(), record.end());
    EXPECT_FALSE(ReadOwnFileRegister(twice, &read));
}

}  // namespace
}  // namespace velmora

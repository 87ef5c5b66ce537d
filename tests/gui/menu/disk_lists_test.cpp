// The fortress choice and the file list built from a temporary folder:
// design files of every version written by the design-file writer, read
// through the fortress code's design reader.
#include "gui/menu/disk_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fort/fort_file.h"
#include "gui/menu/scrub_string_lists.h"
#include "platform/file/file_system.h"
#include "support/design_file_writer.h"
#include "support/scrub_writer.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::DesignFileDesc;
using test::DesignVersion;

// Runs each test against a file system rooted in its own temporary folder, with the fortress
// design reader installed and page 0 of the global string lists filled. All three are global
// state, so TearDown frees and clears them; otherwise the next test would start with a stale
// reader or page.
class DiskListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(FileSystem::Create(dir_.Path()), nullptr);
        SetFortClassReader(ReadFortFileClass);
        // Page 0's list 6: the class names.
        test::ScrubWriter w;
        std::vector<std::vector<std::string>> lists(7);
        // Lists 0 to 5 stay empty so that the class names land at index 6. A design's style
        // indexes this list: style 2 is described as "Cruiser".
        lists[6] = {"Scout", "Raider", "Cruiser", "Warship", "Dreadnought"};
        w.AddPage(test::StringListPage(lists));
        const std::vector<uint8_t> bytes = w.Bytes();
        ScrubStringLists[0] = ParseScrubStringPage(bytes.data(), bytes.size(), 0);
    }
    void TearDown() override {
        FreeScrubStringLists(ScrubStringLists[0]);
        ScrubStringLists[0] = nullptr;
        SetFortClassReader(nullptr);
        FileSystem::Destroy();
    }
    // Writes the file before setting its age, because writing would reset the time to now.
    void Design(const std::string& relative, uint8_t style, DesignVersion version, int ageSeconds) {
        DesignFileDesc d;
        d.style = style;
        d.version = version;
        dir_.Write(relative, test::WriteDesignFile(d));
        Age(relative, ageSeconds);
    }
    void Age(const std::string& relative, int ageSeconds) {
        // A larger age gives an earlier time, so 3000 sorts as older than 100.
        const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(ageSeconds);
        std::filesystem::last_write_time(dir_ / relative, when);
    }

    test::TempDir dir_;
};

struct Listed {
    std::string name;
    int32_t kind;
    std::string description;
    bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Listed& l) {
    return os << l.name << "/" << l.kind << "/" << l.description;
}

// Flattens the linked list for comparison and checks every back link on the way, the head's being
// null. EXPECT is used because ASSERT cannot return from a function that yields a value.
std::vector<Listed> Names(const MenuListEntry* head) {
    std::vector<Listed> out;
    const MenuListEntry* previous = nullptr;
    for (const MenuListEntry* e = head; e; previous = e, e = e->next) {
        EXPECT_EQ(e->previous, previous) << "links";
        out.push_back({e->name, e->kind, e->description});
    }
    return out;
}

TEST_F(DiskListsTest, FortressesSortByClassThenNewerFirstBehindTheSixFixedEntries) {
    // Files are written out of order so that the sort has work to do: class 2 appears twice, and
    // new2 (100 seconds old) must come before old2 (3000). The upper-case extension of zero.FOR
    // must still match "for".
    Design("forts/old2.for", 2, DesignVersion::k12, 3000);
    Design("forts/new2.for", 2, DesignVersion::k11, 100);  // the class at offset 28 in 1.1
    Design("forts/zero.FOR", 0, DesignVersion::k10, 5000);
    Design("forts/one.for", 1, DesignVersion::k12, 10);
    Design("forts/tieA.for", 4, DesignVersion::k12, 500);
    Design("forts/tieB.for", 4, DesignVersion::k12, 500);
    dir_.Write("forts/broken.for", std::vector<uint8_t>{1, 2, 3});  // unreadable: dropped
    dir_.Write("forts/notes.txt", std::string("not a design"));
    MenuListEntry* head = nullptr;
    const int32_t count = BuildFortList(&head, "for");
    const std::vector<Listed> fixed = {{"MYSTERY SHIP", 0, ""},  {"Random Ionus", 1, ""},   {"Random Atmus", 2, ""},
                                       {"Random Cumulus", 3, ""}, {"Random Nimbus", 4, ""}, {"Random Hurricane", 5, ""}};
    std::vector<Listed> want = fixed;
    want.push_back({"zero", 0, "Scout"});
    want.push_back({"one", 1, "Raider"});
    want.push_back({"new2", 2, "Cruiser"});
    want.push_back({"old2", 2, "Cruiser"});
    // Equal times: the one inserted later goes after; the search order
    // decides which that is, so only the pair is checked.
    std::vector<Listed> got = Names(head);
    ASSERT_EQ(got.size(), 12u);
    ASSERT_EQ(count, 12);
    // Six fixed entries and the four designs with a definite order fill positions 0 to 9. The tied
    // pair takes 10 and 11.
    EXPECT_EQ(std::vector<Listed>(got.begin(), got.begin() + 10), want);
    EXPECT_EQ(got[10].kind, 4);
    EXPECT_EQ(got[11].kind, 4);
    EXPECT_NE(got[10].name, got[11].name);
    // Index 6 is the first entry after the fixed ones. Its path uses backslashes and keeps the
    // extension's case as stored on disk, while a fixed entry has an empty path.
    EXPECT_STREQ(MenuListAt(head, 6)->path, "forts\\zero.FOR");
    EXPECT_STREQ(head->path, "");

    // Rebuilding frees the old list and reads the folder again.
    std::filesystem::remove(dir_ / "forts/one.for");
    // The head still points at the first list here, so it must be a valid list or null on entry.
    // One design fewer gives 12 - 1 = 11.
    EXPECT_EQ(BuildFortList(&head, "for"), 11);
    FreeMenuList(head);
}

TEST_F(DiskListsTest, AnEmptyOrMissingFolderGivesTheFixedEntriesOnly) {
    MenuListEntry* head = nullptr;
    // No design is written first, so the scan finds nothing and the count is exactly that of the
    // fixed entries.
    EXPECT_EQ(BuildFortList(&head, "for"), kFixedFortEntries);
    EXPECT_EQ(MenuListCount(head), kFixedFortEntries);
    FreeMenuList(head);
}

TEST_F(DiskListsTest, FileListsNameOrderWithFoldersAndTheWayUp) {
    Design("forts/Custom/beta.for", 3, DesignVersion::k12, 10);
    Design("forts/Custom/Alpha.for", 0, DesignVersion::k12, 10);
    dir_.Write("forts/Custom/gamma.str", std::string("settings"));
    // The file inside is there to make the folder exist. The scan does not descend, so "keep"
    // never shows up in the expected list.
    dir_.Write("forts/Custom/Zed/keep.for", std::string("x"));
    dir_.Write("forts/Custom/mid/keep.for", std::string("x"));
    MenuListEntry* head = ScanFileList("forts\\Custom\\", ".for");
    // Folders and files share one order that ignores case: Alpha, beta, mid, Zed. A plain byte
    // comparison would put "Zed" before "beta". The .str file is left out because its extension
    // differs.
    const std::vector<Listed> want = {{"..\\", kMenuListFolder, ""},  {"Alpha", 0, "Scout"},
                                      {"beta", 3, "Warship"},        {"mid\\", kMenuListFolder, ""},
                                      {"Zed\\", kMenuListFolder, ""}};
    EXPECT_EQ(Names(head), want);
    EXPECT_STREQ(MenuListAt(head, 1)->path, "forts\\Custom\\Alpha.for");
    EXPECT_EQ(FolderAfter("forts\\Custom\\", *head), "forts\\") << "'..' leads up";
    EXPECT_EQ(FolderAfter("forts\\Custom\\", *MenuListAt(head, 3)), "forts\\Custom\\mid\\");
    FreeMenuList(head);

    head = ScanFileList("forts\\Custom\\", ".str");
    ASSERT_NE(MenuListAt(head, 1), nullptr);
    EXPECT_STREQ(MenuListAt(head, 1)->name, "gamma");
    EXPECT_EQ(MenuListAt(head, 1)->kind, 0);
    EXPECT_STREQ(MenuListAt(head, 1)->description, "") << "only designs are described";
    FreeMenuList(head);
}

TEST_F(DiskListsTest, NamesThatDoNotFitTheEntryAreSkipped) {
    // With ".for" the name has 251 + 4 = 255 characters, and the "forts\" prefix brings the path
    // to 261.
    const std::string longName(251, 'n');
    Design("forts/" + longName + ".for", 1, DesignVersion::k12, 10);  // "forts\" + 255 characters
    Design("forts/ok.for", 1, DesignVersion::k12, 10);
    MenuListEntry* head = nullptr;
    EXPECT_EQ(BuildFortList(&head, "for"), kFixedFortEntries + 1);
    EXPECT_STREQ(MenuListAt(head, kFixedFortEntries)->name, "ok");
    FreeMenuList(head);
    head = ScanFileList("forts\\", ".for");
    bool sawLong = false;
    // The limit of 200 also catches a name that was cut short to fit instead of being skipped.
    for (MenuListEntry* e = head; e; e = e->next) sawLong |= std::string(e->name).size() > 200;
    EXPECT_FALSE(sawLong);
    EXPECT_EQ(MenuListCount(head), 2) << "'..' and ok";
    FreeMenuList(head);
}

}  // namespace
}  // namespace velmora

/*
 * Checks how data file names are split, joined and searched for, and how strings are read from a
 * file or copied. The search tests build a temporary folder, sometimes with an archive in it, open
 * a FileSystem on it and compare the path that FindDataFile returns. The string tests also watch
 * the reads through an observer, which shows how many bytes each string consumes. Strings handed
 * out by the code under test belong to the caller and go back through FreeString.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/file/file_observer.h"
#include "platform/file/file_system.h"
#include "platform/file/file_test_util.h"
#include "render/datafile/data_strings.h"
#include "platform/file/find_data_file.h"
#include "support/zpr_writer.h"

namespace velmora {
namespace {

using test::TempDir;
using test::ZprWriter;

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Both lists end with a null pointer, which is how the search knows where to stop. Their order is
// the order of preference.
const char* const kFolders[] = {".\\forts\\Fort", ".\\forts\\general", nullptr};
const char* const kExtensions[] = {".for", ".frt", nullptr};

// The directory keeps both its backslashes and the extension its dot. MakePath supplies what is
// lacking: a backslash after the folder, and a dot before "frt".
TEST(SplitPathTest, PartsAndJoin) {
    SplitPathParts p = SplitPath("C:\\dir\\sub\\name.ext");
    EXPECT_EQ(p.drive, "C:");
    EXPECT_EQ(p.directory, "\\dir\\sub\\");
    EXPECT_EQ(p.fileName, "name");
    EXPECT_EQ(p.extension, ".ext");
    SplitPathParts q = SplitPath("plain");
    EXPECT_EQ(q.directory, "");
    EXPECT_EQ(q.extension, "");
    EXPECT_EQ(SplitPath("dir.d\\file").extension, "");  // a dot in a folder is not an extension
    EXPECT_EQ(MakePath("", ".\\forts\\general", "x", ".for"), ".\\forts\\general\\x.for");
    EXPECT_EQ(MakePath("", "", "x", "frt"), "x.frt");
}

TEST(FindDataFileTest, DiskCandidatesInOrder) {
    struct Case {
        const char* label;
        std::vector<const char*> files;  // on disk (slashes)
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"name as given first", {"alpha.for", "forts/Fort/alpha.for"}, "alpha.for", "alpha.for"},
        {"then each folder in order", {"forts/general/alpha.for", "forts/Fort/alpha.for"}, "alpha.for",
         ".\\forts\\Fort\\alpha.for"},
        {"second folder", {"forts/general/alpha.for"}, "alpha.for", ".\\forts\\general\\alpha.for"},
        {"extension in the name's own folder before the folders",
         {"alpha.for", "forts/Fort/alpha.for"}, "alpha", "alpha.for"},
        {"first extension in a folder before the second in the own folder",
         {"alpha.frt", "forts/Fort/alpha.for"}, "alpha", ".\\forts\\Fort\\alpha.for"},
        {"first extension everywhere before the second", {"alpha.frt", "forts/general/alpha.for"},
         "alpha", ".\\forts\\general\\alpha.for"},
        {"second extension in own folder", {"alpha.frt"}, "alpha", "alpha.frt"},
        {"extension not in the list still found unchanged", {"alpha.xyz"}, "alpha.xyz", "alpha.xyz"},
        {"no match anywhere comes back unchanged", {}, "nowhere.for", "nowhere.for"},
        {"letter case of disk names does not matter", {"FORTS/GENERAL/Alpha.FOR"}, "alpha.for",
         ".\\forts\\general\\alpha.for"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each case, so files written for one cannot satisfy the search of
        // another.
        TempDir dir;
        for (const char* f : c.files) dir.Write(f, "x");
        FileSystem fs(dir.Path());
        // The result is the candidate as the search built it, not the spelling on disk:
        // FORTS/GENERAL/Alpha.FOR is returned as .\forts\general\alpha.for.
        EXPECT_EQ(FindDataFile(fs, c.name, kFolders, kExtensions), c.expected);
    }
}

TEST(FindDataFileTest, ArchiveCandidateBeatsAnEarlierDiskCandidate) {
    TempDir dir;
    dir.Write("alpha.for", "disk");  // candidate 1 on disk
    ZprWriter w;
    // The entry differs in letter case from the candidate and still matches. The candidate is only
    // third in line, after the plain name and .\forts\Fort, yet it wins over the disk file that
    // matches the first.
    w.AddStored(".\\forts\\General\\ALPHA.for", Bytes("archived"));  // candidate 3
    dir.Write("DATA/DATA0000.ZPR", w.Build());
    FileSystem fs(dir.Path());
    EXPECT_EQ(FindDataFile(fs, "alpha.for", kFolders, kExtensions), ".\\forts\\general\\alpha.for");
}

TEST(FindDataFileTest, ErrorTxtIsNeverFoundInArchives) {
    TempDir dir;
    ZprWriter w;
    // Stored under the very name that is searched for first, so only a special rule for this name
    // can make the copy in logs win. The null extension list means that no extensions are tried.
    w.AddStored("error.txt", Bytes("archived"));
    dir.Write("DATA/DATA0000.ZPR", w.Build());
    dir.Write("logs/error.txt", "disk");
    FileSystem fs(dir.Path());
    const char* const folders[] = {".\\logs", nullptr};
    EXPECT_EQ(FindDataFile(fs, "error.txt", folders, nullptr), ".\\logs\\error.txt");
}

TEST(FindDataFileTest, NullNameGivesAnEmptyPath) {
    TempDir dir;
    FileSystem fs(dir.Path());
    EXPECT_EQ(FindDataFile(fs, nullptr, kFolders, kExtensions), "");
    // The overload without a file system accepts null for the name and for both lists.
    EXPECT_EQ(FindDataFile(nullptr, nullptr, nullptr), "");
}

// Adds up the bytes reported with direction 1 and counts the calls of either direction, so a test
// can tell how much was read and in how many steps.
class CountingObserver : public FileObserver {
public:
    void OnFileData(int direction, const char*, long bytes) override {
        if (direction == 1) total += bytes;
        ++calls;
    }
    long total = 0;
    int calls = 0;
};

TEST(ReadFileStringTest, StopsAtTheTerminatorAndCutsAt510) {
    TempDir dir;
    std::string longText(600, 'q');
    longText[510] = 'R';  // first byte beyond the cut
    // Offsets: "first" and its terminator take 0 to 5, the long text 6 to 605, its terminator 606,
    // and "tail" starts at 607, which is the 6 + 601 of the seek below.
    std::string content = std::string("first") + '\0' + longText + '\0' + "tail";
    dir.Write("strings.bin", content);
    FileSystem fs(dir.Path());
    GameFile* f = fs.OpenFile("strings.bin", "rb", __FILE__, __LINE__);
    ASSERT_NE(f, nullptr);
    CountingObserver counter;
    AddFileObserver(&counter);

    char* first = ReadFileString(f);
    EXPECT_STREQ(first, "first");
    EXPECT_EQ(counter.total, 6);  // five letters and the terminator
    char* cut = ReadFileString(f);
    // The cut string holds 510 characters plus its own terminator. The reader stops without
    // consuming the next byte, so a caller has to skip the rest itself.
    EXPECT_EQ(std::strlen(cut), 510u);
    EXPECT_EQ(std::string(cut), longText.substr(0, 510));
    EXPECT_EQ(f->Getc(), 'R');  // the rest stays unread
    f->Seek(long(6 + 601), kSeekSet);
    char* tail = ReadFileString(f);  // ends at the end of the file
    EXPECT_STREQ(tail, "tail");
    // One call per byte: 6 for "first" with its terminator, 510 for the cut string, 4 for "tail".
    // The Getc above and the read that meets the end of the file add none.
    EXPECT_EQ(counter.calls, 6 + 510 + 4);
    // The observer is a local object, so it must be unregistered before the test returns.
    RemoveFileObserver(&counter);
    FreeString(first);
    FreeString(cut);
    FreeString(tail);
    fs.CloseFile(&f);
}

TEST(DataStringsTest, DuplicateStringCopies) {
    const char text[] = "material";
    char* copy = DuplicateString(text);
    ASSERT_NE(copy, nullptr);
    // Compares addresses: the copy must be separate storage that FreeString can release, not the
    // argument handed back.
    EXPECT_NE(copy, text);
    EXPECT_STREQ(copy, text);
    FreeString(copy);
    EXPECT_EQ(DuplicateString(nullptr), nullptr);
}

}  // namespace
}  // namespace velmora

/*
 * Builds small ZPR archives and loose files in a temporary directory, mounts them with a
 * FileSystem and checks which bytes come back when a name is opened. The usual path is to fill a
 * ZprWriter, write its image under DATA, construct the FileSystem, then open, read and close
 * through GameFile pointers. Archives are written before the FileSystem is constructed, because
 * the tests expect them to be mounted by then; loose files may appear later and are still found. A
 * second fixture puts a valid archive beside a damaged one, so its tests can also check that
 * damage in one archive leaves the other usable.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/file/file_printf.h"
#include "platform/file/file_system.h"
#include "platform/file/file_test_util.h"
#include "platform/file/mapped_file.h"
#include "platform/file/zpr_member.h"
#include "support/zpr_writer.h"

namespace velmora {
namespace {

using test::MixedData;
using test::TempDir;
using test::ZprWriter;
using test::ZprWriterEntry;

// Copies the characters without a terminating zero, so a member's size equals the length of the
// text.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A failed ReadAll is recorded without stopping the test, and whatever was read is still returned
// for the caller to compare. The file stays open; closing it is the caller's job.
std::string ReadWhole(GameFile* f) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(f->ReadAll(bytes));
    return std::string(bytes.begin(), bytes.end());
}

class ZprArchiveTest : public testing::Test {
protected:
    // Call this before constructing the FileSystem under test: the archive counts are checked
    // right after construction, with no later mount step.
    void WriteArchive(const std::string& relative, const ZprWriter& writer) {
        dir.Write(relative, writer.Build());
    }
    // A failed open gives "<null>" instead of an empty string, so a test can tell a missing file
    // from an empty one. The file is closed before returning, so these calls leave no share held
    // and nothing in the open-file count.
    std::string OpenAndRead(FileSystem& fs, const char* name, const char* mode = "rb") {
        GameFile* f = fs.OpenFile(name, mode, __FILE__, __LINE__);
        if (!f) return "<null>";
        std::string text = ReadWhole(f);
        fs.CloseFile(&f);
        return text;
    }
    // googletest makes a new fixture for each test, so no archive leaks from one test into the
    // next. A FileSystem local to a test body is destroyed before this member, while its directory
    // still exists.
    TempDir dir;
};

// The two names have their larger version in opposite archives: 2 against 1 favours DATA0000, 5
// against 1 favours DATA0001. A rule that simply took the first or the last archive mounted would
// fail one of the two reads.
TEST_F(ZprArchiveTest, LargestVersionWinsWhicheverArchiveMountsFirst) {
    ZprWriter a, b;
    a.AddStored("first.txt", Bytes("first v2"), 2);
    b.AddStored("FIRST.TXT", Bytes("first v1"), 1);  // same key, other spelling
    a.AddStored("second.txt", Bytes("second v1"), 1);
    b.AddLh5("second.txt", Bytes("second v5"), 5);
    WriteArchive("DATA/DATA0000.ZPR", a);
    WriteArchive("DATA/DATA0001.ZPR", b);
    FileSystem fs(dir.Path());
    EXPECT_EQ(fs.ArchiveCount(), 2u);
    EXPECT_EQ(fs.DirectoryCount(), 2u);  // superseded records dropped
    EXPECT_EQ(OpenAndRead(fs, "first.txt"), "first v2");
    EXPECT_EQ(OpenAndRead(fs, "second.txt"), "second v5");
}

// The three names cover the three outcomes for a patch: version 4 over 3 replaces the data, 2
// under 3 does not, and 3 against 3 is decided by mount order.
TEST_F(ZprArchiveTest, PatchArchivesMountFirstAndOverrideOnlyWithLargerVersions) {
    ZprWriter data, patchNewer, patchOlder;
    data.AddStored("a.bin", Bytes("data a v3"), 3);
    data.AddStored("b.bin", Bytes("data b v3"), 3);
    data.AddStored("c.bin", Bytes("data c v3"), 3);
    patchNewer.AddStored("a.bin", Bytes("patch a v4"), 4);
    patchOlder.AddStored("b.bin", Bytes("patch b v2"), 2);
    patchOlder.AddStored("c.bin", Bytes("patch c v3"), 3);  // equal version
    WriteArchive("DATA/DATA0000.ZPR", data);
    WriteArchive("DATA/PATCH01.ZPR", patchNewer);
    WriteArchive("DATA/patch02.zpr", patchOlder);  // the search ignores letter case
    WriteArchive("DATA/OTHER.ZPR", patchNewer);     // not in the list: never mounted
    FileSystem fs(dir.Path());
    ASSERT_EQ(fs.ArchiveCount(), 3u);
    EXPECT_EQ(OpenAndRead(fs, "a.bin"), "patch a v4");
    EXPECT_EQ(OpenAndRead(fs, "b.bin"), "data b v3");
    // Among equal versions the archive mounted first, the patch, is served.
    EXPECT_EQ(OpenAndRead(fs, "c.bin"), "patch c v3");
    // OTHER.ZPR holds the same bytes as PATCH01.ZPR, so the text read above cannot tell which of
    // them served a.bin. The path of the surviving record can.
    for (size_t i = 0; i < fs.DirectoryCount(); ++i) {
        const ZprDirRecord& r = fs.DirectoryRecord(i);
        if (r.name == "a.bin") {
            EXPECT_NE(r.archive->path.find("PATCH01.ZPR"), std::string::npos);
        }
    }
}

TEST_F(ZprArchiveTest, DataArchivesZeroToTenAreMountedWhenPresent) {
    // The gaps after 0 and 4 show that a missing number does not end the search, and 11 lies just
    // past the last number looked for. That leaves three mounted archives: 0, 4 and 10.
    for (int i : {0, 4, 10, 11}) {
        ZprWriter w;
        const std::string number = std::to_string(i);
        w.AddStored(std::string("n").append(number).append(".txt"), Bytes(std::string("archive ").append(number)));
        char name[32];
        // The number is padded to four digits, so 10 gives DATA/DATA0010.ZPR.
        std::snprintf(name, sizeof name, "DATA/DATA%04d.ZPR", i);
        WriteArchive(name, w);
    }
    FileSystem fs(dir.Path());
    EXPECT_EQ(fs.ArchiveCount(), 3u);
    EXPECT_EQ(OpenAndRead(fs, "n10.txt"), "archive 10");
    EXPECT_FALSE(fs.IsArchived("n11.txt"));
}

TEST_F(ZprArchiveTest, NamesCompareWithoutCaseButUnnormalised) {
    ZprWriter w;
    w.AddStored(".\\sound\\shell.bin", Bytes("bank"));
    WriteArchive("DATA/DATA0000.ZPR", w);
    FileSystem fs(dir.Path());
    EXPECT_TRUE(fs.IsArchived(".\\SOUND\\Shell.BIN"));
    EXPECT_EQ(OpenAndRead(fs, ".\\SOUND\\Shell.BIN"), "bank");
    // Separators and the leading ".\" are compared as spelled.
    EXPECT_FALSE(fs.IsArchived("sound\\shell.bin"));
    EXPECT_FALSE(fs.IsArchived("./sound/shell.bin"));
    // With no loose file of that spelling either, the mismatch ends in a failed open.
    EXPECT_EQ(OpenAndRead(fs, "sound\\shell.bin"), "<null>");
}

// The same name exists in both places with different text, and dynamic_cast shows which kind of
// file an open returned.
TEST_F(ZprArchiveTest, ReadsServeTheMemberAndWritesTheLooseFile) {
    ZprWriter w;
    w.AddStored("both.txt", Bytes("in archive"));
    WriteArchive("DATA/DATA0000.ZPR", w);
    dir.Write("both.txt", "on disk");
    FileSystem fs(dir.Path());
    GameFile* f = fs.OpenFile("both.txt", "rb", __FILE__, __LINE__);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(dynamic_cast<ZprMember*>(f), nullptr);
    // Members are read-only.
    EXPECT_EQ(f->Write("x", 1, 1), 0u);
    EXPECT_EQ(f->Puts("x"), -1);
    EXPECT_EQ(f->Putc('x'), -1);
    EXPECT_EQ(FilePrintf(f, "%d", 5), -1);
    // Reading after the four refused writes checks that they changed neither the member's bytes
    // nor what can be read from it.
    EXPECT_EQ(ReadWhole(f), "in archive");
    fs.CloseFile(&f);

    // Each of these modes permits writing, which a member cannot do, so the open has to go to the
    // loose file even though reads of this name prefer the archive.
    for (const char* mode : {"r+b", "wb", "ab"}) {
        SCOPED_TRACE(mode);
        GameFile* g = fs.OpenFile("both.txt", mode, __FILE__, __LINE__);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(dynamic_cast<ZprMember*>(g), nullptr);
        fs.CloseFile(&g);
    }
}

TEST_F(ZprArchiveTest, ShareModesAmongOpeners) {
    ZprWriter w;
    w.AddStored("shared.bin", Bytes("member"));
    WriteArchive("DATA/DATA0000.ZPR", w);
    FileSystem fs(dir.Path());
    // Returns null when the open is refused. A non-null result holds its share until CloseFile, so
    // the order of closes below matters.
    auto open = [&](int share) { return fs.OpenFileWithShare("shared.bin", "rb", share, __FILE__, __LINE__); };

    GameFile* a = open(kShareDenyNone);
    GameFile* b = open(kShareDenyNone);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Another share while it is open is refused; with no loose file of the
    // name the open fails.
    EXPECT_EQ(open(kShareDenyRead), nullptr);
    // Both have to be closed before the loop: a deny-none opener still holding the member would
    // make the first denying open fail.
    fs.CloseFile(&a);
    fs.CloseFile(&b);

    // An opener denying reads keeps everyone else out until it closes.
    for (int denying : {kShareDenyReadWrite, kShareDenyRead}) {
        GameFile* holder = open(denying);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(open(kShareDenyNone), nullptr);
        // Asking for the same share does not help here. Matching shares can coexist for deny-none,
        // but an opener that denies reads excludes even its own kind.
        EXPECT_EQ(open(denying), nullptr);
        fs.CloseFile(&holder);
        GameFile* after = open(kShareDenyNone);
        EXPECT_NE(after, nullptr);
        fs.CloseFile(&after);
    }

    // A refused member falls over to a loose file of the same name.
    dir.Write("shared.bin", "loose");
    // Deny-write against deny-none is a mismatch of shares, so the second open is refused the
    // member. The loose file was written after the FileSystem was constructed, so this also relies
    // on loose files being looked up at open time.
    GameFile* holder = open(kShareDenyWrite);
    GameFile* other = open(kShareDenyNone);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(dynamic_cast<MappedFile*>(other), nullptr);
    EXPECT_EQ(ReadWhole(other), "loose");
    fs.CloseFile(&other);
    fs.CloseFile(&holder);
}

// Stored and packed members hold identical data and must pass identical checks, so the storage
// method may not show through the GameFile interface. 20000 bytes are two full 8192-byte blocks
// plus 3616.
TEST_F(ZprArchiveTest, SeekTellAndSizeOfMembers) {
    std::vector<uint8_t> data = MixedData(20000, 3);  // not a multiple of 8192
    ZprWriter w;
    w.AddStored("stored.bin", data);
    w.AddLh5("packed.bin", data);
    WriteArchive("DATA/DATA0000.ZPR", w);
    FileSystem fs(dir.Path());
    for (const char* name : {"stored.bin", "packed.bin"}) {
        SCOPED_TRACE(name);
        GameFile* f = fs.OpenFile(name, "rb", __FILE__, __LINE__);
        ASSERT_NE(f, nullptr);
        // Seek to the end reports -1 but moves there: Tell gives the size.
        EXPECT_EQ(f->Seek(0, kSeekEnd), -1);
        EXPECT_EQ(f->Tell(), 20000);
        EXPECT_TRUE(f->Eof());
        uint8_t buf[16];
        EXPECT_EQ(f->Read(buf, 1, 16), 0u);
        // Ten bytes before the end is offset 19990, and a request for 16 bytes from there can
        // return only 10.
        EXPECT_EQ(f->Seek(-10, kSeekEnd), 0);
        EXPECT_EQ(f->Read(buf, 1, 16), 10u);  // clamped to the member
        EXPECT_EQ(0, std::memcmp(buf, data.data() + 19990, 10));
        // Before the start and past the end: nothing is read.
        EXPECT_EQ(f->Seek(-5, kSeekSet), -1);
        EXPECT_EQ(f->Read(buf, 1, 4), 0u);
        EXPECT_EQ(f->Getc(), -1);
        EXPECT_EQ(f->Seek(30000, kSeekSet), -1);
        EXPECT_EQ(f->Read(buf, 1, 4), 0u);
        // Overflowing size·count reads nothing.
        EXPECT_EQ(f->Seek(0, kSeekSet), 0);
        // Half the range of size_t times 4 wraps around to 0, so the bare product would look like
        // an empty request. The result must be 0 items, not the 4 asked for.
        EXPECT_EQ(f->Read(buf, SIZE_MAX / 2 + 1, 4), 0u);
        // Reads across the 8 KB buffer in odd chunks, with seeks between.
        EXPECT_EQ(f->Seek(8190, kSeekSet), 0);
        EXPECT_EQ(f->Read(buf, 2, 3), 3u);
        EXPECT_EQ(0, std::memcmp(buf, data.data() + 8190, 6));
        EXPECT_EQ(f->Seek(-6, kSeekCur), 0);
        EXPECT_EQ(f->Tell(), 8190);
        std::vector<uint8_t> all;
        EXPECT_EQ(f->Seek(0, kSeekSet), 0);
        // 7001 does not divide the size, so the reads return 7001, 7001 and 5998 bytes before the
        // 0 that ends the loop. The short read is why only the first got bytes of the chunk are
        // appended.
        std::vector<uint8_t> chunk(7001);
        size_t got;
        while ((got = f->Read(chunk.data(), 1, chunk.size())) > 0) all.insert(all.end(), chunk.begin(), chunk.begin() + long(got));
        EXPECT_EQ(all, data);
        EXPECT_EQ(f->Size(), 20000);
        // Whole items only: 20000 bytes hold 6 items of 3000.
        EXPECT_EQ(f->Seek(0, kSeekSet), 0);
        // The buffer is sized for the full request of 7 times 3000 bytes, although only 6 items
        // fit in the member. The 2000 bytes left over do not count as an item.
        std::vector<uint8_t> big(21000);
        EXPECT_EQ(f->Read(big.data(), 3000, 7), 6u);
        fs.CloseFile(&f);
    }
}

// Gets keeps the newline it stops at, and the end of the member also ends a line. The four cases
// pair a final newline or none with stored or packed data.
TEST_F(ZprArchiveTest, GetsKeepsTheLastLineOfAMember) {
    ZprWriter w;
    w.AddStored("nonl.txt", Bytes("one\ntwo"));
    w.AddLh5("nonl.lzh", Bytes("one\ntwo"));
    w.AddStored("nl.txt", Bytes("one\ntwo\n"));
    w.AddLh5("nl.lzh", Bytes("one\ntwo\n"));
    WriteArchive("DATA/DATA0000.ZPR", w);
    FileSystem fs(dir.Path());
    struct Case { const char* name; const char* last; };
    for (const Case& c : {Case{"nonl.txt", "two"}, Case{"nonl.lzh", "two"}, Case{"nl.txt", "two\n"},
                          Case{"nl.lzh", "two\n"}}) {
        SCOPED_TRACE(c.name);
        GameFile* f = fs.OpenFile(c.name, "rb", __FILE__, __LINE__);
        ASSERT_NE(f, nullptr);
        char line[64];
        ASSERT_NE(f->Gets(line, sizeof line), nullptr);
        EXPECT_STREQ(line, "one\n");
        ASSERT_NE(f->Gets(line, sizeof line), nullptr);
        EXPECT_STREQ(line, c.last);
        // Eof is already true once the last byte has been consumed, even when the line ended in a
        // newline. C's feof would need a further read attempt first, so loops written for one do
        // not carry over unchanged to the other.
        EXPECT_TRUE(f->Eof());
        EXPECT_EQ(f->Gets(line, sizeof line), nullptr);
        fs.CloseFile(&f);
    }
}

TEST_F(ZprArchiveTest, MembersLeftOpenAreDeletedWithTheFileSystem) {
    ZprWriter w;
    w.AddStored("kept.txt", Bytes("kept"));
    w.AddLh5("packed.txt", Bytes("packed"));
    WriteArchive("DATA/DATA0000.ZPR", w);
    auto fs = std::make_unique<FileSystem>(dir.Path());
    // The returned pointers are deliberately not kept, because they would dangle after the reset
    // below. One stored and one packed member are left open so that both kinds go through the
    // destructor.
    ASSERT_NE(fs->OpenFile("kept.txt", "rb", __FILE__, __LINE__), nullptr);
    ASSERT_NE(fs->OpenFile("packed.txt", "rb", __FILE__, __LINE__), nullptr);
    EXPECT_EQ(fs->OpenFileCount(), 2u);
    fs.reset();  // no deadlock, no leak, no use after free
    EXPECT_EQ(fs, nullptr);
}

// An empty member is a successful open, not a failure: the pointer is non-null and the end shows
// up only in the size and the reads. The packed variant also checks that zero bytes of output are
// accepted.
TEST_F(ZprArchiveTest, EmptyMembersOpenAsEmptyFiles) {
    ZprWriter w;
    w.AddStored("empty.txt", {});
    w.AddLh5("empty.lzh", {});
    WriteArchive("DATA/DATA0000.ZPR", w);
    FileSystem fs(dir.Path());
    for (const char* name : {"empty.txt", "empty.lzh"}) {
        SCOPED_TRACE(name);
        GameFile* f = fs.OpenFile(name, "rb", __FILE__, __LINE__);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Size(), 0);
        EXPECT_EQ(f->Getc(), -1);
        char line[8];
        EXPECT_EQ(f->Gets(line, sizeof line), nullptr);
        fs.CloseFile(&f);
    }
}

TEST_F(ZprArchiveTest, ErrorTxtIsNeverTakenFromAnArchive) {
    ZprWriter w;
    w.AddStored("error.txt", Bytes("archived log"));
    WriteArchive("DATA/DATA0000.ZPR", w);
    FileSystem fs(dir.Path());
    EXPECT_FALSE(fs.IsArchived("error.txt"));
    // No loose file exists yet, so a null here shows that the archived copy is not used even as a
    // last resort.
    EXPECT_EQ(fs.OpenFile("error.txt", "rb", __FILE__, __LINE__), nullptr);
    // Only that exact spelling is exempt.
    EXPECT_TRUE(fs.IsArchived("ERROR.TXT"));
    dir.Write("error.txt", "loose log");
    EXPECT_EQ(OpenAndRead(fs, "error.txt"), "loose log");
}

// A directory damaged in the given way, written as DATA0000.ZPR next to a
// good DATA0001.ZPR.
class DamagedDirectoryTest : public ZprArchiveTest {
protected:
    // googletest runs this before each test body, so the good archive is in place before the body
    // writes its damaged one and constructs a FileSystem.
    void SetUp() override {
        ZprWriter good;
        good.AddStored("good.txt", Bytes("still served"));
        WriteArchive("DATA/DATA0001.ZPR", good);
    }
};

TEST_F(DamagedDirectoryTest, DamagedArchivesAreNotMounted) {
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
    };
    ZprWriter two;
    two.AddStored("x.txt", Bytes("x"));
    two.AddStored("y.txt", Bytes("y"));
    // The edits below rely on the layout: a 4-byte header whose bytes 2 and 3 hold a signed 16-bit
    // entry count, low byte first, followed by 149 bytes per entry. 64 entries would need 4 + 64 *
    // 149 = 9540 bytes.
    std::vector<uint8_t> negative = two.Build();
    negative[2] = 0xFF;
    negative[3] = 0xFF;  // count -1
    std::vector<uint8_t> tooMany = two.Build();
    tooMany[2] = 0x40;  // 64 entries, far more than the file holds
    std::vector<uint8_t> truncated = two.Build();
    // This keeps 173 bytes where two entries need 302. The entry for x.txt is still complete, yet
    // the test requires it to be gone too: a damaged directory rejects the whole archive, not just
    // the broken entry.
    truncated.resize(4 + 149 + 20);  // second entry cut
    const Case cases[] = {
        {"negative count", negative},
        {"count beyond the file", tooMany},
        {"directory cut short", truncated},
        {"header only partly there", {0x50, 0x5A, 0x01}},
        {"empty file", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        dir.Write("DATA/DATA0000.ZPR", c.bytes);
        // Scoped to one round, so the previous FileSystem is destroyed before its archive file is
        // overwritten with the next damaged image.
        FileSystem fs(dir.Path());
        EXPECT_EQ(fs.ArchiveCount(), 1u);
        EXPECT_FALSE(fs.IsArchived("x.txt"));
        EXPECT_EQ(OpenAndRead(fs, "good.txt"), "still served");
    }
}

TEST_F(DamagedDirectoryTest, EntriesOutsideTheFileAreNotServed) {
    ZprWriter w;
    w.AddStored("ok.txt", Bytes("fine"));
    // The add functions return a reference to the new entry, which is altered here before the next
    // entry is added. Keep that order, so that nothing depends on the reference staying valid
    // while the writer grows.
    ZprWriterEntry& farOffset = w.AddStored("far.txt", Bytes("far"));
    farOffset.overrideOffset = true;
    // This is 256 bytes short of 4 GiB, and would be -256 if taken as a signed 32-bit number.
    farOffset.offset = 0xFFFFFF00u;
    ZprWriterEntry& longStored = w.AddStored("long.txt", Bytes("long"));
    longStored.originalSize = 1u << 30;  // stored bytes run past the file
    ZprWriterEntry& longPacked = w.AddLh5("packed.txt", Bytes("packed text"));
    // For a packed entry the compressed size decides how far its data reaches into the file; for
    // the stored one above it is the original size.
    longPacked.compressedSize = 0x7FFFFFFFu;
    WriteArchive("DATA/DATA0000.ZPR", w);
    dir.Write("far.txt", "loose far");
    FileSystem fs(dir.Path());
    EXPECT_TRUE(fs.IsArchived("ok.txt"));
    for (const char* name : {"far.txt", "long.txt", "packed.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs.IsArchived(name));
    }
    // Dropped entries behave like names that were never archived: far.txt falls through to its
    // loose file, long.txt has none and fails. ok.txt still works, so a bad entry does not cost
    // its archive the other entries.
    EXPECT_EQ(OpenAndRead(fs, "far.txt"), "loose far");
    EXPECT_EQ(OpenAndRead(fs, "long.txt"), "<null>");
    EXPECT_EQ(OpenAndRead(fs, "ok.txt"), "fine");
}

// Versions must be settled before out-of-range entries are dropped. In the other order version 2
// would vanish first, and version 1 would be served as if no patch existed.
TEST_F(DamagedDirectoryTest, ADamagedNewerEntryStillSupersedesAnOlderOne) {
    // The newer entry's data lies outside its archive: it is not served, and
    // the older version it supersedes does not come back in its place.
    ZprWriter data, patch;
    data.AddStored("patched.txt", Bytes("old data"), 1);
    data.AddStored("kept.txt", Bytes("kept v1"), 1);
    ZprWriterEntry& broken = patch.AddStored("PATCHED.TXT", Bytes("new data"), 2);
    broken.overrideOffset = true;
    // The offset plus the 8 bytes of data stays below 2 GiB, so the entry is out of range by plain
    // comparison, without any 32-bit overflow.
    broken.offset = 0x7FFFFFF0u;
    patch.AddStored("kept.txt", Bytes("kept v2"), 2);
    WriteArchive("DATA/DATA0000.ZPR", data);
    WriteArchive("DATA/PATCH01.ZPR", patch);
    FileSystem fs(dir.Path());
    EXPECT_FALSE(fs.IsArchived("patched.txt"));
    EXPECT_EQ(OpenAndRead(fs, "patched.txt"), "<null>");
    EXPECT_EQ(OpenAndRead(fs, "kept.txt"), "kept v2");
    dir.Write("patched.txt", "loose copy");
    EXPECT_EQ(OpenAndRead(fs, "patched.txt"), "loose copy");
}

TEST_F(DamagedDirectoryTest, NamesFillingAllOfTheirField) {
    // A name of exactly 128 characters leaves no room for a terminating zero, so the reader has to
    // stop at the field's width. Reading after.txt as well checks that the next entry is still
    // found where it belongs.
    std::string longName(128, 'n');
    ZprWriter w;
    w.AddStored(longName + "IGNORED", Bytes("long name"));  // cut to 128 bytes
    w.AddStored("after.txt", Bytes("after"));
    WriteArchive("DATA/DATA0000.ZPR", w);
    FileSystem fs(dir.Path());
    EXPECT_TRUE(fs.IsArchived(longName.c_str()));
    EXPECT_EQ(OpenAndRead(fs, longName.c_str()), "long name");
    EXPECT_EQ(OpenAndRead(fs, "after.txt"), "after");
}

TEST_F(DamagedDirectoryTest, RandomDirectoriesFailCleanly) {
    // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    std::mt19937 rng(99);
    ZprWriter base;
    base.AddStored("a.txt", Bytes("aaaa"));
    base.AddLh5("b.txt", MixedData(3000, 1));
    std::vector<uint8_t> image = base.Build();
    // Damaged packed data can make the decoder print to stderr. The text is captured to keep it
    // out of the test log and discarded after the loop.
    testing::internal::CaptureStderr();
    for (int round = 0; round < 60; ++round) {
        // Each round starts again from the intact image, so at most six bytes differ and damage
        // does not build up until no directory is readable.
        std::vector<uint8_t> damaged = image;
        for (int k = 0; k < 6; ++k) damaged[rng() % damaged.size()] = uint8_t(rng());
        dir.Write("DATA/DATA0000.ZPR", damaged);
        FileSystem fs(dir.Path());
        for (size_t i = 0; i < fs.DirectoryCount(); ++i) {
            // Null is an acceptable outcome for a damaged entry, and so is wrong content. What is
            // checked is that a read finishes within the decoder's size limit and that good.txt is
            // still served.
            GameFile* f = fs.OpenFile(fs.DirectoryRecord(i).name.c_str(), "rb", __FILE__, __LINE__);
            if (f) {
                std::vector<uint8_t> bytes;
                f->ReadAll(bytes);
                EXPECT_LE(bytes.size(), size_t(ZprMember::kMaxDecodedSize));
                fs.CloseFile(&f);
            }
        }
        EXPECT_EQ(OpenAndRead(fs, "good.txt"), "still served");
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(ZprArchiveTest, DamagedCompressedMembersFailToOpen) {
    ZprWriter w;
    // A block whose code-length code is over-full.
    ZprWriterEntry bad;
    bad.name = "bad.lzh";
    bad.method = 1;
    // AddRaw takes the entry as filled in here, so the key, method and both sizes are set by hand.
    // Lookup goes by key, so it has to match the name for the open to reach the decoder at all.
    bad.key = test::ZprKeyForName(bad.name);
    bad.payload = {0x00, 0x0A, 0x19, 0x24, 0, 0, 0, 0};
    bad.compressedSize = uint32_t(bad.payload.size());
    bad.originalSize = 100;
    w.AddRaw(bad);
    ZprWriterEntry& huge = w.AddLh5("huge.lzh", Bytes("small"));
    huge.originalSize = 0xFFFFFFF0u;  // would need gigabytes
    ZprWriterEntry& method = w.AddStored("method.bin", Bytes("odd method"));
    method.method = 7;
    w.AddLh5("fine.lzh", Bytes("fine and dandy"));
    WriteArchive("DATA/DATA0000.ZPR", w);
    FileSystem fs(dir.Path());
    testing::internal::CaptureStderr();
    // The decoder's message must appear during this call and exactly once. googletest allows one
    // stderr capture at a time, so it is ended before the next one starts.
    EXPECT_EQ(OpenAndRead(fs, "bad.lzh"), "<null>");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "\nBad table\n");
    EXPECT_EQ(OpenAndRead(fs, "huge.lzh"), "<null>");
    EXPECT_EQ(OpenAndRead(fs, "method.bin"), "<null>");
    EXPECT_EQ(OpenAndRead(fs, "fine.lzh"), "fine and dandy");
    // A failed open leaves the member free for the next opener's share.
    GameFile* f = fs.OpenFileWithShare("fine.lzh", "rb", kShareDenyRead, __FILE__, __LINE__);
    EXPECT_NE(f, nullptr);
    fs.CloseFile(&f);
    // The fallback to a loose file also covers a member that is listed in the directory but cannot
    // be decoded. The decoder is tried again first, hence the second capture.
    dir.Write("bad.lzh", "loose copy");
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenAndRead(fs, "bad.lzh"), "loose copy");
    testing::internal::GetCapturedStderr();
}

TEST_F(ZprArchiveTest, MembersNeedingMoreThanTheirPackedBytesFailToOpen) {
    ZprWriter w;
    // No packed bytes at all for 256 MiB.
    ZprWriterEntry nothing;
    nothing.name = "nothing.lzh";
    nothing.method = 1;
    nothing.key = test::ZprKeyForName(nothing.name);
    nothing.originalSize = 256u << 20;
    w.AddRaw(nothing);
    // A stream cut in half.
    const std::vector<uint8_t> mixed = MixedData(20000, 3);
    ZprWriterEntry& cut = w.AddLh5("cut.lzh", mixed);
    cut.payload.resize(cut.payload.size() / 2);
    // The compressed size is lowered together with the payload, so the directory entry agrees with
    // the file and passes the range check. Only decoding can discover that the stream is short.
    cut.compressedSize = uint32_t(cut.payload.size());
    // A whole stream claiming more than it codes.
    ZprWriterEntry& longer = w.AddLh5("longer.lzh", Bytes("twelve bytes"));
    longer.originalSize = 100000;
    w.AddLh5("whole.lzh", mixed);
    WriteArchive("DATA/DATA0000.ZPR", w);
    FileSystem fs(dir.Path());
    for (const char* name : {"nothing.lzh", "cut.lzh", "longer.lzh"}) {
        SCOPED_TRACE(name);
        // The failure has to come from the open itself; a caller must not get a file whose later
        // reads run dry.
        EXPECT_EQ(fs.OpenFile(name, "rb", __FILE__, __LINE__), nullptr);
    }
    // Uses the same data as cut.lzh, which ties that failure to the missing half and not to the
    // content.
    EXPECT_EQ(OpenAndRead(fs, "whole.lzh"), std::string(mixed.begin(), mixed.end()));
    // The three failed opens must leave nothing registered, and OpenAndRead has closed the one
    // that succeeded.
    EXPECT_EQ(fs.OpenFileCount(), 0u);
}

TEST_F(ZprArchiveTest, MembersReadFromTwoThreadsAtOnce) {
    std::vector<uint8_t> music = MixedData(100000, 31), data = MixedData(50000, 32);
    ZprWriter w;
    w.AddStored("music.wav", music);
    w.AddLh5("data.bin", data);
    w.AddStored("small.txt", Bytes("small"));
    WriteArchive("DATA/DATA0000.ZPR", w);
    FileSystem fs(dir.Path());
    std::atomic<int> mismatches{0};
    // Each round opens its own GameFile, so the threads share the FileSystem and the archive but
    // no read position. A failed open counts as a mismatch and has nothing to close.
    auto worker = [&](const char* name, const std::vector<uint8_t>& expected, int rounds) {
        for (int r = 0; r < rounds; ++r) {
            GameFile* f = fs.OpenFile(name, "rb", __FILE__, __LINE__);
            if (!f) { ++mismatches; continue; }
            std::vector<uint8_t> got;
            std::vector<uint8_t> chunk(4096);
            size_t n;
            while ((n = f->Read(chunk.data(), 1, chunk.size())) > 0) got.insert(got.end(), chunk.begin(), chunk.begin() + long(n));
            if (got != expected) ++mismatches;
            fs.CloseFile(&f);
        }
    };
    // std::thread copies its arguments, so std::cref passes the vector by reference. That vector,
    // fs and the counter must outlive the thread, which the join below ensures.
    std::thread streaming(worker, "music.wav", std::cref(music), 40);
    worker("data.bin", data, 20);
    // Joining comes before the checks: until then the other thread may still hold a file open or
    // add to the counter.
    streaming.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(fs.OpenFileCount(), 0u);
}

}  // namespace
}  // namespace velmora

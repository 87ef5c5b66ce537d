// The string-list pages of "scrub.bin": page order from the back of the
// offset table, lists and strings, and every kind of damage fatal.
#include "gui/menu/scrub_string_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/surface/gui_fatal.h"
#include "platform/file/file_system.h"
#include "support/scrub_writer.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::ScrubWriter;
using test::StringListPage;
using Lists = std::vector<std::vector<std::string>>;

// Copies a parsed page into nested vectors, relying on the two count functions to find where the
// lists and strings end.
Lists Read(ScrubStringPage page) {
    Lists out;
    for (int l = 0; l < ScrubListCount(page); ++l) {
        out.emplace_back();
        for (int s = 0; s < ScrubStringCount(page[l]); ++s) out.back().push_back(page[l][s]);
    }
    return out;
}

ScrubStringPage Parse(const std::vector<uint8_t>& bytes, int page) {
    // An exact-size copy, so that a read past the end is caught.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    // The copy is freed on return, so the strings that tests read afterwards must live in memory
    // owned by the page, not in the input buffer.
    return ParseScrubStringPage(copy.get(), bytes.size(), page);
}

TEST(ScrubStringListsTest, PagesCountFromTheBackOfTheOffsetTable) {
    ScrubWriter w;
    for (int p = 0; p < 5; ++p) w.AddPage(StringListPage({{"page " + std::to_string(p)}, {"x", "y"}}));
    const std::vector<uint8_t> bytes = w.Bytes();
    // Page 0 is named by the table's last offset (position C = 5).
    const uint32_t last = uint32_t(bytes[20] | bytes[21] << 8 | bytes[22] << 16 | uint32_t(bytes[23]) << 24);
    // Offsets are little-endian 32-bit values behind a four-byte count, so the first of five is at
    // byte 4 and the last at 4 + 4 * 4 = 20. The top byte is cast before its shift to keep it out
    // of an int's sign bit.
    const uint32_t first = uint32_t(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24);
    EXPECT_LT(first, last) << "the first record stored is page 4";
    for (int p = 0; p < 5; ++p) {
        ScrubStringPage page = Parse(bytes, p);
        EXPECT_EQ(Read(page), (Lists{{"page " + std::to_string(p)}, {"x", "y"}})) << p;
        EXPECT_STREQ(ScrubString(page, 1, 1), "y");
        // Both lookups are one past the end: string 2 of a list of two, then list 2 of a page of
        // two. Each gives null and reports nothing.
        EXPECT_EQ(ScrubString(page, 1, 2), nullptr);
        EXPECT_EQ(ScrubString(page, 2, 0), nullptr);
        FreeScrubStringLists(page);
    }
}

TEST(ScrubStringListsTest, EmptyListsAndEmptyPages) {
    ScrubWriter w;
    w.AddPage(StringListPage({{}, {"after"}}));      // a list whose first string is empty
    w.AddPage(StringListPage({}, 3));                // the stream starts with 0
    w.AddPage(StringListPage({{"only"}}, 4));        // fewer lists than the count
    const std::vector<uint8_t> bytes = w.Bytes();
    ScrubStringPage page = Parse(bytes, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Read(page), (Lists{{}, {"after"}}));
    // An empty list is a real array that holds just its ending null, so page[0] exists and
    // page[0][0] is null. That differs from the empty page below, where page[0] itself is null.
    EXPECT_EQ(page[0][0], nullptr);
    FreeScrubStringLists(page);
    page = Parse(bytes, 1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page[0], nullptr) << "only the ending null pointer";
    FreeScrubStringLists(page);
    page = Parse(bytes, 2);
    EXPECT_EQ(Read(page), (Lists{{"only"}}));
    FreeScrubStringLists(page);
}

TEST(ScrubStringListsTest, TheFileIsFoundUnderDataWhenRdataHasNone) {
    test::TempDir dir;
    ScrubWriter w;
    w.AddPage(StringListPage({{"Ionus", "Atmus"}}));
    dir.Write("data/scrub.bin", w.Bytes());
    ASSERT_NE(FileSystem::Create(dir.Path()), nullptr);
    ScrubStringPage page = LoadScrubStringLists(0);
    EXPECT_EQ(Read(page), (Lists{{"Ionus", "Atmus"}}));
    FreeScrubStringLists(page);
    FileSystem::Destroy();
}

struct Damage {
    const char* name;
    std::vector<uint8_t> bytes;
    int page;
};

// Builds the damaged files shared by the fatal test and the returning-handler test. Each entry
// breaks one thing, so a failure names the check that missed it.
std::vector<Damage> Damages() {
    std::vector<Damage> d;
    auto one = [](const std::vector<uint8_t>& record) {
        ScrubWriter w;
        w.AddPage(record);
        return w.Bytes();
    };
    d.push_back({"bad command", one({1, 0, 0, 0, 0, 0, 0, 0, 7}), 0});
    d.push_back({"more lists than the count", one(StringListPage({{"a"}, {"b"}}, 1)), 0});
    d.push_back({"no end command", one(StringListPage({{"a"}}, std::nullopt, false)), 0});
    std::vector<uint8_t> cut = one(StringListPage({{"abc", "def"}}));
    cut.resize(cut.size() - 6);
    d.push_back({"string running off the end", cut, 0});
    std::vector<uint8_t> noSkip = one(StringListPage({{"abc"}}, std::nullopt, false));
    noSkip.pop_back();
    d.push_back({"no skipped byte", noSkip, 0});
    // The file holds one page, so 0 is the sole valid number; this entry and the next try the
    // values on either side of it.
    d.push_back({"page beyond the count", one(StringListPage({{"a"}})), 1});
    d.push_back({"negative page", one(StringListPage({{"a"}})), -1});
    ScrubWriter big;
    big.AddPage(StringListPage({{"a"}}));
    // At four bytes an offset, 0x40000000 entries need 2^32 bytes, which becomes 0 in 32-bit
    // arithmetic. A size check that multiplied in 32 bits would accept this count.
    big.SetCount(0x40000000);
    d.push_back({"count larger than the file", big.Bytes(), 0});
    ScrubWriter far;
    far.AddPage(StringListPage({{"a"}}));
    // The offset is still positive as a signed 32-bit number, so a test for negative values alone
    // would not stop it.
    far.SetPageOffset(0, 0x7FFFFFF0);
    d.push_back({"offset past the end", far.Bytes(), 0});
    d.push_back({"list count past the end", one({0xFF, 0xFF, 0xFF, 0x0F, 0}), 0});
    d.push_back({"short file", {3, 0}, 0});
    return d;
}

// GoogleTest runs suites whose names end in "DeathTest" before the others, so these run before the
// test below installs a handler that returns.
TEST(ScrubStringListsDeathTest, DamagedFilesAreFatal) {
    for (const Damage& damage : Damages()) {
        // The statement runs in a child process, whose death leaves this loop free to go on to the
        // next entry.
        EXPECT_DEATH(FreeScrubStringLists(Parse(damage.bytes, damage.page)), "Encountered bad Scrub command code")
            << damage.name;
    }
}

// The handler is a plain function pointer, so its lambda cannot capture a local vector; this
// static gives it somewhere to store the text.
std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
}

TEST(ScrubStringListsTest, DamageReportedToAHandlerThatReturnsLeavesNothing) {
    SetGuiFatalHandler([](const char* text) { Reports().emplace_back(text); });
    for (const Damage& damage : Damages()) {
        Reports().clear();
        EXPECT_EQ(Parse(damage.bytes, damage.page), nullptr) << damage.name;
        // Comparing the whole vector proves that one damaged file gives exactly one report, with
        // no second one while the parser backs out.
        EXPECT_EQ(Reports(), std::vector<std::string>{"Encountered bad Scrub command code"}) << damage.name;
    }
    // The handler is global. Left in place, it would let later fatal errors return instead of
    // ending the process.
    SetGuiFatalHandler(nullptr);
}

TEST(ScrubStringListsDeathTest, AMissingFileIsFatal) {
    test::TempDir dir;
    ASSERT_NE(FileSystem::Create(dir.Path()), nullptr);
    EXPECT_DEATH(LoadScrubStringLists(0), "Cannot open scrub.bin");
    FileSystem::Destroy();
}

}  // namespace
}  // namespace velmora

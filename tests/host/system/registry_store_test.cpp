/*
 * Tests the registry store against real files in a temporary folder made anew for each fixture
 * test. The usual path is to fill a store with Set or write a file by hand, Save or Load it, and
 * then read with a second store on the same path, so that what is compared has gone through the
 * file and not just through memory. HostRegistryKey takes its path from SetRegistryPath, which is
 * shared state that the fixture resets. The last test checks the default path and works on
 * environment variables instead.
 */
#include "host/system/registry_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace velmora {
namespace {

constexpr const char* kKey = "Software\\Tarnwell\\Velmora\\1.00.000";

class RegistryStoreTest : public ::testing::Test {
protected:
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a string literal. The velmora folder below dir_ is not made here: Save has to create it,
    // and tests that write the file by hand make it first.
    void SetUp() override {
        char pattern[] = "/tmp/velmora_registry_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/velmora/registry.ini";
    }
    void TearDown() override {
        SetRegistryPath("");
        std::string command = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string dir_;
    std::string path_;
};

TEST_F(RegistryStoreTest, ValuesOfEveryTypeSurviveSaveAndLoad) {
    RegistryStore store(path_);
    ASSERT_TRUE(store.Load());
    uint32_t number = 0xDEADBEEF;
    // Separators of the file format, such as the equals sign, backslash and newline, are put
    // inside the data and later inside a name; unescaped they would split or cut the line.
    const char text[] = "Fred = \\ the \"first\"\nline";
    const uint8_t blob[] = {0, 1, 0xFF, '=', '\n', 0x7F};
    ASSERT_TRUE(store.Set(kKey, "Show Tutorial Menu", RegistryType::Dword, &number, 4));
    // sizeof counts the closing null, so it is stored and the size read back includes it.
    ASSERT_TRUE(store.Set(kKey, "My name", RegistryType::String, text, sizeof text));
    ASSERT_TRUE(store.Set(kKey, "Odd=name\\with\nbreaks", RegistryType::Binary, blob, sizeof blob));
    ASSERT_TRUE(store.Save());

    RegistryStore again(path_);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.skippedLines(), 0);
    uint32_t readNumber = 0;
    uint32_t size = 0;
    // The name is asked in lower case on purpose: lookups ignore case, while the file keeps the
    // spelling given to Set.
    ASSERT_EQ(again.Get(kKey, "show tutorial menu", RegistryType::Dword, &readNumber, 4, &size), RegistryRead::Ok);
    EXPECT_EQ(readNumber, 0xDEADBEEFu);
    char readText[64] = {};
    ASSERT_EQ(again.Get(kKey, "My name", RegistryType::String, readText, sizeof readText, &size), RegistryRead::Ok);
    EXPECT_EQ(size, sizeof text);
    EXPECT_EQ(std::memcmp(readText, text, sizeof text), 0);
    uint8_t readBlob[16] = {};
    ASSERT_EQ(again.Get(kKey, "Odd=name\\with\nbreaks", RegistryType::Binary, readBlob, sizeof readBlob, &size),
              RegistryRead::Ok);
    EXPECT_EQ(size, sizeof blob);
    EXPECT_EQ(std::memcmp(readBlob, blob, sizeof blob), 0);
}

TEST_F(RegistryStoreTest, MistypedOrOversizedValuesAreNotRead) {
    RegistryStore store(path_);
    const char name[] = "Commander Long Name";
    ASSERT_TRUE(store.Set(kKey, "My name", RegistryType::String, name, sizeof name));
    uint32_t number = 7;
    ASSERT_TRUE(store.Set(kKey, "Level", RegistryType::Dword, &number, 4));

    // Asked as a number, a string is not read and the buffer stays as it was.
    uint32_t asNumber = 0x11111111;
    uint32_t size = 0;
    EXPECT_EQ(store.Get(kKey, "My name", RegistryType::Dword, &asNumber, 4, &size), RegistryRead::WrongType);
    EXPECT_EQ(asNumber, 0x11111111u);
    // Even a refused read reports the stored size, here 20: 19 letters and blanks plus the null.
    // The caller can learn from it how large a buffer is needed.
    EXPECT_EQ(size, sizeof name);

    // A buffer one byte short gets nothing, not a cut string.
    char small[sizeof name - 1];
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(store.Get(kKey, "My name", RegistryType::String, small, sizeof small, &size), RegistryRead::TooLarge);
    for (char c : small) EXPECT_EQ(c, 'x');

    uint8_t asBinary[4] = {9, 9, 9, 9};
    // The stored dword also has four bytes, so the size fits and the type alone makes this read
    // fail.
    EXPECT_EQ(store.Get(kKey, "Level", RegistryType::Binary, asBinary, 4, nullptr), RegistryRead::WrongType);
    EXPECT_EQ(asBinary[0], 9);
    EXPECT_EQ(store.Get(kKey, "Absent", RegistryType::Dword, &asNumber, 4, nullptr), RegistryRead::Missing);
    EXPECT_EQ(store.Get("Software\\Other", "Level", RegistryType::Dword, &asNumber, 4, nullptr), RegistryRead::Missing);
}

TEST_F(RegistryStoreTest, RefusesBadWrites) {
    RegistryStore store(path_);
    uint8_t two[2] = {1, 2};
    // A dword takes four bytes; two are refused rather than padded.
    EXPECT_FALSE(store.Set(kKey, "Short", RegistryType::Dword, two, 2));
    EXPECT_FALSE(store.Set("", "x", RegistryType::Binary, two, 2));
    // A closing bracket or a newline in a key name would end its header line early, so the key
    // could not be read back.
    EXPECT_FALSE(store.Set("Bad]Key", "x", RegistryType::Binary, two, 2));
    EXPECT_FALSE(store.Set("Bad\nKey", "x", RegistryType::Binary, two, 2));
    // The buffer holds two bytes while the size claims one more than the limit, so Set has to
    // refuse by size before it reads the data.
    EXPECT_FALSE(store.Set(kKey, "Huge", RegistryType::Binary, two, RegistryStore::kMaxValueSize + 1));
}

TEST_F(RegistryStoreTest, DamagedLinesAreSkippedAndTheRestRead) {
    std::string folder = dir_ + "/velmora";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    {
        std::ofstream file(path_);
        // The damage differs by line: a value before the first header, trailing text after a
        // number, 4294967296 which is one more than 32 bits can hold, a digit that is not hex,
        // three hex digits that do not make whole bytes, an unknown escape, a value without a
        // type, and a header without its bracket. With the last value, which follows that header,
        // this makes nine.
        file << "orphan=dword:1\n"
             << "[" << kKey << "]\n"
             << "Good=dword:42\n"
             << "Broken=dword:12x\n"
             << "TooBig=dword:4294967296\n"
             << "BadHex=binary:0g\n"
             << "OddHex=binary:012\n"
             << "BadEscape=string:a\\q\n"
             << "NoType=7\n"
             << "[unterminated\n"
             << "Also=string:ok\n";
    }
    RegistryStore store(path_);
    ASSERT_TRUE(store.Load());
    // Every line but the key and "Good": the value after the broken header
    // has no key to belong to.
    EXPECT_EQ(store.skippedLines(), 9);
    uint32_t value = 0;
    EXPECT_EQ(store.Get(kKey, "Good", RegistryType::Dword, &value, 4, nullptr), RegistryRead::Ok);
    EXPECT_EQ(value, 42u);
    EXPECT_EQ(store.Get(kKey, "Broken", RegistryType::Dword, &value, 4, nullptr), RegistryRead::Missing);
}

// Names that begin like a key header or a comment, and the empty name (a
// key's default value), come back from the file as they went in.
TEST_F(RegistryStoreTest, NamesThatLookLikeHeadersOrCommentsSurviveTheFile) {
    // Unescaped, the second name would make a line that starts with a bracket, and could load as a
    // key called x=string:a; the HasKey check below looks for that.
    const char* const names[] = {"[Player]", "[x=string:a]", ";note", "#7", ""};
    RegistryStore store(path_);
    ASSERT_TRUE(store.Load());
    uint32_t n = 100;
    for (const char* name : names) {
        ASSERT_TRUE(store.Set(kKey, name, RegistryType::Dword, &n, 4)) << name;
        ++n;
    }
    ASSERT_TRUE(store.Save());

    RegistryStore again(path_);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.skippedLines(), 0);
    EXPECT_FALSE(again.HasKey("x=string:a"));
    uint32_t expected = 100;
    for (const char* name : names) {
        uint32_t value = 0;
        EXPECT_EQ(again.Get(kKey, name, RegistryType::Dword, &value, 4, nullptr), RegistryRead::Ok) << name;
        EXPECT_EQ(value, expected) << name;
        ++expected;
    }
}

// Rewriting a damaged file keeps what could not be read: the file as it was
// is kept beside the new one, and every readable value is in the new one.
TEST_F(RegistryStoreTest, RewritingADamagedFileKeepsTheOriginalBesideIt) {
    std::string folder = dir_ + "/velmora";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // Half has three hex digits, so it is the one skipped line; the key after it must still load.
    const std::string damaged = std::string("[") + kKey + "]\n" +
                                "Good=dword:42\n"
                                "Half=binary:0a0\n"
                                "[Software\\Other]\n"
                                "Name=string:Fred\n";
    {
        std::ofstream file(path_, std::ios::binary);
        file << damaged;
    }
    RegistryStore store(path_);
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.skippedLines(), 1);
    uint32_t seven = 7;
    ASSERT_TRUE(store.Set(kKey, "Show Tutorial Menu", RegistryType::Dword, &seven, 4));
    ASSERT_TRUE(store.Save());

    std::ifstream kept(store.DamagedCopyPath(), std::ios::binary);
    ASSERT_TRUE(kept.good());
    std::string keptText((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(keptText, damaged);

    RegistryStore again(path_);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.skippedLines(), 0);
    uint32_t value = 0;
    EXPECT_EQ(again.Get(kKey, "Good", RegistryType::Dword, &value, 4, nullptr), RegistryRead::Ok);
    EXPECT_EQ(value, 42u);
    EXPECT_EQ(again.Get(kKey, "Show Tutorial Menu", RegistryType::Dword, &value, 4, nullptr), RegistryRead::Ok);
    EXPECT_EQ(value, 7u);
    char name[8] = {};
    EXPECT_EQ(again.Get("Software\\Other", "Name", RegistryType::String, name, sizeof name, nullptr), RegistryRead::Ok);
    EXPECT_STREQ(name, "Fred");

    // A second save of the now sound store leaves the kept copy alone.
    std::ofstream(store.DamagedCopyPath(), std::ios::binary | std::ios::trunc) << "mine";
    ASSERT_TRUE(store.Save());
    std::ifstream still(store.DamagedCopyPath(), std::ios::binary);
    std::string stillText((std::istreambuf_iterator<char>(still)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stillText, "mine");
}

// A registry path that exists but cannot be read (here: a folder, whose read
// fails) is reported and never replaced by a save.
TEST_F(RegistryStoreTest, ManyKeysAndValuesKeepTheirOrderAndTheirNamesWithoutCase) {
    // Thousands of values in a few keys: each found by its name in any case,
    // a later line of the same name (in another case) replaces the earlier
    // value in its place, and removing one leaves the others found.
    std::string text;
    const int kKeys = 4, kValues = 4000;
    for (int k = 0; k < kKeys; ++k) {
        text += "[Key" + std::to_string(k) + "]\n";
        for (int v = 0; v < kValues; ++v) text += "Value" + std::to_string(v) + "=dword:" + std::to_string(v) + "\n";
        // Same name as Value7 in another case: 77777 replaces 7, and the entry stays between
        // Value6 and Value8 when saved.
        text += "VALUE7=dword:77777\n";
    }
    text += "[key2]\nvalue9=string:nine\n";  // a key met again, in another case
    ASSERT_EQ(mkdir((dir_ + "/velmora").c_str(), 0700), 0);
    std::ofstream(path_, std::ios::binary) << text;
    RegistryStore store(path_);
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.skippedLines(), 0);
    for (int k = 0; k < kKeys; ++k) {
        for (int v : {0, 7, 9, 1234, kValues - 1}) {
            SCOPED_TRACE(::testing::Message() << "key " << k << " value " << v);
            uint32_t n = 0;
            const std::string key = "KEY" + std::to_string(k), name = "vALUE" + std::to_string(v);
            // The closing lines of the text turned this one value into a string, by way of a key
            // spelled in another case.
            if (k == 2 && v == 9) {
                EXPECT_EQ(store.Get(key, name, RegistryType::Dword, &n, 4, nullptr), RegistryRead::WrongType);
                continue;
            }
            ASSERT_EQ(store.Get(key, name, RegistryType::Dword, &n, 4, nullptr), RegistryRead::Ok);
            EXPECT_EQ(n, v == 7 ? 77777u : uint32_t(v));
        }
    }
    EXPECT_TRUE(store.Remove("key1", "value5"));
    EXPECT_FALSE(store.Remove("key1", "value5"));
    uint32_t n = 0;
    EXPECT_EQ(store.Get("Key1", "Value5", RegistryType::Dword, &n, 4, nullptr), RegistryRead::Missing);
    // Value6 came right after the removed entry and Value3999 is the last, so a lookup left with
    // old positions would give a wrong number for them.
    ASSERT_EQ(store.Get("Key1", "Value6", RegistryType::Dword, &n, 4, nullptr), RegistryRead::Ok);
    EXPECT_EQ(n, 6u);
    ASSERT_EQ(store.Get("Key1", "Value3999", RegistryType::Dword, &n, 4, nullptr), RegistryRead::Ok);
    EXPECT_EQ(n, 3999u);
    // n still holds 3999 from the last read, so that is what value5 now stores. Being removed
    // before, it counts as new: it goes to the end of its key with this spelling.
    EXPECT_TRUE(store.Set("Key1", "value5", RegistryType::Dword, &n, 4));

    // The file keeps the order of first appearance, with the names as first spelled.
    ASSERT_TRUE(store.Save());
    std::ifstream in(path_, std::ios::binary);
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t key0 = saved.find("[Key0]\nValue0=dword:0\nValue1=dword:1\n");
    EXPECT_NE(key0, std::string::npos);
    EXPECT_NE(saved.find("Value6=dword:6\nValue7=dword:77777\nValue8=dword:8\n", key0), std::string::npos);
    EXPECT_NE(saved.find("[Key2]\n"), std::string::npos);
    EXPECT_EQ(saved.find("[key2]"), std::string::npos);
    EXPECT_NE(saved.find("Value3999=dword:3999\nvalue5=dword:3999\n[Key2]"), std::string::npos);
}

TEST_F(RegistryStoreTest, UnreadableFileIsReportedAndNotReplaced) {
    ASSERT_EQ(mkdir((dir_ + "/velmora").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(path_.c_str(), 0700), 0);
    RegistryStore store(path_);
    EXPECT_FALSE(store.Load());
    uint32_t one = 1;
    // Set works in memory and succeeds in spite of the failed Load; Save is what refuses, since it
    // would replace content that was never read.
    ASSERT_TRUE(store.Set(kKey, "Show Tutorial Menu", RegistryType::Dword, &one, 4));
    EXPECT_FALSE(store.Save());
    struct stat st;
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_NE(stat((path_ + ".tmp").c_str(), &st), 0);
}

TEST_F(RegistryStoreTest, MissingFileIsAnEmptyStore) {
    RegistryStore store(path_);
    EXPECT_TRUE(store.Load());
    EXPECT_FALSE(store.HasKey(kKey));
}

TEST_F(RegistryStoreTest, KeysOpenCreateWriteFlushAndReadBack) {
    SetRegistryPath(path_);
    HostRegistryKey key;
    // Open succeeds although no file exists yet: a key that is absent is created.
    ASSERT_TRUE(key.Open(kKey));
    uint32_t value = 0;
    EXPECT_EQ(key.GetValue("Show Tutorial Menu", RegistryType::Dword, &value, 4), RegistryRead::Missing);
    uint32_t zero = 0;
    ASSERT_TRUE(key.SetValue("Show Tutorial Menu", RegistryType::Dword, &zero, 4));
    ASSERT_TRUE(key.Flush());
    key.Close();
    EXPECT_FALSE(key.SetValue("Late", RegistryType::Dword, &zero, 4));

    // A fresh program reads the flushed file.
    SetRegistryPath(path_);
    HostRegistryKey reopened;
    ASSERT_TRUE(reopened.Open("software\\tarnwell\\velmora\\1.00.000"));
    // Starts as 5 so that the stored 0 cannot be mistaken for a variable that was never written.
    value = 5;
    EXPECT_EQ(reopened.GetValue("Show Tutorial Menu", RegistryType::Dword, &value, 4), RegistryRead::Ok);
    EXPECT_EQ(value, 0u);
    EXPECT_FALSE(reopened.Open(""));
}

// setenv may invalidate pointers from getenv, so the texts are copied first; old and oldHome serve
// afterwards merely to tell an unset variable from an empty one. The checks are EXPECT and not
// ASSERT, since an early return would skip the restoring at the end and leave later tests with the
// changed environment.
TEST(RegistryPathTest, FollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::string kept = old ? old : "";
    const char* oldHome = std::getenv("HOME");
    std::string keptHome = oldHome ? oldHome : "";
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(DefaultRegistryPath(), "/somewhere/config/velmora/registry.ini");
    // A relative XDG_CONFIG_HOME is ignored, and the path falls back to .config under HOME.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(DefaultRegistryPath(), "/home/player/.config/velmora/registry.ini");
    if (old) setenv("XDG_CONFIG_HOME", kept.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    if (oldHome) setenv("HOME", keptHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
}  // namespace velmora

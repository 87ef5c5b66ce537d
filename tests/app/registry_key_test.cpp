/*
 * Checks that values written through a RegistryKey survive closing and reopening, and what a read
 * does when the buffer is too small, the name is absent, the key is closed or the stored type
 * differs. SetValue and GetValue return 1 on success and 0 on refusal, and a refused read must
 * leave the caller's buffer as it was.
 */
#include "app/registry_key.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app_fixture.h"

namespace velmora {
namespace {

using RegistryKeyTest = AppTest;

TEST_F(RegistryKeyTest, ValuesRoundTripThroughAClosedAndReopenedKey) {
    {
        RegistryKey key;
        EXPECT_EQ(key.disposition(), -1);
        ASSERT_EQ(key.Open(kGameRegistryKey, kRegistryLocalMachine), 1);
        // 1 means that Open created the key, 2 (below) that it found an existing one; -1 stands
        // until a key is opened.
        EXPECT_EQ(key.disposition(), 1);
        uint32_t one = 1;
        const char name[] = "Commander";
        const uint8_t hash[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(key.SetValue("Show Tutorial Menu", kRegDword, &one, 4), 1);
        // sizeof counts the terminator, so 10 bytes are stored for the 9 letters.
        EXPECT_EQ(key.SetValue("My name", kRegString, name, sizeof name), 1);
        EXPECT_EQ(key.SetValue("KMissionHash3", kRegBinary, hash, sizeof hash), 1);
        EXPECT_EQ(key.SetValue("Bad type", 7, &one, 4), 0);
    }  // closing flushes
    SetRegistryPath(dir_ + "/config/velmora/registry.ini");  // as a new run would
    RegistryKey key;
    // Opened without naming a root: disposition 2 shows that the default leads to the key written
    // above.
    ASSERT_EQ(key.Open(kGameRegistryKey), 1);
    EXPECT_EQ(key.disposition(), 2);
    uint32_t value = 0;
    EXPECT_EQ(key.GetValue("Show Tutorial Menu", kRegDword, &value, 4), 1);
    EXPECT_EQ(value, 1u);
    char name[32] = {};
    EXPECT_EQ(key.GetValue("My name", kRegString, name, sizeof name), 1);
    EXPECT_STREQ(name, "Commander");
    uint8_t hash[8] = {};
    EXPECT_EQ(key.GetValue("KMissionHash3", kRegBinary, hash, sizeof hash), 1);
    EXPECT_EQ(hash[7], 8);
}

TEST_F(RegistryKeyTest, TruncatedReadsReportNothingRead) {
    RegistryKey key;
    ASSERT_EQ(key.Open(kGameRegistryKey), 1);
    const char name[] = "A rather long commander name";
    ASSERT_EQ(key.SetValue("My name", kRegString, name, sizeof name), 1);
    // 8 bytes against the 29 stored, terminator included; the '#' fill shows up even a partial
    // copy.
    char shortBuffer[8];
    std::memset(shortBuffer, '#', sizeof shortBuffer);
    EXPECT_EQ(key.GetValue("My name", kRegString, shortBuffer, sizeof shortBuffer), 0);
    for (char c : shortBuffer) EXPECT_EQ(c, '#');
    uint32_t number = 77;
    EXPECT_EQ(key.GetValue("My name", kRegDword, &number, 4), 0);  // longer than 4 bytes
    EXPECT_EQ(number, 77u);
    EXPECT_EQ(key.GetValue("Missing", kRegDword, &number, 4), 0);
    // After Close both calls return 0, even for a name that was just stored.
    key.Close();
    EXPECT_EQ(key.GetValue("My name", kRegString, shortBuffer, sizeof shortBuffer), 0);
    EXPECT_EQ(key.SetValue("My name", kRegString, name, sizeof name), 0);
}

// A value stored as another type is read as its bytes, as long as it fits.
TEST_F(RegistryKeyTest, AValueOfAnotherTypeIsReadAsItsBytes) {
    RegistryKey key;
    ASSERT_EQ(key.Open(kGameRegistryKey), 1);
    ASSERT_EQ(key.SetValue("Short", kRegString, "ab", 3), 1);
    const uint8_t bytes[4] = {9, 0, 0, 1};
    ASSERT_EQ(key.SetValue("Bytes", kRegBinary, bytes, 4), 1);
    uint8_t word[4] = {0x77, 0x77, 0x77, 0x77};
    EXPECT_EQ(key.GetValue("Short", kRegDword, word, 4), 1);
    EXPECT_EQ(word[0], 'a');
    EXPECT_EQ(word[1], 'b');
    EXPECT_EQ(word[2], 0);
    EXPECT_EQ(word[3], 0x77);  // only the value's own bytes are copied
    uint32_t number = 0;
    EXPECT_EQ(key.GetValue("Bytes", kRegDword, &number, 4), 1);
    // The bytes 9, 0, 0, 1 read in little-endian order: 9 + (1 << 24) = 0x01000009.
    EXPECT_EQ(number, 0x01000009u);
    char text[8] = {};
    EXPECT_EQ(key.GetValue("Bytes", kRegString, text, sizeof text), 1);
    EXPECT_EQ(text[0], 9);
}

}  // namespace
}  // namespace velmora

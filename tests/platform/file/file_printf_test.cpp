/*
 * Writes formatted text through FilePrintf into files in a temporary directory, closes them and
 * reads them back, comparing both the returned length and the stored text.
 */
#include "platform/file/file_printf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/file/file_system.h"
#include "platform/file/file_test_util.h"

namespace velmora {
namespace {

using test::TempDir;

class FilePrintfTest : public testing::Test {
protected:
    GameFile* Open(const char* name, const char* mode) { return fs->OpenFile(name, mode, __FILE__, __LINE__); }
    // The directory must be declared before the file system, whose initializer uses its path;
    // destruction runs in reverse, so the file system goes first.
    TempDir dir;
    std::unique_ptr<FileSystem> fs = std::make_unique<FileSystem>(dir.Path());
};

TEST_F(FilePrintfTest, WritesTheFormattedTextAndAnswersItsLength) {
    GameFile* file = Open("log.txt", "w");
    ASSERT_NE(file, nullptr);
    // The 13 counts the newline: "fort 12:beef" is 12 characters.
    EXPECT_EQ(FilePrintf(file, "%s %d:%04x\n", "fort", 12, 0xbeef), 13);
    EXPECT_EQ(FilePrintf(file, "%c", 'z'), 1);
    EXPECT_EQ(FilePrintf(file, "%s", ""), 0);
    fs->CloseFile(&file);
    EXPECT_EQ(dir.Read("log.txt"), "fort 12:beef\nz");
}

TEST_F(FilePrintfTest, ATextLongerThanAnyLineBufferIsWrittenWhole) {
    const std::string longText(5000, 'h');
    GameFile* file = Open("long.txt", "w");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(FilePrintf(file, "[%s]", longText.c_str()), 5002);
    fs->CloseFile(&file);
    EXPECT_EQ(dir.Read("long.txt"), "[" + longText + "]");
}

TEST_F(FilePrintfTest, NoFileWritesNothing) { EXPECT_EQ(FilePrintf(nullptr, "%d", 1), -1); }

}  // namespace
}  // namespace velmora

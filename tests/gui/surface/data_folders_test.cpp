/*
 * Checks the helpers that create, empty and remove a data folder by running them in turn on one
 * temporary path, each step starting from what the last one left.
 */
#include "gui/surface/data_folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace velmora {
namespace {

TEST(DataFoldersTest, EnsureReplacesAFileAndResetEmptiesTheFolder) {
    test::TempDir dir;
    const std::string folder = dir / "SaveGame";
    dir.Write("SaveGame", "a plain file where the folder belongs");
    EXPECT_TRUE(EnsureDirectory(folder.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(EnsureDirectory(folder.c_str())) << "an existing folder is fine";
    dir.Write("SaveGame/one.sav", "1");
    dir.Write("SaveGame/two.sav", "2");
    ResetDirectory(folder.c_str());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    dir.Write("SaveGame/three.sav", "3");
    // Unlike ResetDirectory, which leaves an empty folder behind, this call removes the folder as
    // well as its files.
    DeleteDirectoryFiles(folder.c_str());
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace velmora

// The demo set's game data for a suite of tests: the set's gamedata file
// (and any other files of the set the suite asks for) written once into a
// temporary data folder and read through the game's unit data loader; the
// tables freed after the suite.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "demo_data_set.h"
#include "game/unit_data.h"
#include "platform/file/file_system.h"
#include "support/temp_dir.h"

namespace velmora::test {

class DemoGameDataTest : public ::testing::Test {
protected:
    // Writes the game data and every file of the set `alsoWrite` picks
    // (none when null) into dir_, and loads the game data; loaded_ says
    // whether it loaded.
    static void LoadGameData(bool (*alsoWrite)(const std::string& path) = nullptr) {
        dir_ = new TempDir();
        for (const demo::DemoFile& f : demo::ComposeDemoFiles())
            if (f.path == "gamedata/gamedata.bin" || (alsoWrite && alsoWrite(f.path)))
                dir_->Write(f.path, std::string(f.bytes.begin(), f.bytes.end()));
        if (!FileSystem::Create(dir_->Path())) return;
        if (GameFile* file = GameFileSystem()->OpenFile(kUnitDataFileName, "rb", __FILE__, __LINE__)) {
            char message[256] = {};
            loaded_ = ReadUnitDataFile(*file, kUnitDataFileName, message, sizeof message) == 0;
            GameFileSystem()->CloseFile(&file);
        }
        FileSystem::Destroy();
    }
    static void SetUpTestSuite() { LoadGameData(); }
    static void TearDownTestSuite() {
        FreeUnitDataWorldEntries();
        FreeUnitDataStrings();
        delete dir_;
        dir_ = nullptr;
        loaded_ = false;
    }
    void SetUp() override { ASSERT_TRUE(loaded_); }

    static inline TempDir* dir_ = nullptr;
    static inline bool loaded_ = false;
};

}  // namespace velmora::test

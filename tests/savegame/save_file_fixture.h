// A file layer rooted in a fresh folder, the id-only record routines, and
// the save code's globals put back after every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file/file_system.h"
#include "savegame/save_game_services.h"
#include "support/id_only_record_routines.h"
#include "savegame/save_record_routines.h"
#include "savegame/saved_game_flag.h"
#include "support/temp_dir.h"

namespace velmora::test {

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(FileSystem::Create(dir_.Path()), nullptr);
        TheSaveRecordRoutines = IdOnlyRecordRoutines();
    }
    void TearDown() override {
        FileSystem::Destroy();
        TheSaveRecordRoutines = RecordCodecRoutines();
        TheSaveGameServices = DefaultSaveGameServices();
        SavedGameFlag = 0;
        SavePath.clear();
    }
    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        dir_.Write(name, bytes);
        return name;
    }
    // The scripts a saved game runs on, its world's mission script (e.g.
    // "greyvale", "mission0") and the fortress-AI script: a scan looks for
    // them before a load would need them (any bytes do here).
    void InstallScripts(const std::string& worldFolder, const std::string& mission) const {
        dir_.Write("aiscript/" + worldFolder + "/" + mission + ".bin", std::string("script"));
        dir_.Write("aiscript/ai_fort/fortai.bin", std::string("script"));
    }
    TempDir dir_;
};

}  // namespace velmora::test

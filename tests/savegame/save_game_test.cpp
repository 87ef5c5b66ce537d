// Writing a save: the chunks an empty game writes, the embedded files by
// game kind, and a write failing at any chunk keeping the old save.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "frontend/front_end_state.h"
#include "game/game_choices.h"
#include "platform/base/byte_io.h"
#include "platform/file/file_system.h"
#include "platform/file/game_file.h"
#include "savegame/save_game.h"
#include "savegame/save_game_services.h"
#include "savegame/scan_save_file.h"
#include "save_file_fixture.h"
#include "support/design_file_writer.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_game_fixture.h"

namespace velmora {
namespace {

using namespace test;

struct ChunkInfo {
    uint32_t type, count, size;
};

std::vector<ChunkInfo> Chunks(const std::string& bytes) {
    std::vector<ChunkInfo> out;
    ByteReader in(bytes.data(), bytes.size());
    while (in.Remaining() >= 16) {
        (void)in.U32();
        ChunkInfo c{in.U32(), in.U32(), in.U32()};
        out.push_back(c);
        (void)in.Bytes(size_t(c.count) * c.size);
    }
    return out;
}

std::vector<uint32_t> Types(const std::vector<ChunkInfo>& chunks) {
    std::vector<uint32_t> t;
    for (const auto& c : chunks) t.push_back(c.type);
    return t;
}

// Forwards to a real file until the write numbered failAt, which fails.
class FailingFile : public GameFile {
public:
    FailingFile(GameFile* real, int failAt) : GameFile("failing", "wb", __FILE__, __LINE__), real_(real), failAt_(failAt) {}
    ~FailingFile() override { delete real_; }
    bool IsOpen() const override { return true; }
    long Tell() override { return real_->Tell(); }
    int Seek(long o, int w) override { return real_->Seek(o, w); }
    int VPrintf(const char*, va_list) override { return -1; }
    size_t Read(void*, size_t, size_t) override { return 0; }
    size_t Write(const void* b, size_t size, size_t count) override {
        if (writes_++ == failAt_) {
            // Half the chunk reaches the disk, as a full disk leaves it.
            real_->Write(b, 1, size * count / 2);
            return 0;
        }
        return real_->Write(b, size, count);
    }
    bool Eof() override { return false; }

private:
    GameFile* real_;
    int failAt_;
    int writes_ = 0;
};

int g_failAt = -1;
// Where a statistics record keeps the player's fortress file path.
constexpr size_t kFortPathOffset = 113;

class SaveGameTest : public SaveFileTest {
protected:
    void SetUp() override {
        SaveFileTest::SetUp();
        GameKind = 0;
        dir_.Write("SaveGame/keep", std::string());
    }
    void TearDown() override {
        GameKind = 0;
        delete Score;
        Score = nullptr;
        SaveFileTest::TearDown();
    }
};

TEST_F(SaveGameTest, AnEmptyGameWritesNoObjectChunks) {
    CurrentWorld = 0;
    MissionScriptNumber = 0;
    NetworkGameFlag = 0;
    SetupGameFlag = 0;
    InstallScripts("greyvale", "mission0");
    ASSERT_TRUE(SaveGame("SaveGame\\one.sav"));
    auto chunks = Chunks(dir_.Read("SaveGame/one.sav"));
    EXPECT_EQ(Types(chunks), (std::vector<uint32_t>{1, 11, 10, 14, 15, 16, 12, 0}));
    std::map<uint32_t, ChunkInfo> byType;
    for (const auto& c : chunks) byType[c.type] = c;
    EXPECT_EQ(byType[12].size, 12u);  // a route with no points
    EXPECT_EQ(byType[12].count, 1u);
    EXPECT_EQ(byType[10].count, 4u);
    const std::string bytes = dir_.Read("SaveGame/one.sav");
    // Without a HUD the interface block is 64 zero words.
    size_t at = 0;
    for (const auto& c : chunks) {
        if (c.type == 15) break;
        at += 16 + size_t(c.count) * c.size;
    }
    EXPECT_EQ(bytes.substr(at + 16, 256), std::string(256, '\0'));
    SaveHeaderRecord h;
    EXPECT_TRUE(ScanSaveFile(&h, "SaveGame\\one.sav"));
    EXPECT_FALSE(dir_.Exists("SaveGame/one.sav.tmp"));
}

TEST_F(SaveGameTest, EmbeddedFilesFollowTheGameKind) {
    // The unit types a career file's design is judged by, and a mission of
    // the career (the career's start judges it at that mission's level).
    FortGameFixture game;
    const uint16_t mission = CurrentMission;
    CurrentMission = 9;
    for (int i = 0; i < 4; ++i) dir_.Write("CFD/CFF" + std::to_string(i), std::vector<uint8_t>(size_t(10 + i), uint8_t(i)));
    const std::vector<uint8_t> careerFile = WriteDesignFile(SoundSmallDesign());
    dir_.Write("savegame/crv0001.a", careerFile);
    dir_.Write("savegame/crv0002.a", careerFile);
    ASSERT_NE(Score, nullptr);
    Score->localPlayer = 1;
    std::strcpy(reinterpret_cast<char*>(Score->records[1] + kFortPathOffset), "savegame\\crv0002.a");
    // A set-up game embeds the copies its slots' records name: slot 1's
    // record names another file (its copy stays out).
    for (int slot : {0, 2, 3})
        std::snprintf(reinterpret_cast<char*>(Score->records[slot] + kFortPathOffset), 32, "CFD\\CFF%d", slot);
    struct Case {
        int kind;
        std::vector<uint32_t> embeddedSizes;  // record sizes of the chunks 13
    };
    const Case cases[] = {
        {2, {6 + 9 + 10, 6 + 9 + 12, 6 + 9 + 13}},
        {1, {uint32_t(6 + 19 + careerFile.size())}},
        {0, {}},
        {3, {}},
    };
    for (const Case& c : cases) {
        GameKind = c.kind;
        ASSERT_TRUE(SaveGame("SaveGame\\k.sav")) << c.kind;
        std::vector<uint32_t> sizes;
        for (const auto& chunk : Chunks(dir_.Read("SaveGame/k.sav")))
            if (chunk.type == 13) sizes.push_back(chunk.size);
        EXPECT_EQ(sizes, c.embeddedSizes) << c.kind;
    }
    // A career name differing in case is not the player's file.
    GameKind = 1;
    std::strcpy(reinterpret_cast<char*>(Score->records[1] + kFortPathOffset), "SAVEGAME\\crv0002.a");
    ASSERT_TRUE(SaveGame("SaveGame\\k.sav"));
    for (const auto& chunk : Chunks(dir_.Read("SaveGame/k.sav"))) EXPECT_NE(chunk.type, 13u);
    // A career file not written yet (the mission was entered without the
    // one before won) is not carried: the game is saved without it. A
    // set-up game's missing copy fails its save (below).
    std::strcpy(reinterpret_cast<char*>(Score->records[1] + kFortPathOffset), "savegame\\crv0002.a");
    ASSERT_TRUE(GameFileSystem()->RemoveLooseFile("savegame\\crv0002.a"));
    ASSERT_TRUE(SaveGame("SaveGame\\k.sav"));
    for (const auto& chunk : Chunks(dir_.Read("SaveGame/k.sav"))) EXPECT_NE(chunk.type, 13u);
    // Nor is one that does not read as a design, nor one whose design the
    // mission's start would not take (no command unit): the start gave
    // either up for the mission's own. The game is saved without it, and
    // the save scans good.
    DesignFileDesc commandless = SoundSmallDesign();
    commandless.units.erase(commandless.units.begin());
    CurrentWorld = 0;
    MissionScriptNumber = 0;
    InstallScripts("greyvale", "mission0");
    for (const std::vector<uint8_t>& damaged : {std::vector<uint8_t>{'t', 'w', 'o'}, WriteDesignFile(commandless)}) {
        dir_.Write("savegame/crv0002.a", damaged);
        ASSERT_TRUE(SaveGame("SaveGame\\k.sav"));
        for (const auto& chunk : Chunks(dir_.Read("SaveGame/k.sav"))) EXPECT_NE(chunk.type, 13u);
        EXPECT_TRUE(ScanSaveFile(nullptr, "SaveGame\\k.sav"));
    }
    CurrentMission = mission;
}

TEST_F(SaveGameTest, AMissingFortressFileFailsTheSaveAndKeepsTheOldOne) {
    ASSERT_TRUE(SaveGame("SaveGame\\one.sav"));
    const std::string old = dir_.Read("SaveGame/one.sav");
    GameKind = 2;
    Score = new ScoreScreen;
    for (int slot = 0; slot < 3; ++slot)
        std::snprintf(reinterpret_cast<char*>(Score->records[slot] + kFortPathOffset), 32, "CFD\\CFF%d", slot);
    dir_.Write("CFD/CFF0", std::string("a"));
    dir_.Write("CFD/CFF1", std::string("b"));  // CFF2, which slot 2 plays, missing
    EXPECT_FALSE(SaveGame("SaveGame\\one.sav"));
    EXPECT_EQ(dir_.Read("SaveGame/one.sav"), old);
    EXPECT_FALSE(dir_.Exists("SaveGame/one.sav.tmp"));
}

TEST_F(SaveGameTest, AWriteFailingAtAnyChunkKeepsTheOldSave) {
    ASSERT_TRUE(SaveGame("SaveGame\\one.sav"));
    const std::string old = dir_.Read("SaveGame/one.sav");
    const size_t chunkCount = Chunks(old).size();
    TheSaveGameServices.openOutput = [](const char* name) -> GameFile* {
        GameFile* real = GameFileSystem()->Open(name, "wb", __FILE__, __LINE__);
        return real ? new FailingFile(real, g_failAt) : nullptr;
    };
    for (size_t k = 0; k < chunkCount; ++k) {
        g_failAt = int(k);
        EXPECT_FALSE(SaveGame("SaveGame\\one.sav")) << k;
        EXPECT_EQ(dir_.Read("SaveGame/one.sav"), old) << k;
        EXPECT_FALSE(dir_.Exists("SaveGame/one.sav.tmp")) << k;
    }
    // A first save that fails leaves no file at all.
    g_failAt = 3;
    EXPECT_FALSE(SaveGame("SaveGame\\two.sav"));
    EXPECT_FALSE(dir_.Exists("SaveGame/two.sav"));
    EXPECT_FALSE(dir_.Exists("SaveGame/two.sav.tmp"));
    // A file that cannot be created at all.
    TheSaveGameServices.openOutput = [](const char*) -> GameFile* { return nullptr; };
    EXPECT_FALSE(SaveGame("SaveGame\\one.sav"));
    EXPECT_EQ(dir_.Read("SaveGame/one.sav"), old);
}

}  // namespace
}  // namespace velmora

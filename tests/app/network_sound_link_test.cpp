// Positional sounds in a network game as start-up links them
// (InstallNetworkSounds): a sound the game plays on one machine goes, by
// the game's own message table, to the players whose eye lies within its
// audible range, and is played there as a sound from the network.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/network_sound_link.h"
#include "network/camera_focus.h"
#include "network/game_message_table.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/player_mask.h"
#include "platform/file/file_system.h"
#include "platform/file/find_data_file.h"
#include "platform/sound/game_sound.h"
#include "platform/sound/sound_environment.h"
#include "platform/sound/sound_manager.h"
#include "replication_machines.h"
#include "support/sound_bank_writer.h"
#include "support/temp_dir.h"
#include "support/wav_writer.h"

namespace velmora {
namespace {

// The game's sound environment with a test folder for the bank and a
// listener of its own; its network side is the game's.
class FolderSoundEnvironment final : public GameSoundEnvironment {
public:
    explicit FolderSoundEnvironment(FileSystem& fs) : fs_(fs) {}
    bool GetListener(SoundListener& out) override {
        out = SoundListener{};
        return true;
    }
    GameFile* OpenFile(const char* path) override { return fs_.OpenFile(path, "rb", __FILE__, __LINE__); }
    void CloseFile(GameFile*& file) override { fs_.CloseFile(&file); }
    std::string FindDataFile(const char* name, const char* const* folders,
                             const char* const* extensions) override {
        return velmora::FindDataFile(fs_, name, folders, extensions);
    }
    void Fatal(const std::string& message) override { ADD_FAILURE() << message; }

private:
    FileSystem& fs_;
};

// What the machines' games play, by the machine whose calls are running.
class PlayedSounds final : public GameSoundSink {
public:
    struct Played {
        NetGame* machine;
        int id;
        float x, y, z;
        int flags;
    };
    void PlaySoundAt(int id, float x, float y, float z, int flags) override {
        played.push_back({TheNetGame, id, x, y, z, flags});
    }
    void PlaySoundClassDefault(int) override {}
    void PlaySoundKey(int) override {}
    std::vector<Played> played;
};

TEST(NetworkSoundLinkTest, ASoundGoesToThePlayersWithinItsRangeAndIsPlayedThereAsFromTheNetwork) {
    test::TempDir folder;
    std::filesystem::create_directories(folder.Path() + "/sound");
    ASSERT_TRUE(test::WriteSoundFixture(folder.Path() + "/sound/s0.wav",
                                  test::MakeWav(test::WavSpec{}, test::Pcm16(std::vector<int16_t>(2205, 1000)))));
    test::BankSpec bank;
    bank.samples.push_back({"s0"});
    SoundDescriptor boom = test::MakeDescriptor(0, 0, 0, true);
    boom.innerRadius = 0;
    boom.range = 200;
    boom.exponent = 1;
    bank.descriptors.push_back(boom);
    ASSERT_TRUE(test::WriteSoundFixture(folder.Path() + "/sound/bank.bin", test::MakeSoundBank(bank)));
    FileSystem fs(folder.Path());
    FolderSoundEnvironment env(fs);
    SoundManager::Options options;
    options.driveMode = host::SoundDriveMode::kManual;
    options.startThread = false;
    SoundManager manager(nullptr, env, options);
    ASSERT_EQ(manager.LoadSoundBank(".\\sound\\bank.bin"), 0);

    InstallNetworkSounds();
    testing::ReplicationMachines net(3, {}, AddGameMessageHandlers);
    ASSERT_TRUE(net.Complete(3));
    testing::ReplicationMachine& a = net[0];
    // The battle has begun: a reports both other rows; b looks at a point
    // 100 from the sound, c at one 500 from it.
    a.Use();
    for (int i : {1, 2}) SetPlayerCameraActive(a.game, net[i].Row(), true);
    const float eyes[2][3] = {{1000.0f, 300.0f, -400.0f}, {1500.0f, 300.0f, 0.0f}};
    for (int i : {1, 2}) {
        net[size_t(i)].Use();
        SendCameraFocus(net[size_t(i)].game, RowLevelMask(a.Row(), 3), eyes[i - 1]);
    }
    for (int i = 0; i < 10; ++i) net.Pump(10);

    PlayedSounds heard;
    SetGameSoundSink(&heard);
    a.Use();
    manager.PlaySoundAt(0, 1000.0f, 20.0f, -300.0f, false);
    for (int round = 0; round < 10; ++round) net.Pump(10);
    SetGameSoundSink(nullptr);
    ASSERT_EQ(heard.played.size(), 1u) << "b alone is within the sound's range";
    const PlayedSounds::Played& p = heard.played[0];
    EXPECT_EQ(p.machine, net[1].game);
    EXPECT_EQ(p.id, 0);
    EXPECT_FLOAT_EQ(p.x, 1000.0f);
    EXPECT_FLOAT_EQ(p.y, 20.0f);
    EXPECT_FLOAT_EQ(p.z, -300.0f);
    EXPECT_EQ(p.flags, 1) << "played as a sound from the network, not sent on";
    SetSoundNetworkLink(SoundNetworkLink{});
}

}  // namespace
}  // namespace velmora

// Shared set-up of the sound tests: a temporary game folder served by a real
// file layer, an environment whose settings, clock and listener the test
// sets, and a manager on a manually stepped device with no thread.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/file/file_system.h"
#include "platform/sound/sound_environment.h"
#include "platform/sound/sound_manager.h"
#include "platform/file/find_data_file.h"
#include "support/sound_bank_writer.h"
#include "support/wav_writer.h"

namespace velmora::test {

class TestSoundEnvironment : public SoundEnvironment {
public:
    explicit TestSoundEnvironment(FileSystem& fs) : fs_(fs) {}

    int EffectsLevel() override { return effects; }
    int ClassLevel() override { return classLevel; }
    int MusicLevel() override { return music; }
    int VoiceLimit() override { return voiceLimit; }
    uint32_t GameNow() override { return now; }
    bool GetListener(SoundListener& out) override {
        out = listener;
        return hasListener;
    }
    bool IsNetworkGame() override { return network; }
    void SendSound(int key, float, float, float, float) override { sent.push_back(key); }
    GameFile* OpenFile(const char* path) override {
        ++opens;
        return fs_.OpenFile(path, "rb", __FILE__, __LINE__);
    }
    void CloseFile(GameFile*& file) override { fs_.CloseFile(&file); }
    std::string FindDataFile(const char* name, const char* const* folders,
                             const char* const* extensions) override {
        return velmora::FindDataFile(fs_, name, folders, extensions);
    }
    void Fatal(const std::string& message) override { fatals.push_back(message); }

    int effects = 3, classLevel = 3, music = 3, voiceLimit = 16;
    uint32_t now = 100000;
    bool hasListener = false;
    SoundListener listener;
    bool network = false;
    std::vector<int> sent;
    std::vector<std::string> fatals;
    int opens = 0;

private:
    FileSystem& fs_;
};

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora_sound_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ + "/sound");
        std::filesystem::create_directories(root_ + "/music");
        fs_ = std::make_unique<FileSystem>(root_);
        env_ = std::make_unique<TestSoundEnvironment>(*fs_);
    }
    void TearDown() override {
        manager_.reset();
        env_.reset();
        fs_.reset();
        std::filesystem::remove_all(root_);
    }

    SoundManager& Manager() {
        if (!manager_) {
            SoundManager::Options options;
            options.driveMode = host::SoundDriveMode::kManual;
            options.startThread = false;
            manager_ = std::make_unique<SoundManager>(nullptr, *env_, options);
        }
        return *manager_;
    }

    // Writes a file under the temporary game folder (relative path with '/').
    void Put(const std::string& relative, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(WriteSoundFixture(root_ + "/" + relative, bytes));
    }
    // A mono 22050 Hz 16-bit wave of `frames` frames of one value.
    void PutTone(const std::string& relative, uint32_t frames, int16_t value = 1000) {
        WavSpec spec;
        spec.channels = 1;
        Put(relative, MakeWav(spec, Pcm16(std::vector<int16_t>(frames, value))));
    }
    // Writes ".\sound\bank.bin" and loads it.
    int LoadBank(const BankSpec& spec) {
        Put("sound/bank.bin", MakeSoundBank(spec));
        return Manager().LoadSoundBank(".\\sound\\bank.bin");
    }
    // Advances playback by output frames at 22050 Hz.
    void Play(uint32_t frames) { Manager().Device()->Advance(frames); }

    std::string root_;
    std::unique_ptr<FileSystem> fs_;
    std::unique_ptr<TestSoundEnvironment> env_;
    std::unique_ptr<SoundManager> manager_;
};

}  // namespace velmora::test

// The sound targets' surroundings: a scratch game folder served by the real
// file layer, an environment with a listener, and a manager on a manually
// stepped device without its thread.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/file/file_system.h"
#include "platform/sound/sound_environment.h"
#include "platform/sound/sound_manager.h"
#include "platform/file/find_data_file.h"
#include "support/wav_writer.h"

namespace velmora::fuzz {

class FuzzSoundEnvironment : public SoundEnvironment {
public:
    explicit FuzzSoundEnvironment(FileSystem& files) : files_(files) {}

    uint32_t GameNow() override { return now; }
    bool GetListener(SoundListener& out) override {
        out = listener;
        return true;
    }
    // Only names inside the scratch folder: a name from the input (a bank's
    // sample name) must not open a file of the machine (a device that never
    // ends, say). The game's own environment has no such limit.
    GameFile* OpenFile(const char* path) override {
        if (!InsideFolder(path)) return nullptr;
        return files_.OpenFile(path, "rb", __FILE__, __LINE__);
    }
    void CloseFile(GameFile*& file) override { files_.CloseFile(&file); }
    std::string FindDataFile(const char* name, const char* const* folders,
                             const char* const* extensions) override {
        if (!InsideFolder(name)) return name ? name : "";
        return velmora::FindDataFile(files_, name, folders, extensions);
    }
    void Fatal(const std::string&) override {}

    uint32_t now = 100000;
    SoundListener listener;

private:
    static bool InsideFolder(const char* path) {
        if (!path || !*path) return false;
        if (std::strchr(path, ':') || path[0] == '\\' || path[0] == '/') return false;
        return std::strstr(path, "..") == nullptr;
    }
    FileSystem& files_;
};

// One scratch game folder per process with a short wave "sound\tone.wav"
// that banks of the seeds name; each input gets a fresh file layer and
// manager, so that nothing one input left behind changes the next.
class SoundScene {
public:
    SoundScene() : files_(Root()), env_(files_) {
        SoundManager::Options options;
        options.driveMode = host::SoundDriveMode::kManual;
        options.startThread = false;
        manager_ = std::make_unique<SoundManager>(nullptr, env_, options);
    }
    ~SoundScene() { manager_.reset(); }

    static const std::string& Root() {
        static const std::string root = [] {
            const std::string& folder = ScratchFolder();
            test::WavSpec spec;
            spec.channels = 1;
            WriteBytes(folder, "sound/tone.wav",
                       test::MakeWav(spec, test::Pcm16(std::vector<int16_t>(64, 1000))));
            return folder;
        }();
        return root;
    }

    SoundManager& Manager() { return *manager_; }
    FuzzSoundEnvironment& Env() { return env_; }

private:
    FileSystem files_;
    FuzzSoundEnvironment env_;
    std::unique_ptr<SoundManager> manager_;
};

}  // namespace velmora::fuzz

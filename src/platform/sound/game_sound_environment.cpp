/*
 * Connects the sound code to the rest of the program: files, the listener, the network and fatal
 * errors. The listener source and network functions are globals filled in by setters; until they
 * are set, the queries answer false and sending does nothing. The applied levels are shared
 * between threads, so they go in and out as whole copies under a lock.
 */
#include "platform/sound/sound_environment.h"

#include <algorithm>
#include <mutex>

#include "platform/debug/report_error.h"
#include "platform/base/clock.h"
#include "platform/base/link_registry.h"
#include "platform/file/file_system.h"
#include "platform/file/find_data_file.h"

namespace velmora {

namespace {
// Global: the settings push the levels, the streaming thread reads them.
std::mutex g_levelsLock;
AppliedSoundLevels g_levels;
}  // namespace

void SetAppliedSoundLevels(const AppliedSoundLevels& levels) {
    std::lock_guard<std::mutex> hold(g_levelsLock);
    g_levels = levels;
    // Clamped under the same lock, so no reader catches the raw value: 0 becomes 1 and 40 becomes
    // 16.
    g_levels.voices = std::clamp(g_levels.voices, 1, 16);
}

AppliedSoundLevels GetAppliedSoundLevels() {
    std::lock_guard<std::mutex> hold(g_levelsLock);
    return g_levels;
}

namespace {
SoundListenerSource g_listenerSource = nullptr;

const LinkTableRegistration kSoundListenerLinkTable("SoundListenerSource", [] {
    return LinkSlotList{{"source", g_listenerSource == nullptr}};
});
}  // namespace

void SetSoundListenerSource(SoundListenerSource source) { g_listenerSource = source; }

bool GameSoundEnvironment::GetListener(SoundListener& out) { return g_listenerSource && g_listenerSource(out); }

namespace {
SoundNetworkLink g_networkLink;

const LinkTableRegistration kSoundNetworkLinkTable("SoundNetworkLink", [] {
    return LinkSlotList{{"isNetworkGame", g_networkLink.isNetworkGame == nullptr},
                        {"sendSound", g_networkLink.sendSound == nullptr}};
});
}  // namespace

void SetSoundNetworkLink(const SoundNetworkLink& link) { g_networkLink = link; }

bool GameSoundEnvironment::IsNetworkGame() { return g_networkLink.isNetworkGame && g_networkLink.isNetworkGame(); }

void GameSoundEnvironment::SendSound(int key, float x, float y, float z, float range) {
    if (g_networkLink.sendSound) g_networkLink.sendSound(key, x, y, z, range);
}

GameFile* GameSoundEnvironment::OpenFile(const char* path) {
    FileSystem* fs = GameFileSystem();
    return fs ? fs->OpenFile(path, "rb", __FILE__, __LINE__) : nullptr;
}

void GameSoundEnvironment::CloseFile(GameFile*& file) {
    if (!file) return;
    if (FileSystem* fs = GameFileSystem()) {
        fs->CloseFile(&file);
    } else {
        // Without a file system the file is deleted here, and the caller's pointer is cleared so
        // that a second CloseFile does nothing.
        delete file;
        file = nullptr;
    }
}

std::string GameSoundEnvironment::FindDataFile(const char* name, const char* const* folders,
                                           const char* const* extensions) {
    // The qualified name reaches the free function; unqualified, the member would call itself
    // without end.
    return velmora::FindDataFile(name, folders, extensions);
}

// The message goes in as an argument, so a percent sign in it is not read as a format.
void GameSoundEnvironment::Fatal(const std::string& message) { FatalError("%s", message.c_str()); }

}  // namespace velmora

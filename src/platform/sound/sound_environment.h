// What the sound manager needs of the rest of the game.
//
// The settings record, the game clock, the current player view, the network
// session and the file layer all belong to other parts of the program. The
// manager reaches them through this one narrow interface so that it can be
// built and tested alone; the game installs an implementation that reads
// the real objects. The base class gives the stand-alone answers (every
// level at 3, 16 voices, the game clock read as NowMs(), no player view, no
// network game); GameSoundEnvironment adds the process-wide file layer and
// failures through FatalError.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/clock.h"

namespace velmora {

class GameFile;

// The listener: the position kept by the current player view and the view's
// right (X) and forward (Z) axes.
struct SoundListener {
    float position[3] = {0, 0, 0};
    float right[3] = {1, 0, 0};
    float forward[3] = {0, 0, 1};
};

class SoundEnvironment {
public:
    virtual ~SoundEnvironment() = default;

    // Settings record levels 0..3 (0 = off): offset 28 effects, 32 queued
    // (class) sounds, 36 music; offset 324 the voice limit.
    virtual int EffectsLevel() { return 3; }
    virtual int ClassLevel() { return 3; }
    virtual int MusicLevel() { return 3; }
    virtual int VoiceLimit() { return 16; }

    // The game clock in ms.
    virtual uint32_t GameNow() { return NowMs(); }

    // False when there is no current player view.
    virtual bool GetListener(SoundListener& out) {
        (void)out;
        return false;
    }

    virtual bool IsNetworkGame() { return false; }
    // Sends a sound key and world position to the other players whose eye
    // lies within the sound's audible range.
    virtual void SendSound(int key, float x, float y, float z, float range) {
        (void)key, (void)x, (void)y, (void)z, (void)range;
    }

    // The file layer: open for reading ("rb"), close, and the data-file
    // search over folders and extensions (arrays ended by null).
    virtual GameFile* OpenFile(const char* path) = 0;
    virtual void CloseFile(GameFile*& file) = 0;
    virtual std::string FindDataFile(const char* name, const char* const* folders,
                                     const char* const* extensions) = 0;

    // A failure the game treats as fatal (bank and wave file errors). The
    // default never returns; a test environment records it and returns.
    virtual void Fatal(const std::string& message) = 0;
};

// The levels of the applied settings (0..10, 0 off) and the voice limit
// (1..16), pushed by the settings each time they are applied.
struct AppliedSoundLevels {
    int effects = 7;
    int interface = 7;
    int music = 5;
    int voices = 8;
};
void SetAppliedSoundLevels(const AppliedSoundLevels& levels);
AppliedSoundLevels GetAppliedSoundLevels();

// Where the running game's listener comes from: the camera of the current
// player view, read at the moment a positional sound plays. Installed by
// the application at start-up (null: none, and positional sounds are
// silent); false while there is no current player view.
using SoundListenerSource = bool (*)(SoundListener& out);
void SetSoundListenerSource(SoundListenerSource source);

// The network game's side of positional sounds, installed by the
// application at start-up (nulls: never a network game): whether a network
// game runs, and the send of a sound to the other players.
struct SoundNetworkLink {
    bool (*isNetworkGame)() = nullptr;
    void (*sendSound)(int key, float x, float y, float z, float range) = nullptr;
};
void SetSoundNetworkLink(const SoundNetworkLink& link);

// The environment of the running game: the levels of the applied settings,
// the listener of the installed source and the installed network link.
class GameSoundEnvironment : public SoundEnvironment {
public:
    bool GetListener(SoundListener& out) override;
    bool IsNetworkGame() override;
    void SendSound(int key, float x, float y, float z, float range) override;
    int EffectsLevel() override { return GetAppliedSoundLevels().effects; }
    int ClassLevel() override { return GetAppliedSoundLevels().interface; }
    int MusicLevel() override { return GetAppliedSoundLevels().music; }
    int VoiceLimit() override { return GetAppliedSoundLevels().voices; }
    GameFile* OpenFile(const char* path) override;
    void CloseFile(GameFile*& file) override;
    std::string FindDataFile(const char* name, const char* const* folders,
                             const char* const* extensions) override;
    void Fatal(const std::string& message) override;
};

}  // namespace velmora

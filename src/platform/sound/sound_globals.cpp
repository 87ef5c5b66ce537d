#include "platform/sound/sound_globals.h"

#include <new>

#include "platform/sound/game_sound.h"

namespace velmora {

// The one sound manager and the music handles: globals, as the shell, the
// game start, the music mood and the shutdown all reach them.
SoundManager* TheSoundManager = nullptr;
SoundHandle ShellMusicStream;
SoundHandle GameMusicA;
SoundHandle GameMusicB;
SoundHandle* CurrentGameMusic = nullptr;

bool CreateAppSoundManager(WindowHandle window) {
    ShellMusicStream = SoundHandle{};
    GameMusicA = SoundHandle{};
    GameMusicB = SoundHandle{};
    CurrentGameMusic = nullptr;
    // The device attaches to the window by its handle value.
    TheSoundManager = new (std::nothrow) SoundManager(reinterpret_cast<void*>(uintptr_t(window)));
    // The game code plays its sounds through the game's sound seam.
    SetGameSoundManager(TheSoundManager);
    return TheSoundManager != nullptr;
}

bool AppSoundManagerExists() { return TheSoundManager != nullptr; }

void DeleteAppSoundManager() {
    SetGameSoundManager(nullptr);
    delete TheSoundManager;
    TheSoundManager = nullptr;
}

SoundHandle* MusicHandle(MusicStream stream) {
    switch (stream) {
        case MusicStream::Shell: return &ShellMusicStream;
        case MusicStream::GameA: return &GameMusicA;
        case MusicStream::GameB: return &GameMusicB;
        case MusicStream::CurrentGame: return CurrentGameMusic;
    }
    return nullptr;
}

}  // namespace velmora

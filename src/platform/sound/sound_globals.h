// The program's sound manager and its music streams.
#pragma once

#include "host/system/window_messages.h"
#include "platform/sound/sound_manager.h"

namespace velmora {

// The music streams the application frame names.
enum class MusicStream { Shell, GameA, GameB, CurrentGame };

// Created at start-up on the main window; null when it could not be made.
extern SoundManager* TheSoundManager;
// The front end's music, the two music streams of a game, and the one of
// the two that plays (null when none).
extern SoundHandle ShellMusicStream;
extern SoundHandle GameMusicA;
extern SoundHandle GameMusicB;
extern SoundHandle* CurrentGameMusic;

// The calls of the application frame on them.
bool CreateAppSoundManager(WindowHandle window);
bool AppSoundManagerExists();
void DeleteAppSoundManager();
SoundHandle* MusicHandle(MusicStream stream);

}  // namespace velmora

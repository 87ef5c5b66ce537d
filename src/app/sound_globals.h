// The program's sound manager and its music streams.
#pragma once

#include "app/app_ports.h"
#include "platform/sound/sound_manager.h"

namespace velmora {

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

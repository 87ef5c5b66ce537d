// The art-block slots of the shell: the eleven blocks ShellInit opens (the
// game's slots where the game opens the same block) and the one the start
// menu opens for its panel.
#pragma once

#include "game/game_choices.h"

namespace velmora {

enum ShellArtSlot : int {
    kShellArtFontA = kArtFontA,
    kShellArtFontB = kArtFontB,
    kShellArtServ = 2,
    kShellArtGrid = kArtGrid,
    kShellArtMart = kArtMart,
    kShellArtCart = kArtCart,
    kShellArtMap = kArtMap,
    kShellArtPaint = 8,
    kShellArtMult = 9,
    kShellArtFile = 10,
    kShellArtBuilder1 = kArtBuilder1,
    kShellArtBuilder2 = kArtBuilder2,
};

// The data folders art blocks are looked up in, in order (null-ended).
extern const char* const kShellArtFolders[3];

}  // namespace velmora

// Connects the score screen to the shell: the screen it routes the player
// to becomes the shell's current screen.
#pragma once

namespace velmora {

void InstallScoreScreenServices();

}  // namespace velmora

// The shell's screen table: the frame each value of ShellScreenId runs.
#pragma once

#include <cstdint>

namespace velmora {

// Runs the screen of id for one frame; ids without a screen (3, 4, 5 and
// above 13) run nothing.
void RunShellScreen(int32_t id);

}  // namespace velmora

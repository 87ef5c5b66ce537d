#include "frontend/shell_screen.h"

namespace velmora {

// Global: the shell's state machine and its screens write and read it.
int32_t ShellScreenId = 0;

}  // namespace velmora

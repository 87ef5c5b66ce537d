// The program's debug log: lines for whoever looks into a problem, kept out
// of the terminal.
//
// The log is "$XDG_STATE_HOME/velmora/debug.log" (else
// "$HOME/.local/state/velmora/debug.log"); VELMORA_DEBUG_LOG names another
// file. Each line is appended with the time it was written; a log that
// cannot be written loses the line.
#pragma once

#include <string>

namespace velmora {

[[gnu::format(printf, 1, 2)]] void HostDebugLog(const char* format, ...);

// The file the log goes to (empty when neither variable gives one).
std::string HostDebugLogPath();

}  // namespace velmora

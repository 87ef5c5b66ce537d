// Fatal reports of the 2D layer. A failure that leaves a screen unusable (a
// lock, a surface, a dirty-rectangle table used wrongly) ends the program
// through the application's fatal error report, which the application
// installs at start-up. Until then, and in tests that install their own,
// the handler only receives the text; every caller leaves its operation
// undone and returns, so a handler that does return leaves nothing broken.
#pragma once

#include <string>

namespace velmora {

using GuiFatalHandler = void (*)(const char* text);

// Installs the handler (null: the default, which writes the text to the
// error stream and aborts).
void SetGuiFatalHandler(GuiFatalHandler handler);
[[gnu::format(printf, 1, 2)]] void GuiFatalError(const char* format, ...);

}  // namespace velmora

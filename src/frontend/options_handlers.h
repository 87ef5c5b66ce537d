// The options and key configuration pages as the menu engine sees them:
// their handlers, bound on the menu screens once the file is parsed, and
// the key prompt a key button opens.
#pragma once

namespace velmora {

struct MenuScreen;

// Binds the options pages' handlers by custom id and by name, starting at
// the first screen. Returns 1 when done.
int InstallOptionsHandlers(MenuScreen* first);
// Whether a key button is waiting for its key (Esc then belongs to it).
bool IsKeyPromptActive();
// Runs the key prompt for a frame; true when a binding changed (the page
// is then redrawn).
bool ShowKeyPrompt();

}  // namespace velmora

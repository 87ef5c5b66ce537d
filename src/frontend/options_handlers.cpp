// Least version until the options pages are built: no handler is bound
// and no key prompt is ever open.
#include "frontend/options_handlers.h"

namespace velmora {

int InstallOptionsHandlers(MenuScreen*) { return 1; }

bool IsKeyPromptActive() { return false; }

bool ShowKeyPrompt() { return false; }

}  // namespace velmora

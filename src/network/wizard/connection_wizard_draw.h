// The wizard drawn over the 640 x 480 screen with the game's own controls:
// the page's picture on the left, its texts and controls, the frame's
// buttons, and the address prompt above it all when it is open.
#pragma once

namespace velmora {

class ConnectionWizard;
class NetConsole;
class Surface;

void DrawConnectionWizard(const ConnectionWizard& wizard, Surface* surface);
// The console panel ("Velmora Console"): the last lines of the log that fit
// and its Close button; nothing while it is not shown.
void DrawNetConsole(const NetConsole& console, Surface* surface);

}  // namespace velmora

// What the connection wizard's own loop needs from the program around it.
// While the wizard runs it takes the window's messages itself and the main
// loop waits, so the program's duties of a pass (a scripted run's input,
// its fixed clock step, its pictures and trace) and the showing of the
// drawn screen come through here. Each routine starts doing nothing, so
// the wizard runs in tests without a display; the application installs
// the program's own at start-up.
#pragma once

namespace velmora {

class ConnectionWizard;

struct WizardLoopLinks {
    // At the start of a pass, before the window's messages are taken.
    void (*beforePass)() = nullptr;
    // The back buffer, with the wizard drawn on it, shown on the display.
    void (*showBackBuffer)() = nullptr;
    // At the end of a pass, with the wizard as the pass left it.
    void (*afterPass)(const ConnectionWizard& wizard) = nullptr;
};

WizardLoopLinks DefaultWizardLoopLinks();
extern WizardLoopLinks TheWizardLoopLinks;

// The wizard's present routine of the program: the wizard (and the network
// console when it is shown) drawn onto the 2D back buffer, then shown.
void PresentConnectionWizard(const ConnectionWizard& wizard);

}  // namespace velmora

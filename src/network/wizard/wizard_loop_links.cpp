/*
 * Supplies the wizard loop's table of program routines with defaults that can be called, and draws
 * and shows the wizard's screen through it.
 */
#include "network/wizard/wizard_loop_links.h"

#include "gui/surface/gui_display.h"
#include "network/net_console.h"
#include "network/net_game.h"
#include "network/net_game_object.h"
#include "network/wizard/connection_wizard_draw.h"
#include "platform/base/link_registry.h"

namespace velmora {

namespace {

void NoPass() {}
void NoShow() {}
void NoAfterPass(const ConnectionWizard&) {}

}  // namespace

// No slot may be left null, since PresentConnectionWizard calls showBackBuffer without a test.
WizardLoopLinks DefaultWizardLoopLinks() {
    WizardLoopLinks links;
    links.beforePass = NoPass;
    links.showBackBuffer = NoShow;
    links.afterPass = NoAfterPass;
    return links;
}

WizardLoopLinks TheWizardLoopLinks = DefaultWizardLoopLinks();

// The defaults are built afresh here, so they stay the starting values even after the program has
// changed TheWizardLoopLinks.
const LinkTableRegistration kWizardLoopLinkTable("WizardLoopLinks", [] {
    const WizardLoopLinks initial = DefaultWizardLoopLinks();
    return LinkSlotList{VELMORA_LINK_SLOT(TheWizardLoopLinks, initial, beforePass),
                        VELMORA_LINK_SLOT(TheWizardLoopLinks, initial, showBackBuffer),
                        VELMORA_LINK_SLOT(TheWizardLoopLinks, initial, afterPass)};
});

void PresentConnectionWizard(const ConnectionWizard& wizard) {
    Surface* surface = GuiBackSurface;
    if (!surface) return;
    DrawConnectionWizard(wizard, surface);
    // A console left from an earlier game of the session shows above the
    // wizard while it is open.
    if (TheNetGame && TheNetGame->console) DrawNetConsole(*TheNetGame->console, surface);
    // Comes last, so the display gets the wizard and console together.
    TheWizardLoopLinks.showBackBuffer();
}

}  // namespace velmora

/*
 * Holds the replaceable set of three calls through which drawing code reports a fatal error and
 * shuts the program down, with a reset that puts the defaults back.
 */
#include "gameui/draw2d/gui_failure.h"

#include "game/app_state.h"
#include "platform/base/link_registry.h"
#include "platform/debug/report_error.h"

namespace velmora {
namespace {

// Text passes through a fixed %s format, so a percent sign inside a message is printed, not read
// as a conversion.
void Report(const char* text) { ReportError("%s", text); }
bool ShutdownRan() { return App.quit != 0; }

GuiFailurePorts Defaults() { return GuiFailurePorts{Report, ShutdownAfterError, ShutdownRan}; }

GuiFailurePorts g_ports = Defaults();

const LinkTableRegistration kGuiFailurePortsLinkTable("GuiFailurePorts", [] {
    const GuiFailurePorts initial = Defaults();
    return LinkSlotList{VELMORA_LINK_SLOT(g_ports, initial, reportError),
                        VELMORA_LINK_SLOT(g_ports, initial, shutdownApp),
                        VELMORA_LINK_SLOT(g_ports, initial, shutdownRan)};
});

}  // namespace

GuiFailurePorts& GuiFailure() { return g_ports; }
void ResetGuiFailurePorts() { g_ports = Defaults(); }

}  // namespace velmora

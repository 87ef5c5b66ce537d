#include "gameui/draw2d/gui_failure.h"

#include "game/app_state.h"
#include "platform/debug/report_error.h"

namespace velmora {
namespace {

void Report(const char* text) { ReportError("%s", text); }
bool ShutdownRan() { return App.quit != 0; }

GuiFailurePorts Defaults() { return GuiFailurePorts{Report, ShutdownAfterError, ShutdownRan}; }

GuiFailurePorts g_ports = Defaults();

}  // namespace

GuiFailurePorts& GuiFailure() { return g_ports; }
void ResetGuiFailurePorts() { g_ports = Defaults(); }

}  // namespace velmora

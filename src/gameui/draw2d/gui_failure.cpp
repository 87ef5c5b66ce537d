#include "gameui/draw2d/gui_failure.h"

#include "app/app_state.h"
#include "app/report_error.h"
#include "app/shutdown.h"

namespace velmora {
namespace {

void Report(const char* text) { ReportError("%s", text); }
bool ShutdownRan() { return App.quit != 0; }

GuiFailurePorts Defaults() { return GuiFailurePorts{Report, ShutdownApp, ShutdownRan}; }

GuiFailurePorts g_ports = Defaults();

}  // namespace

GuiFailurePorts& GuiFailure() { return g_ports; }
void ResetGuiFailurePorts() { g_ports = Defaults(); }

}  // namespace velmora

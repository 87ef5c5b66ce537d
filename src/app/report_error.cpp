#include "app/report_error.h"

#include "app/app_ports.h"
#include "app/display_link.h"
#include "app/shutdown.h"
#include "game/app_state.h"
#include "host/system/host_window.h"
#include "host/system/message_box.h"
#include "platform/base/trace.h"

namespace velmora {
namespace {

void ShowReport(const char* text) {
    // The display pauses while the box is up. A full-screen window is let
    // down from the top of the stacking order so that the box can show over
    // it, and put back afterwards.
    Ports().displayPause(true);
    const bool fullScreen = Ports().readDisplayFacts().fullScreen;
    const WindowHandle window = App.mainWindow;
    if (fullScreen && window) CurrentWindowSystem().SetTopmost(window, false);
    Trace("Temporal Anomaly: %s\n", text);
    HostMessageBox(text, text, kMbOk);
    if (fullScreen && window) CurrentWindowSystem().SetTopmost(window, true);
    Ports().displayPause(false);
}

// Nothing may run on after the shutdown released the file layer, sound and
// display: the program ends here, as the main loop would end it, but as a
// failure, so that whoever started it sees one.
void EndAfterFatalReport() { EndProgramAfterShutdown(kFatalErrorExitCode); }

}  // namespace

void InstallAppErrorReports() { SetErrorReportHooks({&ShowReport, &ShutdownApp, &EndAfterFatalReport}); }

}  // namespace velmora

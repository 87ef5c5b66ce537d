#include "app/report_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_ports.h"
#include "app/app_state.h"
#include "app/display_link.h"
#include "app/shutdown.h"
#include "host/system/host_window.h"
#include "host/system/message_box.h"
#include "platform/debug/trace.h"

namespace velmora {
namespace {

// A report holds at most 255 characters, CR LF included.
constexpr size_t kReportBufferSize = 256;

void FormatReport(char* buffer, const char* format, va_list args) {
    int written = std::vsnprintf(buffer, kReportBufferSize - 2, format, args);
    size_t length = written < 0 ? 0 : std::strlen(buffer);
    buffer[length] = '\r';
    buffer[length + 1] = '\n';
    buffer[length + 2] = '\0';
}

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

}  // namespace

void ReportError(const char* format, ...) {
    char buffer[kReportBufferSize];
    va_list args;
    va_start(args, format);
    FormatReport(buffer, format, args);
    va_end(args);
    ShowReport(buffer);
}

void FatalError(const char* format, ...) {
    char buffer[kReportBufferSize];
    va_list args;
    va_start(args, format);
    FormatReport(buffer, format, args);
    va_end(args);
    ShowReport(buffer);
    ShutdownApp();
    // Nothing may run on after the shutdown released the file layer, sound
    // and display: the program ends here, as the main loop would end it,
    // but as a failure.
    EndProgramAfterShutdown(kFatalErrorExitCode);
}

}  // namespace velmora

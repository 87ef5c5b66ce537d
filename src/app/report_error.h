// The application's side of the error reports (platform/debug/report_error.h):
// the report box over the display, and the ordered shutdown after a fatal
// report.
#pragma once

#include "platform/debug/report_error.h"

namespace velmora {

// Makes ReportError and FatalError show their box with the display paused
// (a full-screen window let down so that the box shows over it) and makes
// FatalError shut the program down in order. Installed as soon as the
// application's ports exist; calling it again changes nothing.
void InstallAppErrorReports();

}  // namespace velmora

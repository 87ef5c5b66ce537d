#include "report_capture.h"

#include <cstdarg>
#include <cstdio>

namespace velmora {

std::vector<std::string> gReports;

// The application frame's report box, captured: the model tests check the
// exact texts.
void ReportError(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    gReports.push_back(text);
}

}  // namespace velmora

#include "report_capture.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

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

// The fatal path is captured too, so that the frame's report routines are
// never linked beside these (the game session, which the renderer's frame
// reaches, refers to it). A model test never takes it.
[[noreturn]] void FatalError(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    gReports.push_back(text);
    std::abort();
}

}  // namespace velmora

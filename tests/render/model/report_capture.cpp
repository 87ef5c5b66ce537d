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

}  // namespace velmora

namespace velmora {

// The fatal form too, so that the program's report box never joins the
// model tests through a library that can end the program.
void FatalError(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    gReports.push_back(text);
    std::fprintf(stderr, "%s\n", text);
    std::abort();
}

}  // namespace velmora

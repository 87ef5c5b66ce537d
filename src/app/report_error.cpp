// Until the main window and its message boxes exist, reports go to standard
// error; the fatal path ends the program with exit code 1.
#include "app/report_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace velmora {

void ReportError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

void FatalError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::exit(1);
}

}  // namespace velmora

// For targets whose loaders end the program on data they cannot use (a
// script the script loader refuses, more missions than a list holds): the
// fatal report is silenced and thrown as FatalEnd instead, which the
// target catches; the program's own ending is the right answer there, so
// it is no finding. Header only, installed once per process.
#pragma once

#include "platform/debug/report_error.h"

namespace velmora::fuzz {

struct FatalEnd {};

inline void ThrowOnFatalErrors() {
    static const bool installed = [] {
        ErrorReportHooks hooks = DefaultErrorReportHooks();
        hooks.show = [](const char*) {};
        hooks.shutdown = [] {};
        hooks.end = [] { throw FatalEnd{}; };
        SetErrorReportHooks(hooks);
        return true;
    }();
    (void)installed;
}

}  // namespace velmora::fuzz

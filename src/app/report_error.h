// Error reports of the application frame.
//
// ReportError formats a message and shows it in a box whose text and caption
// are that message, then returns. FatalError reports the same way, shuts the
// program down in order and never returns: the program ends with
// kFatalErrorExitCode, so that whoever started it sees the failure.
#pragma once

namespace velmora {

inline constexpr int kFatalErrorExitCode = 1;

[[gnu::format(printf, 1, 2)]] void ReportError(const char* format, ...);
[[noreturn, gnu::format(printf, 1, 2)]] void FatalError(const char* format, ...);

}  // namespace velmora

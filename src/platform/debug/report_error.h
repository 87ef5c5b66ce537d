// Error reports, callable from every layer.
//
// ReportError formats a message (at most 255 characters, the CR LF it ends
// in included), shows it and returns. FatalError shows it the same way,
// then ends the program and never returns.
//
// How a report is shown and how the program ends belong to the
// application, which installs them (SetErrorReportHooks): its box pauses
// the display, its shutdown releases the program's parts in order. Until it
// does, a report goes to the host's message box (text and caption the
// message), nothing is shut down, and a fatal error ends the process with
// kFatalErrorExitCode.
#pragma once

#include <string>
#include <vector>

namespace velmora {

// The exit status of a program ended by a fatal error.
inline constexpr int kFatalErrorExitCode = 1;

[[gnu::format(printf, 1, 2)]] void ReportError(const char* format, ...);
[[noreturn, gnu::format(printf, 1, 2)]] void FatalError(const char* format, ...);

struct ErrorReportHooks {
    // Shows one formatted report (CR LF ended) and returns.
    void (*show)(const char* text);
    // Shuts the program down in order; the program may still run on.
    void (*shutdown)();
    // Ends the program after the shutdown of a fatal report; must not return.
    void (*end)();
};

// The installed shutdown: what a part calls when it cannot go on but
// leaves the ending to its caller (the interface's drawing failures).
void ShutdownAfterError();

// What reports use from now on; a null entry keeps the default one.
void SetErrorReportHooks(const ErrorReportHooks& hooks);
// The host's message box and the plain process end.
ErrorReportHooks DefaultErrorReportHooks();

// Where the reports made on its thread go while one lives (the innermost
// one decides): held by it, to be shown later or dropped (a reader that may
// yet mend what it failed on, a cache it can write again from its source,
// says nothing unless it cannot); or shown at once, whatever an outer one
// holds (a piece of work whose reports are its own, begun within another's
// read). A fatal error is shown at once. What is still held when it goes
// is dropped. Scopes end in the reverse order of their start.
class ReportScope {
public:
    enum Mode { kHold, kShow };
    explicit ReportScope(Mode mode);
    ~ReportScope();
    ReportScope(const ReportScope&) = delete;
    ReportScope& operator=(const ReportScope&) = delete;

    // Shows what it holds, in order; from then on reports are shown as
    // they come.
    void Release();
    // Whether it holds a report not yet shown.
    bool Holds() const { return !texts_.empty(); }

private:
    friend void ReportError(const char* format, ...);
    ReportScope* outer_;
    bool holding_;
    std::vector<std::string> texts_;
};

}  // namespace velmora

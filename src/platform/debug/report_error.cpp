/*
 * Turns printf-style arguments into a bounded text ending in CR LF and hands it to replaceable
 * hooks. An ordinary report first asks the thread's innermost scope, which may store the text
 * instead of showing it. A fatal one skips the scopes and runs the show, shutdown and end hooks in
 * that order. The hooks are shared by the whole process, while the scope chain belongs to each
 * thread.
 */
#include "platform/debug/report_error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/system/message_box.h"
#include "platform/base/link_registry.h"
#include "platform/base/trace.h"

namespace velmora {
namespace {

// A report holds at most 255 characters, CR LF included.
constexpr size_t kReportBufferSize = 256;

void FormatReport(char* buffer, const char* format, va_list args) {
    // The limit of 254 leaves at most 253 characters and the null, so CR, LF and a new null fit at
    // 253, 254 and 255.
    int written = std::vsnprintf(buffer, kReportBufferSize - 2, format, args);
    // The length is measured because vsnprintf returns the untruncated size: a 300-character
    // message gives 300 but leaves 253. A failed format becomes an empty line.
    size_t length = written < 0 ? 0 : std::strlen(buffer);
    buffer[length] = '\r';
    buffer[length + 1] = '\n';
    buffer[length + 2] = '\0';
}

void ShowInMessageBox(const char* text) {
    Trace("Temporal Anomaly: %s\n", text);
    HostMessageBox(text, text, kMbOk);
}

void ShutdownNothing() {}

void EndProcess() {
    std::fflush(nullptr);
    std::exit(kFatalErrorExitCode);
}

constexpr ErrorReportHooks kDefaultHooks = {&ShowInMessageBox, &ShutdownNothing, &EndProcess};

// Constant-initialised, so that a report made while other globals are
// still being built already finds its hooks.
ErrorReportHooks Hooks = kDefaultHooks;

const LinkTableRegistration kErrorReportLinkTable("ErrorReportHooks", [] {
    return LinkSlotList{VELMORA_LINK_SLOT(Hooks, kDefaultHooks, show),
                        VELMORA_LINK_SLOT(Hooks, kDefaultHooks, shutdown),
                        VELMORA_LINK_SLOT(Hooks, kDefaultHooks, end)};
});

// The innermost report scope of this thread, null when none.
thread_local ReportScope* CurrentScope = nullptr;

}  // namespace

ReportScope::ReportScope(Mode mode) : outer_(CurrentScope), holding_(mode == kHold) { CurrentScope = this; }

ReportScope::~ReportScope() { CurrentScope = outer_; }

void ReportScope::Release() {
    holding_ = false;
    // The texts are moved out first, so Holds() is already false while the show hook runs.
    std::vector<std::string> texts;
    texts.swap(texts_);
    for (const std::string& text : texts) Hooks.show(text.c_str());
}

ErrorReportHooks DefaultErrorReportHooks() { return kDefaultHooks; }

void SetErrorReportHooks(const ErrorReportHooks& hooks) {
    // Nulls are replaced here because the calls through Hooks don't test for them.
    Hooks.show = hooks.show ? hooks.show : &ShowInMessageBox;
    Hooks.shutdown = hooks.shutdown ? hooks.shutdown : &ShutdownNothing;
    Hooks.end = hooks.end ? hooks.end : &EndProcess;
}

void ShutdownAfterError() { Hooks.shutdown(); }

void ReportError(const char* format, ...) {
    char buffer[kReportBufferSize];
    va_list args;
    va_start(args, format);
    FormatReport(buffer, format, args);
    va_end(args);
    if (CurrentScope && CurrentScope->holding_) {
        CurrentScope->texts_.emplace_back(buffer);
        return;
    }
    Hooks.show(buffer);
}

void FatalError(const char* format, ...) {
    char buffer[kReportBufferSize];
    va_list args;
    va_start(args, format);
    FormatReport(buffer, format, args);
    va_end(args);
    Hooks.show(buffer);
    Hooks.shutdown();
    Hooks.end();
    // An end that came back must not let the caller run on.
    std::fflush(nullptr);
    std::_Exit(1);
}

}  // namespace velmora

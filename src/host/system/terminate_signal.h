// The interrupt and terminate signals (Ctrl+C, `kill`), caught so that the
// program ends through its quit message and orderly shutdown instead of
// dying where it stands.
//
// The handler only records the request. The window system's pump turns it
// into the quit message; a message box (or any other modal wait of the
// host) watches it and gives up as if cancelled, so that the pump sees it.
#pragma once

#include <csignal>

namespace velmora {

// Installs the handler for SIGINT and SIGTERM while it lives and puts the
// handlers found before back when it goes. The handler does not restart
// interrupted system calls, so a blocking wait on the main thread wakes.
class TerminateSignalCatcher {
public:
    TerminateSignalCatcher();
    ~TerminateSignalCatcher();
    TerminateSignalCatcher(const TerminateSignalCatcher&) = delete;
    TerminateSignalCatcher& operator=(const TerminateSignalCatcher&) = delete;

private:
    struct sigaction keptInterrupt_ = {};
    struct sigaction keptTerminate_ = {};
};

// Whether a request came and was not taken yet (it stays pending).
bool HostTerminateRequested();
// Takes a pending request: true once per request.
bool TakeHostTerminateRequest();

}  // namespace velmora

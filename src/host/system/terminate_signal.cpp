#include "host/system/terminate_signal.h"

#include <csignal>

namespace velmora {
namespace {

// Written by the signal handler, read by the pump and the modal waits; a
// global because a signal handler reaches nothing else.
volatile std::sig_atomic_t g_terminateRequested = 0;

extern "C" void OnTerminateSignal(int) { g_terminateRequested = 1; }

}  // namespace

TerminateSignalCatcher::TerminateSignalCatcher() {
    struct sigaction action = {};
    action.sa_handler = OnTerminateSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked wait returns early
    sigaction(SIGINT, &action, &keptInterrupt_);
    sigaction(SIGTERM, &action, &keptTerminate_);
}

TerminateSignalCatcher::~TerminateSignalCatcher() {
    sigaction(SIGINT, &keptInterrupt_, nullptr);
    sigaction(SIGTERM, &keptTerminate_, nullptr);
}

bool HostTerminateRequested() { return g_terminateRequested != 0; }

bool TakeHostTerminateRequest() {
    if (!g_terminateRequested) return false;
    g_terminateRequested = 0;
    return true;
}

}  // namespace velmora

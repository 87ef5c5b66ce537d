// How the interface's drawing code ends the program when a surface it must
// draw on cannot be locked: the application's error report, then its
// orderly shutdown. Gathered here so that a test can watch the report and
// keep the shutdown from tearing down the test's own display.
#pragma once

namespace velmora {

struct GuiFailurePorts {
    void (*reportError)(const char* text);  // shown as the message, as is
    void (*shutdownApp)();
    bool (*shutdownRan)();  // whether the orderly shutdown has already run
};

GuiFailurePorts& GuiFailure();
void ResetGuiFailurePorts();

}  // namespace velmora

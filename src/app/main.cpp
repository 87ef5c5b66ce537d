// The program's entry: shows a message box when started as the box process,
// shows the switches on request, installs the window system (SDL with a
// display, headless without) and runs the game.
#include <cstdio>
#include <memory>

#include "app/platform_glue.h"
#include "app/switches.h"
#include "app/win_main.h"
#include "host/system/host_window.h"
#include "host/system/message_box_process.h"

int main(int argc, char** argv) {
    using namespace velmora;
    // A copy started to show one message box does that and nothing else.
    if (int boxAnswer = HostServeMessageBoxProcess(argc, argv); boxAnswer >= 0) return boxAnswer;
    if (WantsHelp(argc, argv)) {
        std::fputs(SwitchHelpText(), stdout);
        return 0;
    }
    // A second copy ends before it touches the display at all.
    if (!AcquireSingleInstance()) return 0;
    std::unique_ptr<HostWindowSystem> windows = CreateDefaultWindowSystem();
    SetWindowSystem(windows.get());
    std::string commandLine = JoinCommandLine(argc, argv);
    int exitCode = WinMain(0, commandLine.c_str());
    SetWindowSystem(nullptr);
    return exitCode;
}

// The program's entry and start-up.
#pragma once

#include <cstdint>

namespace velmora {

// Start-up, the main loop and the exit: 0 when start-up is refused or fails
// (also when another copy runs), else the exit code of the quit message.
int WinMain(uintptr_t instance, const char* commandLine);
// Everything of WinMain before the main loop: the checks, the switches, the
// settings and AppInit. 1 when the main loop is to run.
int StartUp(uintptr_t instance, const char* commandLine);

// The start-up of the window, display, sound and front end. 1 when the
// program may enter the main loop (which does not run when start-up shut
// the program down), 0 when it must end.
int AppInit(uintptr_t instance);

// The main loop: until the quit flag is set, take the input snapshots,
// dispatch every pending message and call the frame function. Returns the
// quit message's code (0 when the loop ended on the quit flag alone).
int RunMainLoop();

// The start-up texts.
inline constexpr const char* kCdRomText = "Velmora may not run Directly from a CD.";
inline constexpr const char* kWindowsDirectoryText = "Velmora will not run from the Windows Directory.";
inline constexpr const char* kSixteenColoursText =
    "Direct Draw requires a 256-color or greater desktop.  Please change your desktop colors.";
inline constexpr const char* kLowDiskText =
    "There may be insufficient free space on your Windows hard disk to properly run Velmora.\r\n"
    "Please ensure you have at least 80MB free.\r\n\r\n\t\t\tWould you like to continue?";
inline constexpr uint64_t kLowPageFileLimit = 81920000;

}  // namespace velmora

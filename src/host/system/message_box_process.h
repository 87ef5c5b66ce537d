// Message boxes shown by a process of their own.
//
// A box shown inside the program blocks its only thread that could react
// to Ctrl+C or `kill`: SDL waits for the box without a way out. The program
// therefore shows its boxes through a second copy of its own executable,
// started for that box alone, and waits for it in a loop that also watches
// the terminate request (terminate_signal.h). When the request comes, the
// box process is ended and the box answers as if cancelled.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// Called first thing by the program's main. When the arguments ask for a
// box, shows it and returns the process's exit code: the button pressed
// (1..7), or 0 when no box could be shown. Otherwise returns -1 and
// remembers this executable as the one that shows the program's boxes.
int HostServeMessageBoxProcess(int argc, char** argv);

// Names the program that shows boxes (empty: none). Tests name a stand-in
// that answers as they need.
void SetMessageBoxProgram(const std::string& path);

// Whether a program registered itself through the routine above (a test
// program does not: its boxes show in-process or headless).
bool HostHasMessageBoxProcess();

// Shows the box in the box process and waits. True with the answer when it
// was answered, or when a terminate request came while it was up (the box
// is closed; the answer is the escape button's). False when the process
// could not be started or could not show the box.
bool AskInMessageBoxProcess(const char* text, const char* caption, uint32_t flags, int* answer);

}  // namespace velmora

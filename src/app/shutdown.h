// The program's orderly shutdown and the front end's final teardown.
#pragma once

namespace velmora {

// Clears the screen, closes the network game and the game session, deletes
// the statistics, releases mouse, joystick, music, sound and display, sets
// the quit flag, removes the system-key blocker, posts the quit message and
// closes the file layer. Runs once; later calls do nothing.
void ShutdownApp();

// Releases every front-end and application object and destroys the main
// window (whose destroy message runs ShutdownApp).
void TeardownApp();

// What the program does once the main loop has ended: deletes the sound
// manager, releases the single-instance guard.
void FinishAfterMainLoop();

// Ends the process after ShutdownApp, as leaving the main loop would, with
// the given exit code.
[[noreturn]] void EndProgramAfterShutdown(int exitCode);

// Fills the back buffer black, presents it, fills again (each at most 8
// tries).
void ClearScreenBlack();

}  // namespace velmora

// The instruments of a run without a player, each switched on by an
// environment setting (docs/TESTING.md, "Run instruments"):
//   VELMORA_FRAME_MS=N       a fixed step: the game clock is advanced by N
//                            ms for every pass of the main loop and reads
//                            no real time (a wait of the program advances
//                            it and also passes in real time)
//   VELMORA_SEED=N           the game's random seed instead of the time
//   VELMORA_INPUT_SCRIPT=F   the player's input by frame (host input script;
//                            its "shot" pictures are written as PPM files,
//                            its "dump"s of the game's state go to the run
//                            log, run_state_dump.h; each change of frame
//                            function and shell screen is told to it for
//                            its "wait" lines; an "await" or "wait" it gave
//                            up is logged as "script FRAME gave up WHY")
//   VELMORA_SHOT_HOLD_MS=N   after writing a picture the program holds for
//                            N ms of real time, so that the window can be
//                            captured from outside on that frame
//   VELMORA_SHOT_TAKEN=F     the hold ends early once the file F exists
//                            (the capturer makes it; the program removes it)
//   VELMORA_RUN_LOG=F        the run log: file opens, look-ups that missed,
//                            changes of frame function and shell screen
//   VELMORA_FRAME_FILE=F     the number of frames drawn so far, written over
//                            in F after each (ten digits and a newline)
// Without the settings the program runs as it always does.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// Reads the settings; at the start, before the clock is first read. False
// (with the reason on stderr) when a script was named but cannot be read.
bool StartRunInstruments();
void StopRunInstruments();

// The seed the game starts with: the setting's, else `otherwise`.
uint32_t RunSeed(uint32_t otherwise);

// In each main-loop pass after the input snapshots, before the pump (where
// the devices' own input arrives): steps the clock, delivers the script's
// input of this frame, asks for the quit.
void RunInstrumentsBeforeFrame();
// After the pass's frame function: logs a change of frame function or
// shell screen, writes the pictures asked for.
void RunInstrumentsAfterFrame();

// The number of the pass under way (the input script's frame).
uint32_t RunFrameNumber();

// The name of a frame function of the program ("ShellFrame"; "other" for
// one it does not know).
const char* FrameFunctionName(void (*function)());

// Writes the 2D layer's back buffer as a PPM picture; false when there is
// none or the file cannot be written.
bool WriteBackBufferPicture(const std::string& path);

}  // namespace velmora

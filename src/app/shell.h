// The front end's frame functions: ShellInit brings the display to
// 640 x 480 x 16 and loads the shell's art, sound and music, ShellFrame
// runs the screen ShellScreenId selects (frontend/shell_state.h), and
// ShellTeardown frees the front end and hands over to the game or the
// fortress builder.
#pragma once

#include <cstdint>

#include "app/display_link.h"
#include "frontend/shell_state.h"

namespace velmora {

void ShellInit();
void ShellFrame();
void ShellTeardown();
// The key and mouse message handler while the shell runs: keys and
// characters go to the text line (F12 stops there), mouse moves are kept.
int64_t ShellWndProc(uint32_t message, uint64_t wParam, int64_t lParam);
// Presents the shell's back buffer.
void ShellFlip();
// Plays the movie due after a won career mission (the row of
// CurrentMission).
void PlayCareerMovie();
// ShellInit's display step: the display made again in the front end's mode
// (the request) unless it serves already, the movie due played on it first
// (after a won career mission; a display then made again whatever it was).
// False when the renderer failed: the program is shut down.
bool PrepareShellDisplay(const DisplayRequest& request);

// The movies after won career missions: {mission, file}.
struct CareerMovie {
    int16_t mission;
    const char* file;
};
inline constexpr CareerMovie kCareerMovies[6] = {{3, "betray.fmv"},  {7, "promo1.fmv"},  {15, "promo2.fmv"},
                                                 {19, "promo3.fmv"}, {23, "promo4.fmv"}, {24, "end.fmv"}};
// The file of the movie due now, or null: a career mission, full screen,
// intro videos on, a score object whose local player won, a row for the
// mission and its file on disk.
const char* CareerMovieDue();

// The default handling of a window message the shell passes on (tests
// count it).
extern int64_t (*ShellDefaultProcedure)(uint32_t message, uint64_t wParam, int64_t lParam);

}  // namespace velmora

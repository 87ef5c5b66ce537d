// The application's side of the display: choosing the display device,
// creating the framework on the main window, presenting a frame with the
// program's mouse cursor kept whole, the cursor policy, the intro videos
// and the loading screen.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/front_end_state.h"
#include "app/display_link.h"

namespace velmora {

// Whether a 3D-capable display device was found, and whether the primary
// and a secondary device have 3D.
extern int32_t ThreeDDeviceFound;
extern int32_t PrimaryDeviceHas3D;
extern int32_t SecondaryDeviceHas3D;
// The folder of the intro videos.
inline constexpr const char* kMovieDir = ".\\fmv\\";
// The intro videos in the order they play.
inline constexpr const char* kIntroMovies[2] = {"logo.fmv", "intro.fmv"};

// Enumeration callbacks: context points to a 32-bit flag (or is null);
// 1 to go on, 0 to stop.
int EnumDirectDrawCallback(const DisplayDeviceEntry& device, void* context);
int EnumSecondaryDeviceCallback(const DisplayDeviceEntry& device, void* context);

// defaults non-zero: {0, 640, 480, 16, full screen, device flag}; else the
// driver kind of the settings' driver choice (1 -> 2, 2 -> 3, else 0), the
// requested mode, full screen and the device flag (DisplayDeviceFlag).
// The requested mode is first fitted to the display (below), so the front
// end and the game ask alike.
void FillModeRequest(DisplayRequest* request, int defaults);
// A requested size larger than the display offers (1024 x 768 saved, then
// an 800 x 600 screen) becomes the largest mode the display offers; the
// game's layout and view follow the size asked for.
void FitRequestedSizeToDisplay();

// Creates the framework on the main window with the request, then the back
// clipper on the front surface. 1 on success; 0 after reporting the
// framework's error. A clipper that cannot be had ends the program.
int InitRenderer(const DisplayRequest& request);

// Shows the frame; bit 0 of flags: the whole window (windowed mode).
// 1 when the frame was shown.
int PresentFrame(int flags);

// Plays "logo.fmv" then "intro.fmv" in full screen when enabled and present.
void PlayIntroMovies();

void HideSystemCursor();
void RestoreSystemCursor();
// The program's own mouse cursor: keep 0 refuses it on a hardware-textured
// display; shell and fullSet choose the cursor images.
void CreateFastMouse(int keep, int shell, int fullSet);
// The loose file of a video of the movie folder, and whether it is there.
std::string MoviePath(const char* name);
bool MovieExists(const char* name);
void DestroyFastMouse();

// The id under which the loading meter's work is calibrated.
int32_t MissionLoadId(int32_t a, int32_t b, int32_t c, int32_t d);
// The loading meter's rectangle on a display of width w and height h.
LoadingMeterRect LoadingScreenRect(int32_t width, int32_t height);
// Replaces the loading meter by a new one with the id.
void ShowLoadingScreen(int32_t id);
// Deletes the loading meter (finished first).
void DeleteLoadingScreen();

}  // namespace velmora

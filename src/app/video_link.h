// The intro videos on the main window: the video player takes the window
// over through the window system and switches the display object to the
// videos' mode, and the videos' sound plays through the sound manager's
// device when there is one.
#pragma once

#include <vector>

#include "app/app_ports.h"
#include "host/system/host_window.h"
#include "platform/video/video_player.h"

namespace velmora {

class DisplayDevice;
namespace host {
class SoundDevice;
}

// Plays the videos in turn on the window (its own procedure gets every
// message the player does not keep) and the display object; sound, when
// given, is the device the videos' sound plays through while they run.
// The number of videos that could be opened; 0 without a display object.
int PlayVideosOnMainWindow(HostWindowSystem& windows, WindowHandle window, WindowProcedure procedure,
                           DisplayDevice* device, host::SoundDevice* sound, const std::vector<const char*>& paths,
                           VideoPlayer::VideoOpener opener = nullptr);

// Puts the player, on the main window and the framework's display object,
// into the table.
void ConnectVideoPorts(AppPorts& ports);

}  // namespace velmora

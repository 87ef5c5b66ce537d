#include "app/video_link.h"

#include <cstdint>

#include "game/app_state.h"
#include "app/display_link.h"
#include "platform/sound/sound_globals.h"
#include "app/window_procedure.h"
#include "host/display/display_device.h"
#include "host/system/host_window.h"
#include "host/video/host_video.h"
#include "platform/video/display_device_video_display.h"
#include "platform/video/host_video_window.h"
#include "platform/video/play_videos.h"

namespace velmora {
namespace {

void PlayOnMainWindow(const std::vector<const char*>& paths) {
    host::SoundDevice* sound = TheSoundManager ? TheSoundManager->Device() : nullptr;
    PlayVideosOnMainWindow(CurrentWindowSystem(), App.mainWindow, MainWndProc, DisplayObject(), sound, paths);
}

}  // namespace

int PlayVideosOnMainWindow(HostWindowSystem& windows, WindowHandle window, WindowProcedure procedure,
                           DisplayDevice* device, host::SoundDevice* sound, const std::vector<const char*>& paths,
                           VideoPlayer::VideoOpener opener) {
    if (!device || paths.empty()) return 0;
    // The videos play in full screen only (the intro's and the career's):
    // the display takes the window for itself, so that the videos' 640 x 480
    // mode is shown over the whole screen, whatever mode the display had.
    device->SetCooperativeLevel(reinterpret_cast<void*>(uintptr_t(window)), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    HostVideoWindow videoWindow(windows, window, procedure);
    DisplayDeviceVideoDisplay display(device);
    // Without the manager's device each video opens a sound device of its
    // own while it plays.
    UseVideoSoundDevice(sound);
    const int opened = PlayVideosFullScreen(videoWindow, display, paths, std::move(opener));
    // The manager may go before the next video: nothing keeps its device.
    UseVideoSoundDevice(nullptr);
    return opened;
}

void ConnectVideoPorts(AppPorts& p) { p.playVideos = PlayOnMainWindow; }

}  // namespace velmora

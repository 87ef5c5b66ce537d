// The application frame's calls into the services it drives, gathered in
// one table so that a test can put fakes in their place (a session that
// fails to start, a scene that fails to render) and so that services still
// being built are called through one seam.
//
// Each entry defaults to the service's own routine.
#pragma once

#include <cstdint>
#include <vector>

#include "app/display_link.h"
#include "platform/sound/sound_globals.h"
#include "scene/render_scene.h"

namespace velmora {

struct AppPorts {
    // Game session, saved games, scene.
    int (*startGameSession)(int builderMode);
    void (*shutdownGameSession)();
    void (*loadGame)(const char* path);
    int (*renderScene)();
    void (*restartMission)();

    // Display framework.
    int (*createDirectDraw)(const DisplayRequest& request);
    int (*createFramework)(const DisplayRequest& request, WindowHandle window, DisplayDeviceCreated onDeviceCreated);
    int (*cleanupFramework)();
    BackClipperStep (*attachBackClipper)(WindowHandle window);
    int (*setClearRect)(const PresentRect& rect);
    int (*showBackBuffer)(int flags);
    DisplayFacts (*readDisplayFacts)();
    int (*displayWindowHook)(int* stop, int64_t* result, WindowHandle window, uint32_t message, uint64_t wParam,
                             int64_t lParam);
    void (*displayPause)(bool pause);
    std::vector<PresentRect> (*displayMergedDirtyRects)();
    void (*displayRollDirtyRects)(bool flipped);
    bool (*displayRestoreSurfaces)();
    bool (*displayClearBackBuffer)();
    bool (*displayBackBufferBits)(int* bits);
    bool (*displayModeMatches)(const DisplayRequest& request);
    void* (*displayRenderDevice)();
    void* (*displayRenderViewport)();
    const char* (*displayLastErrorText)();
    void (*forEachDisplayDevice)(DisplayDeviceVisitor visitor, void* context);
    bool (*displayDeviceCan3D)(const DisplayDeviceEntry& device);

    // Keyboard, mouse and joystick.
    void (*setDefaultKeyMap)();
    void (*snapshotKeyboard)();
    void (*enterMouseButtonKeys)();
    void (*snapshotMouse)();
    // The snapshots of the scene's and the shell's frame tail: the frame's
    // own readers, which roll the tables only in a pass where the main loop
    // did not (the main loop's readers would roll them a second time, and
    // input taken by the pump would be gone before the next frame saw it).
    void (*frameSnapshotKeyboard)();
    void (*frameSnapshotMouse)();
    void (*flushMouseInput)();
    void (*openJoystick)();
    void (*releaseJoystick)();
    bool (*fastMouseExists)();
    void (*createFastMouse)(int keep, int shell, int fullSet);
    void (*destroyFastMouse)();
    int (*fastMouseFlip)(bool wait);
    int (*fastMousePresentRects)(const std::vector<PresentRect>& source, int offsetX, int offsetY);
    void (*fastMouseShowWaitCursor)();
    void (*fastMouseSetPageMode)();
    bool (*createChatTextLine)();
    void (*deleteChatTextLine)();

    // Sound.
    bool (*createSoundManager)(WindowHandle window);
    bool (*soundManagerExists)();
    void (*deleteSoundManager)();
    void (*stopMusic)(MusicStream stream);
    void (*stopAndDeleteMusic)(MusicStream stream);
    void (*startMusicRepeating)(MusicStream stream);
    void (*fadeOutMusic)(MusicStream stream);

    // Video: plays the files in turn on the main window; the last is
    // flagged as the last of the run.
    void (*playVideos)(const std::vector<const char*>& paths);
};

// The table in use. Tests change entries and call ResetAppPorts after.
AppPorts& Ports();
void ResetAppPorts();

}  // namespace velmora

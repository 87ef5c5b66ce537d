#include "app/app_ports.h"

#include "app/fast_mouse_link.h"
#include "app/live_ports.h"
#include "app/video_link.h"
#include "game/game_hotkeys.h"
#include "game/game_session.h"
#include "savegame/load_game.h"

namespace velmora {
namespace {

AppPorts DefaultPorts() {
    AppPorts p;
    p.startGameSession = StartGameSession;
    p.shutdownGameSession = ShutdownGameSession;
    p.loadGame = LoadGame;
    p.renderScene = RenderScene;
    p.restartMission = RestartMission;
    p.createDirectDraw = DisplayCreateDirectDraw;
    p.createFramework = DisplayCreate;
    p.cleanupFramework = DisplayCleanup;
    p.attachBackClipper = DisplayAttachBackClipper;
    p.setClearRect = DisplaySetClearRect;
    p.showBackBuffer = DisplayShowBackBuffer;
    p.readDisplayFacts = ReadDisplayFacts;
    p.displayWindowHook = DisplayWindowHook;
    p.displayPause = DisplayPause;
    p.displayMergedDirtyRects = DisplayMergedDirtyRects;
    p.displayRollDirtyRects = DisplayRollDirtyRects;
    p.displayRestoreSurfaces = DisplayRestoreSurfaces;
    p.displayClearBackBuffer = DisplayClearBackBuffer;
    p.displayBackBufferBits = DisplayBackBufferBits;
    p.displayModeMatches = DisplayModeMatches;
    p.displayRenderDevice = DisplayRenderDevice;
    p.displayRenderViewport = DisplayRenderViewport;
    p.displayLastErrorText = DisplayLastErrorText;
    p.forEachDisplayDevice = ForEachDisplayDevice;
    p.displayDeviceCan3D = DisplayDeviceCan3D;
    ConnectInputPorts(p);
    ConnectFastMousePorts(p);
    ConnectVideoPorts(p);
    ConnectSoundPorts(p);
    return p;
}

// The table of the whole program; tests swap entries.
AppPorts g_ports = DefaultPorts();

}  // namespace

AppPorts& Ports() { return g_ports; }

void ResetAppPorts() { g_ports = DefaultPorts(); }

}  // namespace velmora

#include "app/app_ports.h"

#include "app/fast_mouse_link.h"
#include "app/live_ports.h"
#include "app/report_error.h"
#include "scene/footprint/view_footprint.h"
#include "scene/shadow/ground_quad.h"
#include "scene/weather/weather_effect.h"
#include "app/video_link.h"
#include "gameui/game_hotkeys.h"
#include "app/game_session.h"
#include "savegame/load_game.h"

namespace velmora {
namespace {

AppPorts DefaultPorts() {
    AppPorts p;
    p.startGameSession = StartGameSession;
    p.shutdownGameSession = ShutdownGameSession;
    p.loadGame = LoadGamePort;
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

// The lower layers reach what only the layers above can do through tables
// they own; the application fills them from the moment the program (or a
// test) links its ports: the error reports use its box and shutdown, the
// scene takes its input snapshots through the ports (which tests and the
// main loop may replace), and the fortress shadows, the weather requests
// and the view footprint's hooks are installed, so that the program links
// them whether or not anything else names them.
[[maybe_unused]] const bool g_layersWired = [] {
    InstallAppErrorReports();
    TheSceneAppCalls() = {[] { Ports().frameSnapshotKeyboard(); }, [] { Ports().frameSnapshotMouse(); }};
    InstallFortGroundShadow();
    InstallWeatherRequests();
    InstallViewFootprintHooks();
    return true;
}();

}  // namespace

AppPorts& Ports() { return g_ports; }

void ResetAppPorts() { g_ports = DefaultPorts(); }

}  // namespace velmora

#include "app/app_ports.h"

#include "app/fast_mouse_link.h"
#include "app/live_ports.h"
#include "app/report_error.h"
#include "platform/base/link_registry.h"
#include "scene/footprint/view_footprint.h"
#include "scene/shadow/ground_quad.h"
#include "scene/weather/weather_effect.h"
#include "app/video_link.h"
#include "gameui/game_hotkeys.h"
#include "network/relayed_state_rule.h"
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

// Every slot starts with the service's own routine; only tests swap
// entries, so the program leaves each at its start.
const LinkTableRegistration kAppPortsLinkTable("AppPorts", [] {
    const AppPorts initial = DefaultPorts();
    return LinkSlotList{VELMORA_LINK_SLOT(g_ports, initial, startGameSession),
                        VELMORA_LINK_SLOT(g_ports, initial, shutdownGameSession),
                        VELMORA_LINK_SLOT(g_ports, initial, loadGame),
                        VELMORA_LINK_SLOT(g_ports, initial, renderScene),
                        VELMORA_LINK_SLOT(g_ports, initial, restartMission),
                        VELMORA_LINK_SLOT(g_ports, initial, createDirectDraw),
                        VELMORA_LINK_SLOT(g_ports, initial, createFramework),
                        VELMORA_LINK_SLOT(g_ports, initial, cleanupFramework),
                        VELMORA_LINK_SLOT(g_ports, initial, attachBackClipper),
                        VELMORA_LINK_SLOT(g_ports, initial, setClearRect),
                        VELMORA_LINK_SLOT(g_ports, initial, showBackBuffer),
                        VELMORA_LINK_SLOT(g_ports, initial, readDisplayFacts),
                        VELMORA_LINK_SLOT(g_ports, initial, displayWindowHook),
                        VELMORA_LINK_SLOT(g_ports, initial, displayPause),
                        VELMORA_LINK_SLOT(g_ports, initial, displayMergedDirtyRects),
                        VELMORA_LINK_SLOT(g_ports, initial, displayRollDirtyRects),
                        VELMORA_LINK_SLOT(g_ports, initial, displayRestoreSurfaces),
                        VELMORA_LINK_SLOT(g_ports, initial, displayClearBackBuffer),
                        VELMORA_LINK_SLOT(g_ports, initial, displayBackBufferBits),
                        VELMORA_LINK_SLOT(g_ports, initial, displayModeMatches),
                        VELMORA_LINK_SLOT(g_ports, initial, displayRenderDevice),
                        VELMORA_LINK_SLOT(g_ports, initial, displayRenderViewport),
                        VELMORA_LINK_SLOT(g_ports, initial, displayLastErrorText),
                        VELMORA_LINK_SLOT(g_ports, initial, forEachDisplayDevice),
                        VELMORA_LINK_SLOT(g_ports, initial, displayDeviceCan3D),
                        VELMORA_LINK_SLOT(g_ports, initial, setDefaultKeyMap),
                        VELMORA_LINK_SLOT(g_ports, initial, snapshotKeyboard),
                        VELMORA_LINK_SLOT(g_ports, initial, enterMouseButtonKeys),
                        VELMORA_LINK_SLOT(g_ports, initial, snapshotMouse),
                        VELMORA_LINK_SLOT(g_ports, initial, frameSnapshotKeyboard),
                        VELMORA_LINK_SLOT(g_ports, initial, frameSnapshotMouse),
                        VELMORA_LINK_SLOT(g_ports, initial, flushMouseInput),
                        VELMORA_LINK_SLOT(g_ports, initial, openJoystick),
                        VELMORA_LINK_SLOT(g_ports, initial, releaseJoystick),
                        VELMORA_LINK_SLOT(g_ports, initial, fastMouseExists),
                        VELMORA_LINK_SLOT(g_ports, initial, createFastMouse),
                        VELMORA_LINK_SLOT(g_ports, initial, destroyFastMouse),
                        VELMORA_LINK_SLOT(g_ports, initial, fastMouseFlip),
                        VELMORA_LINK_SLOT(g_ports, initial, fastMousePresentRects),
                        VELMORA_LINK_SLOT(g_ports, initial, fastMouseShowWaitCursor),
                        VELMORA_LINK_SLOT(g_ports, initial, fastMouseSetPageMode),
                        VELMORA_LINK_SLOT(g_ports, initial, createChatTextLine),
                        VELMORA_LINK_SLOT(g_ports, initial, deleteChatTextLine),
                        VELMORA_LINK_SLOT(g_ports, initial, createSoundManager),
                        VELMORA_LINK_SLOT(g_ports, initial, soundManagerExists),
                        VELMORA_LINK_SLOT(g_ports, initial, deleteSoundManager),
                        VELMORA_LINK_SLOT(g_ports, initial, stopMusic),
                        VELMORA_LINK_SLOT(g_ports, initial, stopAndDeleteMusic),
                        VELMORA_LINK_SLOT(g_ports, initial, startMusicRepeating),
                        VELMORA_LINK_SLOT(g_ports, initial, fadeOutMusic),
                        VELMORA_LINK_SLOT(g_ports, initial, playVideos)};
});

// The lower layers reach what only the layers above can do through tables
// they own; the application fills them from the moment the program (or a
// test) links its ports: the error reports use its box and shutdown, the
// scene takes its input snapshots through the ports (which tests and the
// main loop may replace), and the fortress shadows, the weather requests
// and the view footprint's hooks are installed, so that the program links
// them whether or not anything else names them; a host's session service
// takes the message layer's rule for the states it relays.
[[maybe_unused]] const bool g_layersWired = [] {
    InstallAppErrorReports();
    InstallRelayedStateRule();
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

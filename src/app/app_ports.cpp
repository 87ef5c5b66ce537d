#include "app/app_ports.h"

#include "game/game_session.h"
#include "savegame/load_game.h"

namespace velmora {
namespace {

// Stand-ins for services not connected yet: each does what a missing
// device would do (nothing, "no object", success of an empty operation).
void NoAction() {}
void NoMusicAction(MusicStream) {}
bool NoObject() { return false; }
void NoFastMouse(int, int, int) {}
int NoFlip(bool) { return 0; }
int NoPresent(const std::vector<D3DAppRect>&, int, int) { return 0; }
bool ChatLineCreated() { return true; }
bool NoSoundManager(WindowHandle) { return false; }
void NoVideos(const std::vector<const char*>&) {}

AppPorts DefaultPorts() {
    AppPorts p;
    p.startGameSession = StartGameSession;
    p.shutdownGameSession = ShutdownGameSession;
    p.loadGame = LoadGame;
    p.renderScene = RenderScene;
    p.restartMission = NoAction;  // not connected: mission restart
    p.createDirectDraw = D3DAppCreateDirectDraw;
    p.createFramework = D3DAppCreate;
    p.cleanupFramework = D3DAppCleanup;
    p.setClearRects = D3DAppSetClearRects;
    p.showBackBuffer = D3DAppShowBackBuffer;
    // Not connected: keyboard, mouse, joystick, fast mouse, chat line.
    p.setDefaultKeyMap = NoAction;
    p.snapshotKeyboard = NoAction;
    p.enterMouseButtonKeys = NoAction;
    p.snapshotMouse = NoAction;
    p.flushMouseInput = NoAction;
    p.openJoystick = NoAction;
    p.releaseJoystick = NoAction;
    p.fastMouseExists = NoObject;
    p.createFastMouse = NoFastMouse;
    p.destroyFastMouse = NoAction;
    p.fastMouseFlip = NoFlip;
    p.fastMousePresentRects = NoPresent;
    p.fastMouseShowWaitCursor = NoAction;
    p.fastMouseSetPageMode = NoAction;
    p.createChatTextLine = ChatLineCreated;
    p.deleteChatTextLine = NoAction;
    // Not connected: sound manager and music streams.
    p.createSoundManager = NoSoundManager;
    p.soundManagerExists = NoObject;
    p.deleteSoundManager = NoAction;
    p.stopMusic = NoMusicAction;
    p.stopAndDeleteMusic = NoMusicAction;
    p.startMusicRepeating = NoMusicAction;
    p.fadeOutMusic = NoMusicAction;
    // Not connected: video player.
    p.playVideos = NoVideos;
    return p;
}

// The table of the whole program; tests swap entries.
AppPorts g_ports = DefaultPorts();

}  // namespace

AppPorts& Ports() { return g_ports; }

void ResetAppPorts() { g_ports = DefaultPorts(); }

}  // namespace velmora

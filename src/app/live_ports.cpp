/*
 * Fills the input and sound entries of the port table, partly with service functions directly and
 * partly with small adapters. The adapters supply what the table's callers do not pass: the
 * reader, the joystick, the text line or the music stream's handle. A music call without a sound
 * manager or a handle does nothing, so callers need not test for either.
 */
#include "app/live_ports.h"

#include <new>

#include "platform/sound/sound_globals.h"
#include "platform/input/fast_mouse.h"
#include "platform/input/game_keys.h"
#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/input/text_line.h"

namespace velmora {
namespace {

// The chat line of the front end and the game; the keyboard focus.
constexpr uint16_t kChatLineCapacity = 256;

void SnapshotMainLoopKeyboard() { SnapshotKeyboard(MainLoopKeyboardReader()); }
void SnapshotMainLoopMouse() { SnapshotMouse(MainLoopMouseReader()); }
void SnapshotFrameKeyboard() { SnapshotKeyboard(FrameKeyboardReader()); }
void SnapshotFrameMouse() { SnapshotMouse(FrameMouseReader()); }
void OpenGameJoystick() { GameJoystick().Open(); }
void ReleaseGameJoystick() { GameJoystick().Release(); }
bool FastMouseExists() { return GetFastMouse() != nullptr; }

bool CreateChatLine() {
    // A line that already has the focus is kept and counts as success, so a second call neither
    // replaces nor leaks it.
    if (FocusTextLine()) return true;
    // When memory runs out this yields null instead of throwing; the focus is then null and the
    // caller gets false.
    TextLine* line = new (std::nothrow) TextLine(kChatLineCapacity, 32, 126);
    SetFocusTextLine(line);
    return line != nullptr;
}

void DeleteChatLine() {
    TextLine* line = FocusTextLine();
    // The focus is cleared before the delete, so it never points at a freed line. Without a line,
    // deleting null does nothing.
    SetFocusTextLine(nullptr);
    delete line;
}

void StopMusic(MusicStream stream) {
    SoundHandle* handle = MusicHandle(stream);
    if (TheSoundManager && handle) TheSoundManager->StopStream(*handle);
}

void StopAndDeleteMusic(MusicStream stream) {
    SoundHandle* handle = MusicHandle(stream);
    if (!TheSoundManager || !handle) return;
    TheSoundManager->StopStream(*handle);
    TheSoundManager->DeleteSound(*handle);
}

void StartMusicRepeating(MusicStream stream) {
    SoundHandle* handle = MusicHandle(stream);
    if (TheSoundManager && handle) TheSoundManager->StartStream(*handle, -1);
}

void FadeOutMusic(MusicStream stream) {
    SoundHandle* handle = MusicHandle(stream);
    if (TheSoundManager && handle) TheSoundManager->FadeOutSound(*handle);
}

}  // namespace

// The plain snapshot entries use the main loop's readers, the frame-prefixed ones the frame's own;
// the two sets must not be swapped.
void ConnectInputPorts(AppPorts& p) {
    p.setDefaultKeyMap = SetDefaultKeyMap;
    p.snapshotKeyboard = SnapshotMainLoopKeyboard;
    p.enterMouseButtonKeys = EnterMouseButtonsAsKeys;
    p.snapshotMouse = SnapshotMainLoopMouse;
    p.frameSnapshotKeyboard = SnapshotFrameKeyboard;
    p.frameSnapshotMouse = SnapshotFrameMouse;
    p.flushMouseInput = FlushMouseInput;
    p.openJoystick = OpenGameJoystick;
    p.releaseJoystick = ReleaseGameJoystick;
    p.fastMouseExists = FastMouseExists;
    p.createChatTextLine = CreateChatLine;
    p.deleteChatTextLine = DeleteChatLine;
}

// The music adapters look up the manager at each call, so the table can be filled before a manager
// exists.
void ConnectSoundPorts(AppPorts& p) {
    p.createSoundManager = CreateAppSoundManager;
    p.soundManagerExists = AppSoundManagerExists;
    p.deleteSoundManager = DeleteAppSoundManager;
    p.stopMusic = StopMusic;
    p.stopAndDeleteMusic = StopAndDeleteMusic;
    p.startMusicRepeating = StartMusicRepeating;
    p.fadeOutMusic = FadeOutMusic;
}

}  // namespace velmora

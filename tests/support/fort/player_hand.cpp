/*
 * Plays a player by feeding the game's own input entry points: key events to the keyboard hook,
 * button messages to the mouse handler, then HandleViewInput to act on them. Frame moves time on
 * and runs the simulation, while the pointer methods share `at`, the last screen position aimed
 * at. `pressed` and `held_` remember what is down, so that LetGo releases just that.
 */
#include "support/fort/player_hand.h"

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "game/simulation_frame.h"
#include "gameui/view_input.h"
#include "platform/input/game_keys.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "support/fort/fort_game_fixture.h"
#include "unit/fort_unit.h"

namespace velmora::test {

namespace {

// Ctrl and A as the keyboard's hook takes them; the flag of a key let go.
constexpr uint32_t kCtrlKey = 17, kAKey = 'A', kKeyUp = 0x80000000u;

}  // namespace

// Compares addresses only and never reads the unit, so it can be asked about one the simulation
// has removed.
bool FortHasUnit(const Fort* fort, const FortUnit* unit) {
    for (int i = 0; i < FortUnitCount(fort); ++i)
        if (FortUnitAt(fort, i) == unit) return true;
    return false;
}

PlayerHand::PlayerHand() : ms(kTestGameStartMs) {
    // The keys as the program's settings map them.
    SetDefaultKeyMap();
    ScriptedInput.enabled = 0;
    FlushMouseInput();
    TheViewInput = ViewInputState{};
}

PlayerHand::~PlayerHand() {
    LetGo();
    FlushMouseInput();
    GameMousePos.x = 0, GameMousePos.y = 0;
}

void PlayerHand::Frame(const std::function<void()>& keys) {
    // Time starts at 100000, so the first frame runs at 100032.
    ms += 32;
    FortGameFixture::SetTime(ms);
    SnapshotKeyboard(FrameKeyboardReader());
    if (keys) keys();
    SimulationFrame(0);
}

void PlayerHand::SelectAll() {
    Frame([] {
        KeyboardHookProc(0, kCtrlKey, 0);
        KeyboardHookProc(0, kAKey, 0);
    });
    // The release comes after this frame's snapshot, which is therefore taken with both keys still
    // down.
    Frame([] {
        KeyboardHookProc(0, kAKey, kKeyUp);
        KeyboardHookProc(0, kCtrlKey, kKeyUp);
    });
}

void PlayerHand::Locate(Fort* fort, FortUnit* unit) {
    // Both transforms are brought up to date, the fortress's first, before the screen point is
    // read.
    fort->UpdateRenderTransform();
    unit->UpdateWorldTransform();
    at[0] = unit->screenPoint[0];
    at[1] = unit->screenPoint[1];
}

void PlayerHand::PointAt(Fort* fort, FortUnit* unit) {
    Locate(fort, unit);
    GameMousePos.x = at[0], GameMousePos.y = at[1];
    HandleViewInput();
}

void PlayerHand::Click() {
    // Clicks at the point left in `at`, so PointAt comes first; the view handles the press before
    // the release is sent.
    ProcessMouseMessage(kWmLeftButtonDown, at[0], at[1]);
    HandleViewInput();
    ProcessMouseMessage(kWmLeftButtonUp, at[0], at[1]);
    HandleViewInput();
}

bool PlayerHand::HoldOn(Fort* fort, FortUnit* unit, bool follow) {
    Frame();
    if (!FortHasUnit(fort, unit)) return false;
    KeepOn(fort, unit, follow);
    return true;
}

void PlayerHand::KeepOn(Fort* fort, FortUnit* unit, bool follow) {
    if (follow) {
        Locate(fort, unit);
        at[0] += offset[0];
        at[1] += offset[1];
        // At x 500 W is held, at x 100 E, and from 200 to 440 neither.
        Turn(at[0] > 440 ? 'W' : at[0] < 200 ? 'E' : 0);
    } else {
        Turn(0);
    }
    GameMousePos.x = at[0], GameMousePos.y = at[1];
    // The code read here was set before the pointer moved just above; `pressed` keeps the button
    // from going down twice.
    if (!pressed && TheViewInput.code == kContextGroundFlightArmed) {
        pressed = true;
        ProcessMouseMessage(kWmLeftButtonDown, at[0], at[1]);
    }
    HandleViewInput();
}

void PlayerHand::LetGo() {
    Turn(0);
    if (pressed) ProcessMouseMessage(kWmLeftButtonUp, at[0], at[1]);
    pressed = false;
}

void PlayerHand::Turn(uint32_t key) {
    // An unchanged key sends nothing; going from W to E sends W up, then E down.
    if (key == held_) return;
    if (held_) KeyboardHookProc(0, held_, kKeyUp);
    if (key) KeyboardHookProc(0, key, 0);
    held_ = key;
}

}  // namespace velmora::test

// The control words of a fortress: from the player's keys, the keys a
// remote player transmitted, or the fortress's AI script.
#include "fort/fort.h"
#include "fort/fort_avoidance.h"
#include "fort/fort_tick.h"
#include "fort/fort_builder.h"
#include "game/game_clock.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "gui/gui_screens.h"
#include "network/chat_input.h"
#include "network/net_game.h"
#include "platform/input/game_keys.h"
#include "script/script_vm.h"

namespace velmora {

namespace {

bool KeyOrSent(uint32_t key, uint8_t sent, uint8_t bit) { return IsGameKeyDown(key, 1) || (sent & bit); }

// Whether the local player's keys may steer the fortress now. Not while
// the player types a chat line: its keys (the Left arrow erases, Shift
// writes capitals) are the line's, not the helm's.
bool KeysReadable(const Fort* fort) {
    return CurrentPlayerView && CurrentPlayerView->followed == fort &&
           !GridDeviceIsOpenInGame() && !(TheChatInput && TheChatInput->typing) &&
           !(TheFortBuilder && TheFortBuilder->state != 0) && !PlayerFortParked();
}

void ReadPlayerKeys(Fort* fort) {
    const uint8_t sent = fort->tick.transmittedKeys;
    const bool local = KeysReadable(fort);
    // A remote player's keys arrive as bits; the local player's are read.
    auto held = [&](uint32_t key, uint8_t bit) { return local ? KeyOrSent(key, sent, bit) : (sent & bit) != 0; };
    uint8_t& turn = fort->controlBits[0];
    uint8_t& thrust = fort->controlBits[1];
    if (held(kKeyTurnLeft, kSentLeft)) turn |= kControlTurnLeft;
    if (held(kKeyTurnRight, kSentRight)) turn |= kControlTurnRight;
    const bool boostKey = held(kKeyBoost, kSentBoost);
    if (held(kKeyForward, kSentForward)) {
        thrust |= kControlForward;
        if (boostKey) {
            thrust |= kControlBoost;
            if (fort->speed < 0.0f) thrust |= kControlBrake;
        }
    }
    if (held(kKeyBack, kSentBack)) {
        thrust |= kControlBack;
        if (boostKey && fort->speed > 0.0f) thrust |= kControlBrake;
    }
    if (CurrentPlayerView && CurrentPlayerView->fortControlWord == 0)
        fort->tick.scriptControl = 0;
    else
        SteerAroundObstacles(fort, 1.0f, 1.0f, 1.0f);
}

void RunScriptControls(Fort* fort) {
    if (TheGameSessionState.scriptHold) {
        SteerAroundObstacles(fort, 1.0f, 1.0f, 1.0f);
        return;
    }
    if (fort->scriptMachine) RunScriptTick(fort->scriptMachine);
    if (fort->controlTargets[0] || fort->controlTargets[1])
        SteerAroundObstacles(fort, fort->scriptValues[0], fort->scriptValues[1], fort->scriptValues[2]);
    else
        fort->tick.scriptControl = 0;
}

}  // namespace

void UpdateFortControls(Fort* fort) {
    if (!fort->authoritative) return;
    // 1.
    if ((fort->flightValuesDirty || TickIndex == 0) && (fort->effectiveFlags & kFortDrawn)) {
        ComputeFlightValues(fort);
        fort->flightValuesDirty = 0;
    }
    // 2.
    if (!fort->tick.controlHold) {
        fort->controlBits[0] = fort->controlBits[1] = 0;
        if (fort->effectiveFlags & kFortPlayerSteered)
            ReadPlayerKeys(fort);
        else if (fort->effectiveFlags & kFortScriptSteered)
            RunScriptControls(fort);
    }
    // 3.
    if (TheNetGame && (fort->effectiveFlags & kFortDrawn)) {
        fort->controlChanged = fort->controlBits[0] != fort->lastSentControl[0] ||
                               fort->controlBits[1] != fort->lastSentControl[1];
        fort->lastSentControl[0] = fort->controlBits[0];
        fort->lastSentControl[1] = fort->controlBits[1];
    }
}

}  // namespace velmora

#include "frontend/score/score_screen_services.h"

#include <algorithm>

#include "frontend/front_end_state.h"
#include "frontend/setup/setup_screen.h"
#include "game/mission_table.h"
#include "network/net_game_object.h"
#include "gui/menu/scrub_string_lists.h"
#include "gui/surface/gui_app_link.h"
#include "network/net_game.h"
#include "network/net_session.h"
#include "platform/base/link_registry.h"
#include "platform/input/mouse.h"
#include "platform/input/text_line.h"
#include "platform/sound/game_sound.h"

namespace velmora {

namespace {
constexpr int kScoreTextList = 1;

const char* ListText(int entry) { return ScrubString(ScrubStringLists[0], kScoreTextList, entry); }
// The goals of the mission being played, from its row of the mission
// table, in every kind of game (the set-up's briefing and the mission map
// read the same count); a mission outside the table has none.
int MissionGoals() {
    MissionTableRow row;
    if (!GetMissionTableRow(uint16_t(CurrentMission), &row)) return 0;
    return std::clamp(row.lastValue, 0, 3);
}
void Sound(int key) { GameSound().PlaySoundKey(key); }
// A left or right click in the last mouse snapshot, or a key entered into
// the focus text line (which the screen cleared when it opened).
bool ClickOrKey() {
    if (GetLeftClick(nullptr, nullptr, nullptr) || GetRightClick(nullptr, nullptr, nullptr)) return true;
    const TextLine* line = FocusTextLine();
    return line && !line->Empty();
}
// The host holds row 0 of the session's player table; a free row 0 (or no
// session at all) is a host that has left.
bool HostRowFree() {
    const NetGame* game = TheNetGame;
    return !game || !game->session || game->session->Players().IdOfRow(0) == 0;
}
// The session keeps running behind the screen: what the others send (their
// leaving, the host's next set-up) is taken while the scores show.
void PumpSession() { PumpNetwork(); }
void Nothing() {}
void CloseSession() { CloseNetGame(&TheNetGame); }
// A network set-up reopens for this machine's own row.
bool MakeSetupScreen(bool network) {
    const int32_t row = network && TheNetGame ? TheNetGame->RefreshLocalRow() : 0;
    return CreateSetupScreen(network ? (row < 0 ? 0 : row) : kSetupAgainstComputer);
}
void Cursor(int id) { GuiSelectCursor(id); }
void NoScreen(int32_t) {}
}  // namespace

ScoreScreenServices DefaultScoreScreenServices() {
    ScoreScreenServices s;
    s.text = ListText;
    s.goalCount = MissionGoals;
    s.playSound = Sound;
    s.clicked = ClickOrKey;
    s.hostGone = HostRowFree;
    s.pumpNetwork = PumpSession;
    s.closeNetworkGame = CloseSession;
    s.createSetupScreen = MakeSetupScreen;
    s.resetMainMenu = Nothing;
    s.selectCursor = Cursor;
    s.flushMouse = FlushMouseInput;
    s.showScreen = NoScreen;
    return s;
}

ScoreScreenServices TheScoreScreenServices = DefaultScoreScreenServices();

const LinkTableRegistration kScoreScreenServicesLinkTable("ScoreScreenServices", [] {
    const ScoreScreenServices initial = DefaultScoreScreenServices();
    return LinkSlotList{VELMORA_LINK_SLOT(TheScoreScreenServices, initial, text),
                        VELMORA_LINK_SLOT(TheScoreScreenServices, initial, goalCount),
                        VELMORA_LINK_SLOT(TheScoreScreenServices, initial, playSound),
                        VELMORA_LINK_SLOT(TheScoreScreenServices, initial, clicked),
                        VELMORA_LINK_SLOT(TheScoreScreenServices, initial, hostGone),
                        VELMORA_LINK_SLOT(TheScoreScreenServices, initial, pumpNetwork),
                        VELMORA_LINK_SLOT(TheScoreScreenServices, initial, closeNetworkGame),
                        VELMORA_LINK_SLOT(TheScoreScreenServices, initial, createSetupScreen),
                        VELMORA_LINK_SLOT(TheScoreScreenServices, initial, resetMainMenu),
                        VELMORA_LINK_SLOT(TheScoreScreenServices, initial, selectCursor),
                        VELMORA_LINK_SLOT(TheScoreScreenServices, initial, showScreen),
                        VELMORA_LINK_SLOT(TheScoreScreenServices, initial, flushMouse)};
});

}  // namespace velmora

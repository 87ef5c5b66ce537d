/*
 * Holds the program-wide variables and puts them back to their start values. The four handler
 * pointers in App are also registered as link slots, while the other fields are plain data.
 */
#include "game/app_state.h"

#include "platform/base/link_registry.h"

namespace velmora {

AppState App;

namespace {
// The routines of the program's phases, installed by the start-up and the
// phases themselves; the rest of the block is data.
const LinkTableRegistration kAppStateLinkTable("AppState", [] {
    // A default-built block gives the slots their initial values, which are null for all four
    // pointers.
    const AppState initial;
    return LinkSlotList{VELMORA_LINK_SLOT(App, initial, frameFunction), VELMORA_LINK_SLOT(App, initial, keyHandler),
                        VELMORA_LINK_SLOT(App, initial, mouseHandler), VELMORA_LINK_SLOT(App, initial, paintHandler)};
});
}  // namespace

int32_t RenderFailureCount = 0;
int32_t RestartPending = 0;
int32_t GameOver = 0;
int32_t ConnectionLost = 0;
int32_t WheelCount = 0;
uint32_t DepartedPlayers[kMaxDepartedPlayers] = {};
int32_t DepartedPlayerCount = 0;
uint8_t ShowStartMenu = 1;
uint8_t FrontEndEnabled = 1;
uint32_t ProgramFrontEnd = 1;
uint8_t BuilderFlag = 0;
std::string SaveGameDir;
std::string CustomFortsDir;
std::string WorkDir;

void ResetAppState() {
    // Fields of AppState take their defaults from the struct; each separate global needs its own
    // line here, matching its definition above.
    App = AppState{};
    RenderFailureCount = 0;
    RestartPending = 0;
    GameOver = 0;
    ConnectionLost = 0;
    WheelCount = 0;
    for (uint32_t& id : DepartedPlayers) id = 0;
    DepartedPlayerCount = 0;
    ShowStartMenu = 1;
    FrontEndEnabled = 1;
    ProgramFrontEnd = 1;
    BuilderFlag = 0;
    SaveGameDir.clear();
    CustomFortsDir.clear();
    WorkDir.clear();
}

}  // namespace velmora

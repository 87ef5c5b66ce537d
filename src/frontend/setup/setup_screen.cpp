#include "frontend/setup/setup_screen.h"

#include <new>

#include "frontend/main_menu.h"
#include "frontend/main_menu_reset.h"
#include "frontend/options_handlers.h"
#include "frontend/setup/last_setup.h"
#include "frontend/setup/setup_art.h"
#include "frontend/setup/setup_checks.h"
#include "frontend/setup/setup_layout.h"
#include "frontend/setup/setup_network.h"
#include "frontend/setup/setup_text_fields.h"
#include "frontend/setup/start_game_from_setup.h"
#include "frontend/shell_state.h"
#include "frontend/title_screen.h"
#include "gui/dialog/modal_box.h"
#include "gui/surface/data_folders.h"
#include "gui/surface/dirty_table.h"
#include "gui/surface/gui_display.h"
#include "gui/text/tooltip_box.h"
#include "network/net_game.h"
#include "network/net_game_object.h"
#include "network/net_session.h"
#include "network/setup_messages.h"
#include "platform/base/run_log.h"
#include "platform/input/mouse.h"
#include "script/script_vm.h"

namespace velmora {

SetupScreen* TheSetupScreen = nullptr;

namespace {

// "CFD" anew: made, else removed and made, else emptied, removed and made.
void RenewCfdFolder() {
    if (EnsureDirectory("CFD")) {
        DeleteDirectoryFiles("CFD");
        if (EnsureDirectory("CFD")) return;
    }
    ResetDirectory("CFD");
    if (!EnsureDirectory("CFD")) ShowSetupMessage("Cannot make directory 'CFD'");
}

}  // namespace

SetupScreen::SetupScreen(int32_t row, bool skip) : playerRow(row), skipRestore(skip ? 1 : 0) {
    singlePlayer = row == kSetupAgainstComputer ? 1 : 0;
    localSlot = 0;
    if (!singlePlayer && TheNetGame) {
        const int32_t slot = TheNetGame->GetSlotOfRow(row);
        localSlot = slot >= 0 && slot < kSetupSlotCount ? slot : 0;
    }
    for (int k = 0; k < kSetupSlotCount; ++k) {
        slots[k].team = k;
        slots[k].type = singlePlayer && k > 0 ? kSetupComputer : kSetupPerson;
        ClearSetupSlot(&chosen[k]);
        ClearSetupSlot(&defaults[k]);
        chosen[k].kind = defaults[k].kind = kSetupClassNone;
    }
}

SetupScreen::~SetupScreen() {
    if (TheNetGame && TheNetGame->argument == this) TheNetGame->SetGameParams(nullptr, nullptr, nullptr, nullptr);
    if (TheSetupScreen == this) TheSetupScreen = nullptr;
    CloseOptionTooltip();
}

bool CreateSetupScreen(int32_t playerRow, bool skipRestore) {
    DeleteSetupScreen();
    TheSetupScreen = new (std::nothrow) SetupScreen(playerRow, skipRestore);
    return TheSetupScreen != nullptr;
}

void DeleteSetupScreen() {
    SetupScreen* s = TheSetupScreen;
    TheSetupScreen = nullptr;
    delete s;
}

void OpenSetupScreen(SetupScreen* s) {
    // 1. Restore the last set-up.
    if (!s->skipRestore && LastSetupRecord) LastSetupRecord->Restore(s);
    // 2. The valley's missions and the selected one's defaults.
    ReloadMission(s);
    if (!s->singlePlayer) {
        // The emptied box goes to the others too (an empty text counts as
        // sent already otherwise), or they keep its lines of the last game.
        s->slots[s->localSlot].chat[0] = 0;
        s->lastText[0] = kSetupTextUnsent;
        s->lastText[1] = 0;
    }
    // 3. Chosen records from the defaults, then the saved choices.
    for (int k = 0; k < kSetupSlotCount; ++k) CopySetupSlot(&s->chosen[k], s->defaults[k]);
    if (!s->skipRestore && LastSetupRecord) LastSetupRecord->Restore(s);
    // The last visit's slots may hold a mission fortress that has since
    // become one the battle would not field: the mission's judgement now
    // stands over the restored slot.
    for (int k = 0; k < kSetupSlotCount; ++k)
        if (s->slots[k].fault != DesignFault::None) LeaveSlotWithoutFortress(s, k);
    for (int k = 0; k < kSetupSlotCount; ++k)
        if (s->slots[k].choice == kFortChoiceDefault) CopySetupSlot(&s->chosen[k], s->defaults[k]);
    // 4. The local player's name.
    char name[64];
    LoadPlayerName(name, sizeof name);
    CopySetupText(s->slots[s->localSlot].name, sizeof s->slots[s->localSlot].name, name);
    // 5. Ready and present.
    SetupSlotState& local = s->slots[s->localSlot];
    local.type = kSetupPerson;
    if (s->singlePlayer || s->localSlot == 0) local.ready = 1;
    local.present = 1;
    // 6. A slow link on the host closes the slots nobody can take.
    NetGame* game = TheNetGame;
    if (!s->singlePlayer && game && game->session) {
        if (s->localSlot == 0 && SetupLinkIsSlow(game)) {
            for (int k = 2; k < kSetupSlotCount; ++k)
                if (game->FindRowBySlot(k) < 0) {
                    s->slots[k].type = kSetupClosed;
                    s->slots[k].ready = 1;
                    CopySetupText(s->slots[k].name, sizeof s->slots[k].name, "Closed");
                }
        }
        // 7. The other person slots wait for their players.
        for (int k = 0; k < kSetupSlotCount; ++k) {
            if (k == s->localSlot || s->slots[k].type != kSetupPerson) continue;
            CopySetupText(s->slots[k].name, sizeof s->slots[k].name, "Waiting....");
            if (k != 0) s->slots[k].ready = 0;
            if (game->FindRowBySlot(k) >= 0) s->slots[k].present = 0;
            else ResetSlotToWaiting(s, k);
        }
        game->SetGameParams(s, SetupAcceptPlayer, SetupPlayerLeft, SetupConnectionLost);
    }
    // The types found here count as seen, so the per-frame type check will
    // not apply their rule: a slot restored closed or computer (the host's
    // choice in the session's last game) is ready here, as such a slot is
    // whenever it is chosen, or the next game could never start.
    for (int k = 0; k < kSetupSlotCount; ++k) {
        s->previousType[k] = s->slots[k].type;
        if (s->slots[k].type != kSetupPerson) s->slots[k].ready = 1;
    }
    CountOpenSlots(s);
    // 8. The fortress copies' folder.
    RenewCfdFolder();
    s->redrawCounter = 0;
}

void SetupScreen::Frame() {
    switch (state) {
    case kSetupOpening:
        OpenSetupScreen(this);
        openingStep = 0;
        state = kSetupUncovering;
        DrawSetupScreen(this);
        break;
    case kSetupUncovering:
        DrawSetupScreen(this);
        if (++openingStep >= 10) {
            state = kSetupRunning;
            // A click before this frame was not seen: a player driven from
            // outside waits for this line.
            RunLog("setup_open");
        }
        break;
    case kSetupRunning:
        TakeSetupFieldTexts(this);
        if (!singlePlayer) {
            SetupNetworkStep(this);
            if (TheSetupScreen != this || state != kSetupRunning || ShellScreenId != kShellSetup) break;
        }
        CheckSetupTeamsAndTypes(this);
        if (!CurrentModalBox) HandleSetupMouse(this);
        if (TheSetupScreen != this) break;
        DrawSetupScreen(this);
        // The tooltip is drawn over the page last; the work surface puts its
        // place back when this page comes round again. None while a box or
        // a pick list is up.
        ShowOptionTooltip(CurrentModalBox || pick.open
                              ? nullptr
                              : SetupTooltip(SetupControlAt(*this, GetMouseX(), GetMouseY()).control));
        if (const TooltipBox* box = OptionTooltip()) MarkSetupRect(this, box->rect);
        // Another screen (the mission map, the file dialog) draws over the
        // page from the next frame: the page is drawn whole when it hands
        // back.
        if (ShellScreenId != kShellSetup) redrawCounter = 0;
        break;
    case kSetupLeaving:
        CloseOptionTooltip();
        pick.open = false;
        ReleaseSetupField(this);
        // The main menu comes back finished, its title not played again.
        if (TheTitleScreen) TheTitleScreen->Finish();
        ResetMainMenu();
        DrawMainMenuPicture(GuiBackSurface);
        state = kSetupLeaving2;
        break;
    default:
        if (LastSetupRecord) LastSetupRecord->Save(this);
        if (!singlePlayer && TheNetGame && localSlot == 0) {
            uint8_t choice[kSetupChoiceBytes];
            BuildSetupChoice(this, choice, kSetupChoiceLeaving);
            SendSetupChoice(TheNetGame, choice);
        }
        ShellScreenId = kShellMainMenu;
        break;
    }
}

}  // namespace velmora

/*
 * Runs the menu as a state machine stepped once per frame: state 1 prepares the zoom, 2 enlarges
 * the panel, 3 takes input and draws the rows, 4 waits one frame, and 0 performs the action and
 * deletes the menu. The list number given to the constructor fixes the rows and their layout, and
 * a table turns a row into an action. Input only stores that action; the hand-off globals and the
 * next screen are set later, in state 0. The menu must therefore be heap-allocated, and no caller
 * may use it after its last frame.
 */
#include "frontend/start_menu.h"

#include <algorithm>

#include "frontend/career/chronicle_start.h"
#include "frontend/file_dialog/file_dialog.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "frontend/main_menu_reset.h"
#include "frontend/connection_screen.h"
#include "frontend/settings.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/shell_art.h"
#include "frontend/shell_sounds.h"
#include "frontend/shell_state.h"
#include "frontend/title_screen.h"
#include "game/app_state.h"
#include "gui/gui_objects.h"
#include "gui/menu/scrub_string_lists.h"
#include "gui/surface/gui_display.h"
#include "gui/text/font_manager.h"
#include "host/system/registry_store.h"
#include "platform/base/run_log.h"
#include "platform/file/find_data_file.h"
#include "platform/input/cursor_set.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"

namespace velmora {

namespace {

constexpr int32_t kOpeningZoomSteps = 10;
constexpr int32_t kPanelLabel = 1;
constexpr uint8_t kVkEscape = 0x1B;
constexpr const char* kRegistryKey = "Software\\Tarnwell\\Velmora\\1.00.000";

// Indexed by row, so the order must follow the texts of list 18; row 5 is the separator.
constexpr int kStartRows[] = {kStartSetupGame, kStartCareer,       kStartLoadGame, kStartNetworkGame,
                              kStartTraining,  kStartMenuNoAction, kStartMainMenu};
// The same for list 20, with the separator at row 2. The table needs as many entries as the
// constructor's rowCount, the only bound RowAction checks.
constexpr int kTutorialRows[] = {kStartTraining, kStartMainMenuNoTutorial, kStartMenuNoAction,
                                 kStartNeverShowAgain};

// Counts a press when the key query reports one, or when KeyThisFrame has the key and it was not
// down before.
bool EscapePressed() {
    uint8_t previous = 0, pressed = 0;
    GetKeyInfo(kVkEscape, &previous, &pressed, nullptr);
    return pressed || (KeyThisFrame[kVkEscape] && !previous);
}

void PlayInterfaceSound() {
    if (CurrentSettings.interfaceLevel == 0) return;
    TheShellSounds().Play(0, ShellLevelVolume(CurrentSettings.interfaceLevel), 0);
}

// A fresh statistics object for the line-up of the next game.
void ReplaceScore() {
    DeleteScoreScreen();
    Score = new ScoreScreen;
}

}  // namespace

StartMenu::StartMenu(int list) : listIndex(list) {
    // Any list other than 20 is laid out as the seven-row start menu.
    rowCount = list == kStartMenuTutorialList ? 4 : 7;
    // A missing text shows an empty row.
    for (int r = 0; r < rowCount; ++r) {
        const char* text = ScrubString(ScrubStringLists[0], list, r);
        rows.emplace_back(text ? text : "");
    }
    // Without a usable font the height stays 0, which leaves the text area empty, so no row can be
    // hovered or clicked.
    int32_t h = 0;
    if (TheFontManager && TheFontManager->SelectFont(0) != kFontSelectFailed) h = TheFontManager->LineHeight();
    rowHeight = h + h / 2;
    // Centres the rows in the 231 pixels below y 142. With a line height of 16, rows are 24 high
    // and seven take 168, so the first starts at (231 - 168) / 2 + 142 = 173.
    firstRowY = (231 - rowCount * rowHeight) / 2 + 142;
    textArea = DisplayRect{154, firstRowY, 479, firstRowY + rowCount * rowHeight};
    ArtBlock* block = &ArtBlockSlots[kShellArtFile];
    // The slot may already be open; it is then used as it is.
    if (!block->IsOpen()) {
        const std::string path = FindDataFile("rdata\\FileHi16.blk", kShellArtFolders, nullptr);
        block->Open(path.c_str());
    }
    // If the block did not open, the panel has no surface; Frame tests for that before each draw.
    if (block->IsOpen()) panel.CreateFromImage(kPanelLabel, block, 0);
}

StartMenu::~StartMenu() {
    panel.Reset();
    ReleaseArtBlockSlot(&ArtBlockSlots[kShellArtFile]);
}

// The range check comes first because HandleInput can pass a row equal to rowCount.
int StartMenu::RowAction(int row) const {
    if (row < 0 || row >= rowCount) return kStartMenuNoAction;
    return listIndex == kStartMenuTutorialList ? kTutorialRows[row] : kStartRows[row];
}

uint8_t StartMenu::CloseAction() const {
    return listIndex == kStartMenuTutorialList ? kStartMainMenuNoTutorial : kStartMainMenu;
}

// Goes through state 4 like a chosen row, so closing also ends in PerformAction.
void StartMenu::Close() {
    action = CloseAction();
    state = 4;
}

void StartMenu::Frame() {
    Surface* target = GuiBackSurface;
    const DisplayRect& p = panel.dst;
    switch (state) {
        case 1: {
            // The panel zooms open without the pointer; the rows' input
            // selects it again.
            if (ShellCursors) ShellCursors->Hide();
            // With two pages, the shown picture is copied to the back page so that the zoom runs
            // over the same background on both.
            if (FlipPageCount == 2 && GuiPrimarySurface && target) {
                target->BltFast(0, 0, GuiPrimarySurface, nullptr, 0);
                // The cursor the program drew on the page on show is no
                // part of the picture: left on the copy, it would stay
                // where it stood under every screen drawn over this page.
                if (ShellCursors) ShellCursors->EraseShownPageCopy(target);
            }
            const float cx = float(GuiScreenWidth) / 2.0f, cy = float(GuiScreenHeight) / 2.0f;
            const float edges[4] = {float(p.left), float(p.top), float(p.right), float(p.bottom)};
            const float centre[4] = {cx, cy, cx, cy};
            for (int i = 0; i < 4; ++i) {
                zoom[i] = centre[i];
                // Each edge gets its own step from the centre. A left edge at 120 with the centre
                // at 320 gives -20 a frame, arriving after ten frames.
                zoomStep[i] = (edges[i] - centre[i]) / float(kOpeningZoomSteps);
            }
            steps = 0;
            state = 2;
            break;
        }
        case 2: {
            const float edges[4] = {float(p.left), float(p.top), float(p.right), float(p.bottom)};
            for (int i = 0; i < 4; ++i) {
                zoom[i] += zoomStep[i];
                // Left and top move down in value and right and bottom move up, hence the opposite
                // clamps; rounding in the float steps cannot carry an edge past the panel.
                zoom[i] = i < 2 ? std::max(zoom[i], edges[i]) : std::min(zoom[i], edges[i]);
            }
            zoomRect = DisplayRect{int32_t(zoom[0]), int32_t(zoom[1]), int32_t(zoom[2]), int32_t(zoom[3])};
            // A rectangle without area after truncation is not drawn, but the step still counts,
            // so the menu opens even if nothing could be shown.
            if (target && panel.surface && zoomRect.right > zoomRect.left && zoomRect.bottom > zoomRect.top)
                target->Blt(&zoomRect, panel.surface, &panel.src, DDBLT_WAIT, nullptr);
            if (++steps >= kOpeningZoomSteps) {
                if (target && panel.surface) panel.Draw(target);
                pagesDrawn = 0;
                state = 3;
                // A click or key before this frame was not seen: a player
                // driven from outside waits for this line.
                RunLog("start_menu_open");
            }
            break;
        }
        case 3: {
            previousZone = zone;
            const int32_t x = GetMouseX(), y = GetMouseY();
            // Zone 0 is outside the panel, 1 the row area and 2 the rest of the panel. HandleInput
            // depends on this being set earlier in the same frame.
            if (x < p.left || x >= p.right || y < p.top || y >= p.bottom) zone = 0;
            else if (x > textArea.left && x < textArea.right && y > textArea.top && y < textArea.bottom) zone = 1;
            else zone = 2;
            // The rows change font as the mouse moves: the panel is drawn
            // under them every frame.
            if (target && panel.surface) panel.Draw(target);
            if (pagesDrawn < FlipPageCount) ++pagesDrawn;
            HandleInput();
            // A choice or close in HandleInput has already moved the state to 4, and the rows are
            // then left out of this last picture.
            if (state == 3) DrawRows(target);
            break;
        }
        case 4:
            state = 0;
            break;
        case 0: {
            // Must run before the delete, since it reads the stored action from this object.
            PerformAction();
            if (TheStartMenu == this) TheStartMenu = nullptr;
            // No member may be touched from here on, including p, which refers into the panel;
            // hence the immediate return.
            delete this;
            return;
        }
        default:
            break;
    }
}

// Escape wins over a click in the same frame. Otherwise the zone decides: a row can be chosen, a
// click elsewhere on the panel only sounds, and a click outside closes the menu.
void StartMenu::HandleInput() {
    CursorSelectedFlag = false;
    hoveredRow = -1;
    uint8_t mods = 0;
    uint16_t cx = 0, cy = 0;
    const bool click = GetLeftClick(&mods, &cx, &cy) != 0;
    if (EscapePressed()) {
        Close();
        return;
    }
    if (zone == 1) {
        const int32_t y = GetMouseY();
        // Finds the first row whose bottom lies below the mouse. With rows 24 high from y 173, y
        // 200 passes row 0, which ends at 197, and stops at row 1.
        int row = 0;
        while (row < rowCount && firstRowY + (row + 1) * rowHeight <= y) ++row;
        const int act = RowAction(row);
        // A separator is neither highlighted nor clickable, and a click on it makes no sound.
        if (act != kStartMenuNoAction) {
            hoveredRow = row;
            if (ShellCursors) SelectCursor(ShellCursors, 1);
            CursorSelectedFlag = true;
            if (click) {
                PlayInterfaceSound();
                action = uint8_t(act);
                state = 4;
            }
        }
    } else if (zone == 2) {
        if (click) PlayInterfaceSound();
    } else if (click) {
        Close();
    }
    // Falls back to cursor 0 unless an active row has selected cursor 1 above.
    if (!CursorSelectedFlag && ShellCursors) SelectCursor(ShellCursors, 0);
}

void StartMenu::DrawRows(Surface* target) {
    if (!TheFontManager || !target) return;
    for (int r = 0; r < rowCount; ++r) {
        if (rows[size_t(r)].empty()) continue;
        // Font 1 marks the hovered row. The font is selected again for each row because the
        // previous one may have used the other.
        TheFontManager->SelectFont(r == hoveredRow ? 1 : 0);
        TheFontManager->DrawText(rows[size_t(r)].c_str(), target, textX, firstRowY + r * rowHeight, kTextCentre);
    }
}

// The main-menu cases chain by falling through: action 3 stores the registry value, then does what
// 2 does, which clears ShowStartMenu and continues as 0.
void StartMenu::PerformAction() {
    switch (action) {
        case kStartNeverShowAgain: {
            HostRegistryKey key;
            const uint32_t zero = 0;
            // When the key cannot be opened nothing is stored, but the fall-through still hides
            // the menu for the running program.
            if (key.Open(kRegistryKey)) {
                key.SetValue(kShowTutorialMenuValue, RegistryType::Dword, &zero, sizeof zero);
                key.Flush();
                key.Close();
            }
            [[fallthrough]];
        }
        case kStartMainMenuNoTutorial:
            ShowStartMenu = 0;
            [[fallthrough]];
        case kStartMainMenu:
            ShellScreenId = kShellMainMenu;
            if (TheTitleScreen) TheTitleScreen->pagesDrawn = 0;
            ResetMainMenu();
            DrawMainMenuPicture(GuiBackSurface);
            break;
        // Training skips the set-up screens: it replaces the statistics object here and leaves the
        // shell directly with mission 1.
        case kStartTraining:
            CurrentMission = 1;
            TrainingGameFlag = 1;
            SetupGameFlag = 0;
            NetworkGameFlag = 0;
            ShowStartMenu = 0;
            GameKind = 0;
            ReplaceScore();
            ShellScreenId = kShellLeave;
            break;
        case kStartCareer:
            SetupGameFlag = 0;
            NetworkGameFlag = 0;
            LoadPendingFlag = 0;
            TrainingGameFlag = 0;
            CurrentMission = 1;
            GameKind = 1;
            RestartChronicleDevice();
            ShellScreenId = kShellChronicle;
            break;
        // The flags are globals that keep their values from earlier choices, so the competing ones
        // are cleared along with setting this one.
        case kStartSetupGame:
            SetupGameFlag = 1;
            LoadPendingFlag = 0;
            NetworkGameFlag = 0;
            TrainingGameFlag = 0;
            GameKind = 2;
            CreateSetupScreen(kSetupAgainstComputer);
            ShellScreenId = kShellSetup;
            break;
        case kStartNetworkGame:
            NetworkGameFlag = 1;
            SetupGameFlag = 0;
            LoadPendingFlag = 0;
            TrainingGameFlag = 0;
            GameKind = 3;
            ReplaceConnectionScreen();
            ShellScreenId = kShellConnection;
            break;
        case kStartLoadGame:
            // The dialog selects its own screen (12) and, once a game is
            // loaded, leaves the shell.
            delete TheFileDialog;
            TheFileDialog = new FileDialog(nullptr, "sav", 0, kFileDialogStartMenu);
            break;
        default:
            break;
    }
}

}  // namespace velmora

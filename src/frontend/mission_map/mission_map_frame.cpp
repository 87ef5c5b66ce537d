// Shell screen 6: the opening zoom, the map with its labels, goals and
// briefing text, and the buttons.
#include <algorithm>

#include "frontend/career/chronicle_start.h"
#include "frontend/front_end_cursor_shape.h"
#include "frontend/front_end_state.h"
#include "frontend/mission_map/mission_map_screen.h"
#include "frontend/mission_map_state.h"
#include "frontend/shell_screen.h"
#include "gui/dialog/modal_box.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/dirty_rects.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/surface_copy.h"
#include "gui/surface/surface_fill.h"
#include "platform/base/run_log.h"
#include "platform/input/fast_mouse.h"
#include "platform/input/game_keys.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"

namespace velmora {

namespace {

constexpr uint8_t kVkEscape = 27;
// The game key that opens the map in a game closes it again.
constexpr uint32_t kMapGameKey = 77;
constexpr int kFrontEndClick = 0;
constexpr int kGameClick = 156;
// The byte of a player record that marks a slot played by a person.
constexpr int kScoreInUseOffset = 90;

bool Inside(const DisplayRect& r, int32_t x, int32_t y) {
    return r.right > r.left && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// How far a marker's blob reaches past its point.
constexpr int32_t kMarkerReach = 4;

DisplayRect Grown(const DisplayRect& r, int32_t by) { return DisplayRect{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

DisplayRect Clipped(const DisplayRect& r) {
    return DisplayRect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, int32_t(GuiScreenWidth)),
                       std::min(r.bottom, int32_t(GuiScreenHeight))};
}

void Blit(Surface* target, const SurfaceHolder& holder) {
    if (holder.surface && target) holder.Draw(target);
}

// The front end's pointer shapes on the map, in the front end and over a
// game alike (the game's own set holds them there).
void SelectMapCursor(bool inGame, int shape) {
    if (inGame) GuiSelectCursor(shape);
    else SelectFrontEndCursor(shape);
}

// A fresh score for a career mission: only the first record is a player.
void MakeCareerScore() {
    DeleteScoreScreen();
    Score = new ScoreScreen;
    for (int p = 0; p < kScorePlayerCount; ++p) {
        Score->records[p][kScoreTeamOffset] = p == 0 ? 0 : 0xFF;
        Score->records[p][kScoreInUseOffset] = p == 0 ? 1 : 0;
    }
}

}  // namespace

void MissionMapScreen::Open() {
    open = 1;
    MissionMapPanelOpen = 1;
    openFrames = 0;
    pageCounter = 0;
    StopSound();
    soundVoice = GameSound().PlaySoundKeyKept(kGameClick);
}

void MissionMapScreen::StopSound() {
    GameSound().StopKeptSound(soundVoice);
    soundVoice = 0;
}

bool MissionMapScreen::Button2Shown(bool inGame) const { return !inGame && openedFrom == 1; }

void MissionMapScreen::ReturnToGame() {
    // Back to the game: the mouse starts afresh there.
    GameSound().PlaySoundKey(kGameClick);
    SelectMapCursor(true, 1);
    if (FastMouse* mouse = GetFastMouse()) mouse->ResetButtonState();
    FlushMouseInput();
    open = 0;
    MissionMapPanelOpen = 0;
    tooltip.Free();
    tooltipFor = -1;
}

void MissionMapScreen::RunButtons(bool inGame) {
    const int32_t mx = GetMouseX(), my = GetMouseY();
    lastHover = hover;
    hover = 0;
    // Each button answers on the rectangle its picture is drawn on.
    const DisplayRect button1 = backdrop[2].dst, button2 = backdrop[3].dst;
    if (Inside(button1, mx, my)) hover |= kMapHoverButton1;
    if (Button2Shown(inGame) && Inside(button2, mx, my)) hover |= kMapHoverButton2;
    if (!inGame && scrollPixels[0] > 0 && Inside(scrollUpRect, mx, my)) hover |= kMapHoverScrollUp;
    const int32_t panel = textRect.bottom - textRect.top;
    if (!inGame && scrollPixels[0] + panel < textHeight && Inside(scrollDownRect, mx, my))
        hover |= kMapHoverScrollDown;
    hoveredGoal = -1;
    for (int g = 0; g < goalCount && g < 3; ++g)
        if (Inside(goalRows[g], mx, my)) hoveredGoal = g;
    SelectMapCursor(inGame, hover || hoveredGoal >= 0 ? 1 : 0);

    uint16_t cx = 0, cy = 0;
    const bool clicked = GetLeftClick(nullptr, &cx, &cy) != 0;
    if (inGame) {
        // "Return to Game", the map's own key and Esc leave the map.
        const bool key = IsGameKeyPressed(kMapGameKey, 1) || IsKeyPressed(kVkEscape);
        if (key) ClearKey(kVkEscape);
        if ((clicked && Inside(button1, cx, cy)) || key) ReturnToGame();
        return;
    }
    if (clicked) {
        if (Inside(button1, cx, cy)) {
            GameSound().PlaySoundKey(kFrontEndClick);
            if (openedFrom == 11) {
                ShellScreenId = 11;
            } else {
                MakeCareerScore();
                SetupGameFlag = 0;
                NetworkGameFlag = 0;
                ShellScreenId = 5;
            }
        } else if (openedFrom == 1 && Inside(button2, cx, cy)) {
            GameSound().PlaySoundKey(kFrontEndClick);
            RestartChronicleDevice();
            ShellScreenId = 1;
        } else if (scrollPixels[0] > 0 && Inside(scrollUpRect, cx, cy)) {
            scroll[0] = std::max(0.0f, scroll[0] - float(textLineStep));
            scrollPixels[0] = int32_t(scroll[0]);
        } else if (scrollPixels[0] + panel < textHeight && Inside(scrollDownRect, cx, cy)) {
            scroll[0] = std::min(float(BriefingRestTop()), scroll[0] + float(textLineStep));
            scrollPixels[0] = int32_t(scroll[0]);
            scrollFinished = 1;
        }
    }
    if (IsKeyPressed(kVkEscape)) {
        ClearKey(kVkEscape);
        GameSound().PlaySoundKey(kFrontEndClick);
        if (openedFrom == 11) ShellScreenId = 11;
    }
}

void MissionMapScreen::DrawTooltip(Surface* target, bool inGame) {
    int which = -1;
    const char* text = nullptr;
    if (hover & kMapHoverButton1) {
        which = 1;
        text = inGame ? "Return to Game" : openedFrom == 11 ? "Return to Game Setup" : "Play Game";
    } else if (hover & kMapHoverButton2) {
        which = 2;
        text = "Go Back to Previous Screen";
    }
    if (which != tooltipFor) {
        tooltip.Free();
        tooltipFor = which;
        if (text) {
            const DisplayRect& r = backdrop[which == 1 ? 2 : 3].dst;
            tooltip.Build((r.left + r.right) / 2, r.top, text, 1, 200);
        }
    }
    if (tooltipFor >= 0) tooltip.Draw(target);
}

void MissionMapScreen::ScrollText() {
    if (scrollFinished) return;
    const int32_t panel = textRect.bottom - textRect.top;
    scroll[0] += kTextScrollStep;
    scroll[1] = scroll[0];
    scrollPixels[0] = scrollPixels[1] = int32_t(scroll[0]);
    if (scrollPixels[0] + panel >= textHeight) {
        // At rest on a line's edge, not across a line.
        scroll[0] = scroll[1] = float(std::max(scrollPixels[0], BriefingRestTop()));
        scrollPixels[0] = scrollPixels[1] = int32_t(scroll[0]);
        scrollFinished = 1;
    }
}

void MissionMapScreen::DrawBackdrop(Surface* target) {
    Blit(target, backdrop[0]);
    // Missions 16 and 24 have no use for the goals plate.
    if (CurrentMission != 16 && CurrentMission != 24) Blit(target, backdrop[1]);
}

void MissionMapScreen::DrawMoving(Surface* target, DirtyTable* marks) {
    const auto mark = [&](const DisplayRect& r) {
        if (marks) AddToCurrentPage(*marks, Clipped(r));
    };
    const int32_t panel = textRect.bottom - textRect.top;
    if (picture.surface) {
        const DisplayRect src{0, 0, std::min(picture.width, MapWidth()), std::min(picture.height, MapHeight())};
        target->BltFast(pictureX, pictureY, picture.surface, &src, DDBLTFAST_WAIT);
    }
    DrawLabels(target);
    // The labels' markers may reach a little past the map's edge.
    mark(Grown(mapRect, kMarkerReach));
    DrawGoals(target, false);
    mark(Grown(goalsRect, kMarkerReach));
    if (textStrip) {
        const int32_t top = std::clamp(scrollPixels[0], 0, std::max(textStrip->Height() - panel, 0));
        const DisplayRect src{0, top, textStrip->Width(), top + panel};
        target->BltFast(textRect.left, textRect.top, textStrip, &src, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        mark(DisplayRect{textRect.left, textRect.top, textRect.left + textStrip->Width(), textRect.top + panel});
    }
    if (hover & kMapHoverButton1) {
        Blit(target, backdrop[2]);
        mark(backdrop[2].dst);
    }
    // Button 2 is drawn only where it answers: in the front end, opened
    // from the career pages.
    if (Button2Shown(false)) {
        Blit(target, backdrop[3]);
        mark(backdrop[3].dst);
    }
    const auto arrow = [&](const DisplayRect& at, const SurfaceHolder& art) {
        if (!art.surface) return;
        target->BltFast(at.left, at.top, art.surface, &art.src, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        mark(DisplayRect{at.left, at.top, at.left + art.width, at.top + art.height});
    };
    if (scrollPixels[0] > 0) arrow(scrollUpRect, backdrop[4]);
    if (scrollPixels[0] + panel < textHeight) arrow(scrollDownRect, backdrop[5]);
    DrawTooltip(target, false);
    if (tooltipFor >= 0) mark(tooltip.rect);
}

void MissionMapScreen::DrawOpened(Surface* target) {
    if (!target) return;
    ScrollText();
    // The backdrop goes to each page once; after that a frame puts it back
    // only where the moving parts were drawn on this page, and draws them
    // again.
    Surface* still = work[1];
    if (still && dirty) {
        FlushCurrentPage(*dirty, still);
        if (pageCounter < std::max(FlipPageCount, 1)) {
            const DisplayRect all{0, 0, still->Width(), still->Height()};
            target->Blt(&all, still, &all, DDBLT_WAIT, nullptr);
            ++pageCounter;
        }
    } else {
        DrawBackdrop(target);
    }
    DrawMoving(target, still ? dirty.get() : nullptr);
}

void MissionMapScreen::DrawOpening(Surface* target) {
    if (!target) return;
    if (openFrames == 0) {
        DrawTextStrip();
        if (work[1]) {
            SurfaceFill(work[1], nullptr, 0);
            DrawBackdrop(work[1]);
        }
        if (work[0]) {
            // The first look, the text not yet moved.
            SurfaceFill(work[0], nullptr, 0);
            DrawBackdrop(work[0]);
            DrawMoving(work[0], nullptr);
        }
    }
    ++openFrames;
    // A rectangle grows from the mouse to the whole screen in equal steps.
    const int32_t step = std::min(openFrames, kZoomSteps);
    const int32_t mx = GetMouseX(), my = GetMouseY(), w = GuiScreenWidth, h = GuiScreenHeight;
    const DisplayRect r{mx - mx * step / kZoomSteps, my - my * step / kZoomSteps,
                        mx + (w - mx) * step / kZoomSteps, my + (h - my) * step / kZoomSteps};
    if (work[0] && r.right > r.left && r.bottom > r.top) target->Blt(&r, work[0], nullptr, DDBLT_WAIT, nullptr);
    const int32_t needed = FlipPageCount <= 1 ? kZoomSteps : FlipPageCount + kZoomSteps - 1;
    if (openFrames >= needed) {
        // The whole map shows: a player driven from outside waits for it.
        if (!openedCompletely) RunLog("mission_map_open");
        openedCompletely = 1;
        pageCounter = 0;
    }
}

void MissionMapScreen::Frame() {
    if (startFlag) {
        startFlag = 0;
        open = 1;
        openedCompletely = 0;
        openFrames = 0;
        pageCounter = 0;
        if (!work[0]) LoadFrontEndArt();
    }
    if (!CurrentModalBox) RunButtons(false);
    if (ShellScreenId != 6) {
        StopSound();
        tooltip.Free();
        tooltipFor = -1;
        return;
    }
    if (!openedCompletely) {
        DrawOpening(GuiBackSurface);
        return;
    }
    DrawOpened(GuiBackSurface);
}

}  // namespace velmora

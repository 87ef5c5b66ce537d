// Shell screen 1's frame: opening, page turns, zones and the mission-number
// entry.
#include <algorithm>
#include <cstdlib>

#include "frontend/career/chronicle_device.h"
#include "frontend/career/mission_select_switch.h"
#include "frontend/front_end_cursor_shape.h"
#include "frontend/front_end_state.h"
#include "frontend/main_menu.h"
#include "frontend/main_menu_reset.h"
#include "frontend/shell_state.h"
#include "frontend/title_screen.h"
#include "frontend/shell_screen.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/pixel_convert.h"
#include "gui/surface/pixel_marks.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"
#include "platform/base/clock.h"
#include "platform/base/run_log.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/input/text_line.h"
#include "platform/sound/game_sound.h"

namespace velmora {

namespace {

constexpr uint8_t kVkEscape = 27;
constexpr uint8_t kVkN = 'N';
constexpr int kClickSound = 0;
constexpr int kRefuseSound = 1;
constexpr int kEntrySound = 11;
constexpr int kFirstMission = 1;
constexpr int kLastMission = 24;

// Holder index of each zone's highlight.
constexpr int kZoneHighlight[6] = {-1, 1, 2, 3, 5, 6};
// Positions in holders_, where labels 16 and 14 were loaded.
constexpr int kDimBack = 7, kDimForward = 8;

// Skips an image without a surface, so the rest of the screen is still drawn.
void Blit(Surface* target, const SurfaceHolder& h) {
    if (h.surface && target) h.Draw(target);
}

}  // namespace

// Resets the screen, draws the first page off screen and starts the opening with an empty
// rectangle in the middle. The drawing must come first, because the opening already shows that
// page.
void ChronicleDevice::Open() {
    SelectFrontEndCursor(3);
    zone = lastZone = 0;
    turning = 0;
    turnStep = kTurnStep;
    slide = kSlideRight;
    narration.clear();
    entryOpen = 0;
    if (TextLine* line = FocusTextLine()) line->Clear();
    // The record is kept while the mission is unchanged. The cast matches the one in
    // LoadMissionPages, so equal missions compare equal.
    if (mission != int32_t(int16_t(CurrentMission)) || scrub_.empty()) {
        // Leaving here keeps state at 1, so a further Frame would try to open again.
        if (!LoadMissionPages()) return;
    }
    page = 0;
    front = 0;
    DrawPage(pages_[front]);
    const int32_t cx = GuiScreenWidth / 2, cy = GuiScreenHeight / 2;
    openRect = DisplayRect{cx, cy, cx, cy};
    backdropPages = 0;
    state = 2;
}

// Paints from back to front: backdrop, pages, arrows, highlight, tooltip and entry box.
void ChronicleDevice::DrawScreen(Surface* target) {
    if (!target) return;
    Blit(target, holders_[0]);
    // During a turn the new page covers the old one from the slide
    // position onwards, in the direction the slide moves.
    Surface* shown = pages_[front];
    if (shown) target->BltFast(0, 0, shown, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    if (turning) {
        Surface* next = pages_[1 - front];
        // The 15 added undoes kSlideLeft, so a slide of -15 gives edge 0. One step into a leftward
        // turn the slide is 360 and the new page shows from x 375 on.
        const int32_t edge = std::clamp(slide + 15, 0, int32_t(GuiScreenWidth));
        const DisplayRect part = turnStep < 0 ? DisplayRect{edge, 0, GuiScreenWidth, GuiScreenHeight}
                                              : DisplayRect{0, 0, edge, GuiScreenHeight};
        if (next && part.right > part.left) {
            SurfaceFill(target, &part, 0);
            Blit(target, holders_[0]);
            // The same rectangle gives source and target place, so the page itself stands still
            // and its uncovered part grows.
            target->BltFast(part.left, 0, next, &part, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        }
    }
    // The arrows blink while there is a page to turn to.
    if (page > 0) Blit(target, holders_[blinkOn ? 2 : kDimBack]);
    // Pages count from 0: with three pages the forward arrow shows on pages 0 and 1.
    if (page + 1 < pageCount) Blit(target, holders_[blinkOn ? 3 : kDimForward]);
    // Back and forward use the same images here as in their lit phase, so an arrow under the
    // pointer stops blinking.
    if (zone > 0) Blit(target, holders_[size_t(kZoneHighlight[zone])]);
    if (tooltipZone_ > 0) tooltip_.Draw(target);
    if (entryOpen && TheFontManager) {
        TheFontManager->SelectFont(kPageFont);
        const TextLine* line = FocusTextLine();
        // Room for the prompt and the typed line: a line height of 12 gives 40 pixels, with the
        // second line ending at 34.
        const int32_t w = 220, h = TheFontManager->LineHeight() * 2 + 16;
        const int32_t left = (GuiScreenWidth - w) / 2, top = (GuiScreenHeight - h) / 2;
        const DisplayRect box{left, top, left + w, top + h};
        SurfaceFill(target, &box, 0);
        if (GuiPixelDepth == 8) FrameBox8(target, box, 1, 255);
        else FrameBox16(target, box, 1, uint16_t(MapRgbToPixel(0x7FFF)));
        TheFontManager->DrawText("Enter Mission Number", target, GuiScreenWidth / 2, top + 5, kTextCentre);
        TheFontManager->DrawText(line ? line->Text() : "", target, GuiScreenWidth / 2,
                                 top + 10 + TheFontManager->LineHeight(), kTextCentre);
    }
}

// Draws the new page on the surface not in front; Frame swaps the two once the slide ends. The
// caller must have checked the page range and that no turn is running. page changes at once, so
// the arrows already follow the new page.
void ChronicleDevice::StartTurn(int newPage) {
    page = newPage;
    DrawPage(pages_[1 - front]);
    turning = 1;
    if (TheFontManager) TheFontManager->SelectFont(kPageFont);
}

void ChronicleDevice::HandleZones() {
    const int32_t mx = GetMouseX(), my = GetMouseY();
    lastZone = zone;
    zone = uint8_t(ZoneAt(mx, my));
    // Shape 3 is the busy pointer while the pages load and open; a page
    // that stands waits for the player, who reads the busy ring (the
    // exclusive mouse's image for 3 in full screen) as still loading. Off
    // the zones the page shows the arrow, as a window always showed it.
    SelectFrontEndCursor(zone ? 1 : 0);
    // The box is rebuilt when the zone changes, not when the pointer moves, so it stays where the
    // pointer entered.
    if (zone != tooltipZone_) {
        tooltip_.Free();
        tooltipZone_ = zone;
        if (const char* tip = ChronicleZoneTip(zone)) {
            tooltip_.Build(mx, my, tip, 1, 200);
            backdropPages = 0;  // the page is drawn again round the new box
        }
    }
    uint16_t cx = 0, cy = 0;
    // The click's own position decides, since the pointer may have moved on since the press.
    int pressed = GetLeftClick(nullptr, &cx, &cy) ? ZoneAt(cx, cy) : 0;
    // N acts as a press on zone 5, except while a mission number is being typed.
    if (!entryOpen && IsKeyPressed(kVkN)) {
        ClearKey(kVkN);
        pressed = 5;
    }
    if (!pressed) return;
    GameSound().PlaySoundKey(kClickSound);
    narration.clear();  // a press stops the narration
    switch (pressed) {
        case 1: state = 4, result = 0; break;
        case 2:
            // A press during a turn is ignored because both page surfaces are in use then.
            if (page > 0 && !turning) StartTurn(page - 1);
            break;
        case 3:
            if (page + 1 < pageCount && !turning) StartTurn(page + 1);
            break;
        case 4: state = 4, result = 6; break;
        case 5: state = 4, result = 8; break;
        default: break;
    }
}

// Return opens the entry, and a second Return submits it. Keys are cleared once used, so one press
// does not both open and submit.
void ChronicleDevice::RunMissionEntry() {
    TextLine* line = FocusTextLine();
    if (IsKeyPressed(kVkReturn)) {
        ClearKey(kVkReturn);
        if (!entryOpen) {
            entryOpen = 1;
            if (line) line->Clear(), line->active = 1;
            GameSound().PlaySoundKey(kEntrySound);
            RunLog("career_entry_open");
            return;
        }
        // atoi gives 0 for empty or non-numeric text, which falls below kFirstMission and is
        // refused. The entry stays open with its text for another try.
        const int number = line ? std::atoi(line->Text()) : 0;
        if (number < kFirstMission || number > kLastMission) {
            GameSound().PlaySoundKey(kRefuseSound);
            return;
        }
        entryOpen = 0;
        if (line) line->Clear(), line->active = 0;
        // Must be set before LoadMissionPages, which takes the mission from here.
        CurrentMission = uint16_t(number);
        if (mission != number && !LoadMissionPages()) return;
        page = 0;
        front = 0;
        // Drops a turn under way, whose pages belong to the earlier view, and restores the
        // starting direction along with the slide.
        turning = 0;
        slide = kSlideRight;
        turnStep = kTurnStep;
        DrawPage(pages_[front]);
        RunLog("career_page\t%d\tmission=%d", int(page), number);
        return;
    }
    // Escape closes the entry and leaves CurrentMission as it was.
    if (entryOpen && IsKeyPressed(kVkEscape)) {
        ClearKey(kVkEscape);
        entryOpen = 0;
        if (line) line->Clear(), line->active = 0;
        GameSound().PlaySoundKey(kClickSound);
    }
}

// Runs one step of the screen by state: 1 opens, 2 grows the picture, 3 serves the player, 4
// prepares to leave, and 0 reaches Finish through the default case.
void ChronicleDevice::Frame() {
    // The flag overrides whatever state the device was left in.
    if (startFlag) {
        startFlag = 0;
        state = 1;
    }
    Surface* target = GuiBackSurface;
    switch (state) {
        case 1:
            Open();
            break;
        case 2: {
            // Vertical steps are three quarters of horizontal ones: 32 across and 24 down fill a
            // 640 by 480 screen from its middle in 10 frames.
            openRect.left = std::max(openRect.left - openStep, 0);
            openRect.top = std::max(openRect.top - openStep * 3 / 4, 0);
            openRect.right = std::min(openRect.right + openStep, int32_t(GuiScreenWidth));
            openRect.bottom = std::min(openRect.bottom + openStep * 3 / 4, int32_t(GuiScreenHeight));
            if (work_ && target) {
                SurfaceFill(work_, nullptr, 0);
                // The whole screen is composed on work_ first, then just the open part is copied
                // to the same place.
                DrawScreen(work_);
                target->BltFast(openRect.left, openRect.top, work_, &openRect, DDBLTFAST_WAIT);
            }
            if (openRect.left == 0 && openRect.top == 0 && openRect.right == GuiScreenWidth &&
                openRect.bottom == GuiScreenHeight) {
                state = 3;
                nextBlinkMs = NowMs() + kHighlightBlinkMs;
                // A click or key before this frame was not seen: a player
                // driven from outside waits for this line.
                RunLog("career_pages_open");
            }
            break;
        }
        case 3: {
            if (turning) {
                slide += turnStep;
                // The 405 pixels take 14 steps of 30; the last overshoots to -30 and is clamped to
                // -15.
                if (slide <= kSlideLeft || slide >= kSlideRight) {
                    slide = std::clamp(slide, kSlideLeft, kSlideRight);
                    turning = 0;
                    // Turns alternate in direction, whether the player goes back or forward,
                    // because the slide now rests at the other end.
                    turnStep = -turnStep;
                    front = 1 - front;
                    // The page lies open: a click before this frame was not
                    // seen (a player driven from outside waits for it).
                    RunLog("career_page\t%d", int(page));
                }
            }
            const uint32_t now = NowMs();
            // The signed difference stays right when the millisecond counter wraps past its 32-bit
            // limit.
            if (int32_t(now - nextBlinkMs) >= 0) {
                blinkOn ^= 1;
                nextBlinkMs = now + kHighlightBlinkMs;
            }
            HandleZones();
            // HandleZones may just have set state to 4; the entry must not load another mission
            // then.
            if (state == 3 && MissionSelectSwitch) RunMissionEntry();
            DrawScreen(target);
            break;
        }
        case 4:
            // Leaving for the main menu: it shows as it first looks.
            if (result == 0) {
                if (TheTitleScreen) TheTitleScreen->pagesDrawn = 0;
                ResetMainMenu();
                DrawMainMenuPicture(target);
            }
            state = 0;
            break;
        default:
            Finish();
            // The device is kept, so its next showing begins with the opening again.
            state = 1;
            break;
    }
}

}  // namespace velmora

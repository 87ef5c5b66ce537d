/*
 * Draws the set-up page, composing it on a work surface and copying to the back surface only what
 * each display page lacks. redrawCounter counts the whole copies made since the last change: at 0
 * the page is composed anew, and below the number of display pages it is still copied whole. After
 * that, a moving pointer costs just the lines of the labels whose font changed. The pick list is
 * drawn straight onto the back surface and its rectangle recorded, so that the work surface can
 * restore what lay beneath. Without a work surface the whole page is drawn every frame.
 */
#include <algorithm>
#include <cstdio>
#include <bit>
#include <cstring>
#include <iterator>
#include <string>

#include "frontend/setup/setup_art.h"
#include "frontend/setup/setup_briefing.h"
#include "frontend/setup/setup_checks.h"
#include "frontend/setup/setup_fort_fault.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_text_fields.h"
#include "gui/surface/dirty_rects.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/quick_surface.h"
#include "gui/surface/pixel_convert.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"
#include "platform/input/mouse.h"

namespace velmora {

namespace {

constexpr int kTextFont = 7;
constexpr int kHoverFont = 21;
// 5-5-5 colours of the team marks and the pick list.
constexpr uint32_t kTeamColours[4] = {0x7C00, 0x03E0, 0x001F, 0x7FE0};
constexpr uint32_t kNoTeamColour = 0x4210;
constexpr uint32_t kPickBack = 0x0C63, kPickHighlight = 0x2D6B, kPickFrame = 0x6318;
constexpr uint32_t kBoxBack = 0x0421;
constexpr const char* kNoFortressLabel = "NO FORTRESS";

const char* const kArtPaths[2] = {".\\rdata\\MultArt.blk", ".\\data\\MultArt.blk"};

void Fill(Surface* target, DisplayRect r, uint32_t colour) { SurfaceFill(target, &r, MapRgbToPixel(colour)); }

// The right and bottom edges lie outside, so a point on the border of two adjoining rectangles
// belongs to one of them.
bool Inside(const DisplayRect& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Font 7, or 21 under the mouse.
void Label(FontManager& fonts, Surface* target, const char* text, int32_t x, int32_t y, const DisplayRect& hover) {
    fonts.SelectFont(Inside(hover, GetMouseX(), GetMouseY()) ? kHoverFont : kTextFont);
    fonts.DrawText(text ? text : "", target, x, y);
}

const char* TypeText(const SetupSlotState& st) {
    return st.type == kSetupClosed ? "Closed" : st.type == kSetupComputer ? "Computer" : "Player";
}

// Draws one slot from its panel up to its chat text. Missing art is tolerated: the panel is left
// out and the ready box becomes a plain coloured rectangle.
void DrawSlot(const SetupScreen& s, int k, SetupArt& art, FontManager& fonts, Surface* target) {
    const SetupSlotState& st = s.slots[k];
    const DisplayRect name = SetupControlRect(kControlName, k);
    if (art.slotPanel.surface) {
        // The panel is placed from the slot's name control, 24 pixels left of it and 4 above, so
        // it moves with the layout.
        art.slotPanel.dst = DisplayRect{name.left - 24, name.top - 4, name.left - 24 + art.slotPanel.width,
                                        name.top - 4 + art.slotPanel.height};
        art.slotPanel.Draw(target);
    }
    const DisplayRect colour = SetupControlRect(kControlTeamColour, k);
    // Only teams 0 to 3 have a colour; a negative or higher number gets the grey, which also keeps
    // the index within the table.
    Fill(target, colour, st.team >= 0 && st.team < 4 ? kTeamColours[st.team] : kNoTeamColour);
    const bool local = k == s.localSlot;
    // The stored name is drawn only when the field being typed has not drawn itself in its place;
    // just the local slot can be typed in.
    if (!local || !DrawSetupFieldBeingTyped(&s, kControlName, target)) {
        const DisplayRect at = SetupNameTextRect(k);
        Label(fonts, target, st.name, at.left, at.top, name);
    }
    const DisplayRect team = SetupControlRect(kControlTeam, k);
    std::string teamText = st.teamText;
    // Changes the label alone: the slot's stored team text stays as it is.
    if (s.singlePlayer && k > 0 && st.team == s.slots[0].team && st.type == kSetupComputer) teamText = "Wingman";
    Label(fonts, target, teamText.c_str(), team.left + 2, team.top + 2, team);
    const DisplayRect ready = SetupControlRect(kControlReady, k);
    SurfaceHolder& box = st.ready ? art.readyOn : art.readyOff;
    if (box.surface) {
        box.dst = DisplayRect{ready.left, ready.top, ready.left + box.width, ready.top + box.height};
        box.Draw(target);
    } else {
        Fill(target, ready, st.ready ? 0x03E0 : 0x2108);
    }
    // A slot without a fortress has no class to name: its class control
    // (which opens the fortress choice, as the fortress line does) says
    // so, where the other slots name their fortress's class.
    // A slot left without one because the mission's fortress would not be
    // fielded says why there, and its fortress line names that fortress.
    const DisplayRect fortClass = SetupControlRect(kControlFortClass, k);
    const bool fault = SetupSlotShowsFault(s, k);
    const char* classText = s.chosen[k].description;
    if (fault) classText = SetupFortFaultLabel(st.fault);
    else if (s.chosen[k].kind == kSetupClassNone && !classText[0]) classText = kNoFortressLabel;
    Label(fonts, target, classText, fortClass.left + 2, fortClass.top + 2, fortClass);
    char fort[300];
    if (st.choice == kFortChoiceRandom) std::snprintf(fort, sizeof fort, "Fort: Random Fort");
    else std::snprintf(fort, sizeof fort, "Fort: %s", fault ? st.faultFile : s.chosen[k].name);
    Label(fonts, target, fort, 144, 103 + kSlotPitch * k, SetupControlRect(kControlFort, k));
    const DisplayRect type = SetupControlRect(kControlPlayerType, k);
    Label(fonts, target, TypeText(st), type.left + 2, type.top + 2, type);
    if (!s.singlePlayer) {
        const DisplayRect chat = SetupControlRect(kControlChat, k);
        Fill(target, chat, kBoxBack);
        // The chat is the last thing drawn for a slot, so returning here leaves out only the
        // stored chat text, which the typed line replaces.
        if (local && DrawSetupFieldBeingTyped(&s, kControlChat, target)) return;
        fonts.SelectFont(kTextFont);
        const DisplayRect at = SetupChatTextRect(k);
        int32_t y = at.top;
        // A font without a height would stack the lines on one another, so 12 pixels are taken
        // instead.
        const int32_t step = fonts.LineHeight() > 0 ? fonts.LineHeight() : 12;
        std::string line;
        // Splits the chat at each byte 1; the closing zero ends the last line in the same way
        // before the loop stops. An empty line draws nothing but still takes its height, and a
        // line that would pass the box's bottom is left out whole.
        for (const char* p = st.chat;; ++p) {
            if (*p == '\x01' || *p == 0) {
                if (!line.empty() && y + step <= chat.bottom) fonts.DrawText(line.c_str(), target, at.left, y);
                line.clear();
                y += step;
                if (*p == 0) break;
            } else {
                line += *p;
            }
        }
    }
}

void DrawMissionPanel(const SetupScreen& s, FontManager& fonts, Surface* target) {
    char text[300];
    std::snprintf(text, sizeof text, "Valley: %s", SetupString(5, int(s.valley)));
    Label(fonts, target, text, 61, 395, SetupControlRect(kControlValley, -1));
    // The selected index is used only when there are missions; without them the briefing label is
    // missing too, as ClickGame ignores that control then.
    if (s.NoMissions()) {
        Label(fonts, target, "No Missions Available", 61, 418, SetupControlRect(kControlMission, -1));
    } else {
        const MissionEntry& m = s.missions[s.selectedMission[s.valley]];
        std::snprintf(text, sizeof text, "Mission: %s", m.name ? m.name : "");
        Label(fonts, target, text, 61, 418, SetupControlRect(kControlMission, -1));
        Label(fonts, target, "Goto Briefing", 61, 441, SetupControlRect(kControlBriefing, -1));
    }
    if (!s.singlePlayer) {
        std::snprintf(text, sizeof text, "Goal: %s",
                      SetupString(s.objectiveKind == 0 ? 6 : 7, int(s.objectiveLevel)));
        Label(fonts, target, text, 230, 395, SetupControlRect(kControlObjective, -1));
    }
    if (s.objectiveKind == 0 || s.objectiveKind == 1)
        Label(fonts, target, SetupString(9, int(s.resources)), 425, 395, SetupControlRect(kControlResources, -1));
    if (s.singlePlayer) {
        Label(fonts, target, SetupString(10, int(s.skillLevel)), 425, 418, SetupControlRect(kControlSkill, -1));
        Label(fonts, target, SetupString(11, int(s.regeneration)), 425, 441,
              SetupControlRect(kControlRegeneration, -1));
    }
    Label(fonts, target, "Return to Throne Room", 44, 461, SetupControlRect(kControlReturn, -1));
    // Only slot 0 sees the label, matching ClickGame, which lets no other slot start the game.
    if (s.localSlot == 0) Label(fonts, target, "Play Game", 444, 461, SetupControlRect(kControlPlay, -1));
}

void DrawMissionList(const SetupScreen& s, FontManager& fonts, Surface* target) {
    const DisplayRect box = SetupControlRect(kControlMissionList, -1);
    Fill(target, box, kBoxBack);
    Fill(target, SetupControlRect(kControlMissionUp, -1), kPickFrame);
    Fill(target, SetupControlRect(kControlMissionDown, -1), kPickFrame);
    for (int32_t r = 0; r < kMissionListRows; ++r) {
        const uint32_t index = s.firstRow[s.valley] + uint32_t(r);
        // Missions fill the list from the top, so the first index past the end leaves the
        // remaining rows empty.
        if (index >= s.missionCount[s.valley]) break;
        const int32_t y = box.top + r * kMissionRowHeight;
        if (index == s.selectedMission[s.valley])
            Fill(target, DisplayRect{box.left, y, box.right, y + kMissionRowHeight}, kPickHighlight);
        fonts.SelectFont(kTextFont);
        fonts.DrawText(s.missions[index].name, target, box.left + 3, y + 1);
    }
    DrawSetupBriefing(s, target);
    Fill(target, SetupControlRect(kControlBriefingUp, -1), kPickFrame);
    Fill(target, SetupControlRect(kControlBriefingDown, -1), kPickFrame);
}

void DrawPick(const SetupScreen& s, FontManager& fonts, Surface* target) {
    const SetupPickList& p = s.pick;
    const DisplayRect all{p.x, p.y, p.x + kPickWidth, p.y + (p.count + 1) * kPickRowHeight};
    // The frame is a fill one pixel larger on each side, and the background laid over it leaves
    // just the border visible.
    Fill(target, DisplayRect{all.left - 1, all.top - 1, all.right + 1, all.bottom + 1}, kPickFrame);
    Fill(target, all, kPickBack);
    // Runs up to and including p.count, the row that holds "Cancel".
    for (int32_t i = 0; i <= p.count; ++i) {
        const int32_t y = p.y + i * kPickRowHeight;
        if (i == p.highlighted) Fill(target, DisplayRect{all.left, y, all.right, y + kPickRowHeight}, kPickHighlight);
        fonts.SelectFont(i == p.highlighted ? kHoverFont : kTextFont);
        fonts.DrawText(p.texts[i], target, p.x + 3, y + 1);
    }
}

// The labels drawn in font 21 under the pointer, a bit each.
struct HoverLabel {
    SetupControl control;
    int32_t slot;
};
// An entry's position here is its bit in HoveredLabels and in s->hoveredLabels, so DrawSetupScreen
// can go from a changed bit back to the label.
constexpr HoverLabel kHoverLabels[] = {
    {kControlName, 0},       {kControlTeam, 0},     {kControlFortClass, 0}, {kControlFort, 0},
    {kControlPlayerType, 0}, {kControlName, 1},     {kControlTeam, 1},      {kControlFortClass, 1},
    {kControlFort, 1},       {kControlPlayerType, 1}, {kControlName, 2},    {kControlTeam, 2},
    {kControlFortClass, 2},  {kControlFort, 2},     {kControlPlayerType, 2}, {kControlName, 3},
    {kControlTeam, 3},       {kControlFortClass, 3}, {kControlFort, 3},     {kControlPlayerType, 3},
    {kControlValley, -1},    {kControlMission, -1}, {kControlBriefing, -1}, {kControlObjective, -1},
    {kControlResources, -1}, {kControlSkill, -1},   {kControlRegeneration, -1}, {kControlReturn, -1},
    {kControlPlay, -1},
};
// The labels' bits must fit in one uint32_t.
static_assert(std::size(kHoverLabels) <= 32);
// More lines than this changing at once: the page is copied whole.
constexpr int kMostHoverLines = 4;
// A page holds 29 rectangles: the lines of two frames, the pick list and
// the tooltip fit.
constexpr int32_t kSetupDirtyCapacity = 30;
// A label's text may stand a little above and below its control.
constexpr int32_t kLineMargin = 8;

uint32_t HoveredLabels() {
    const int32_t mx = GetMouseX(), my = GetMouseY();
    uint32_t bits = 0;
    for (size_t i = 0; i < std::size(kHoverLabels); ++i)
        if (Inside(SetupControlRect(kHoverLabels[i].control, kHoverLabels[i].slot), mx, my)) bits |= 1u << i;
    return bits;
}

// The page's width across the label's control: all a change of its font
// can touch.
DisplayRect LabelLine(const HoverLabel& l) {
    const DisplayRect r = SetupControlRect(l.control, l.slot);
    // The margin is cut at the screen's edges: a control from 3 to 20 gives a line from 0 to 28.
    return DisplayRect{0, std::max(r.top - kLineMargin, 0), int32_t(GuiScreenWidth),
                       std::min(r.bottom + kLineMargin, int32_t(GuiScreenHeight))};
}

DisplayRect PickRect(const SetupPickList& p) {
    // Must cover exactly what DrawPick paints, its one-pixel frame included, or traces of a closed
    // list would stay on the page.
    return DisplayRect{p.x - 1, p.y - 1, p.x + kPickWidth + 1, p.y + (p.count + 1) * kPickRowHeight + 1};
}

// Everything of the running page but the pick list.
void DrawPage(const SetupScreen& s, SetupArt& art, FontManager& fonts, Surface* target) {
    if (art.backdrop.surface) {
        // The work surface keeps its last picture, so it is blackened first lest old pixels show
        // where the backdrop puts none.
        if (target == art.work) Fill(target, DisplayRect{0, 0, int32_t(GuiScreenWidth), int32_t(GuiScreenHeight)}, 0);
        art.backdrop.Draw(target);
    } else {
        Fill(target, DisplayRect{0, 0, int32_t(GuiScreenWidth), int32_t(GuiScreenHeight)}, 0x0842);
    }
    for (int k = 0; k < kSetupSlotCount; ++k) DrawSlot(s, k, art, fonts, target);
    DrawMissionPanel(s, fonts, target);
    // The scrolling mission list and the briefing box belong to games against computers; a network
    // game shows chat boxes in its slots instead.
    if (s.singlePlayer) DrawMissionList(s, fonts, target);
}

}  // namespace

SetupArt::SetupArt() {
    for (const char* path : kArtPaths)
        if (block.Open(path)) break;
    // Made before the art block is checked, so a page without its art can still be composed here
    // from plain fills.
    if (GuiBackSurface) work = QuickSurfCreate(GuiScreenWidth, GuiScreenHeight);
    if (!block.IsOpen()) return;
    backdrop.CreateFromImage(kMultArtBackdrop, &block, 0);
    slotPanel.CreateFromImage(kMultArtSlotPanel, &block, 0);
    readyOff.CreateFromImage(kMultArtReadyOff, &block, 0);
    readyOn.CreateFromImage(kMultArtReadyOn, &block, 0);
}

SetupArt::~SetupArt() {
    if (work) work->Release();
}

void MarkSetupRect(SetupScreen* s, const DisplayRect& r) {
    // Without a work surface there is nothing to restore from, and the page is redrawn whole
    // anyway, so no rectangle is recorded.
    if (s && s->dirty && s->art && s->art->work) AddToCurrentPage(*s->dirty, r);
}

void DrawSetupScreen(SetupScreen* s) {
    Surface* target = GuiBackSurface;
    if (!s || !target || !TheFontManager) return;
    // The art is loaded by the first drawing that has a back surface and a font manager, and then
    // kept with the screen.
    if (!s->art) s->art = std::make_unique<SetupArt>();
    SetupArt& art = *s->art;
    FontManager& fonts = *TheFontManager;
    if (s->state == kSetupUncovering) {
        if (art.backdrop.surface) {
            // The backdrop is uncovered through a rectangle that widens.
            Fill(target, DisplayRect{0, 0, int32_t(GuiScreenWidth), int32_t(GuiScreenHeight)}, 0);
            art.backdrop.Draw(target);
            // Half the uncovered width: step 0 gives 32 pixels, step 4 gives 160, and step 9 gives
            // 320, the full page.
            const int32_t half = 320 * (s->openingStep + 1) / 10;
            Fill(target, DisplayRect{0, 0, 320 - half, 480}, 0);
            Fill(target, DisplayRect{320 + half, 0, 640, 480}, 0);
        } else {
            Fill(target, DisplayRect{0, 0, int32_t(GuiScreenWidth), int32_t(GuiScreenHeight)}, 0x0842);
        }
        return;
    }
    if (!art.work) {
        DrawPage(*s, art, fonts, target);
        if (s->pick.open) DrawPick(*s, fonts, target);
        return;
    }
    if (!s->dirty) s->dirty = std::make_unique<DirtyTable>(kSetupDirtyCapacity);
    // At least one page is assumed, so a whole copy still takes place when no flip pages are
    // counted.
    const uint32_t pages = uint32_t(std::max(FlipPageCount, 1));
    const uint32_t hovered = HoveredLabels();
    // A bit is set for a label that gained or lost the pointer: moving straight from one label to
    // another changes two lines.
    const uint32_t changed = hovered ^ s->hoveredLabels;
    s->hoveredLabels = hovered;
    // Starting over at 0 copies the whole page to every display page, which replaces recording
    // many separate lines.
    if (std::popcount(changed) > kMostHoverLines) s->redrawCounter = 0;
    if (s->redrawCounter == 0 || changed) {
        // Composed once for a change; the whole copies to the other display pages in the next
        // frames reuse this picture.
        DrawPage(*s, art, fonts, art.work);
        // Only the lines whose font changed, when every page holds the
        // rest already.
        if (s->redrawCounter >= pages)
            for (size_t i = 0; i < std::size(kHoverLabels); ++i)
                if (changed & (1u << i)) AddToEveryPage(*s->dirty, LabelLine(kHoverLabels[i]));
    }
    // What this page showed over the work surface's picture, or what
    // changed on it since this page was last shown.
    FlushCurrentPage(*s->dirty, art.work);
    // With 3 display pages a reset counter leads to whole copies in three successive frames, one
    // for each page, and then rests at 3.
    if (s->redrawCounter < pages) {
        const DisplayRect all{0, 0, art.work->Width(), art.work->Height()};
        target->Blt(&all, art.work, &all, DDBLT_WAIT, nullptr);
        ++s->redrawCounter;
    }
    if (s->pick.open) {
        // Drawn after the copies, which would cover it, and never onto the work surface, which
        // must keep the picture beneath the list.
        DrawPick(*s, fonts, target);
        AddToCurrentPage(*s->dirty, PickRect(s->pick));
    }
}

}  // namespace velmora

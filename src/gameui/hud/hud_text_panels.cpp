// The goals panel, the auto-target line, the chat box and the two message
// boxes, and the view surround.
#include <cstdio>
#include <cstring>

#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "frontend/score_sides.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_shapes.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/hud/hud_panel_kit.h"
#include "gameui/hud/hud_panels.h"
#include "gameui/radar/nav_points.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/tree/menu_tree_views.h"
#include "gameui/viewport/viewport_3d.h"
#include "network/chat_input.h"
#include "network/net_game.h"
#include "render/framework/d3d_app.h"
#include "script/script_vm.h"
#include "world/world_model.h"

namespace velmora {

const char* const kAutoTargetTexts[kAutoTargetTextCount] = {
    "AUTO TARGET NONE",   "AUTO TARGET COMMAND",    "AUTO TARGET ATTACK", "AUTO TARGET ENERGY",
    "AUTO TARGET MOVEMENT", "AUTO TARGET DEFENSE", "AUTO TARGET TECNOMAGIC", "AUTO TARGET OTHER",
    "AUTO TARGET GROUND", "AUTO TARGET WORLD",      "AUTO TARGET ALL",
};

const char* AutoTargetText(int32_t setting) {
    if (setting < 0 || setting >= kAutoTargetTextCount) return "TARGET UNAVAILABLE";
    return kAutoTargetTexts[setting];
}

namespace {

constexpr int kPanelNormalColour = 13;
constexpr int kPanelAlternateColour = 15;
constexpr int kBoxFill = 8;
constexpr int kPanelBorderColour = 36;
constexpr int kMaxGoals = 3;
// The boxes' spare areas start this far below the view's top, clear of
// the full-screen view's tape panel.
constexpr int32_t kSpareTop = 24;
// Text inside a box keeps this far from its sides.
constexpr int32_t kBoxInset = 4;

enum Box : int { kChatBox = 0, kMessageBox1 = 1, kMessageBox2 = 2 };

// An unknown font counts as height 0, which collapses the lines of a box instead of reading past
// the font table.
int32_t FontHeight(int font) { return font >= 0 && font < kGuiFontCount ? GuiFonts[font].height : 0; }

// Column of the layout's box tables: 0 for view mode 0, and 1 shared by every other view mode.
int ModeIndex(const GameScreenGui& gui) { return gui.appliedViewMode == 0 ? 0 : 1; }

// Copies text into a 256-byte buffer, cut and terminated.
void CopyBounded(char* out, size_t size, const char* text) {
    // The test on n + 1 keeps one byte for the terminator, so size must be at least 1. A null text
    // gives an empty string.
    size_t n = 0;
    for (; text && n + 1 < size && text[n]; ++n) out[n] = text[n];
    out[n] = '\0';
}

// ---- goals ----

void DrawLines(int font, uint8_t colour, int32_t x, int32_t& y, int32_t lineHeight, int32_t width, const char* text,
               int32_t& linesLeft) {
    // y and linesLeft are references and move on with each line drawn, so a caller can stack
    // several texts by passing the same two variables again. With linesLeft at 2, a text that
    // wraps to three lines loses its third, and the next text draws nothing.
    const int32_t lines = CountWrappedLines(font, width, text);
    for (int32_t k = 0; k < lines && linesLeft > 0; ++k, --linesLeft) {
        char line[kHudTextSize];
        GetWrappedLine(font, width, text, line, sizeof line, k);
        hud::DrawTextAt(font, colour, x, y, line, FullScreenClip);
        y += lineHeight;
    }
}

void DrawNavigationPage(const HudPanelLayout& l) {
    const WorldObject* nav = TheNavPoints.Current();
    if (!nav) return;
    // The index is used after Current() has returned a point, so the visited table is not read
    // without a current one. A point still to be visited gets the alternate colour.
    const bool visited = TheNavPoints.visited[TheNavPoints.current] != 0;
    hud::DrawTextAt(l.goalsFont, hud::Colour(visited ? kPanelNormalColour : kPanelAlternateColour), l.goalsOrigin.x,
                    l.goalsOrigin.y, nav->label, FullScreenClip);
    char text[64];
    std::snprintf(text, sizeof text, "DISTANCE %4.1f Km", double(TheMenuTreeViews.navDistanceKm));
    hud::DrawTextAt(l.goalsFont, hud::Colour(kPanelNormalColour), l.goalsOrigin.x, l.goalsOrigin.y + l.goalsLineHeight,
                    text, FullScreenClip);
}

void DrawMessagePage(const HudPanelLayout& l) {
    if (!MissionMachine || !MissionMachine->currentText) return;
    // y is a local copy of the origin that DrawLines advances; the limit of goalsMaxLines cuts a
    // long message at the bottom of the page.
    int32_t y = l.goalsOrigin.y, left = l.goalsMaxLines;
    DrawLines(l.goalsFont, hud::Colour(kPanelNormalColour), l.goalsOrigin.x, y, l.goalsLineHeight, l.goalsWidth,
              MissionMachine->currentText, left);
}

void DrawNetworkGoals(const HudPanelLayout& l) {
    int32_t y = l.goalsOrigin.y, left = l.goalsMaxLines;
    const uint8_t colour = hud::Colour(kPanelNormalColour);
    for (int side = 0; side < kScoreSideCount && left > 0; ++side) {
        const ScoreSideGoals s = ScoreSideGoalsOf(Score, side);
        // A side with neither goals nor a target takes no line, so the sides that follow move up
        // and the line budget is spent on sides that have something to show.
        if (s.goalCount <= 0 && !s.hasTarget) continue;
        hud::DrawTextAt(l.goalsFont, colour, l.goalsOrigin.x, y, s.name, FullScreenClip);
        const int32_t column = l.goalsOrigin.x + l.goalsColumnOffset;
        char text[32];
        if (!s.hasTarget) {
            static const char* const kMarks[kMaxGoals] = {"1", "2", "3"};
            // The marks stand 10 pixels apart from the column. A side with five goals still shows
            // 1, 2 and 3, at offsets 0, 10 and 20, because the table of marks ends there.
            for (int g = 0; g < s.goalCount && g < kMaxGoals; ++g)
                hud::DrawTextAt(l.goalsFont, colour, column + 10 * g, y, kMarks[g], FullScreenClip);
        } else {
            // A target below 1 has no meaningful second half, so progress 7 shows as "7"; with a
            // target of 20 it shows as "7/20".
            if (s.target < 1) std::snprintf(text, sizeof text, "%d", s.progress);
            else std::snprintf(text, sizeof text, "%d/%d", s.progress, s.target);
            hud::DrawTextAt(l.goalsFont, colour, column, y, text, FullScreenClip);
        }
        y += l.goalsLineHeight;
        --left;
    }
}

void DrawMissionGoals(const HudPanelLayout& l) {
    if (!MissionMachine) return;
    // The goals the player's side has this mission.
    const int side = Score ? Score->PlayerTeam(Score->localPlayer) : 0;
    // The count comes from the side's score record, while the wording comes from the mission
    // machine. Capping it at three bounds both the goal fields and the objective texts read in the
    // loop below.
    int goals = ScoreSideGoalsOf(Score, side).goalCount;
    if (goals > kMaxGoals) goals = kMaxGoals;
    if (goals <= 0) return;
    const GuiSprite& panel = hud::Sprite(kSpriteGoals);
    int32_t y = l.goalsOrigin.y, left = l.goalsMaxLines;
    // The heading is centred on the panel sprite and not on the text origin: the sprite's left
    // edge is x minus its hot spot, and half the width is added to that.
    hud::CentredText(l.goalsFont, hud::Colour(kPanelNormalColour), panel.x - panel.hotX + panel.width / 2, y, "OBJECTIVES");
    y += l.goalsLineHeight;
    // The heading uses up one line of the page, so the objectives share what remains.
    --left;
    const int player = Score ? Score->localPlayer : 0;
    for (int g = 0; g < goals && left > 0; ++g) {
        // Each objective takes its colour from the local player's own goal field: the normal
        // colour once it is non-zero, the alternate colour until then. A wrapped objective keeps
        // one colour on all its lines.
        const bool achieved = ScoreScreen::PlayerStat(Score, player, kFieldGoal1 + g) != 0;
        DrawLines(l.goalsFont, hud::Colour(achieved ? kPanelNormalColour : kPanelAlternateColour), l.goalsOrigin.x, y,
                  l.goalsLineHeight, l.goalsWidth, MissionMachine->objectiveTexts[g], left);
    }
}

// ---- text boxes ----

// The spare-area place a box is drawn at on the interface surface.
void SparePlace(int box, int32_t& x, int32_t& y) {
    // DrawTextBox writes at this place and CopyBox reads from it later, so both must get it from
    // here. The per-box offset from the layout is what keeps the three boxes apart on the surface.
    const ClipRect view = ViewDestinationRect();
    x = view.left;
    y = view.top + kSpareTop + hud::Layout().boxSpareOffsetY[box];
}

// The rectangle is four values in the order left, top, width, height, and the width and height are
// what tell CopyBox whether the box is showing.
int32_t* BoxRect(GameScreenGui& gui, int box) {
    return box == kChatBox ? gui.chatRect : box == kMessageBox1 ? gui.message1Rect : gui.message2Rect;
}

// Draws a box of wrapped text (and, with a label, a last line showing it
// centred) in its spare area and stores its screen rectangle.
void DrawTextBox(GameScreenGui& gui, int box, int font, const char* text, const char* label, uint8_t outline) {
    const HudPanelLayout& l = hud::Layout();
    const int mode = ModeIndex(gui);
    const int32_t width = l.boxWidth[mode];
    const int32_t fontHeight = FontHeight(font);
    // The wrap width leaves out the inset on both sides, so a box 200 wide wraps at 192.
    // GetWrappedLine below must be given the same width, or the line numbers would not match this
    // count.
    const int32_t textLines = CountWrappedLines(font, width - 2 * kBoxInset, text);
    // Three text lines and a label at font height 8 make four lines and a box 4 * 8 + 2 = 34
    // pixels high.
    const int32_t lines = textLines + (label ? 1 : 0);
    // One font height a line and a row above and below for the outline.
    // The copied rectangle is the drawn box: rows beyond it would show
    // whatever the spare area held before.
    const int32_t height = lines * fontHeight + 2;
    int32_t sx = 0, sy = 0;
    SparePlace(box, sx, sy);
    // The fill comes first because the spare area still holds the previous box; the outline and
    // the text then go on top of it.
    FillRectRows(sx, sy, width, height, hud::Colour(kBoxFill), FullScreenClip);
    DrawFrameRect(sx, sy, width, height, outline, FullScreenClip);
    for (int32_t k = 0; k < textLines; ++k) {
        char line[kHudTextSize];
        GetWrappedLine(font, width - 2 * kBoxInset, text, line, sizeof line, k);
        hud::DrawTextAt(font, hud::Colour(kPanelNormalColour), sx + kBoxInset, sy + 2 + k * fontHeight, line, FullScreenClip);
    }
    if (label)
        hud::CentredText(font, hud::Colour(kPanelNormalColour), sx + width / 2, sy + 2 + textLines * fontHeight, label);
    int32_t* rect = BoxRect(gui, box);
    // This is where the box appears on the back buffer, not where it was just drawn. The left edge
    // is derived from the centre, so a width of 200 centred on 320 starts at 220.
    rect[0] = l.boxCentreX[mode] - width / 2;
    rect[1] = l.boxTopY[box][mode];
    rect[2] = width;
    rect[3] = height;
}

void HideBox(GameScreenGui& gui, int box) {
    int32_t* rect = BoxRect(gui, box);
    // A zero width and height make CopyBox return early, so the box disappears without its spare
    // area being cleared.
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
}

void CopyBox(GameScreenGui& gui, int box) {
    const int32_t* rect = BoxRect(gui, box);
    // A hidden box is neither copied nor added to the restore list.
    if (rect[2] <= 0 || rect[3] <= 0) return;
    int32_t sx = 0, sy = 0;
    SparePlace(box, sx, sy);
    D3DAppInfo* info = D3DAppGetInfo();
    if (info && info->backBuffer && info->guiSurface) {
        // The stored width and height become right and bottom edges here. Source and destination
        // have the same size, so the copy does not scale.
        const DisplayRect from{sx, sy, sx + rect[2], sy + rect[3]};
        const DisplayRect to{rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3]};
        // A failed copy leaves the box out for one frame; nothing to report.
        (void)info->backBuffer->Blt(&to, info->guiSurface, &from, DDBLT_WAIT, nullptr);
    }
    gui.AddRect(rect[0], rect[1], rect[2], rect[3], kRestoreList, 1);
}

}  // namespace

void DrawGoalsPanel(GameScreenGui& gui) {
    if (!(gui.panelMask & kMaskGoalsPanel) || !hud::HaveSprites()) return;
    hud::DrawBackground(gui, kSpriteGoals);
    const HudPanelLayout& l = hud::Layout();
    switch (gui.goalsPageShown) {
        case kGoalsPageNavigation: DrawNavigationPage(l); break;
        case kGoalsPageMessage:
            // The pointer to the text being shown is recorded together with the drawing; it is
            // null when no mission machine exists.
            gui.messagePageText = MissionMachine ? MissionMachine->currentText : nullptr;
            DrawMessagePage(l);
            break;
        case kGoalsPageGoals:
            // A network game lists the sides with their progress; otherwise the player's own
            // objectives are written out.
            if (TheNetGame) DrawNetworkGoals(l);
            else DrawMissionGoals(l);
            break;
        default: break;
    }
}

void DrawAutoTargetLine(GameScreenGui& gui) {
    // The line lies in the radar's surround, which the bare full-screen
    // view does not show: nothing may be copied over that view.
    if (HudBuilderTreeMode() || gui.appliedViewMode == 2 || !hud::HaveSprites()) return;
    const bool selectionChanged = (gui.panelMask & kMaskSelection) != 0;
    // The line is redrawn when the selection bit is set or the whole frame is, and left as it
    // stands on other frames.
    if (!selectionChanged && !gui.fullRedraw) return;
    hud::DrawBackground(gui, kSpriteAutoTarget);
    const HudPanelLayout& l = hud::Layout();
    // A setting outside the table (255 is none, or from a saved game) shows
    // as no setting.
    const bool shown = gui.shownSelectionId >= 0 && gui.shownSelectionId < kAutoTargetTextCount;
    hud::CentredText(l.autoTargetFont, hud::Colour(shown ? kPanelNormalColour : kPanelAlternateColour), l.autoTarget.x,
                     l.autoTarget.y, AutoTargetText(gui.shownSelectionId));
}

void DrawChatBox(GameScreenGui& gui) {
    const ChatInput* chat = TheChatInput;
    if (!chat || !chat->typing || !chat->text[0]) {
        // chatDrawn keeps its old line here, so resetting the target is what gets the same text to
        // the same target drawn again when typing resumes. This relies on 255 not being a real
        // target.
        gui.chatTargetDrawn = 255;
        HideBox(gui, kChatBox);
        return;
    }
    // Both the target and the text are compared, since a change of target alters the label even if
    // the typed line stays the same.
    if (!gui.fullRedraw && chat->target == gui.chatTargetDrawn && std::strcmp(chat->text, gui.chatDrawn) == 0) return;
    CopyBounded(gui.chatDrawn, sizeof gui.chatDrawn, chat->text);
    gui.chatTargetDrawn = chat->target;
    char shown[kHudTextSize];
    // The line with the cursor after it, cut so the cursor always shows.
    std::snprintf(shown, sizeof shown, "%.*s_", int(sizeof shown - 2), gui.chatDrawn);
    char label[64];
    chat->GetChatTargetLabel(label, sizeof label);
    // Without a network game the label is null, which also makes the box one line shorter.
    DrawTextBox(gui, kChatBox, hud::Layout().chatFont, shown, TheNetGame ? label : nullptr,
                hud::Colour(kPanelNormalColour));
}

void DrawMessageBox(GameScreenGui& gui, int32_t box) {
    if (box != 1 && box != 2) return;
    const char* text = box == 1 ? gui.message1Text : gui.message2Text;
    char* drawn = box == 1 ? gui.message1Drawn : gui.message2Drawn;
    // One size serves both boxes, so message1Drawn and message2Drawn must be arrays of the same
    // length.
    const size_t size = sizeof gui.message1Drawn;
    if (!text[0]) {
        // Emptying the drawn copy makes the comparison below fail when the same message is set
        // again, so it gets drawn anew.
        drawn[0] = '\0';
        HideBox(gui, box);
        return;
    }
    if (!gui.fullRedraw && std::strncmp(text, drawn, size) == 0) return;
    CopyBounded(drawn, size, text);
    // The message fonts are indexed from 0 for box 1, unlike the tables in DrawTextBox, which are
    // indexed by the box number with the chat box at 0.
    DrawTextBox(gui, box, hud::Layout().messageFont[box - 1], drawn, nullptr, hud::Colour(kPanelAlternateColour));
}

void CopyMessageBoxes(GameScreenGui& gui) {
    // Later copies cover earlier ones, so the chat box lies on top wherever the boxes overlap.
    CopyBox(gui, kMessageBox1);
    CopyBox(gui, kMessageBox2);
    CopyBox(gui, kChatBox);
}

void DrawViewSurround(GameScreenGui& gui) {
    if (!gui.fullRedraw || gui.appliedViewMode != 0 || HudBuilderTreeMode() || !hud::HaveSprites()) return;
    const ClipRect area = ViewAvailableArea;
    const ClipRect view = ViewDestinationRect();
    if (area.right <= area.left || area.bottom <= area.top) return;
    const GuiSprite& tile = hud::Sprite(kSpriteBackdrop);
    const uint8_t border = hud::Colour(kPanelBorderColour);
    auto fill = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        // A side on which the view reaches the edge of the area gives a strip of width or height
        // 0, which is dropped here, so the four calls below need no tests of their own.
        if (w <= 0 || h <= 0) return;
        if (DrawPrimitiveTable.BlitSpriteTiled)
            DrawPrimitiveTable.BlitSpriteTiled(x, y, w, h, x, y, tile.width - 1, tile.height - 1, tile, FullScreenClip, 0);
        gui.AddRect(x, y, w, h, kPanelList, 1);
    };
    // With an area of 640 by 480 and a view from (100, 50) to (540, 430), the side strips are 100
    // by 380 and the top and bottom strips 640 by 50. The side strips stop at the view's height,
    // so no corner is filled twice.
    const int32_t vh = view.bottom - view.top;
    // Left and right of the view, then above and below it over the area's
    // whole width.
    fill(area.left, view.top, view.left - area.left, vh);
    fill(view.right, view.top, area.right - view.right, vh);
    fill(area.left, area.top, area.right - area.left, view.top - area.top);
    fill(area.left, view.bottom, area.right - area.left, area.bottom - view.bottom);
    if (!DrawPrimitiveTable.DrawVSpan || !DrawPrimitiveTable.DrawHSpan) return;
    // The border is two pixels wide and lies outside the view. A side without a surround gets no
    // border, as there is no room for it.
    const int32_t vw = view.right - view.left;
    // For a view starting at 100 these are columns 99 and 98. They begin two rows above the view
    // and run four rows longer than it, which covers the corners, so the horizontal lines need
    // just the view's width.
    if (view.left > area.left)
        for (int32_t i = 1; i <= 2; ++i) DrawPrimitiveTable.DrawVSpan(view.left - i, view.top - 2, vh + 4, border, FullScreenClip);
    // The right and bottom edges are exclusive: column view.right is already outside the view, so
    // this side counts from 0 where the left side counts from 1.
    if (view.right < area.right)
        for (int32_t i = 0; i < 2; ++i) DrawPrimitiveTable.DrawVSpan(view.right + i, view.top - 2, vh + 4, border, FullScreenClip);
    if (view.top > area.top)
        for (int32_t i = 1; i <= 2; ++i) DrawPrimitiveTable.DrawHSpan(view.left, vw, view.top - i, border, FullScreenClip);
    if (view.bottom < area.bottom)
        for (int32_t i = 0; i < 2; ++i) DrawPrimitiveTable.DrawHSpan(view.left, vw, view.bottom + i, border, FullScreenClip);
}

}  // namespace velmora

// The mission map's drawing shared by the front end and the game: the
// goals panel, the labels, markers and the text strip.
#include <algorithm>
#include <cstring>
#include <string>

#include "frontend/front_end_state.h"
#include "frontend/mission_map/mission_map_screen.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/pixel_convert.h"
#include "gui/surface/pixel_marks.h"
#include "gui/surface/quick_surface.h"
#include "gui/surface/surface_copy.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"

namespace velmora {

namespace {

// Strip height in text panels. DrawTextStrip caps textHeight to it, so a longer briefing is cut
// off there.
constexpr int kDrawnStripPanels = 6;
constexpr int32_t kLabelMargin = 3;

void Frame1(Surface* target, const DisplayRect& r, uint32_t colour) {
    if (GuiPixelDepth == 8) FrameBox8(target, r, 1, uint8_t(colour));
    else FrameBox16(target, r, 1, uint16_t(colour));
}

uint32_t White() { return GuiPixelDepth == 8 ? 255u : MapRgbToPixel(0x7FFF); }

// A label's text: after the placement character, up to the '^' that ends
// the name.
std::string LabelText(const NamedPoint& p) {
    // strnlen keeps the read inside the array even when the name fills it without a closing zero.
    // "@North Pass^2" gives "North Pass".
    std::string s(p.name + 1, strnlen(p.name + 1, sizeof p.name - 1));
    const size_t caret = s.find('^');
    if (caret != std::string::npos) s.resize(caret);
    return s;
}

}  // namespace

void MissionMapScreen::DrawMarker(Surface* target, int32_t x, int32_t y, int32_t size, uint32_t colour) {
    if (GuiPixelDepth == 8) PlotBlob8(target, x, y, size, uint8_t(colour));
    else PlotBlob16(target, x, y, size, uint16_t(colour));
}

// Gives the label's box and its point in screen coordinates. False means an empty name or a point
// off the map, and the caller then draws neither marker nor text. Without fonts the box is empty
// but the result is still true, which keeps the marker.
bool MissionMapScreen::LabelBox(const NamedPoint& p, DisplayRect* box, int32_t* pointX, int32_t* pointY) const {
    if (!p.name[0]) return false;
    int32_t mx = 0, my = 0;
    WorldToMap(p.x, p.z, &mx, &my);
    const int32_t px = mapRect.left + mx, py = mapRect.top + my;
    if (px < mapRect.left || px >= mapRect.right || py < mapRect.top || py >= mapRect.bottom) return false;
    *pointX = px, *pointY = py;
    FontManager* fonts = TheFontManager;
    if (!fonts) {
        *box = DisplayRect{px, py, px, py};
        return true;
    }
    // TextWidth and LineHeight measure the selected font, so the selection comes first; DrawLabels
    // selects the same one before it draws.
    fonts->SelectFont(this->fonts[1]);
    const std::string text = LabelText(p);
    // The extra 6 and 4 pixels are padding for both sides: DrawLabels starts the text 3 right and
    // 2 down from the box's corner.
    const int32_t w = fonts->TextWidth(text.c_str()) + 6, h = fonts->LineHeight() + 4;
    int32_t left = px - w / 2, top = py - 4 - h;  // above
    switch (p.name[0]) {
        case '@': top = py + 4; break;                                  // below
        case '$': left = px - 4 - w, top = py - h / 2; break;           // left
        case '#': left = px + 4, top = py - h / 2; break;               // right
        default: break;
    }
    // Pushes the box back inside the map. With map edges 100 and 300 and a width of 60, a left of
    // 80 becomes 103 and one of 280 becomes 237. The inner max keeps the upper limit from falling
    // below the lower one, which std::clamp does not allow, when a label is wider than the map.
    left = std::clamp(left, mapRect.left + kLabelMargin, std::max(mapRect.left + kLabelMargin, mapRect.right - kLabelMargin - w));
    top = std::clamp(top, mapRect.top + kLabelMargin, std::max(mapRect.top + kLabelMargin, mapRect.bottom - kLabelMargin - h));
    *box = DisplayRect{left, top, left + w, top + h};
    return true;
}

void MissionMapScreen::DrawLabels(Surface* target) {
    FontManager* fonts = TheFontManager;
    for (const NamedPoint& p : labels) {
        DisplayRect box;
        int32_t px = 0, py = 0;
        if (!LabelBox(p, &box, &px, &py)) continue;
        DrawMarker(target, px, py, 3, markerColours[0]);
        if (!fonts) continue;
        fonts->SelectFont(this->fonts[1]);
        SurfaceFill(target, &box, 0);
        Frame1(target, box, White());
        fonts->DrawText(LabelText(p).c_str(), target, box.left + 3, box.top + 2);
    }
}

void MissionMapScreen::DrawGoals(Surface* target, bool inGame) {
    FontManager* fonts = TheFontManager;
    if (!fonts) return;
    const int32_t width = goalsRect.right - goalsRect.left;
    fonts->SelectFont(this->fonts[0]);
    if (const char* heading = HeadingText())
        fonts->DrawText(heading, target, goalsRect.left + width / 2, goalsRect.top, kTextCentre);
    int32_t y = goalsRect.top + fonts->LineHeight() + 6;
    // RunButtons tests the mouse against these rows, so a goal without text must leave an empty
    // one, which Inside refuses.
    for (int g = 0; g < 3; ++g) goalRows[g] = DisplayRect{};
    for (int g = 0; g < goalCount; ++g) {
        const char* text = MissionText(4 + g);
        if (!text) continue;
        // Inside a game a goal whose statistic is set counts as achieved.
        const bool achieved = inGame && Score && ScoreScreen::PlayerStat(Score, Score->localPlayer, kFieldGoal1 + g) != 0;
        const int font = g == hoveredGoal ? this->fonts[3] : achieved ? this->fonts[2] : this->fonts[1];
        fonts->SelectFont(font);
        const int32_t h = std::max(fonts->WrappedHeight(text, width - 12), fonts->LineHeight());
        goalRows[g] = DisplayRect{goalsRect.left, y, goalsRect.right, std::min(y + h, goalsRect.bottom)};
        // Achieved outranks hovered for the marker, while the font ranks them the other way round:
        // an achieved goal under the mouse gets the hover font but keeps the yellow marker.
        DrawMarker(target, goalsRect.left + 3, y + 3, 5, markerColours[achieved ? 1 : g == hoveredGoal ? 2 : 0]);
        fonts->DrawTextInBox(text, target, goalsRect.left + 10, y, goalsRect.right, goalsRect.bottom, 0);
        y += h + 4;
    }
}

// The scroll offset at which the briefing stops, rounded up to a whole line so that none is cut at
// the panel's top. With textHeight 195, panel 60, briefingTop 20 and a step of 12, end is 135,
// lines is 10 and the result 140.
int32_t MissionMapScreen::BriefingRestTop() const {
    const int32_t panel = textRect.bottom - textRect.top;
    const int32_t end = std::max(textHeight - panel, 0);
    if (end == 0) return 0;
    if (textLineStep <= 0) return end;
    if (end <= briefingTop) return briefingTop;
    const int32_t lines = (end - briefingTop + textLineStep - 1) / textLineStep;
    return briefingTop + lines * textLineStep;
}

// Draws title and briefing once into the strip, which DrawMoving then copies a panel's height
// from. It also sets textHeight, briefingTop and textLineStep, on which the scrolling relies.
void MissionMapScreen::DrawTextStrip() {
    const int32_t w = textRect.right - textRect.left, panel = textRect.bottom - textRect.top;
    if (w <= 0 || panel <= 0) return;
    if (!textStrip) textStrip = QuickSurfCreate(w, panel * kDrawnStripPanels);
    if (!textStrip) return;
    // DrawMoving copies the strip with a source colour key, so pixels left at KeyPixel let the
    // backdrop show through.
    SurfaceFill(textStrip, nullptr, KeyPixel);
    FontManager* fonts = TheFontManager;
    textHeight = 0;
    if (!fonts) return;
    fonts->SelectFont(this->fonts[0]);
    if (const char* title = MissionText(0)) fonts->DrawText(title, textStrip, w / 2, 0, kTextCentre);
    const int32_t top = fonts->LineHeight() + 4;
    briefingTop = top;
    textHeight = top;
    fonts->SelectFont(this->fonts[1]);
    textLineStep = std::max(fonts->LineHeight(), 1);
    if (const char* brief = MissionText(1)) {
        // Leaves room for the scroll buttons. textW is the box's right edge and the text starts at
        // 2, hence textW - 2 when the height is measured.
        const int32_t textW = std::max(w - (scrollUpRect.right - scrollUpRect.left) - 6, 8);
        fonts->DrawTextInBox(brief, textStrip, 2, top, textW, panel * kDrawnStripPanels, 0);
        textHeight = std::min(top + fonts->WrappedHeight(brief, textW - 2), panel * kDrawnStripPanels);
    }
}

}  // namespace velmora

/*
 * Turns values into gauge levels and colours, and keeps the alert and redraw state of the tree's
 * rows. Both gauge functions share RoundedLevel and differ in how they treat the two ends of the
 * scale. FlashAlert changes flag bits and NoteFlagChanges compares the flags with those it last
 * saw, so a flash causes a redraw only once NoteFlagChanges runs after it.
 */
#include "gameui/tree/tree_item_common.h"

#include <algorithm>
#include <cmath>

#include "game/game_clock.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/game_screen_gui.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_hud.h"
#include "gameui/view_size_state.h"
#include "render/framework/scene_values.h"
#include "gameui/gui_layout.h"

namespace velmora {

namespace {
constexpr uint8_t kGaugeColours[13] = {2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
// Bits whose change redraws the row, and those that change the tree's
// layout (a full redraw).
constexpr uint32_t kRowLookBits = 0x1875E4;
constexpr uint32_t kLayoutBits = 0x40009;
constexpr uint8_t kSightingFlashes = 6;
constexpr int32_t kRadarOpenFrames = 7;

// round(12 v / max) as the gauges compute it; -1 when no level can be had.
int32_t RoundedLevel(float value, float maximum) {
    // Written as a negated test so that a NaN maximum is refused too.
    if (!(maximum > 0.0f) || !std::isfinite(value) || !std::isfinite(maximum)) return -1;
    // Adding 0.5 before the cast rounds to nearest: 45 of 100 gives 5.9, so level 5.
    const double level = 12.0 * double(value) / double(maximum) + 0.5;
    if (level < 0.0) return 0;
    // Bounds the number before the cast, since a huge ratio would not fit an int32_t.
    if (level > 1000.0) return 1000;
    return int32_t(level);
}
}  // namespace

uint8_t GaugeColourForLevel(int32_t level) { return kGaugeColours[std::clamp(level, 0, 12)]; }

int32_t HealthGaugeLevel(float value, float maximum) {
    int32_t level = RoundedLevel(value, maximum);
    if (level < 0) return 0;
    if (level == 0 && value > 0.0f) level = 1;
    // Rounding alone would show 97 of 100 as full (12.14, so 12); this holds it at 11 until the
    // maximum is reached.
    if (level >= 12) level = value >= maximum ? 12 : 11;
    return level;
}

int32_t CappedGaugeLevel(float value, float maximum, bool nonZero) {
    int32_t level = RoundedLevel(value, maximum);
    if (level < 0) return 0;
    if (level == 0 && nonZero) level = 1;
    return std::min(level, 12);
}

void FlashAlert(MenuTreeItem& item) {
    item.flags &= ~uint32_t(kTreeLabelAlertA | kTreeLabelAlertB);
    if (item.alertFlags == 0) return;
    // Odd counts set A and even ones B, so a count of 3 flashes A, B, A and the next call leaves
    // both clear.
    item.flags |= (item.alertFlags & 1) ? kTreeLabelAlertA : kTreeLabelAlertB;
    --item.alertFlags;
}

void NoteFlagChanges(MenuTreeItem& item) {
    // XOR leaves just the bits that differ from the last call; a bit in neither mask is recorded
    // without any redraw.
    const uint32_t changed = item.flags ^ item.derivedWord;
    if (changed & kRowLookBits) item.rowDirty = -1;
    if (changed & kLayoutBits) RequestHudFullRedraw();
    item.derivedWord = item.flags;
}

void RaiseSightingAlert(MenuTreeItem& item) {
    item.SetAlert(0, kSightingFlashes, GuiColours[1], GuiColours[0], 1);
    // A countdown already running is left alone, so repeated sightings do not restart it.
    if (TheGameScreenGui && TheGameScreenGui->radarOpenCountdown == 0)
        TheGameScreenGui->radarOpenCountdown = kRadarOpenFrames;
}

ScreenViewport TreeViewViewport() {
    const View3DRect& r = TheView3DRect;
    // The rectangle's right and bottom are inclusive, hence the + 1: 0 to 639 is 640 wide.
    return {r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
}

const GuiSprite* MainSprite(int32_t index) {
    if (!CurrentGuiSprites.main || index < 0 || index >= kMainSpriteCount) return nullptr;
    return &CurrentGuiSprites.main[index];
}

int32_t TreeFrameCounter() { return SceneFrameCount; }
uint32_t TreeGameTime() { return GameClockNow(); }
uint32_t LocalTeam() { return TheGameSessionState.playerTeam; }

}  // namespace velmora

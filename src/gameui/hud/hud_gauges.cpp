// The counters, the heading tape, the speed and the wind panels: their
// decisions and their drawing.
#include <cmath>
#include <cstdio>

#include "fort/fort.h"
#include "game/player_view.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/hud/hud_panel_kit.h"
#include "gameui/hud/hud_panels.h"
#include "gameui/radar/nav_points.h"
#include "gameui/tree/tree_state.h"
#include "platform/sound/game_sound.h"
#include "platform/trig/fast_trig.h"
#include "world/wind_field.h"
#include "world/world_model.h"

namespace velmora {

// Works out what the instrument panels show and paints them in two stages. An update routine
// clears its bits in panelMask, computes whole-number values from the followed fort, camera and
// wind, and sets a bit again only when a value changed or fullRedraw is set. The matching draw
// routine paints the parts whose bits are set, using the values stored in GameScreenGui, so
// updates must run before drawing and before EndFrame clears fullRedraw. The counters are drawn
// here, but GameScreenGui::UpdateOreRockCrystal decides on them.
const int32_t kWindVolumes[kWindVolumeCount] = {-8000, -3000, -2500, -2000, -1500, -1200, -1000,
                                                -800,  -500,  -300,  -100,  -50,   0};

namespace {

// Colours of the panels' texts (GuiColours entries).
constexpr int kCounterColour = 9;
constexpr int kNormalColour = 13;
constexpr int kAlternateColour = 15;
// Fort speed is kept per tick; the panel shows ticks per second.
constexpr float kTicksPerSecond = 30.0f;
// Turns the length of the wind vector into the whole number shown; the sound thresholds in
// UpdateWind are in this scale too.
constexpr float kWindScale = 3000.0f;
// The direction formula yields 16 steps per half turn, and each step selects one of the
// consecutive arrow sprites, so all three must change together.
constexpr int32_t kWindSteps = 32;

// Adds a single turn, so the input must be above minus one full turn.
float PositiveAngle(float a) { return a < 0.0f ? a + kTwoPi : a; }

// The bearing from the fort to a world point relative to the camera
// heading, in tape pixels.
int32_t BearingOffset(const Fort& fort, float x, float z, float heading, float k) {
    // Argument order x, z puts bearing zero along +z. The difference is wrapped before scaling so
    // that a point just across the seam gets a short offset instead of nearly a whole tape width.
    float bearing = FastAtan2(x - fort.x, z - fort.z) - heading;
    WrapAngle(bearing);
    return int32_t(k * bearing);
}

}  // namespace

// Reduces a heading to a tape column from 0 to width - 1. The remainder keeps the sign of the
// dividend, so -10 pixels on a 360-pixel tape gives -10 and is moved up to 350. The width test
// also prevents a division by zero.
int32_t TapeOffset(float heading, float k, int32_t width) {
    if (width <= 0) return 0;
    int32_t o = int32_t(k * heading) % width;
    if (o < 0) o += width;
    return o;
}

// ---- counters ----

void DrawOreRockCrystal(GameScreenGui& gui) {
    if (!hud::HaveSprites()) return;
    const int sprites[3] = {kSpriteOreCounter, kSpriteRockCounter, kSpriteCrystalCounter};
    const int32_t values[3] = {gui.shownOre, gui.shownRock, gui.shownCrystal};
    for (int i = 0; i < 3; ++i) {
        // Bit i stands for counter i: kMaskOre, kMaskRock and kMaskCrystal are 1, 2 and 4, so both
        // arrays above must keep that order.
        if (!(gui.panelMask & (1u << i))) continue;
        const GuiSprite& s = hud::Sprite(sprites[i]);
        hud::DrawAndAdd(gui, s, 0);
        char text[16];
        std::snprintf(text, sizeof text, "%d", values[i]);
        hud::CentredText(hud::Layout().counterFont, hud::Colour(kCounterColour), s.x - s.hotX + s.width / 2,
                         s.y - s.hotY + 1, text);
    }
}

// ---- heading tape ----

void UpdateHeadingTape(GameScreenGui& gui) {
    gui.panelMask &= ~uint32_t(kMaskHeadingTape);
    if (HudBuilderTreeMode() || gui.appliedViewMode == 2) return;
    const bool full = gui.fullRedraw != 0;
    const Fort* fort = FollowedFort();
    if (!fort) {
        // With no fort to measure, a full redraw still repaints the panel from the values stored
        // last.
        if (full) gui.panelMask |= kMaskHeadingTape;
        return;
    }
    if (!hud::HalfFrameDue(gui.tapeHalfFrame, full)) return;
    const int32_t width = hud::Sprite(kSpriteTape).width;
    // Pixels per radian, as the tape's width spans one full turn: a 628-pixel tape gives about
    // 100.
    const float k = float(width) / kTwoPi;
    const float h = PositiveAngle(hud::CameraHeading());
    const float f = PositiveAngle(fort->heading);
    float d = f - h;
    // Both headings are brought to 0 or above, so one correction is enough to take the shorter way
    // round. With f = 0.1 and h = 6.2, d goes from -6.1 to about 0.18, or 18 pixels at 100 per
    // radian.
    if (d > kPi) d -= kTwoPi;
    else if (d < -kPi) d += kTwoPi;

    const int32_t scroll = TapeOffset(h, k, width);
    const int32_t fortMarker = int32_t(k * d);
    int32_t navMarker = gui.tapeNavMarker, navKind = gui.tapeNavKind;
    if (const WorldObject* nav = TheNavPoints.Current()) {
        navMarker = BearingOffset(*fort, nav->position[0], nav->position[2], h, k);
        navKind = TheNavPoints.visited[TheNavPoints.current] ? 1 : 0;
    }
    // The sprite starts at 0, not at its old value, so that losing the target counts as a change
    // and the tape is repainted without its marker.
    int32_t targetMarker = gui.tapeTargetMarker, targetSprite = 0;
    if (TreeSelection.infoSprite != 0) {
        targetMarker = BearingOffset(*fort, TreeSelection.infoValueA, TreeSelection.infoValueB, h, k);
        targetSprite = TreeSelection.infoSprite;
    }
    // The comparison is in whole pixels, so a turn too small to move anything on the tape costs no
    // redraw.
    const bool changed = scroll != gui.tapeScroll || fortMarker != gui.tapeFortMarker ||
                         navMarker != gui.tapeNavMarker || navKind != gui.tapeNavKind ||
                         targetMarker != gui.tapeTargetMarker || targetSprite != gui.tapeTargetSprite;
    if (!changed && !full) return;
    gui.tapeScroll = scroll;
    gui.tapeFortMarker = fortMarker;
    gui.tapeNavMarker = navMarker;
    gui.tapeNavKind = navKind;
    gui.tapeTargetMarker = targetMarker;
    gui.tapeTargetSprite = targetSprite;
    gui.panelMask |= kMaskHeadingTape;
}

void DrawHeadingTape(GameScreenGui& gui) {
    if (!(gui.panelMask & kMaskHeadingTape) || !hud::HaveSprites()) return;
    const bool fullScreen = gui.appliedViewMode == 1;
    hud::DrawBackground(gui, fullScreen ? kSpriteTapePanelFullScreen : kSpriteTapePanel);
    const GuiSprite& tape = hud::Sprite(fullScreen ? kSpriteTapeFullScreen : kSpriteTape);
    const GuiSprite& baseTape = hud::Sprite(kSpriteTape);
    const int32_t* c = hud::Layout().tapeClip[fullScreen ? 1 : 0];
    const ClipRect markerClip{c[0], c[1], c[2], c[3]};
    // Marker positions belong to the normal tape; this shift carries them to where the full-screen
    // tape lies.
    const int32_t shiftX = fullScreen ? tape.x - baseTape.x : 0;
    const int32_t shiftY = fullScreen ? tape.y - baseTape.y : 0;

    // The tape wraps: its first o columns go to its right end, the rest
    // from column o to its end start at its left.
    const int32_t width = tape.width;
    // Wrapped again because the stored scroll was reduced by the normal tape's width, or came from
    // a saved game, and may not fit this sprite.
    const int32_t o = width > 0 ? ((gui.tapeScroll % width) + width) % width : 0;
    // With width 100 and o = 30, columns 0-29 are drawn at x + 70 and columns 30-99 at x. At o = 0
    // the second piece covers the whole tape, and no empty piece is drawn.
    if (o > 0) {
        GuiSprite left = tape;
        left.width = int16_t(o);
        gui.DrawSpriteAtAndAdd(tape.x + width - o, tape.y, left, FullScreenClip, 0, kPanelList, 1);
    }
    GuiSprite right = tape;
    right.sheetX = int16_t(tape.sheetX + o);
    right.width = int16_t(width - o);
    gui.DrawSpriteAtAndAdd(tape.x, tape.y, right, FullScreenClip, 0, kPanelList, 1);

    // List 0 reports no dirty rectangle, so markers reach the back buffer only where rectangles
    // added by other drawing cover them. The clip keeps them inside the layout's tape area.
    auto marker = [&](int n, int32_t offset) {
        const GuiSprite& s = hud::Sprite(n);
        gui.DrawSpriteAtAndAdd(s.x + offset + shiftX, s.y + shiftY, s, markerClip, 1, 0, 0);
    };
    // Later markers paint over earlier ones: centre, fort, nav point, then target.
    marker(kSpriteCentreMark, 0);
    marker(kSpriteFortMarker, gui.tapeFortMarker);
    if (TheNavPoints.Current())
        marker(gui.tapeNavKind ? kSpriteNavMarkerVisited : kSpriteNavMarker, gui.tapeNavMarker);
    // Zero means no target; the upper bound keeps the stored number within the main sprites.
    if (gui.tapeTargetSprite > 0 && gui.tapeTargetSprite < kMainSpriteCount)
        marker(gui.tapeTargetSprite, gui.tapeTargetMarker);
}

// ---- speed ----

void UpdateSpeed(GameScreenGui& gui) {
    gui.panelMask &= ~uint32_t(kMaskSpeed);
    if (gui.appliedViewMode != 0 || HudBuilderTreeMode()) return;
    const bool full = gui.fullRedraw != 0;
    const Fort* fort = FollowedFort();
    if (!fort) {
        if (full) gui.panelMask |= kMaskSpeed;
        return;
    }
    if (!hud::HalfFrameDue(gui.speedHalfFrame, full)) return;
    // Truncation is towards zero: 0.05 per tick shows as 1, and -0.02 shows as 0, which also keeps
    // the normal colour.
    const int32_t speed = int32_t(fort->speed * kTicksPerSecond);
    if (speed == gui.shownSpeed && !full) return;
    gui.shownSpeed = speed;
    gui.panelMask |= kMaskSpeed;
}

void DrawSpeedPanel(GameScreenGui& gui) {
    if (!(gui.panelMask & kMaskSpeed) || !hud::HaveSprites()) return;
    hud::DrawBackground(gui, kSpriteSpeed);
    const HudPanelLayout& l = hud::Layout();
    // A negative speed is told apart by colour as well as by its sign.
    const uint8_t colour = hud::Colour(gui.shownSpeed < 0 ? kAlternateColour : kNormalColour);
    hud::CentredText(l.speedFont, colour, l.speedLabel.x, l.speedLabel.y, "SPEED");
    char text[32];
    std::snprintf(text, sizeof text, "%d Tps", gui.shownSpeed);
    hud::CentredText(l.speedFont, colour, l.speedValue.x, l.speedValue.y, text);
}

// ---- wind ----

void UpdateWind(GameScreenGui& gui) {
    gui.panelMask &= ~uint32_t(kMaskWindStrength | kMaskWindDirection);
    if (HudBuilderTreeMode()) return;
    const bool full = gui.fullRedraw != 0;
    const Fort* fort = FollowedFort();
    if (!fort) {
        if (full) gui.panelMask |= kMaskWindStrength | kMaskWindDirection;
        return;
    }
    if (!hud::HalfFrameDue(gui.windHalfFrame, full)) return;
    float wind[2] = {0.0f, 0.0f};
    GetWind(fort->x, fort->z, wind);
    const int32_t s = int32_t(std::sqrt(wind[0] * wind[0] + wind[1] * wind[1]) * kWindScale);

    // Volume rises by one table entry for every two units of strength: s = 12 takes entry 6,
    // -1000. Stronger wind stays on the last entry. This runs before the view mode is looked at,
    // so the loop is heard in every view that gets this far.
    if (s > 1) {
        const int32_t index = s / 2 < kWindVolumeCount - 1 ? s / 2 : kWindVolumeCount - 1;
        GameSound().PlaySoundVolPan(kWindLoopSound, kWindVolumes[index], 0);
    }
    // The gap between the thresholds stops the gust repeating while the wind hovers: strengths 6,
    // 4, 6 play it once, and it can play again only after a strength below 3.
    if (!gui.windSoundPlaying && s > 5) {
        GameSound().PlaySoundClassDefault(kWindGustSound);
        gui.windSoundPlaying = 1;
    } else if (gui.windSoundPlaying && s < 3) {
        gui.windSoundPlaying = 0;
    }
    // The direction is worked out only where the arrow shows (view mode
    // 0); the strength is shown wherever the panel is.
    int32_t step = gui.shownWindDirection;
    // Calm is -1. In other view modes step keeps the shown value, so the direction never counts as
    // changed there.
    if (gui.appliedViewMode == 0) step = -1;
    if (gui.appliedViewMode == 0 && s != 0) {
        float a = std::atan2(wind[0], wind[1]) - hud::CameraHeading();
        WrapAngle(a);
        // An angle of 1.0 gives step 5; -1.0 gives -5, which becomes 27 below. The small offset
        // keeps an exact half turn in step 15 instead of 16.
        step = int32_t((a - 0.01f) * 16.0f / kPi);
        if (step < 0) step += kWindSteps;
        if (step >= kWindSteps) step = kWindSteps - 1;
    }
    if (s != gui.shownWindStrength || full) {
        gui.shownWindStrength = s;
        gui.panelMask |= kMaskWindStrength;
    }
    if (step != gui.shownWindDirection || full) {
        gui.shownWindDirection = step;
        gui.panelMask |= kMaskWindDirection;
    }
}

void DrawWindPanel(GameScreenGui& gui) {
    // In the radar's surround: not over the bare full-screen view.
    if (gui.appliedViewMode == 2 || !hud::HaveSprites()) return;
    const HudPanelLayout& l = hud::Layout();
    if (gui.panelMask & kMaskWindStrength) {
        hud::DrawBackground(gui, kSpriteWind);
        char text[64];
        // A layout's format receives one int, so it must not ask for more or for another type.
        const char* format = CurrentGuiLayout && CurrentGuiLayout->windFormat ? CurrentGuiLayout->windFormat : "%d";
        std::snprintf(text, sizeof text, format, gui.shownWindStrength);
        hud::CentredText(l.windFont, hud::Colour(kAlternateColour), l.windText.x, l.windText.y, text);
    }
    if (gui.panelMask & kMaskWindDirection) {
        // The range test keeps -1, or an odd value from a saved game, from selecting a sprite
        // outside the arrows.
        if (gui.shownWindStrength != 0 && gui.shownWindDirection >= 0 && gui.shownWindDirection < kWindSteps)
            hud::DrawAndAdd(gui, hud::Sprite(kSpriteWindArrowFirst + gui.shownWindDirection), 0);
        else if (gui.shownWindStrength == 0 && !gui.fullRedraw)
            hud::DrawAndAdd(gui, hud::Sprite(kSpriteCalm), 0);
    }
}

}  // namespace velmora

/*
 * Gives the HUD panels guarded access to the sprites, layout, camera, colours and text routines
 * they draw with. Lookups fall back to a blank sprite, an empty layout, heading 0 or colour 0 when
 * the global table is null or an index is out of range, so a panel can ask without testing first.
 * Drawing helpers clip to the full screen, except where the caller passes a clip, and the sprite
 * helpers also add the touched area to the panel list.
 */
#include "gameui/hud/hud_panel_kit.h"

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/text/text_placement.h"

namespace velmora::hud {

namespace {
const GuiSprite kBlank{};
const HudPanelLayout kNoLayout{};
}  // namespace

const GuiSprite& Sprite(int n) {
    if (!CurrentGuiSprites.main || n < 0 || n >= kMainSpriteCount) return kBlank;
    return CurrentGuiSprites.main[n];
}

bool HaveSprites() { return CurrentGuiSprites.main != nullptr; }

const HudPanelLayout& Layout() { return CurrentGuiLayout ? CurrentGuiLayout->hud : kNoLayout; }

float CameraHeading() { return CurrentPlayerView ? CurrentPlayerView->cameraAngles[1] : 0.0f; }

bool HalfFrameDue(int32_t& stamp, bool fullRedraw) {
    // Two successive frames share a stamp: counts 1 and 2 both give 1, counts 3 and 4 give 2. Each
    // panel needs a stamp of its own, because the call that reports due also stores it.
    const int32_t now = int32_t((TheGameClock.frameCount + 1) >> 1);
    if (!fullRedraw && now == stamp) return false;
    stamp = now;
    return true;
}

void DrawAndAdd(GameScreenGui& gui, const GuiSprite& sprite, int keyed) {
    gui.DrawSpriteAndAdd(sprite, FullScreenClip, keyed, kPanelList, 1);
}

void DrawBackground(GameScreenGui& gui, int sprite) {
    if (!HaveSprites()) return;
    // On a full redraw the frame drew the background; the panel's area is
    // still added, for the content drawn on it.
    if (gui.fullRedraw) gui.AddSpriteRect(Sprite(sprite), kPanelList, 1);
    else DrawAndAdd(gui, Sprite(sprite), 0);
}

void DrawTextAt(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip) {
    if (DrawPrimitiveTable.DrawText && text) DrawPrimitiveTable.DrawText(font, colour, x, y, text, clip);
}

void CentredText(int font, uint8_t colour, int32_t x, int32_t y, const char* text) {
    const TextPoint point{x, y};
    DrawCentredText(font, colour, &point, text, FullScreenClip);
}

void RightAlignedText(int font, uint8_t colour, int32_t x, int32_t y, const char* text) {
    DrawRightAlignedText(font, colour, x, y, text, FullScreenClip);
}

uint8_t Colour(int entry) { return entry >= 0 && entry < kGuiColourCount ? GuiColours[entry] : 0; }

}  // namespace velmora::hud

// What the HUD panels share: their sprites, the half-frame rule, the
// followed fort, the background rule and text in the layout's fonts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gameui/art/gui_sprite.h"
#include "gameui/draw2d/clip_rect.h"

namespace velmora {

struct Fort;
struct GameScreenGui;
struct GuiLayout;
struct HudPanelLayout;

namespace hud {

// Main-table sprite n of the current layout (null table: a blank record).
const GuiSprite& Sprite(int n);
bool HaveSprites();
const HudPanelLayout& Layout();
// The camera's heading (yaw), 0 without a camera.
float CameraHeading();

// The half-frame rule: due when a full redraw is pending or the stamp
// ((frame counter + 1) >> 1) changed; the stamp is stored.
bool HalfFrameDue(int32_t& stamp, bool fullRedraw);

// Without a full redraw the panel's background sprite, drawn opaque; its
// rectangle added either way.
void DrawBackground(GameScreenGui& gui, int sprite);
// Draws a sprite at its place (keyed 0 opaque, 1 transparent) and adds it.
void DrawAndAdd(GameScreenGui& gui, const GuiSprite& sprite, int keyed);

// Texts (no-ops without a text routine).
void DrawTextAt(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect& clip);
void CentredText(int font, uint8_t colour, int32_t x, int32_t y, const char* text);
void RightAlignedText(int font, uint8_t colour, int32_t x, int32_t y, const char* text);

uint8_t Colour(int entry);

}  // namespace hud
}  // namespace velmora

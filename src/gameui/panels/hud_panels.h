// The HUD's panels as the screen manager drives them: their per-frame
// updates (heading tape, speed, wind, information panel mode) and their
// drawing into the interface surface, and the message boxes' copies drawn
// on top of the back buffer.
//
// Least version until the panels are built: the updates and draws record
// their calls; the ore, rock and crystal counters each draw their value as
// a filled box (colour = value's low byte) and report the box, so that the
// screen manager's cycle can be seen at work.
#pragma once

#include <cstdint>

#include "gameui/draw2d/clip_rect.h"

namespace velmora {

struct GameScreenGui;
struct UnitType;

// The number of fields the information panel lists for a unit type (the
// info buttons page through them). Least version until the field
// formatter is built: no fields.
int32_t CountUnitTypeFields(const UnitType* type);

void UpdateHeadingTape(GameScreenGui& gui);
void UpdateSpeed(GameScreenGui& gui);
void UpdateWind(GameScreenGui& gui);
void UpdateInfoPanelMode(GameScreenGui& gui);

// The counters' boxes: counter 0 ore, 1 rock, 2 crystal, in the top bar.
ClipRect CounterBox(int32_t counter);
void DrawOreRockCrystal(GameScreenGui& gui);

void DrawHeadingTape(GameScreenGui& gui);
void DrawSpeedPanel(GameScreenGui& gui);
void DrawWindPanel(GameScreenGui& gui);
void DrawGoalsPanel(GameScreenGui& gui);
void DrawInfoPanel(GameScreenGui& gui);
void DrawAutoTargetLine(GameScreenGui& gui);
void DrawChatBox(GameScreenGui& gui);
void DrawMessageBox(GameScreenGui& gui, int32_t box);
void DrawViewSurround(GameScreenGui& gui);
// The copies of message box 1, message box 2 and the chat box on the back
// buffer, last of the interface's layers but the cursor.
void CopyMessageBoxes(GameScreenGui& gui);

}  // namespace velmora

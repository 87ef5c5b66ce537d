// The HUD's panels as the screen manager drives them: each a decision run
// by UpdateGameScreenGui that compares what the game shows now with what
// was drawn and sets its panel-mask bit, and a draw routine run by
// DrawGameScreenGui that redraws the panel when its bit is set.
//
// Every draw routine draws into the interface surface (locked by the
// caller), clips to the full screen and adds each area it draws to the
// panel list with merging. Without a full redraw a panel first redraws its
// own background; on a full redraw the frame has drawn the background.
#pragma once

#include <cstdint>

namespace velmora {

struct GameScreenGui;

void UpdateHeadingTape(GameScreenGui& gui);
void UpdateSpeed(GameScreenGui& gui);
void UpdateWind(GameScreenGui& gui);
void UpdateInfoPanelMode(GameScreenGui& gui);

void DrawOreRockCrystal(GameScreenGui& gui);
void DrawHeadingTape(GameScreenGui& gui);
void DrawSpeedPanel(GameScreenGui& gui);
void DrawWindPanel(GameScreenGui& gui);
void DrawGoalsPanel(GameScreenGui& gui);
void DrawInfoPanel(GameScreenGui& gui);
void DrawAutoTargetLine(GameScreenGui& gui);
void DrawChatBox(GameScreenGui& gui);
// box 1 or 2.
void DrawMessageBox(GameScreenGui& gui, int32_t box);
void DrawViewSurround(GameScreenGui& gui);
// The copies of message box 1, message box 2 and the chat box onto the
// back buffer, last of the interface's layers but the cursor.
void CopyMessageBoxes(GameScreenGui& gui);

// HUD sprite numbers of the panels.
enum HudPanelSprite : int {
    kSpriteInfoRows = 13,
    kSpriteBuilderInfoRows = 15,
    kSpriteAutoTarget = 55,
    kSpriteFortMarker = 80,
    kSpriteCentreMark = 81,
    kSpriteNavMarker = 82,
    kSpriteNavMarkerVisited = 83,
    kSpriteRockCounter = 183,
    kSpriteOreCounter = 184,
    kSpriteCrystalCounter = 185,
    kSpriteWindArrowFirst = 186,  // 32 steps: 186-217
    kSpriteBackdrop = 225,
    kSpriteTape = 238,
    kSpriteTapeFullScreen = 239,
    kSpriteTapePanel = 242,
    kSpriteTapePanelFullScreen = 243,
    kSpriteSpeed = 244,
    kSpriteWind = 245,
    kSpriteCalm = 246,
    kSpriteGoals = 247,
};

// Sound of the wind loop (volume by strength) and of a gust.
inline constexpr int kWindLoopSound = 226;
inline constexpr int kWindGustSound = 227;
inline constexpr int kWindVolumeCount = 13;
extern const int32_t kWindVolumes[kWindVolumeCount];

// The auto-target texts by a unit's setting (0-10).
inline constexpr int kAutoTargetTextCount = 11;
extern const char* const kAutoTargetTexts[kAutoTargetTextCount];
// The text for a setting; "TARGET UNAVAILABLE" outside 0-10 (255 is none).
const char* AutoTargetText(int32_t setting);

// The heading tape's offset for a heading (radians) with k pixels per
// radian on a tape width pixels wide: trunc(k·h), brought into
// 0..width − 1.
int32_t TapeOffset(float heading, float k, int32_t width);

}  // namespace velmora

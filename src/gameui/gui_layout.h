// The in-game interface's layout: one read-only record per supported screen
// width (320, 640, 800, 1024) and the three sprite tables of that width,
// selected when a game is entered. Every sprite carries its screen place, so
// the whole HUD follows from the width.
#pragma once

#include <cstdint>

#include "gameui/art/gui_sprite.h"
#include "gui/surface/gui_display.h"

namespace velmora {

inline constexpr int kMainSpriteCount = 252;
inline constexpr int kSecondSpriteCount = 88;
inline constexpr int kTreeSpriteCount = 78;

struct HudTextPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Where the information panel's rows go: the title's centre, the labels'
// right end, the values' start, the title row's y, the line height and the
// number of rows (title included).
struct InfoPanelPoints {
    HudTextPoint title;
    int32_t labelX = 0;
    int32_t valueX = 0;
    int32_t top = 0;
    int32_t lineHeight = 0;
    int32_t rowCount = 0;
};

// The HUD panels' text data: fonts, anchors, the goals panel's text area,
// the three text boxes (0 chat, 1 message box 1, 2 message box 2) and the
// information panel (0 normal, 1 the builder's tree screen).
struct HudPanelLayout {
    int32_t counterFont = 0;
    int32_t speedFont = 0;
    int32_t windFont = 0;
    int32_t autoTargetFont = 0;
    int32_t goalsFont = 0;
    int32_t infoFont = 0;
    int32_t chatFont = 0;
    int32_t messageFont[2] = {0, 0};
    HudTextPoint speedLabel;
    HudTextPoint speedValue;
    HudTextPoint windText;
    HudTextPoint autoTarget;
    HudTextPoint goalsOrigin;
    int32_t goalsLineHeight = 0;
    int32_t goalsColumnOffset = 0;
    int32_t goalsMaxLines = 0;
    int32_t goalsWidth = 0;
    // By view mode 0 and 1.
    int32_t boxCentreX[2] = {0, 0};
    int32_t boxWidth[2] = {0, 0};
    int32_t boxTopY[3][2] = {};
    // Each box is drawn on the interface surface below the spare-area
    // origin (the view's top left, never copied from that surface) by this.
    int32_t boxSpareOffsetY[3] = {0, 0, 0};
    // The heading tape's markers' clip ({left, top, right, bottom}) by view
    // mode 0 and 1.
    int32_t tapeClip[2][4] = {};
    InfoPanelPoints info[2];
    int32_t infoLinesPerPage = 0;
};

// The selection tree's controls: the information buttons' grid (three
// column x values, five row y values, one button's size), the height a
// jewel answers the pointer over, and the text places of the command
// buttons that carry words (offsets from the button's sprite).
struct GuiControlLayout {
    int32_t infoGridX[3] = {0, 0, 0};
    int32_t infoGridY[5] = {0, 0, 0, 0, 0};
    int32_t infoButtonWidth = 0;
    int32_t infoButtonHeight = 0;
    int32_t jewelHitHeight = 0;
    HudTextPoint pageText;    // the goals-page button's page name (centred)
    HudTextPoint navText;     // the navigation button's point letter
    int32_t buttonTextY = 0;  // a labelled button's text below its top
    int32_t smallFont = 0;
};

struct GuiLayout {
    int32_t width = 0;
    int32_t height = 0;
    // The HUD margins around the framed 3D view.
    int32_t marginLeft = 0;
    int32_t marginTop = 0;
    int32_t marginRight = 0;
    int32_t marginBottom = 0;
    // Where the colour swatches start in the first art sheet.
    int32_t colourOriginX = 0;
    int32_t colourOriginY = 0;
    // The selection tree: its origin, its right edge, and the builder
    // tree's origin.
    int32_t treeOriginX = 0;
    int32_t treeOriginY = 0;
    int32_t treeRightEdge = 0;
    int32_t builderTreeOriginX = 0;
    int32_t builderTreeOriginY = 0;
    // Panel captions; the last is the wind panel's format.
    const char* messageLabel = "";
    const char* navLabel = "";
    const char* goalsLabel = "";
    const char* windFormat = "";
    // The unit close-up window: its x as an offset back from the screen's
    // right edge, its y, width and height; the frame area laid over it
    // ({left, top, right, bottom}) and the builder screen's one.
    int32_t closeUpRightOffset = 0;
    int32_t closeUpY = 0;
    int32_t closeUpWidth = 0;
    int32_t closeUpHeight = 0;
    int32_t closeUpFrame[4] = {0, 0, 0, 0};
    int32_t builderCloseUpFrame[4] = {0, 0, 0, 0};
    HudPanelLayout hud;
    GuiControlLayout controls;
};

// The fortress builder's close-up window, the same on every screen: x, y,
// width, height.
inline constexpr int32_t kBuilderCloseUpWindow[4] = {24, 75, 80, 60};

// The three sprite tables of one width.
struct GuiSpriteTables {
    GuiSprite* main = nullptr;    // 252 HUD records
    GuiSprite* second = nullptr;  // 88: cursor frames and other small images
    GuiSprite* tree = nullptr;    // 78 selection-tree icons
};

// Chooses the layout record and sprite tables for the screen width; any
// width but 320, 640, 800 and 1024 keeps the previous choice.
void SelectGuiLayout(int32_t width);
int32_t SelectedGuiLayoutWidth();

// The current choice (globals: every panel lays itself out from them).
extern const GuiLayout* CurrentGuiLayout;
extern GuiSpriteTables CurrentGuiSprites;

// The records and tables of one width (null for an unsupported width).
const GuiLayout* GuiLayoutForWidth(int32_t width);
GuiSpriteTables GuiSpriteTablesForWidth(int32_t width);

// The two drawing flags of the in-game 2D code (hardware textured display:
// first 1, second 0; otherwise the reverse).
extern uint8_t InGameDrawFlagA;
extern uint8_t InGameDrawFlagB;
// The 2D interface's full-screen byte (its screen size, GuiScreenWidth and
// GuiScreenHeight, is the 2D layer's display description).
extern uint8_t GuiFullScreen;

// The selection tree's music-mood state byte (non-zero: mood 2).
extern uint8_t MenuTreeMoodState;
// The 2D overlay's per-frame counter, cleared before the ticks.
extern int32_t OverlayFrameCounter;

}  // namespace velmora

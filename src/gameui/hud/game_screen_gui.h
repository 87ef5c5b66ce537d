// The in-game screen manager: one object for the running game that decides
// each frame which parts of the interface must be redrawn, has them drawn
// into the interface surface (which keeps its pixels from frame to frame)
// and copies only the changed rectangles to the back buffer. The 3D view is
// rendered every frame; the interface is redrawn only where it changed.
//
// Per frame, from the scene routine, in this order: CheckViewSize,
// UpdateGameScreenGui, DrawGameScreenGui (interface surface locked),
// FlushDirtyRects, DrawUnitCloseUp, DrawScreenTopLayer, EndFrame. Whatever
// is drawn straight on the back buffer after the flush adds its area to the
// restore list, so the next copy into that buffer repairs the interface
// under it.
#pragma once

#include <cstdint>

#include "gameui/hud/dirty_rect.h"

namespace velmora {

class ByteReader;
class ByteWriter;
struct ClipRect;
struct GuiSprite;
struct UnitType;

inline constexpr int32_t kPanelListCapacity = 64;
inline constexpr int32_t kRestoreListCapacity = 16;
inline constexpr int32_t kScratchListCapacity = 64;
inline constexpr int32_t kHudTextSize = 256;

// Dirty-rectangle lists of AddDirtyRect and its forms.
inline constexpr int kPanelList = 1;
inline constexpr int kRestoreList = 2;

// The panel mask: which parts the draw routines redraw this frame.
enum PanelMaskBit : uint32_t {
    kMaskOre = 0x1,
    kMaskRock = 0x2,
    kMaskCrystal = 0x4,
    kMaskRadar = 0x8,
    kMaskHeadingTape = 0x10,
    kMaskSpeed = 0x20,
    kMaskWindStrength = 0x40,
    kMaskWindDirection = 0x80,
    kMaskGoalsPanel = 0x100,
    kMaskCloseUp = 0x200,
    kMaskInfoMode = 0x400,
    kMaskInfoGroup1 = 0x800,
    kMaskInfoGroup2 = 0x1000,
    kMaskInfoGroup3 = 0x2000,
    kMaskInfoGroup4 = 0x4000,
    kMaskSelection = 0x8000,
};

// The screen-state bits: a change of any forces a full redraw.
enum ScreenStateBit : int32_t {
    kScreenTestDrive = 1,
    kScreenMissionMap = 2,
    kScreenGridDevice = 4,
    kScreenPendingReset = 8,
    kScreenSelectionMode = 16,
    kScreenFollowsFort = 32,
    kScreenFortMarkers = 64,
};

// Pages of the goals panel.
inline constexpr int32_t kGoalsPageNavigation = 0;
inline constexpr int32_t kGoalsPageMessage = 1;
inline constexpr int32_t kGoalsPageGoals = 2;

// The followed fort's flags the interface reads.
inline constexpr uint32_t kFortFlagSoftwareCursor = 0x10000;
inline constexpr uint32_t kFortFlagWorldMarkers = 0x20000;

struct GameScreenGui {
    // ---- saved with the game (the first 32 words of the 64-word block) ----
    int32_t shownOre = 0;
    int32_t shownRock = 0;
    int32_t shownCrystal = 0;
    int32_t radarHalfFrame = 0;
    int32_t radarOpenCountdown = 0;
    // Heading tape: scroll offset, fort-heading marker, nav-point marker
    // offset and kind, target marker offset and sprite, half-frame stamp.
    int32_t tapeScroll = 0;
    int32_t tapeFortMarker = 0;
    int32_t tapeNavMarker = 0;
    int32_t tapeNavKind = 0;
    int32_t tapeTargetMarker = 0;
    int32_t tapeTargetSprite = 0;
    int32_t tapeHalfFrame = 0;
    int32_t shownSpeed = 0;
    int32_t shownWindStrength = 0;
    int32_t shownWindDirection = 0;  // 0-31, -1 calm
    int32_t windSoundPlaying = 0;
    int32_t speedHalfFrame = 0;
    int32_t windHalfFrame = 0;
    int32_t goalsRedrawRequest = 0;
    int32_t infoPanelMode = 0;
    int32_t infoValues[4] = {0, 0, 0, 0};
    // Ids of the objects the information panel shows: unit, fort entry,
    // maintained-unit entry, world object, unit under the cursor (remove).
    int32_t infoUnitId = 0;
    int32_t infoFortEntryId = 0;
    int32_t infoEntryId = 0;
    int32_t infoWorldObjectId = 0;
    int32_t infoRemoveUnitId = 0;
    int32_t affordability = 1;
    // The points the panel's "COST POINTS-" row shows (-1: no such row).
    int32_t infoPointsShown = -1;
    int32_t shownSelectionId = -1;
    int32_t screenStateBits = 0;
    // ---- the rest ----
    // The second hit-point value shown beside V2 (mode 0 compares the pair:
    // a sum of hit points passes 16 bits).
    int32_t infoSecondHitPoints = 0;
    char chatDrawn[kHudTextSize] = {};
    char message1Drawn[kHudTextSize] = {};
    char message2Drawn[kHudTextSize] = {};
    uint8_t chatTargetDrawn = 0;
    int32_t chatRect[4] = {0, 0, 0, 0};
    int32_t message1Rect[4] = {0, 0, 0, 0};
    int32_t message2Rect[4] = {0, 0, 0, 0};
    DirtyRect panelBufferA[kPanelListCapacity];
    DirtyRect panelBufferB[kPanelListCapacity];
    DirtyRect restoreBufferA[kRestoreListCapacity];
    DirtyRect restoreBufferB[kRestoreListCapacity];
    DirtyRect scratch[kScratchListCapacity];
    // The previous frame's lists.
    int32_t previousPanelCount = 0;
    int32_t previousRestoreCount = 0;
    DirtyRect* previousPanelList = nullptr;
    DirtyRect* previousRestoreList = nullptr;
    // Texts the mission script puts in the two message boxes.
    char message1Text[kHudTextSize] = {};
    char message2Text[kHudTextSize] = {};
    // The message panel a mission message opens, and the interface time at
    // which it hides again.
    uint8_t messagePanelShown = 0;
    uint32_t messageHideTime = 0;
    // What scripts set beside the texts: the interface selection index
    // (-1 none; not the shown tree selection above) and the byte table it
    // picks from, and the goal notice (code 2) raised before a mission goal
    // is stored, counted until the notice is shown.
    static constexpr int kSelectionByteCount = 16;
    int32_t selectionIndex = -1;
    uint8_t selectionBytes[kSelectionByteCount] = {};
    int32_t goalNotices = 0;
    void RaiseGoalNotice() { ++goalNotices; }
    // The highlight index and panel flag that parking the player's
    // fortress sets (-1 and 1) and its reset puts back.
    int32_t highlightIndex = 0;
    int32_t panelFlag = 0;
    // This frame's lists.
    DirtyRect* panelList = nullptr;
    DirtyRect* restoreList = nullptr;
    int32_t panelCount = 0;
    int32_t restoreCount = 0;
    int16_t fullRedraw = 0;
    int16_t treeBackgroundRedraw = 0;
    uint32_t panelMask = 0;
    int32_t shownStatistics = 0;
    const UnitType* closeUpType = nullptr;
    float closeUpTilt = 0.0f;
    // The goals panel's page: shown, requested, and the game time after
    // which the request is taken.
    int32_t goalsPageShown = kGoalsPageNavigation;
    // The mission machine's text the MESSAGE page last drew: another text
    // is drawn on the next frame.
    const char* messagePageText = nullptr;
    int32_t goalsPageRequested = kGoalsPageNavigation;
    uint32_t goalsPageRequestTime = 0;
    // What CheckViewSize applied last.
    int32_t appliedViewSizeStep = 0;
    int32_t appliedViewMode = 0;
    int32_t appliedDivisorHorizontal = 1;
    int32_t appliedDivisorVertical = 1;

    GameScreenGui();
    ~GameScreenGui();
    GameScreenGui(const GameScreenGui&) = delete;
    GameScreenGui& operator=(const GameScreenGui&) = delete;

    // Full redraw: both redraw flags set, the previous frame's counts 0.
    void InvalidateAll();
    // The goals panel is redrawn next frame.
    void RefreshInfoPanel();
    // The same when page is the page shown; returns the shown page.
    int32_t RefreshIfShowing(int32_t page);
    // The command buttons: shows page once the game time passes notBefore.
    void RequestGoalsPage(int32_t page, uint32_t notBefore);

    void CheckScreenState();
    void CheckViewSize();
    void UpdateOreRockCrystal();
    void UpdateCloseUpUnit();

    // list 1 panel list, 2 restore list; merge 0 appends, 1 merges.
    void AddDirtyRect(const DirtyRect& rect, int list, int merge);
    void AddRect(int32_t x, int32_t y, int32_t width, int32_t height, int list, int merge);
    void AddSpriteRect(const GuiSprite& sprite, int list, int merge);
    void DrawSpriteAndAdd(const GuiSprite& sprite, const ClipRect& clip, int flags, int list, int merge);
    void DrawSpriteAtAndAdd(int32_t x, int32_t y, const GuiSprite& sprite, const ClipRect& clip, int flags, int list,
                            int merge);
    // The part of the sprite, drawn at its own place, that lies in the
    // screen rectangle (x, y, width, height): a panel's background put
    // back under something drawn over it. Added to the list (0 none),
    // merged.
    void DrawSpritePiece(const GuiSprite& sprite, int32_t x, int32_t y, int32_t width, int32_t height, int list);
    // The tree panel's background (as the frame draws it) put back over
    // the screen rectangle: a control that went off leaves no trace.
    void RestoreTreePanel(int32_t x, int32_t y, int32_t width, int32_t height);
    // Cuts rect out of this frame's list 1 or 2.
    void SubtractDirtyRect(int list, const DirtyRect& rect);
    // Merges through the scratch list (see dirty_rect.h); the result holds
    // at most 64 rectangles.
    int32_t MergeDirtyRects(DirtyRect* a, int32_t n, DirtyRect* b, int32_t m, const DirtyRect** result);

    void FlushDirtyRects();
    void EndFrame();

    // The 64-word save block: the fields from the shown ore to the screen-
    // state bits, then zeros. Loading forces a full redraw; false (nothing
    // changed) when the block is short.
    void SaveBlock(ByteWriter& writer) const;
    bool LoadBlock(ByteReader& reader);
};

inline constexpr int32_t kHudSaveBlockWords = 64;
inline constexpr int32_t kHudSavedWords = 32;

// The screen manager of the running game (null outside a game).
extern GameScreenGui* TheGameScreenGui;

// The per-frame routines on TheGameScreenGui (nothing without one).
void UpdateGameScreenGui();
void DrawGameScreenGui();
void DrawScreenFrame();
void DrawTreePanel();
void DrawScreenTopLayer();
void DrawUnitCloseUp();

// The interface is in the fortress builder's tree-only screen.
bool HudBuilderTreeMode();

}  // namespace velmora

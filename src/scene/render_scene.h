// The per-frame scene: RenderScene composes one frame of a running game (or
// of the builder or the editor) in its fixed order, and the scene's state
// that the game start and the frame share.
//
// The routines RenderScene calls are reached through one table (SceneCalls),
// defaulting to each routine's owner, so that the order can be checked
// against recording stand-ins.
#pragma once

#include <cstdint>

#include "render/fog/fog_controller.h"
#include "render/framework/display_flags.h"

namespace velmora {

struct FortBuilder;

// Draws one frame. 1, or 0 when the frame could not be drawn: the editor's
// frame failed, or the device refused to begin the 3D scene (so that the
// application frame's failure limit sees a dead device).
int RenderScene();

// Frames drawn since the game started (not counting editor frames).
extern int32_t SceneFrameCount;
// This frame's network start step result; the simulation's pause argument.
extern uint32_t NetPausedFlag;
// The followed fortress's position at flying height, for the weather.
extern float WeatherCameraPos[3];

// The game's pixel depth (8 or 16).
extern int32_t GamePixelDepth;

// The render target and its divisors: a separate surface drawn at a
// fraction of the back buffer's size; the display applies the requests.
struct RenderTargetState {
    uint8_t separate = 0;          // 0: the back buffer itself
    int32_t divisor[2] = {1, 1};   // horizontal, vertical: 1, 2, 4, 8
    int32_t requested[2] = {1, 1};
};
extern RenderTargetState TheRenderTarget;

// The 3D view's size in pixels.
extern int SceneViewWidth;
extern int SceneViewHeight;

// What RenderScene calls, in the order it calls them. Each entry defaults
// to its owner's routine; ResetSceneCalls puts them back.
struct SceneCalls {
    int (*editorFrame)();
    uint32_t (*netGameStartStep)();
    void (*applyFog)();
    int (*beginScene)();
    void (*endScene)();
    void (*fortBuilderFrame)();
    void (*updateModalBox)();
    void (*simulationFrame)(uint32_t paused);
    void (*addTrackPoint)(float x, float z);
    void (*missionMapFrame)();
    void (*checkViewSize)();
    void (*updateMenuTree)();
    void (*cursorDrawImageAt)();
    void (*runGridDevice)();
    void (*fileDialogFrame)();
    void (*cursorDraw)();
    void (*clearViewZ)();
    void (*drawSky)();
    void (*fillViewBlack)();
    void (*computeViewFootprint)();
    void (*visibleObjectPass)();
    void (*handleViewInput)();
    void (*updateGameScreenGui)();
    void (*drawWorldOverlays)();
    void (*weatherUpdate)();
    void (*weatherDraw)();
    void (*drawBackBufferOverlays)();
    void (*drawGameScreenGuiLocked)();
    void (*flushDirtyRects)();
    void (*drawUnitCloseUp)();
    void (*drawScreenTopLayer)();
    void (*endInterfaceFrame)();
    void (*clearUnitHighlights)();
    int (*mapKeyPressed)();
    void (*openMissionMap)();
    // The exclusive mouse: whether it exists, and its button-state reset
    // after the map key opened the map.
    bool (*fastMouseExists)();
    void (*resetFastMouseButtons)();
    void (*applyPendingUnitCreates)();
    void (*snapshotKeyboard)();
    void (*snapshotMouse)();
    void (*soundUpdate)();
    void (*soundApplyVolumes)();
};
SceneCalls& TheSceneCalls();
void ResetSceneCalls();

}  // namespace velmora

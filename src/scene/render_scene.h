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
#include "render/framework/scene_values.h"

namespace velmora {

struct FortBuilder;

// Draws one frame. 1, or 0 when the frame could not be drawn: the editor's
// frame failed, or the device refused to begin the 3D scene (so that the
// application frame's failure limit sees a dead device).
int RenderScene();

// This frame's network start step result; the simulation's pause argument.
extern uint32_t NetPausedFlag;

// The followed fortress's position at flying height, for the weather.
extern float WeatherCameraPos[3];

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
    void (*cursorErase)();
    void (*runGridDevice)();
    void (*fileDialogFrame)();
    void (*cursorDraw)();
    void (*clearViewZ)();
    void (*drawSky)();
    void (*fillViewBlack)();
    void (*computeViewFootprint)();
    // Whether the view's drawing repeats the frame before's and its kept
    // pixels stand in for it (scene/still_view.h); the sky skipped or not.
    bool (*viewUnchanged)(bool skySkipped);
    void (*visibleObjectPass)();
    // After the view was drawn; or in place of drawing it.
    void (*viewDrawn)();
    void (*putBackView)();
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

// What the frame asks of the application around it: the keyboard and mouse
// snapshots of the frame's tail. By default the frame's own readers (not the
// main loop's: they roll the tables only in a pass where the main loop did
// not); the application routes them through its ports when it is linked in.
struct SceneAppCalls {
    void (*snapshotKeyboard)();
    void (*snapshotMouse)();
};
SceneAppCalls& TheSceneAppCalls();

}  // namespace velmora

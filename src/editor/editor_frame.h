// The world editor's frame, which the scene frame runs instead of the
// game's drawing while the editor flag is set: the clock moves without
// ticks, the camera moves, the cursor's ground point and the object under
// it are found, the commands or the open dialog run, and the world and the
// editor's overlays are drawn.
#pragma once

#include <cstdint>
#include <functional>

namespace velmora {

struct WorldObject;
class EditorOverlaySink;

// The device work of a frame, replaceable by tests (the default calls go to
// the 3D device of the running program, or do nothing without one).
struct EditorFrameCalls {
    std::function<int()> beginScene;  // 1 when the scene began
    std::function<void()> endScene;
    // Clears the depth buffer and fills the view black.
    std::function<void()> clearView;
    // The visible ground cells (and the ground itself).
    std::function<void()> drawGroundCells;
    // The world's ground model instance (ground display 2).
    std::function<void()> drawGroundModel;
    std::function<void(WorldObject*)> drawModel;
    // The object's collision shape with the flag; 1 when it drew anything.
    std::function<int(WorldObject*, int)> drawShape;
    // The placement ghost's model.
    std::function<void()> drawGhost;
    // The depth under the cursor (ReadDepthUnderCursor by default).
    std::function<int32_t()> readDepth;
    // Where the overlay draws (null: into the locked 3D picture with the
    // interface's primitives, when there is one).
    std::function<EditorOverlaySink*()> overlaySink;
};
EditorFrameCalls& TheEditorFrameCalls();
void ResetEditorFrameCalls();

// 1 when the frame was drawn, 0 when the scene could not begin.
int32_t EditorFrame();
void EditorInputFrame();
void DrawWorldObjectsAndPick();
// The 16-bit depth under the mouse (0 outside the 3D view) from the 3D
// device's depth buffer, in render-target pixels.
int32_t ReadDepthUnderCursor();
// Casts the mouse onto the horizontal plane at the placement height; 1 and
// the point when it hits.
int32_t CastCursorToGround(float out[3]);
// Rebuilds the placement ghost from the cursor point and the current
// object's fields.
void BuildPlacementGhost();

}  // namespace velmora

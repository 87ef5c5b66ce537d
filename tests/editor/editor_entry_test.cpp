/*
 * Checks entering and leaving the world editor, the rectangle selection, and the editor defaults
 * that a world start sets. The functions under test share global state, so the tests write screen
 * places, drag corners and the saved fog mode into it by hand, call one function and read the
 * globals back; no editor frame runs. Many values are spoiled first, so that their checks pass
 * only if the call wrote them. TearDown puts the globals back, since a test may end with the
 * editor still entered.
 */
#include "render/instance/lod_object.h"
#include "editor/editor_entry.h"
#include "editor/editor_selection.h"
#include "render/fog/fog_controller.h"
#include "world/wind_field.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "editor/world_editor_state.h"
#include "game/unit_data.h"
#include "gameui/gui_layout.h"
#include "gameui/view_size_state.h"
#include "platform/input/game_keys.h"
#include "scene/render_scene.h"
#include "world/world_model.h"

namespace velmora {
namespace {

class EditorEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitWorld();
        // The rectangle passes over objects in layers that are not editable, so every layer is
        // opened here and a test closes the one it needs closed.
        for (int l = 0; l < kWorldLayerCount; ++l) WorldLayers[l].shown = WorldLayers[l].editable = 1;
        // Has to follow InitWorld, which writes the editor's defaults into this same state: the
        // tests start from a plain EditorState instead.
        TheEditorState = EditorState{};
        WorldEditorActive = 0;
    }
    void TearDown() override {
        FreeWorld();
        TheEditorState = EditorState{};
        WorldEditorActive = 0;
        // Entering the editor sets this to 0, and the entry test never leaves it again.
        LodByDistance = 1;
        TheViewSizeState = ViewSizeState{};
        TheRenderTarget = RenderTargetState{};
        TheView3DRect = View3DRect{};
        GameMousePos.x = 0;
        GameMousePos.y = 0;
    }
    // Puts an object straight at a screen place, as nothing projects it here. The x also becomes
    // its world x and the number in its label, so a test can tell which object became current: sx
    // 20 gives position 20 and "obj20".
    static WorldObject* Place(int layer, int32_t sx, int32_t sy, uint32_t onScreen = 1) {
        WorldObject* o = TakeFreeWorldObject(layer);
        PlacementRecord r;
        r.layer = uint32_t(layer);
        r.userValue = 3;
        r.position[0] = float(sx);
        std::snprintf(r.label, sizeof r.label, "obj%d", sx);
        o->InitFromRecord(r);
        o->screenX = sx, o->screenY = sy, o->onScreen = onScreen;
        return o;
    }
    // The rectangle runs from the stored start to wherever the mouse is now, so the second corner
    // goes into the mouse position. The corners may come in either order.
    static void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        TheEditorState.dragStart[0] = x0, TheEditorState.dragStart[1] = y0;
        GameMousePos.x = x1, GameMousePos.y = y1;
    }
};

TEST_F(EditorEntryTest, EnteringSetsTheFlagTheCameraAndTheLayoutRequests) {
    TheFortTuning().At(412) = 55.0f;
    // These flags stand for a drag left half done in an earlier editor session; entering has to
    // drop them, or the first frame would carry on with it.
    TheEditorState.dragRectActive = TheEditorState.dragArmed = TheEditorState.transformDragActive = 1;
    TheEditorState.furnitureHidden = TheEditorState.cursorHidden = 1;
    TheViewSizeState.currentMode = 2;
    TheViewSizeState.sizeStep = 5;
    EnterWorldEditor();
    const EditorState& e = TheEditorState;
    EXPECT_EQ(WorldEditorActive, 1);
    EXPECT_EQ(e.cameraTargetHeight, 55.0f);
    EXPECT_EQ(e.screenWidth, int32_t(GuiScreenWidth));
    EXPECT_EQ(e.screenHeight, int32_t(GuiScreenHeight));
    EXPECT_EQ(LodByDistance, 0);
    EXPECT_EQ(e.furnitureHidden, 0);
    EXPECT_EQ(e.cursorHidden, 0);
    // One sum checks three flags: it is 0 only when all of them are, as none goes negative.
    EXPECT_EQ(e.dragRectActive + e.dragArmed + e.transformDragActive, 0);
    EXPECT_EQ(EditorCameraStart[0], 20000.0f);
    EXPECT_EQ(EditorCameraStart[1], 30.0f);
    EXPECT_EQ(EditorCameraStart[2], 30.0f);
    EXPECT_EQ(TheViewSizeState.requestedMode, 1);
    EXPECT_EQ(TheViewSizeState.currentMode, 0);
    EXPECT_EQ(TheViewSizeState.requestedStep, 0);
    EXPECT_EQ(TheViewSizeState.sizeStep, 1);
    EXPECT_EQ(e.firstFrame, 1);
}

TEST_F(EditorEntryTest, TheRectangleMarksOrSelectsAndOneHitBecomesCurrent) {
    WorldObject* in1 = Place(0, 10, 10);
    WorldObject* edge = Place(2, 20, 30);       // on the far corner: bounds included
    WorldObject* outside = Place(0, 21, 10);
    WorldObject* hidden = Place(0, 15, 15, 0);  // not on screen
    WorldObject* locked = Place(3, 12, 12);
    // This object lies inside the rectangle at 12, 12, so only the layer's editable flag can keep
    // it out of the count.
    WorldLayers[3].editable = 0;
    outside->flags = 0x2;  // an earlier mark goes
    locked->flags = 0x2;   // a layer the editor does not edit keeps its own

    Drag(20, 30, 10, 10);  // dragged up and left
    EXPECT_EQ(SelectWorldObjectsInRect(0), 2);
    EXPECT_EQ(in1->flags, 0x2u);
    EXPECT_EQ(edge->flags, 0x2u);
    EXPECT_EQ(outside->flags, 0u);
    EXPECT_EQ(hidden->flags, 0u);
    EXPECT_EQ(locked->flags, 0x2u);
    EXPECT_EQ(TheEditorState.haveCurrent, 0);  // marking makes no current object

    // The argument picks the bit: 0 sets the mark 0x2, as while dragging, and 1 sets the selection
    // 0x1.
    EXPECT_EQ(SelectWorldObjectsInRect(1), 2);
    EXPECT_EQ(in1->flags & 0x1u, 0x1u);
    EXPECT_EQ(TheEditorState.haveCurrent, 0);  // two hits: none current

    // Covers x 19 to 25 and y 29 to 35, so it holds the object at 20, 30 and misses the one at 10,
    // 10.
    Drag(19, 29, 25, 35);
    EXPECT_EQ(SelectWorldObjectsInRect(1), 1);
    EXPECT_EQ(edge->flags & 0x1u, 0x1u);
    EXPECT_EQ(in1->flags & 0x1u, 0x1u);  // the rectangle only adds
    const EditorState& e = TheEditorState;
    EXPECT_EQ(e.haveCurrent, 1);
    EXPECT_EQ(e.currentLayer, 2);
    EXPECT_EQ(e.currentColour, 3);
    EXPECT_EQ(e.currentPosition[0], 20.0f);
    EXPECT_STREQ(e.currentLabel, "obj20");
}

// Mouse pixels become target pixels by taking off the view's corner and dividing: x 110 gives (110
// - 100) / 2 = 5 and y 80 gives (80 - 50) / 2 = 15. Unconverted, the rectangle would miss both
// objects.
TEST_F(EditorEntryTest, ASeparateRenderTargetTakesTheRectangleInItsPixels) {
    TheRenderTarget.separate = 1;
    TheRenderTarget.divisor[0] = TheRenderTarget.divisor[1] = 2;
    TheView3DRect.left = 100;
    TheView3DRect.top = 50;
    WorldObject* o = Place(0, 10, 10);    // render-target pixels
    WorldObject* far = Place(0, 40, 40);
    Drag(110, 60, 130, 80);               // screen: 5..15 in the target
    EXPECT_EQ(SelectWorldObjectsInRect(1), 1);
    EXPECT_EQ(o->flags & 0x1u, 0x1u);
    EXPECT_EQ(far->flags, 0u);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST_F(EditorEntryTest, LeavingRestoresTheGameValues) {
    // Set before entering, which overwrites the camera start with its own values; leaving must
    // bring these three back.
    EditorCameraStart[0] = 7.0f, EditorCameraStart[1] = 8.0f, EditorCameraStart[2] = 9.0f;
    FogControllerSetMode(2, -1.0f, -1.0f);
    TheEditorState.firstFrame = 0;
    EnterWorldEditor();
    // Written by hand because no frame runs in this test. Leaving goes back to this mode 2, not to
    // the mode 3 set next.
    TheEditorState.savedFogMode = FogControllerMode();
    FogControllerSetMode(3, -1.0f, -1.0f);
    TheViewSizeState.currentMode = 2;
    // A wind that no object in the world accounts for, so it can only vanish if leaving rebuilds
    // the field.
    SetUniformWind(5.0f, 5.0f);
    LeaveWorldEditor();
    EXPECT_EQ(WorldEditorActive, 0);
    EXPECT_EQ(LodByDistance, 1);
    EXPECT_EQ(EditorCameraStart[0], 7.0f);
    EXPECT_EQ(EditorCameraStart[1], 8.0f);
    EXPECT_EQ(EditorCameraStart[2], 9.0f);
    EXPECT_EQ(FogControllerMode(), 2);
    EXPECT_EQ(TheViewSizeState.requestedMode, 1);
    EXPECT_EQ(TheViewSizeState.currentMode, 0);
    EXPECT_EQ(TheViewSizeState.requestedStep, 0);
    EXPECT_EQ(TheViewSizeState.sizeStep, 1);
    float wind[2];
    GetWind(0.0f, 0.0f, wind);
    EXPECT_EQ(wind[0], 0.0f) << "rebuilt from the (no) wind objects";
}

TEST_F(EditorEntryTest, TheWorldStartSetsTheEditorDefaults) {
    EditorState& e = TheEditorState;
    e.angleSnap = 1.0f, e.gridSnap[0] = 3.0f, e.offset[1] = 2.0f, e.speedStep = 0, e.mode = 4, e.groundDisplay = 0;
    e.gridSnapOn = e.furnitureHidden = e.pivotInPlace = 1;
    InitWorld();
    // An eighth of pi, which is 22.5 degrees.
    EXPECT_EQ(e.angleSnap, 0.3926991f);
    EXPECT_EQ(e.gridSnap[0], 16.0f);
    EXPECT_EQ(e.offset[1], 40.0f);
    EXPECT_EQ(e.axisLength, 100.0f);
    EXPECT_EQ(e.speedStep, 1);
    EXPECT_EQ(e.mode, 0);
    EXPECT_EQ(e.groundDisplay, 1);
    EXPECT_EQ(e.gridSnapOn + e.furnitureHidden + e.pivotInPlace, 0);
}

}  // namespace
}  // namespace velmora

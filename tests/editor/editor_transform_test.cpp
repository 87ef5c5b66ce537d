/*
 * Checks how the editor moves, turns, scales, copies, deletes and picks objects, partly by calling
 * the selection functions and partly by keys and mouse through whole editor frames. A drag starts
 * with one click and goes on after the button is up; meanwhile the change shows in the instance
 * matrix while the object's stored position stays as it was, which is what lets a right click
 * cancel it. New objects go to the head of their layer's list, so the tests find a fresh copy
 * there and expect the newest object to be handled first. Deletion has two steps: a mark, then
 * DeleteMarkedObjects or the next frame.
 */
#include "editor/editor_selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "editor/editor_commands.h"
#include "editor/editor_input.h"
#include "editor_fixture.h"

namespace velmora {
namespace {

using test::EditorFixture;

class EditorTransformTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // After the base SetUp, which sets this to 0.
        WorldEditorActive = 1;
    }
    // Sets the selection flag directly, so a test needs no rectangle or click to get a selection.
    static WorldObject* Selected(int layer, float x, float z, const char* label = "") {
        WorldObject* o = Place(layer, x, 0, z, label);
        o->flags |= kObjectSelected;
        return o;
    }
    static int Count(int layer) {
        int n = 0;
        for (WorldObject* o = WorldLayers[layer].objects; o; o = o->next) ++n;
        return n;
    }
};

// The step is the 16 that InitWorld leaves. 31.9 holds one whole step and gives 16; -31.9 gives
// -16, where rounding down would give -32. The distance is snapped and not the place: 100 + 16 =
// 116 is off the grid.
TEST_F(EditorTransformTest, TheGridSnapTruncatesTowardZero) {
    struct Case {
        float delta, snapped;
    } cases[] = {{31.9f, 16.0f}, {-31.9f, -16.0f}, {15.9f, 0.0f}, {32.0f, 32.0f}};
    TheEditorState.gridSnapOn = 1;
    // Each pass releases its object at the end, so the next move acts on one selected object.
    for (const Case& c : cases) {
        WorldObject* o = Selected(0, 100, 100);
        const float d[3] = {c.delta, 7.5f, c.delta};
        MoveSelection(d, 1);
        EXPECT_EQ(o->position[0], 100.0f + c.snapped) << c.delta;
        EXPECT_EQ(o->position[2], 100.0f + c.snapped) << c.delta;
        EXPECT_EQ(o->position[1], 7.5f) << "y is never snapped";
        o->Release();
    }
}

TEST_F(EditorTransformTest, ARectangleStartsAfterMoreThanEightPixels) {
    Tap({kVkF1 + 1});  // Select mode
    for (int32_t move : {8, 9}) {
        MoveMouse(100, 100);
        Down({kVkLeftMouse});
        // The button goes down at 100, 100 in a frame of its own, which fixes the start that the
        // distance is measured from.
        Frame();
        MoveMouse(100 + move, 100);
        Frame();
        EXPECT_EQ(TheEditorState.dragRectActive, move > 8 ? 1 : 0) << move;
        // The frame after this sees the button up and ends the drag, so the 9 pixel case starts
        // afresh.
        Release({kVkLeftMouse});
        Frame();
    }
}

TEST_F(EditorTransformTest, ARightClickDuringADragLeavesEveryObjectWhereItWas) {
    WorldObject* a = Selected(0, 123.25f, -40.5f);
    WorldObject* b = Selected(0, -7.75f, 3.0f);
    a->rotation[1] = 0.3f;
    for (uint32_t key : {kVkF1 + 2, kVkF1 + 4, kVkF1 + 5}) {  // move XZ, rotate Y, scale XYZ
        Tap({key});
        // Selects both again in every pass, so each of the three modes drags the same pair
        // whatever the pass before left.
        a->flags |= kObjectSelected, b->flags |= kObjectSelected;
        MoveMouse(300, 240);
        Tap({kVkLeftMouse});
        ASSERT_EQ(TheEditorState.transformDragActive, 1);
        MoveMouse(380, 300);
        Frame();
        // Element 12 is the x translation. Turning and scaling change it as well, because the
        // pair's centre lies away from this object.
        EXPECT_NE(a->instance.local.m[12], 123.25f) << "the drag shows the change";
        Tap({kVkRightMouse});
        EXPECT_EQ(TheEditorState.transformDragActive, 0);
        // The stored values must come back exactly, so these are compared without tolerance; only
        // the matrix, which is computed again, is allowed rounding.
        EXPECT_EQ(a->position[0], 123.25f);
        EXPECT_EQ(a->position[2], -40.5f);
        EXPECT_EQ(a->rotation[1], 0.3f);
        EXPECT_EQ(a->scale[0], 1.0f);
        EXPECT_EQ(b->position[0], -7.75f);
        EXPECT_NEAR(a->instance.local.m[12], 123.25f, 1e-4) << "the matrix is rebuilt";
    }
}

TEST_F(EditorTransformTest, TogetherTurnsAboutTheGroupCentreAndInPlaceAboutEachOrigin) {
    WorldObject* a = Selected(0, 100, 0);
    WorldObject* b = Selected(0, 300, 0);
    // The mean x of the two objects, 100 and 300. It is set by hand, as no frame runs here to work
    // it out.
    TheEditorState.pivot[0] = 200.0f;
    const float quarter[3] = {0, kHalfPi, 0};
    RotateSelection(quarter, 1);
    // A quarter turn takes each relative position a quarter round the mean
    // (row vectors: x goes to -z).
    EXPECT_NEAR(a->position[0], 200.0f, 1e-2);
    EXPECT_NEAR(b->position[0], 200.0f, 1e-2);
    // Compares the two sides with each other and then the distance alone, so either sense of
    // turning would pass.
    EXPECT_NEAR(a->position[2], -b->position[2], 1e-2);
    EXPECT_NEAR(std::fabs(a->position[2]), 100.0f, 1e-2);
    EXPECT_NEAR(a->rotation[1], kHalfPi, 1e-6);
    // A second quarter turn: the two have swapped places.
    RotateSelection(quarter, 1);
    // Half a turn in all takes the offset from the centre from -100 to +100, so x is 200 + 100 =
    // 300.
    EXPECT_NEAR(a->position[0], 300.0f, 1e-2);
    EXPECT_NEAR(b->position[0], 100.0f, 1e-2);
    EXPECT_NEAR(a->position[2], 0.0f, 1e-2);
    // In place: the positions stay, each turns.
    TheEditorState.pivotInPlace = 1;
    const float before = a->rotation[1];
    RotateSelection(quarter, 1);
    EXPECT_NEAR(a->position[0], 300.0f, 1e-2);
    EXPECT_NEAR(b->position[0], 100.0f, 1e-2);
    EXPECT_EQ(a->rotation[1], before + kHalfPi) << "in place adds without wrapping";
}

// Offsets from the centre grow with the objects: -100 and +100 double to -200 and +200, which puts
// the pair at 0 and 400.
TEST_F(EditorTransformTest, ScalingTogetherSpreadsTheGroup) {
    WorldObject* a = Selected(0, 100, 0);
    WorldObject* b = Selected(0, 300, 0);
    TheEditorState.pivot[0] = 200.0f;
    const float twice[3] = {2, 2, 2};
    ScaleSelection(twice, 1);
    EXPECT_NEAR(a->position[0], 0.0f, 1e-3);
    EXPECT_NEAR(b->position[0], 400.0f, 1e-3);
    EXPECT_EQ(a->scale[1], 2.0f);
}

TEST_F(EditorTransformTest, CtrlCWithoutADragLeavesCopiesAndMovesTheSources) {
    Tap({kVkF1 + 1});
    WorldObject* a = Selected(0, 10, 20, "first");
    Tap({'C'}, {kVkCtrl});
    // Tap runs a second frame after letting the keys go; a count of 2 shows that the copy was made
    // just once.
    ASSERT_EQ(Count(0), 2);
    WorldObject* copy = WorldLayers[0].objects;
    ASSERT_NE(copy, a);
    EXPECT_EQ(copy->position[0], 10.0f);
    EXPECT_EQ(copy->position[2], 20.0f);
    EXPECT_STREQ(copy->label, "first");
    EXPECT_EQ(copy->flags & kObjectSelected, 0u);
    // The source moves on by the default offset of 40, from 10, 20 to 50, 60, and stays selected
    // while the copy does not. Pressing again would therefore leave the next copy at 50, 60 and
    // build a row.
    EXPECT_EQ(a->position[0], 50.0f);
    EXPECT_EQ(a->position[2], 60.0f);
    EXPECT_EQ(a->flags & (kObjectSelected | kObjectDuplicated), kObjectSelected);
}

TEST_F(EditorTransformTest, CtrlCDuringADragStampsACopyAtTheDraggedPlace) {
    WorldObject* a = Selected(0, 10, 20);
    Tap({kVkF1 + 3});  // Move Y
    a->flags |= kObjectSelected;
    MoveMouse(300, 200);
    Tap({kVkLeftMouse});
    MoveMouse(300, 230);  // 30 pixels down: y + 30
    Frame();
    // The mouse stays still during this tap, so the fine step scales the whole distance since the
    // drag began and not just new movement.
    Tap({'C'}, {kVkCtrl});
    WorldObject* copy = WorldLayers[0].objects;
    ASSERT_NE(copy, a);
    // Ctrl is also the fine step of the drag: the copy lands at 30 x 0.1.
    EXPECT_NEAR(copy->position[1], 3.0f, 1e-5);
    EXPECT_EQ(a->position[1], 0.0f) << "the source is still being dragged";
    EXPECT_EQ(a->position[0], 10.0f);
    EXPECT_EQ(TheEditorState.transformDragActive, 1);
}

TEST_F(EditorTransformTest, MovingIntoAFullLayerStopsAtTheFirstThatFindsNoRoom) {
    // Leaves exactly one free place in layer 3 for the two selected objects.
    for (int k = 0; k < kWorldLayerPoolSize - 1; ++k) Place(3, float(k), 0, 0);
    WorldObject* a = Selected(0, 1, 1);
    WorldObject* b = Selected(0, 2, 2);
    CopySelectionToLayer(3, 1);
    EXPECT_EQ(Count(3), kWorldLayerPoolSize);
    // The list runs b, a: b moved (marked for deletion), a stays.
    EXPECT_EQ(b->deleteMark, 1u);
    EXPECT_EQ(a->deleteMark, 0u);
    // The object that found no room keeps its selection and its place in layer 0, so nothing is
    // lost by the partial move.
    EXPECT_EQ(a->flags & kObjectSelected, kObjectSelected);
    DeleteMarkedObjects();
    EXPECT_EQ(Count(0), 1);
}

TEST_F(EditorTransformTest, ParentLinksNeverCrossLayersAfterACopy) {
    WorldObject* parent = Selected(0, 0, 0);
    WorldObject* child = Selected(0, 5, 5);
    child->parent = parent;
    WorldObject* lone = Selected(0, 9, 9);
    WorldObject* other = Place(2, 1, 0, 1);
    lone->parent = other;
    lone->flags &= ~kObjectSelected;
    lone->flags |= kObjectSelected;
    // The list runs lone, child, parent, so the child is reached before its parent has a copy.
    // Parent links can be settled only once all the copies exist, through the copyLink each source
    // holds.
    CopySelectionToLayer(4, 0);
    int copies = 0;
    for (WorldObject* o = WorldLayers[4].objects; o; o = o->next, ++copies) {
        if (o->parent) {
            EXPECT_EQ(o->parent->layer, 4u);
        }
    }
    EXPECT_EQ(copies, 3);
    EXPECT_EQ(child->parent, parent) << "the sources keep theirs";
    // The copy of the child has the copy of the parent.
    EXPECT_EQ(child->copyLink->parent, parent->copyLink);
    // Its parent sits in layer 2 and was not selected, so there is no copy to point to and the
    // link is dropped.
    EXPECT_EQ(lone->copyLink->parent, nullptr);
}

TEST_F(EditorTransformTest, LinkPointChangesRebuildTheGraph) {
    WorldObject* p = Place(1, 0, 0, 0);
    Place(1, 100, 0, 0);
    WorldObject* rock = Place(0, 50, 0, 50);
    BuildLinkGraph();
    ASSERT_EQ(LinkGraph.pointCount, 2u);
    // Deleting another object leaves the tables alone.
    LinkGraph.distance[0] = 123.0f;
    rock->deleteMark = 1;
    DeleteMarkedObjects();
    EXPECT_EQ(LinkGraph.distance[0], 123.0f);
    // Duplicating a link point gives the graph a third point.
    p->flags |= kObjectSelected;
    DuplicateSelection();
    EXPECT_EQ(LinkGraph.pointCount, 3u);
    // Deleting one rebuilds it.
    p->deleteMark = 1;
    DeleteMarkedObjects();
    EXPECT_EQ(LinkGraph.pointCount, 2u);
    // Copying a point out into layer 3 and moving one in.
    WorldObject* q = WorldLayers[1].objects;
    q->flags |= kObjectSelected;
    CopySelectionToLayer(3, 1);
    DeleteMarkedObjects();
    // Two points less the one moved out. The original leaves layer 1 only when the marked objects
    // are deleted.
    EXPECT_EQ(LinkGraph.pointCount, 1u);
    ClearObjectBits(kObjectSelected, kAllLayers);  // the moved copy kept its selection
    WorldObject* r = Selected(0, 7, 7);
    CopySelectionToLayer(1, 0);
    // One point was left and one came in. The copy rebuilds the graph by itself, with no deletion
    // after it.
    EXPECT_EQ(LinkGraph.pointCount, 2u);
    EXPECT_EQ(r->copyLink->layer, 1u);
}

TEST_F(EditorTransformTest, TheCurrentLabelOutlivesItsObject) {
    Tap({kVkF1 + 1});
    WorldObject* o = Place(0, 0, 0, 0, "keep me");
    // The fake depth is what makes the object pickable: drawing it under the cursor changes the
    // depth from 0 to 77.
    depthOf_[o] = 77;
    MoveMouse(320, 240);  // the camera looks straight down at the origin
    Frame();              // finds the hover object
    ASSERT_EQ(TheEditorState.hover, o);
    Tap({kVkLeftMouse});
    ASSERT_EQ(TheEditorState.haveCurrent, 1);
    o->deleteMark = 1;
    // The frame deletes the marked object. Overwriting its label afterwards shows that the current
    // label is a copy and not a pointer into the object; the last byte is spared to keep the text
    // terminated.
    Frame();
    std::memset(o->label, 'x', sizeof o->label - 1);  // the freed object is reused
    EXPECT_STREQ(TheEditorState.currentLabel, "keep me");
}

TEST_F(EditorTransformTest, PickingTakesTheLastObjectThatChangedTheDepth) {
    WorldObject* far = Place(0, 0, 0, 0);
    WorldObject* same = Place(0, 1, 0, 1);
    WorldObject* near = Place(0, 2, 0, 2);
    // Drawn in list order near, same, far: far repeats near's depth.
    depthOf_[near] = 100, depthOf_[same] = 100, depthOf_[far] = 200;
    MoveMouse(320, 240);
    Frame();
    // The depth goes 0, 100, 100, 200, so the last change comes with this object. The value itself
    // does not matter: 200 wins over 100 by being drawn later.
    EXPECT_EQ(TheEditorState.hover, far);
    depthOf_[far] = 100;
    // Empties the fake buffer, as it was before the first frame. Now the depth goes 0, 100, 100,
    // 100 and only the first object drawn changes it.
    depth_ = 0;
    Frame();
    EXPECT_EQ(TheEditorState.hover, near) << "an equal depth is no change";
    // Outside the 3D view there is no depth and no hover object.
    TheEditorFrameCalls().readDepth = [] { return ReadDepthUnderCursor(); };
    // The screen is 640 wide, so x 700 lies outside the view.
    MoveMouse(700, 240);
    Frame();
    EXPECT_EQ(TheEditorState.hover, nullptr);
}

}  // namespace
}  // namespace velmora

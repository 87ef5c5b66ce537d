/*
 * Has the editor draw into a sink that records each stroke, then looks through the record for
 * texts, lines, sprites and their positions. Strokes arrive either from a drawing function called
 * with the sink or from a whole frame, which fetches the same sink through TheEditorFrameCalls.
 * They pile up until a test clears them, so a count is meaningful only after a clear. The link
 * tests also need the graph built and one frame run before they draw, because lines and labels use
 * the points' screen positions.
 */
#include "editor/editor_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/editor_input.h"
#include "render/framework/scene_values.h"
#include "editor_fixture.h"
#include "recording_sink.h"

namespace velmora {
namespace {

using test::EditorFixture;
using test::RecordingSink;

class EditorDisplayTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        WorldEditorActive = 1;
        // Eight different values, so a stroke's colour tells which entry it came from: red, entry
        // 1, is 11.
        for (int k = 0; k < 8; ++k) TheEditorState.colours[k] = uint8_t(10 + k);
        // Frames ask this hook for their sink, so their strokes land beside those of direct calls.
        TheEditorFrameCalls().overlaySink = [this]() -> EditorOverlaySink* { return &sink_; };
    }
    // Where a text ends (right-aligned texts end at the screen's width).
    static int32_t End(const RecordingSink::Stroke* s) { return s->x0 + int32_t(s->text.size()) * 8; }
    RecordingSink sink_;
};

TEST_F(EditorDisplayTest, TheHudShowsEveryValueRightAligned) {
    EditorState& e = TheEditorState;
    e.angleSnapOn = 1;
    // 12.25 is shown with one decimal as 12.2, since the exact half rounds to the even digit.
    e.offset[0] = 12.25f;
    DrawEditorHud(sink_);
    const RecordingSink::Stroke* title = sink_.FindText("VELMORA WORLD EDITOR V1.0");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x0, (640 - 25 * 8) / 2);
    struct Line {
        const char* text;
        int32_t y;
    } lines[] = {{"COURSE", 0},  {"GROUND", 10}, {"TOGETHER", 20}, {"SHOW NONE", 30}, {"0 TOTAL LINK POINTS", 40},
                 {"Offset 12.2,40.0", 50}, {"ANGLE 22.5", 60}};
    // At 8 pixels a character, COURSE takes 48 and must start at 592 to end at 640.
    for (const Line& l : lines) {
        const RecordingSink::Stroke* s = sink_.FindText(l.text);
        ASSERT_NE(s, nullptr) << l.text;
        EXPECT_EQ(s->y0, l.y) << l.text;
        EXPECT_EQ(End(s), 640) << l.text;
    }
    EXPECT_EQ(sink_.FindText("GRID 16.0,16.0"), nullptr) << "the grid line only with the grid snap on";
    EXPECT_NE(sink_.FindText("WHITE"), nullptr);
    // Drawing-mode readout.
    const RecordingSink::Stroke* pos = sink_.FindText("Pos 0.0,0.0,0.0");
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->x0, 70);
    EXPECT_EQ(pos->y0, 480 - 57);
    EXPECT_NE(sink_.FindText("Scale 1.00,1.00,1.00"), nullptr);
    EXPECT_NE(sink_.FindText("OFFSET"), nullptr);
    EXPECT_NE(sink_.FindText("NORMAL"), nullptr) << "the placement step's name";
}

TEST_F(EditorDisplayTest, DragReadoutsShowTheSnappedChange) {
    EditorState& e = TheEditorState;
    e.transformDragActive = 1;
    // Moves print only the axes of their mode, so MoveXZ leaves out the middle value. Rotation is
    // kept in radians and shown in degrees: half pi reads 90.0. Scales are factors with 1 for no
    // change, with two decimals for all axes together and four for a single one.
    struct Case {
        int32_t mode;
        float delta[3];
        const char* text;
    } cases[] = {
        {kModeMoveXZ, {16, 0, -32}, "MoveXZ 16.0,-32.0"},
        {kModeMoveY, {0, 2.5f, 0}, "MoveY 2.5"},
        {kModeRotateY, {0, kHalfPi, 0}, "RotateY 90.0"},
        {kModeScaleXYZ, {1.5f, 1.5f, 1.5f}, "ScaleXYZ 1.50"},
        {kModeScaleY, {1, 1.25f, 1}, "ScaleY 1.2500"},
        {kModeScaleZ, {1, 1, 0.5f}, "ScaleZ 0.5000"},
    };
    for (const Case& c : cases) {
        sink_.strokes.clear();
        e.mode = c.mode;
        for (int k = 0; k < 3; ++k) e.snappedDelta[k] = c.delta[k];
        DrawModeReadout(sink_);
        const RecordingSink::Stroke* s = sink_.FindText(c.text);
        ASSERT_NE(s, nullptr) << c.text;
        EXPECT_EQ(s->y0, 480 - 27);
    }
}

TEST_F(EditorDisplayTest, TheFurnitureSwitchLeavesOnlyTheSelectionMarkers) {
    WorldObject* o = Place(0, 0, 0, 0);
    o->flags = kObjectSelected;
    o->userValue = 2;
    Frame();
    EXPECT_GT(sink_.Count('T'), 5);
    sink_.strokes.clear();
    Tap({'M'});
    // The tap runs frames of its own, and their strokes must not count.
    sink_.strokes.clear();
    Frame();
    EXPECT_EQ(sink_.Count('T'), 0);
    // The object's axes (red, green, yellow) and its marker sprite remain,
    // with the placement ghost's.
    int markers = 0;
    for (const auto& s : sink_.strokes) markers += s.kind == 'S' && s.value == kMarkerSprite + 2;
    EXPECT_EQ(markers, 1);
    // Three axes for the object and three for the placement ghost.
    EXPECT_EQ(sink_.Count('L'), 6);
}

// A 3D picture of its own is shown on the back buffer after the strokes
// that belong in it (markers, links, the drag rectangle) and before the
// texts and panels, which are drawn at screen size.
TEST_F(EditorDisplayTest, ASeparateViewIsShownBetweenThePictureStrokesAndTheHud) {
    WorldObject* o = Place(0, 0, 0, 0);
    o->flags = kObjectSelected;
    Frame();
    EXPECT_EQ(sink_.Count('V'), 0) << "drawn into the back buffer itself";
    sink_.strokes.clear();
    TheRenderTarget.separate = 1;
    Frame();
    // Put back before the assertion, which could leave the test early with the global still set.
    TheRenderTarget.separate = 0;
    ASSERT_EQ(sink_.Count('V'), 1);
    // A kind that was not drawn keeps size() as its index, so without any line the first check
    // below fails.
    size_t view = 0, firstLine = sink_.strokes.size(), firstText = sink_.strokes.size();
    for (size_t i = 0; i < sink_.strokes.size(); ++i) {
        const char kind = sink_.strokes[i].kind;
        if (kind == 'V') view = i;
        if (kind == 'L') firstLine = std::min(firstLine, i);
        if (kind == 'T') firstText = std::min(firstText, i);
    }
    EXPECT_LT(firstLine, view) << "the object's axes belong to the 3D picture";
    EXPECT_LT(view, firstText) << "the HUD is drawn over the shown picture";
}

TEST_F(EditorDisplayTest, TheModeBarAndLayerPanelUseTheirSprites) {
    TheEditorState.mode = kModeMoveY;
    TheEditorState.currentLayer = 2;
    WorldLayers[4].shown = 0;
    WorldLayers[5].editable = 0;
    DrawModeBar(sink_);
    DrawLayerPanel(sink_);
    std::vector<int32_t> sprites;
    for (const auto& s : sink_.strokes) sprites.push_back(s.value);
    // Mode row k has sprite 55 + 2k and the current row one less, so row 3 shows 60, not 61. Each
    // layer then has three sprites, ending with shown (84, hidden 85) and editable (86, locked
    // 87): layer 4 ends in 85, 86 and layer 5 in 84, 87.
    const std::vector<int32_t> expected = {55, 57, 59, 60, 63, 65, 67, 69, 71, 73, 75, 77,  // mode 3 current
                                           'O', 84, 86, 'S', 84, 86, 'P', 84, 86,
                                           'S', 84, 86, 'Q', 85, 86, 'S', 84, 87};
    EXPECT_EQ(sprites, expected);
}

// Every control of the editor's furniture says what it does when the
// pointer is over it, in a box kept on the screen; elsewhere nothing.
TEST_F(EditorDisplayTest, TheControlsUnderThePointerSayWhatTheyDo) {
    std::snprintf(WorldLayers[1].name, sizeof WorldLayers[1].name, "roads");
    WorldLayers[1].shown = 1;
    WorldLayers[1].editable = 0;
    // In the layer panel, x offsets 4, 20 and 36 fall in the pick, show and lock columns, and y
    // offset 20 falls in row 1. The last two tips name the present state first, then what a click
    // would do.
    struct Case {
        int32_t x, y;
        const char* tip;
    } const cases[] = {
        {8, 16 * 2 + 8, "Move XZ Mode (F3)"},
        {8, 16 * 11 + 8, "Scale Z Mode"},
        {30, 480 - 20, "Colour of new objects: click to choose"},
        {100, 480 - 6, "Model of new objects: click to choose"},
        {640 - 49 + 4, 480 - 96 + 16 + 4, "Layer 1 (roads): click to work in it"},
        {640 - 49 + 20, 480 - 96 + 16 + 4, "Layer 1 shown: click to hide"},
        {640 - 49 + 36, 480 - 96 + 16 + 4, "Layer 1 locked: click to unlock"},
    };
    for (const Case& c : cases) {
        sink_.strokes.clear();
        MoveMouse(c.x, c.y);
        DrawEditorTooltip(sink_);
        const RecordingSink::Stroke* tip = sink_.FindText(c.tip);
        ASSERT_NE(tip, nullptr) << c.tip;
        EXPECT_GE(tip->x0, 0) << c.tip;
        EXPECT_LE(End(tip), 640) << c.tip;
        EXPECT_LE(tip->y0 + 12, 480) << c.tip;
    }
    sink_.strokes.clear();
    MoveMouse(320, 240);
    DrawEditorTooltip(sink_);
    EXPECT_TRUE(sink_.strokes.empty());
}

class EditorLinkDisplayTest : public EditorDisplayTest {
protected:
    void SetUp() override {
        EditorDisplayTest::SetUp();
        // A row of five link points along x, 100 apart.
        for (int k = 4; k >= 0; --k) points_[k] = Place(1, float(100 * k), 0, 0);
        // The points were placed from the far end down, which gives points_[k] the graph index k.
        // The tests below rely on it.
        BuildLinkGraph();
        ASSERT_EQ(LinkGraph.pointCount, 5u);
        TheEditorState.linkVisibility = 2;
        Frame();  // screen positions
        sink_.strokes.clear();
    }
    WorldObject* points_[5] = {};
};

TEST_F(EditorLinkDisplayTest, ShowAllDrawsTheRouteBetweenTwoSelectedPointsOrElseTheWholeGraph) {
    points_[0]->flags |= kObjectSelected;
    DrawLinkRoutes(sink_);
    // Joining five points takes at least four lines. One selected point makes no route, so the
    // whole graph is drawn.
    const int wholeGraph = sink_.Count('L');
    EXPECT_GE(wholeGraph, 4);
    EXPECT_EQ(sink_.Count('T'), 5) << "every point's number";
    sink_.strokes.clear();
    points_[3]->flags |= kObjectSelected;
    DrawLinkRoutes(sink_);
    EXPECT_GE(sink_.Count('L'), 1);
    // Labels are the index plus one, so this is points_[0] to points_[3], at most three hops, and
    // point 5 lies beyond it.
    EXPECT_LE(sink_.Count('L'), 3) << "only the route from 1 to 4";
    EXPECT_NE(sink_.FindText("4"), nullptr);
    EXPECT_EQ(sink_.FindText("5"), nullptr);
}

TEST_F(EditorLinkDisplayTest, NearPointsAreRankedFromTheNearest) {
    TheEditorState.cursorPoint[0] = 290.0f;
    int32_t near[9];
    bool visible[9];
    EXPECT_EQ(FindNearLinkPoints(near, visible), 5);
    // From x 290 the distances are 10 to point 3, 90 to 2, 110 to 4, 190 to 1 and 290 to 0. Unused
    // slots hold -1.
    const int32_t expected[9] = {3, 2, 4, 1, 0, -1, -1, -1, -1};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(near[k], expected[k]) << k;
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(visible[k]) << "no mountain in the way";
    DrawNearLinkPoints(sink_);
    EXPECT_EQ(sink_.Count('L'), 5);
    const RecordingSink::Stroke* first = sink_.FindText("1");
    ASSERT_NE(first, nullptr);
    // The label here is the rank, not the graph number: 1 stands at the nearest point, index 3.
    EXPECT_EQ(first->x0, points_[3]->screenX);
}

// A selected point that no near point leads to: a red line from the
// mouse to that point, not a line of no length.
TEST_F(EditorLinkDisplayTest, ARouteThatCannotBeFoundIsARedLineToItsPoint) {
    // With twelve points the nine near slots no longer hold them all. From x -700 they reach as
    // far as x 100, which leaves out 200, 300 and 400.
    for (int k = 1; k <= 7; ++k) Place(1, float(-100 * k), 0, 0);
    BuildLinkGraph();
    const uint32_t n = LinkGraph.pointCount;
    ASSERT_EQ(n, 12u);
    Frame();
    sink_.strokes.clear();
    WorldObject* target = points_[4];  // x 400: not among the nine nearest to x -700
    // The new points may have changed the numbering, so the target's index is looked up.
    uint32_t t = 0;
    while (t < n && LinkGraph.points[t] != target) ++t;
    ASSERT_LT(t, n);
    // Row t holds the next hop towards t from each point c. A hop from c to itself gets nowhere.
    for (uint32_t c = 0; c < n; ++c)
        if (c != t) LinkGraph.nextHop[size_t(t) * n + c] = uint8_t(c);  // no route from anywhere
    target->flags |= kObjectSelected;
    TheEditorState.cursorPoint[0] = -700.0f;
    TheEditorState.cursorPoint[2] = 0.0f;
    MoveMouse(100, 120);
    DrawNearLinkRoutes(sink_);
    std::vector<RecordingSink::Stroke> lines;
    for (const RecordingSink::Stroke& s : sink_.strokes)
        if (s.kind == 'L') lines.push_back(s);
    ASSERT_EQ(lines.size(), 10u) << "nine near points, then the route";
    const RecordingSink::Stroke& red = lines.back();
    EXPECT_EQ(red.value, TheEditorState.colours[1]) << "the editor's red";
    EXPECT_EQ(red.x0, 100);
    EXPECT_EQ(red.y0, 120);
    EXPECT_EQ(red.x1, target->screenX);
    EXPECT_EQ(red.y1, target->screenY);
    EXPECT_TRUE(red.x1 != red.x0 || red.y1 != red.y0) << "the line has a visible end";
}

TEST_F(EditorLinkDisplayTest, ARouteWalkStopsAtATableThatDoesNotFitTheGraph) {
    // A table whose hops run in a circle never reaches its target.
    const uint32_t n = LinkGraph.pointCount;
    // In the row for target 4, points 0 and 1 send the walk back and forth, and 200 is no index in
    // a graph of five. A walk without a limit would never return from the draw call below.
    for (uint32_t s = 0; s < n; ++s) LinkGraph.nextHop[size_t(4) * n + s] = uint8_t(s == 0 ? 1 : s == 1 ? 0 : 200);
    points_[0]->flags |= kObjectSelected;
    points_[4]->flags |= kObjectSelected;
    DrawLinkRoutes(sink_);
    EXPECT_LE(sink_.Count('L'), int(n));
}

}  // namespace
}  // namespace velmora

/*
 * Draws the editor's 2D overlay through an EditorOverlaySink: object axes and markers, parent
 * lines, link routes, the readouts, the panels and the open dialog. DrawEditorOverlay sets the
 * order. Marks that belong to the scene come first, in the coordinates of the render target, which
 * may be separate from the screen and smaller; after ShowSeparateView the panels follow in screen
 * coordinates. The link drawing shares the LinkGraph tables, whose rows are the target and whose
 * columns are the current point. TakeEditorColours must have run before anything is drawn, as it
 * fills the palette indices used throughout.
 */
#include "editor/editor_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor/editor_camera.h"
#include "editor/editor_input.h"
#include "editor/editor_names.h"
#include "editor/world_editor_state.h"
#include "game/unit_data.h"
#include "game/projection.h"
#include "gameui/art/gui_art.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/view_size_state.h"
#include "render/framework/scene_values.h"
#include "render/math/view_matrices.h"
#include "world/link_graph.h"
#include "world/world_model.h"

namespace velmora {

namespace {

// The order matters: DrawObjectAxes adds the axis number to kRed, and these values index the first
// four rows of kNamed in TakeEditorColours.
enum EditorColour : int { kWhite = 0, kRed = 1, kGreen = 2, kYellow = 3 };

// Palette indices for box backgrounds and for dim text; both stay 0 until TakeEditorColours runs.
uint8_t g_background = 0;
uint8_t g_dim = 0;

// The mask wraps larger numbers into the eight colours, so an object's raw userValue may be
// passed: 10 gives colour 2.
uint8_t Colour(int index) { return TheEditorState.colours[index & 7]; }

// A separate target has its own origin at 0,0. Otherwise the view rectangle's edges are inclusive,
// hence the + 1: left 0 and right 639 make a width of 640.
ScreenViewport Viewport() {
    const View3DRect& v = TheView3DRect;
    if (TheRenderTarget.separate) return {0, 0, SceneViewWidth, SceneViewHeight};
    return {v.left, v.top, v.right - v.left + 1, v.bottom - v.top + 1};
}

// Screen x, y and depth; false behind the eye.
bool Project(const float p[3], int32_t out[3]) {
    ProjectToScreen(CombinedMatrix, p, out, Viewport());
    return out[2] >= 1;
}

// Turns the pointer's screen position into target pixels when the target is separate. With the
// view starting at 100 and a divisor of 2, a pointer at 500 becomes 200. A divisor of zero or less
// counts as 1, which avoids a division by zero.
void MouseInTarget(int32_t* x, int32_t* y) {
    *x = GameMousePos.x.load(), *y = GameMousePos.y.load();
    if (!TheRenderTarget.separate) return;
    const View3DRect& v = TheView3DRect;
    *x = (*x - v.left) / (TheRenderTarget.divisor[0] > 0 ? TheRenderTarget.divisor[0] : 1);
    *y = (*y - v.top) / (TheRenderTarget.divisor[1] > 0 ? TheRenderTarget.divisor[1] : 1);
}

void Number(EditorOverlaySink& sink, const WorldObject& o, int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(n));
    sink.Text(o.screenX + 4, o.screenY + 4, Colour(kWhite), text);
}

bool DialogOpen() { return TheEditorState.prompt.active || TheEditorState.list.open; }

// The link graph's point count when its tables are whole.
uint32_t GraphCount() {
    const LinkGraphTables& g = LinkGraph;
    const uint32_t n = g.pointCount;
    // Both route tables need n * n entries, so 50 points need 2500 in each. Returning 0 empties
    // the loops that index with n, which do not check the table sizes again. The size_t cast keeps
    // the product from wrapping at 32 bits.
    if (g.Empty() || g.points.size() < n || g.nextHop.size() < size_t(n) * n || g.distance.size() < size_t(n) * n)
        return 0;
    return n;
}

// Walks the next hops from s to t, calling step(from, to) for each hop; stops
// at an index beyond the graph or after n hops.
template <typename Step>
void WalkRoute(uint32_t s, uint32_t t, Step step) {
    const uint32_t n = GraphCount();
    // The cap of n hops ends the walk even if the table holds a cycle, since a proper route never
    // needs more than n - 1.
    for (uint32_t hops = 0; hops < n && s != t && s < n && t < n; ++hops) {
        // The row is the target and the column the present point. An entry that names the point
        // itself means there is no route, and the walk ends without a step.
        const uint32_t next = LinkGraph.nextHop[size_t(t) * n + s];
        if (next >= n || next == s) return;
        step(s, next);
        s = next;
    }
}

void RightText(EditorOverlaySink& sink, int32_t y, const char* text) {
    sink.Text(TheEditorState.screenWidth - sink.TextWidth(text), y, Colour(kWhite), text);
}

}  // namespace

void TakeEditorColours() {
    // The editor's eight colours are the ones their names say (WHITE, RED,
    // GREEN, YELLOW, BLUE, PURPLE, CYAN, GREY), the nearest of the
    // interface's palette: the interface's own colour table holds dark
    // panel shades that left the editor's texts unreadable on black. Its
    // box colours are the interface's.
    static constexpr uint8_t kNamed[8][3] = {{255, 255, 255}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                             {0, 0, 255},     {160, 32, 240}, {0, 255, 255}, {128, 128, 128}};
    // The stored indices match the palette as it stands at this call, so they need taking again if
    // the palette changes.
    for (int k = 0; k < 8; ++k)
        TheEditorState.colours[k] = NearestPaletteIndex(kNamed[k][0], kNamed[k][1], kNamed[k][2]);
    g_background = GuiColours[6];
    // A pick list's unchosen lines: the editor's own grey, which reads on
    // the box's dark blue whatever shade the interface gives its text boxes.
    g_dim = TheEditorState.colours[7];
}

// Returns 0 and draws nothing when the origin cannot be projected, else 1; DrawSelectionMarkers
// stores the result in the object's onScreen. Hiding the axes leaves the three sprites in place.
// The object's own sprite is drawn last, so it lies over the axis lines and the height markers.
int32_t DrawObjectAxes(EditorOverlaySink& sink, const Matrix4& m, int32_t sprite, float length) {
    const float origin[3] = {m.m[12], m.m[13], m.m[14]};
    int32_t o[3];
    if (!Project(origin, o)) return 0;
    if (!TheEditorState.axesHidden) {
        for (int axis = 0; axis < 3; ++axis) {
            // Dividing by the row's length takes the object's scale out, so a row of (2, 0, 0)
            // still draws an axis of the given length. A row of zeros would divide by zero; with 1
            // instead, its tip falls on the origin.
            float len = std::sqrt(m.m[axis * 4] * m.m[axis * 4] + m.m[axis * 4 + 1] * m.m[axis * 4 + 1] +
                                  m.m[axis * 4 + 2] * m.m[axis * 4 + 2]);
            if (len <= 0.0f) len = 1.0f;
            const float tip[3] = {origin[0] + m.m[axis * 4] / len * length, origin[1] + m.m[axis * 4 + 1] / len * length,
                                  origin[2] + m.m[axis * 4 + 2] / len * length};
            int32_t t[3];
            // X is red, Y green and Z yellow. An axis whose tip cannot be projected is left out
            // while the others are still drawn.
            if (Project(tip, t)) sink.Line(o[0], o[1], t[0], t[1], Colour(kRed + axis));
        }
    }
    // The same x and z at ground level and at flight height show where the object stands and how
    // high it is between the two.
    const float below[3] = {origin[0], 0.0f, origin[2]};
    const float above[3] = {origin[0], TheFortTuning().FlightHeight(), origin[2]};
    int32_t s[3];
    if (Project(below, s)) sink.Sprite(s[0], s[1], kGroundSprite);
    if (Project(above, s)) sink.Sprite(s[0], s[1], kFortHeightSprite);
    sink.Sprite(o[0], o[1], sprite);
    return 1;
}

// The camera target holds x and z in its two entries, with the height kept apart in the editor
// state. Points and sprites are paired by index, so both arrays must keep the same order.
void DrawCameraTargetMarker(EditorOverlaySink& sink) {
    const EditorCamera& c = TheEditorCamera;
    const float points[3][3] = {{c.target[0], TheEditorState.cameraTargetHeight, c.target[1]},
                                {c.target[0], 0.0f, c.target[1]},
                                {c.target[0], TheFortTuning().FlightHeight(), c.target[1]}};
    const int32_t sprites[3] = {kMarkerSprite, kGroundSprite, kFortHeightSprite};
    for (int k = 0; k < 3; ++k) {
        int32_t s[3];
        if (Project(points[k], s)) sink.Sprite(s[0], s[1], sprites[k]);
    }
}

// Refreshes onScreen for selected or marked objects only. DrawParentLinks reads that field, so
// this has to run before it in the frame.
void DrawSelectionMarkers(EditorOverlaySink& sink) {
    EditorState& e = TheEditorState;
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(kShownLayers, &cursor); o; o = NextWorldObject(kShownLayers, &cursor, o))
        if (o->flags & (kObjectSelected | kObjectMarked))
            o->onScreen = uint32_t(DrawObjectAxes(sink, o->instance.local, kMarkerSprite + int32_t(o->userValue & 7),
                                                  e.axisLength));
    // What follows hangs on the ground point under the pointer, so it stops when that point is not
    // valid or when a menu or dialog has the mouse. The object markers above are drawn regardless.
    if (!e.cursorValid || e.menuConsumedInput || DialogOpen()) return;
    // The nearest link points show only while the link layer is being worked in and link
    // visibility is at its middle step, 1.
    const bool close = e.currentLayer == kLayerLinkPoints && e.linkVisibility == 1;
    if (e.mode == kModeDrawing) {
        DrawObjectAxes(sink, e.ghost.matrix, kMarkerSprite + (e.currentColour & 7), e.axisLength);
        if (close) DrawNearLinkPoints(sink);
    } else if (e.mode == kModeSelect && close) {
        DrawNearLinkRoutes(sink);
    }
}

void DrawParentLinks(EditorOverlaySink& sink) {
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(kShownLayers, &cursor); o; o = NextWorldObject(kShownLayers, &cursor, o)) {
        const WorldObject* p = o->parent;
        if (!o->onScreen || !p || !p->onScreen) continue;
        // The line stops three quarters of the way to the parent, and the gap marks the parent's
        // end: a child at x 100 with its parent at 200 gets a line to 175. Multiplying before
        // dividing keeps the integer arithmetic from losing short distances.
        const int32_t x = o->screenX + (p->screenX - o->screenX) * 3 / 4;
        const int32_t y = o->screenY + (p->screenY - o->screenY) * 3 / 4;
        sink.Line(o->screenX, o->screenY, x, y, Colour(int(o->userValue)));
    }
}

// With two or more link points selected, draws the route between each pair; otherwise draws the
// direct links of the whole graph. Works only at link visibility 2.
void DrawLinkRoutes(EditorOverlaySink& sink) {
    const uint32_t n = GraphCount();
    if (n == 0 || !WorldLayers[kLayerLinkPoints].shown || TheEditorState.linkVisibility != 2) return;
    const std::vector<WorldObject*>& pts = LinkGraph.points;
    bool drawn = false;
    for (uint32_t i = 0; i < n; ++i) {
        if (!pts[i] || !(pts[i]->flags & kObjectSelected)) continue;
        // Starting at i + 1 takes each pair once, so three selected points give three routes, each
        // walked from the lower index to the higher.
        for (uint32_t j = i + 1; j < n; ++j) {
            if (!pts[j] || !(pts[j]->flags & kObjectSelected)) continue;
            // Set even if the pair turns out to have no route, so such a selection shows its first
            // number and not the whole graph.
            drawn = true;
            Number(sink, *pts[i], int32_t(i + 1));
            WalkRoute(i, j, [&](uint32_t a, uint32_t b) {
                sink.Line(pts[a]->screenX, pts[a]->screenY, pts[b]->screenX, pts[b]->screenY, Colour(kGreen));
                Number(sink, *pts[b], int32_t(b + 1));
            });
        }
    }
    if (drawn) return;
    for (uint32_t i = 0; i < n; ++i) {
        if (!pts[i]) continue;
        // A next hop from i towards j that is j itself means the two are directly linked. Longer
        // routes are skipped here, since their hops appear as links of their own.
        for (uint32_t j = i + 1; j < n; ++j)
            if (pts[j] && LinkGraph.nextHop[size_t(j) * n + i] == j)
                sink.Line(pts[i]->screenX, pts[i]->screenY, pts[j]->screenX, pts[j]->screenY, Colour(kGreen));
        Number(sink, *pts[i], int32_t(i + 1));
    }
}

// Fills near with the indices of up to nine link points, nearest to the cursor first, and -1 in
// the unused slots; returns how many were found. Distance is measured flat, over x and z, and left
// squared because only the order counts. Both arrays need nine entries, but visible may be null,
// which skips the mountain test.
int32_t FindNearLinkPoints(int32_t near[9], bool visible[9]) {
    const EditorState& e = TheEditorState;
    float best[9];
    for (int k = 0; k < 9; ++k) near[k] = -1, best[k] = 0.0f;
    const uint32_t n = GraphCount();
    int32_t found = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const WorldObject* p = LinkGraph.points[i];
        if (!p) continue;
        const float dx = p->position[0] - e.cursorPoint[0], dz = p->position[2] - e.cursorPoint[2];
        const float d = dx * dx + dz * dz;
        // An insertion sort over nine slots. With best holding 4 and 9, a point at 5 starts at
        // slot 2, moves ahead of the 9 and stops behind the 4, so it takes slot 1. The strict
        // comparison keeps the earlier point ahead on a tie.
        int slot = found < 9 ? found : 9;
        while (slot > 0 && d < best[slot - 1]) --slot;
        // Nine slots are filled and the point is no nearer than the last of them.
        if (slot >= 9) continue;
        for (int k = 8; k > slot; --k) near[k] = near[k - 1], best[k] = best[k - 1];
        near[slot] = int32_t(i), best[slot] = d;
        if (found < 9) ++found;
    }
    const float h = TheFortTuning().FlightHeight();
    // The segment test runs for the nine chosen points at most, not for the whole graph. Both ends
    // are set at flight height, so the objects' own heights play no part.
    for (int k = 0; k < 9 && visible; ++k) {
        visible[k] = false;
        if (near[k] < 0) continue;
        const WorldObject* p = LinkGraph.points[size_t(near[k])];
        const GridPoint a{e.cursorPoint[0], h, e.cursorPoint[2]}, b{p->position[0], h, p->position[2]};
        visible[k] = !MountainBlocksSegment(a, b);
    }
    return found;
}

// Joins the pointer to the nearest link points: green where no mountain stands between, yellow
// where one does. The lines start in target coordinates, the space in which the objects' screen
// positions are used.
void DrawNearLinkPoints(EditorOverlaySink& sink) {
    int32_t near[9];
    bool visible[9];
    FindNearLinkPoints(near, visible);
    int32_t mx, my;
    MouseInTarget(&mx, &my);
    for (int k = 0; k < 9; ++k) {
        if (near[k] < 0) continue;
        const WorldObject& p = *LinkGraph.points[size_t(near[k])];
        sink.Line(mx, my, p.screenX, p.screenY, Colour(visible[k] ? kGreen : kYellow));
        // The digit from 1 to 9 is the rank by nearness, not the point's number in the graph as
        // DrawLinkRoutes shows it.
        const char text[2] = {char('1' + k), 0};
        sink.Text(p.screenX, p.screenY, Colour(kWhite), text);
    }
}

// For each selected link point, shows the way there from the cursor: a white line to an entry
// point, then the hops through the graph. The entry is the visible near point with the lowest
// total cost, or simply the nearest point when mountains hide all of them.
void DrawNearLinkRoutes(EditorOverlaySink& sink) {
    DrawNearLinkPoints(sink);
    int32_t near[9];
    bool visible[9];
    FindNearLinkPoints(near, visible);
    const uint32_t n = GraphCount();
    const EditorState& e = TheEditorState;
    int32_t mx, my;
    MouseInTarget(&mx, &my);
    bool anyVisible = false;
    for (bool v : visible) anyVisible = anyVisible || v;
    // Takes the square root, unlike FindNearLinkPoints, because the result is added to the graph's
    // distances.
    auto distance = [&](uint32_t c) {
        const WorldObject* p = LinkGraph.points[c];
        const float dx = p->position[0] - e.cursorPoint[0], dz = p->position[2] - e.cursorPoint[2];
        return std::sqrt(dx * dx + dz * dz);
    };
    for (uint32_t t = 0; t < n; ++t) {
        const WorldObject* target = LinkGraph.points[t];
        if (!target || !(target->flags & kObjectSelected)) continue;
        int32_t chosen = -1;
        bool chosenVisible = false;
        float bestCost = 0.0f;
        if (anyVisible) {
            for (int k = 0; k < 9; ++k) {
                if (near[k] < 0 || !visible[k]) continue;
                const uint32_t c = uint32_t(near[k]);
                if (c != t && LinkGraph.nextHop[size_t(t) * n + c] == c) continue;  // no route
                // Way to the entry plus the route from it: an entry 30 away with 200 to go costs
                // 230 and loses to one 60 away with 150 to go, at 210.
                const float cost = distance(c) + LinkGraph.distance[size_t(t) * n + c];
                if (chosen < 0 || cost < bestCost) chosen = int32_t(c), bestCost = cost, chosenVisible = true;
            }
        } else if (near[0] >= 0) {
            chosen = near[0];
        }
        // Reached when none of the visible near points has a route to the target, or when there
        // are no near points at all.
        if (chosen < 0) {
            // No way there: a red line to the point that cannot be reached.
            sink.Line(mx, my, target->screenX, target->screenY, Colour(kRed));
            continue;
        }
        uint32_t start = uint32_t(chosen);
        const float d = distance(start);
        // An entry less than 50 units away (2500 is 50 squared) counts as reached, so the line
        // goes straight to the hop after it. This is skipped for an entry behind a mountain and
        // when the entry is already the target.
        if (chosenVisible && d * d < 2500.0f && start != t) {
            const uint32_t next = LinkGraph.nextHop[size_t(t) * n + start];
            if (next < n && next != start) start = next;
        }
        const WorldObject* s = LinkGraph.points[start];
        sink.Line(mx, my, s->screenX, s->screenY, Colour(kWhite));
        WalkRoute(start, t, [&](uint32_t a, uint32_t b) {
            const WorldObject* pa = LinkGraph.points[a];
            const WorldObject* pb = LinkGraph.points[b];
            sink.Line(pa->screenX, pa->screenY, pb->screenX, pb->screenY, Colour(kWhite));
        });
    }
}

// Each readout on the right has a fixed row, so switching the angle or grid snap off leaves its
// row empty and does not move the status line. The boxes at the lower left must match the areas
// tested in EditorControlTip.
void DrawEditorHud(EditorOverlaySink& sink) {
    const EditorState& e = TheEditorState;
    const char* title = "VELMORA WORLD EDITOR V1.0";
    sink.Text((e.screenWidth - sink.TextWidth(title)) / 2, 0, Colour(kWhite), title);
    // Leaving puts the game's view over the whole screen: say so before.
    const char* leaving = "P: back to the game, full view without its panels";
    sink.Text((e.screenWidth - sink.TextWidth(leaving)) / 2, 10, g_dim, leaving);
    RightText(sink, 0, SpeedStepNames[e.speedStep % 3]);
    RightText(sink, 10, PlacementHeightNames[e.placementHeight ? 1 : 0]);
    RightText(sink, 20, PivotNames[e.pivotInPlace ? 1 : 0]);
    RightText(sink, 30, LinkVisibilityNames[e.linkVisibility % 3]);
    char text[96];
    // Shows 0 also when the graph's tables are too small for its point count, as GraphCount does.
    std::snprintf(text, sizeof text, "%d TOTAL LINK POINTS", int(GraphCount()));
    RightText(sink, 40, text);
    std::snprintf(text, sizeof text, "Offset %.1f,%.1f", double(e.offset[0]), double(e.offset[1]));
    RightText(sink, 50, text);
    if (e.angleSnapOn) {
        // The snap is kept in radians, so 0.785 shows as 45.0 or very near it.
        std::snprintf(text, sizeof text, "ANGLE %.1f", double(e.angleSnap * 180.0f / kPi));
        RightText(sink, 60, text);
    }
    if (e.gridSnapOn) {
        std::snprintf(text, sizeof text, "GRID %.1f,%.1f", double(e.gridSnap[0]), double(e.gridSnap[1]));
        RightText(sink, 70, text);
    }
    if (e.status[0]) RightText(sink, 80, e.status);
    DrawModeReadout(sink);
    const int32_t h = e.screenHeight;
    sink.Fill(0, h - 29, 64, 14, g_background);
    sink.Frame(0, h - 29, 64, 14, Colour(kWhite));
    sink.Text(2, h - 28, Colour(kWhite), EditorColourNames[e.currentColour & 7]);
    sink.Fill(0, h - 14, 124, 14, g_background);
    sink.Frame(0, h - 14, 124, 14, Colour(kWhite));
    const char* model = ModelTypeName(uint32_t(e.currentModel));
    sink.Text(2, h - 13, Colour(kWhite), model ? model : "");
}

// Shows the placement values in Drawing mode and the current object in Select mode when there is
// one. In other cases it shows the change made so far, and only during a transform drag.
void DrawModeReadout(EditorOverlaySink& sink) {
    const EditorState& e = TheEditorState;
    const int32_t h = e.screenHeight;
    const uint8_t c = Colour(kWhite);
    char text[96];
    const float deg = 180.0f / kPi;
    // The factor k turns the radians of rotations into degrees; positions, offsets and scales pass
    // 1.
    auto triple = [&](const char* format, const float v[3], float k, int32_t y) {
        std::snprintf(text, sizeof text, format, double(v[0] * k), double(v[1] * k), double(v[2] * k));
        sink.Text(70, y, c, text);
    };
    if (e.mode == kModeDrawing) {
        sink.Text(0, h - 38, c,
                  e.placementSubMode == 2 ? ScaleKindNames[e.scaleKind % 3] : PlacementSubModeNames[e.placementSubMode % 3]);
        sink.Text(0, h - 44, c, SpeedStepNames[e.placementStep % 3]);
        // Where a click would place the object: the ghost under the
        // pointer while the pointer is on the ground.
        triple("Pos %.1f,%.1f,%.1f", e.cursorValid ? e.ghost.record.position : e.currentPosition, 1.0f, h - 57);
        triple("Offset %.1f,%.1f,%.1f", e.placementOffset, 1.0f, h - 47);
        triple("Rot %.1f,%.1f,%.1f", e.currentRotation, deg, h - 37);
        triple("Scale %.2f,%.2f,%.2f", e.currentScale, 1.0f, h - 27);
        return;
    }
    if (e.mode == kModeSelect && e.haveCurrent) {
        sink.Text(0, h - 40, c, e.currentLabel);
        triple("Pos %.1f,%.1f,%.1f", e.currentPosition, 1.0f, h - 47);
        triple("Rot %.1f,%.1f,%.1f", e.currentRotation, deg, h - 37);
        triple("Scale %.2f,%.2f,%.2f", e.currentScale, 1.0f, h - 27);
        return;
    }
    if (!e.transformDragActive) return;
    // Each mode reads its own axis from the delta. The uniform and the XZ scale print the first
    // entry alone, and rotations are converted from radians.
    const float* d = e.snappedDelta;
    switch (e.mode) {
        case kModeMoveXZ: std::snprintf(text, sizeof text, "MoveXZ %.1f,%.1f", double(d[0]), double(d[2])); break;
        case kModeMoveY: std::snprintf(text, sizeof text, "MoveY %.1f", double(d[1])); break;
        case kModeRotateX: std::snprintf(text, sizeof text, "RotateX %.1f", double(d[0] * deg)); break;
        case kModeRotateY: std::snprintf(text, sizeof text, "RotateY %.1f", double(d[1] * deg)); break;
        case kModeRotateZ: std::snprintf(text, sizeof text, "RotateZ %.1f", double(d[2] * deg)); break;
        case kModeScaleXYZ: std::snprintf(text, sizeof text, "ScaleXYZ %.2f", double(d[0])); break;
        case kModeScaleXZ: std::snprintf(text, sizeof text, "ScaleXZ %.2f", double(d[0])); break;
        case kModeScaleX: std::snprintf(text, sizeof text, "ScaleX %.2f", double(d[0])); break;
        case kModeScaleY: std::snprintf(text, sizeof text, "ScaleY %.4f", double(d[1])); break;
        // A mode not named above also ends here, so a new transform mode needs its own case or it
        // will read as ScaleZ.
        default: std::snprintf(text, sizeof text, "ScaleZ %.4f", double(d[2])); break;
    }
    sink.Text(70, h - 27, c, text);
}

// Each mode has two neighbouring sprites, the chosen look first: mode 3 uses offset 6 when active
// and 7 when not.
void DrawModeBar(EditorOverlaySink& sink) {
    for (int32_t m = 0; m < kEditorModeCount; ++m)
        sink.Sprite(0, 16 * m, kModeBarSprite + 2 * m + (m == TheEditorState.mode ? 0 : 1));
}

void DrawLayerPanel(EditorOverlaySink& sink) {
    const EditorState& e = TheEditorState;
    // A layer's sprite number is the character code of its letter, and the next code is the look
    // of a layer not being worked in: 'N' is 78, so 79 is its unchosen picture.
    static constexpr char kLetters[kWorldLayerCount] = {'N', 'R', 'P', 'R', 'P', 'R'};
    const int32_t x = e.screenWidth - 49, y = e.screenHeight - 96;
    for (int32_t l = 0; l < kWorldLayerCount; ++l) {
        const int32_t row = y + 16 * l;
        sink.Sprite(x, row, int32_t(kLetters[l]) + (l == e.currentLayer ? 0 : 1));
        sink.Sprite(x + 16, row, WorldLayers[l].shown ? kShownSprite : kHiddenSprite);
        sink.Sprite(x + 32, row, WorldLayers[l].editable ? kEditableSprite : kLockedSprite);
    }
}

// Returns a fixed string, the caller's filled buffer or null when the point is over no control, so
// callers must use the returned pointer and not text. The areas repeat the numbers in DrawModeBar,
// DrawEditorHud and DrawLayerPanel and must change with them.
const char* EditorControlTip(int32_t x, int32_t y, char* text, size_t size) {
    const EditorState& e = TheEditorState;
    const int32_t w = e.screenWidth, h = e.screenHeight;
    if (x >= 0 && x < 16 && y >= 0 && y < 16 * kEditorModeCount) {
        const int32_t m = y / 16;
        // The first eight modes have their function key.
        if (m < 8) std::snprintf(text, size, "%s (F%d)", EditorModeNames[m], int(m + 1));
        else std::snprintf(text, size, "%s", EditorModeNames[m]);
        return text;
    }
    if (x >= 0 && x < 64 && y >= h - 29 && y < h - 14) return "Colour of new objects: click to choose";
    if (x >= 0 && x <= 123 && y >= h - 14 && y <= h) return "Model of new objects: click to choose";
    const int32_t left = w - 49, top = h - 96;
    if (x < left || y < top || y >= h) return nullptr;
    // The panel is 49 pixels wide for three 16-pixel columns. On a 640 screen it starts at 591, so
    // x 639 gives column 3, which the default case treats as the lock column.
    const int32_t column = (x - left) / 16, layer = (y - top) / 16;
    if (layer >= kWorldLayerCount) return nullptr;
    const WorldLayer& l = WorldLayers[layer];
    const char* name = l.name[0] ? l.name : "unnamed";
    switch (column) {
        case 0: std::snprintf(text, size, "Layer %d (%s): click to work in it", int(layer), name); break;
        case 1: std::snprintf(text, size, "Layer %d %s: click to %s", int(layer), l.shown ? "shown" : "hidden",
                              l.shown ? "hide" : "show"); break;
        default: std::snprintf(text, size, "Layer %d %s: click to %s", int(layer), l.editable ? "editable" : "locked",
                               l.editable ? "lock" : "unlock"); break;
    }
    return text;
}

void DrawEditorTooltip(EditorOverlaySink& sink) {
    const EditorState& e = TheEditorState;
    // The raw screen position is right here, since the panels are placed on the screen and not in
    // the render target.
    const int32_t x = GameMousePos.x.load(), y = GameMousePos.y.load();
    char text[96];
    const char* tip = EditorControlTip(x, y, text, sizeof text);
    if (!tip) return;
    const int32_t width = sink.TextWidth(tip) + 6, height = 14;
    // Right of the pointer, kept on the screen (left of it near the right
    // edge, above it near the bottom).
    int32_t left = x + 18, top = y + 4;
    // On a 640 screen with the pointer at 600, a tip 100 wide would reach 718, so it moves to 492,
    // left of the pointer. The max keeps a very wide tip from starting off the screen.
    if (left + width > e.screenWidth) left = std::max(0, x - 8 - width);
    if (top + height > e.screenHeight) top = std::max(0, y - 4 - height);
    sink.Fill(left, top, width, height, g_background);
    sink.Frame(left, top, width, height, Colour(kWhite));
    sink.Text(left + 3, top + 1, Colour(kWhite), tip);
}

void DrawTextPrompt(EditorOverlaySink& sink) {
    const TextPrompt& p = TheEditorState.prompt;
    sink.Fill(p.x, p.y, p.width, p.height, g_background);
    sink.Frame(p.x, p.y, p.width, p.height, Colour(kWhite));
    sink.Text(p.x + (p.width - sink.TextWidth(p.caption)) / 2, p.y + 2, Colour(kWhite), p.caption);
    sink.Text(p.x + 2, p.y + 16, Colour(kWhite), p.text);
    char before[sizeof p.text] = {};
    // The caret's place is the width of the text before it. The copy stops one byte short of the
    // zeroed buffer, so the terminator remains. EditTextPrompt finds clicks from the same start,
    // p.x + 2, using EditorTextWidth, so the sink must measure text the same way.
    std::memcpy(before, p.text, size_t(std::max(0, std::min(p.caret, int32_t(sizeof before) - 1))));
    sink.Fill(p.x + 2 + sink.TextWidth(before), p.y + 16, 2, 12, Colour(kYellow));
}

void DrawListMenu(EditorOverlaySink& sink) {
    const ListMenu& l = TheEditorState.list;
    sink.Fill(l.x, l.y, l.width, l.height, g_background);
    sink.Frame(l.x, l.y, l.width, l.height, Colour(kWhite));
    sink.Text(l.x + (l.width - sink.TextWidth(l.caption)) / 2, l.y + 2, Colour(kWhite), l.caption);
    // Rows start 16 below the top and are 10 high, the same numbers RunListMenu uses to find the
    // row under the pointer. The second test ends a list that is shorter than its rows.
    for (int32_t r = 0; r < l.rows && l.top + r < l.count; ++r) {
        const int32_t i = l.top + r;
        sink.Text(l.x + 2, l.y + 16 + 10 * r, i == l.selected ? Colour(kYellow) : g_dim, l.items[i]);
    }
}

// Markers come first because the parent lines need onScreen from this frame. With the furniture
// hidden, the scene marks, the drag rectangle and any open dialog are still drawn.
void DrawEditorOverlay(EditorOverlaySink& sink) {
    const EditorState& e = TheEditorState;
    DrawSelectionMarkers(sink);
    if (!e.linksHidden) {
        DrawParentLinks(sink);
        DrawLinkRoutes(sink);
    }
    if (!e.furnitureHidden) DrawCameraTargetMarker(sink);
    if (e.dragRectActive) {
        // The drag's start is held in screen coordinates, so it gets the same conversion as the
        // pointer; otherwise the two corners would lie in different spaces.
        int32_t x0 = e.dragStart[0], y0 = e.dragStart[1], x1, y1;
        if (TheRenderTarget.separate) {
            const View3DRect& v = TheView3DRect;
            x0 = (x0 - v.left) / std::max(1, TheRenderTarget.divisor[0]);
            y0 = (y0 - v.top) / std::max(1, TheRenderTarget.divisor[1]);
        }
        MouseInTarget(&x1, &y1);
        // The corners are sorted so that a drag in any direction gives a positive size. The + 1
        // takes in both end pixels: from 10 to 14 is 5 wide.
        sink.Frame(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1, Colour(kWhite));
    }
    // The dividing line between the two spaces: drawing above it uses target coordinates, drawing
    // below it uses screen coordinates.
    if (TheRenderTarget.separate) sink.ShowSeparateView();
    if (!e.furnitureHidden) DrawEditorHud(sink);
    if (e.list.open) DrawListMenu(sink);
    if (e.prompt.active) DrawTextPrompt(sink);
    if (!e.furnitureHidden) {
        DrawModeBar(sink);
        DrawLayerPanel(sink);
        if (!DialogOpen()) DrawEditorTooltip(sink);
    }
}

}  // namespace velmora

#include "editor/editor_frame.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "editor/editor_camera.h"
#include "editor/editor_commands.h"
#include "editor/editor_dialogs.h"
#include "editor/editor_display.h"
#include "editor/editor_input.h"
#include "editor/editor_selection.h"
#include "editor/world_editor_state.h"
#include "game/unit_data.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/projection.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/gui_failure.h"
#include "gameui/view_size_state.h"
#include "host/d3d/d3d_device.h"
#include "host/system/host_window.h"
#include "gameui/cursor/game_cursor.h"
#include "gameui/game_screen_gui.h"
#include "platform/base/link_registry.h"
#include "render/display/error_text.h"
#include "render/fog/fog_controller.h"
#include "render/framework/d3d_app.h"
#include "render/framework/scene_values.h"
#include "render/instance/draw_model_instance.h"
#include "render/math/matrix_builders.h"
#include "render/math/view_matrices.h"
#include "scene/footprint/view_footprint.h"
#include "scene/scene_defaults.h"
#include "host/display/surface.h"
#include "world/collision_shape.h"
#include "world/ground_grid.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {

namespace {

HostD3DDevice* Device() {
    D3DAppInfo* info = D3DAppGetInfo();
    return info ? info->device : nullptr;
}

// Fills the 3D picture black before the scene: the whole back buffer when
// the scene draws into it, else the separate target's view.
void FillEditorViewBlack() {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->renderTarget) return;
    BltFx fx;
    fx.fillColor = 0;
    if (!TheRenderTarget.separate) {
        info->renderTarget->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
        return;
    }
    const DisplayRect clip{0, 0, SceneViewWidth, SceneViewHeight};
    info->renderTarget->Blt(&clip, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// A screen point cast onto the horizontal plane at a height through the
// editor camera; 0 outside the view or above the horizon.
int32_t CastToPlane(int32_t x, int32_t y, float height, float out[3]) {
    static PlayerView cast;
    const EditorCamera& c = TheEditorCamera;
    std::memcpy(cast.eye, c.eye, sizeof c.eye);
    cast.cameraAngles[0] = c.angles[0];
    cast.cameraAngles[1] = c.angles[1];
    return cast.ScreenToPlane(x, y, out, height);
}

// The ground cells the editor camera sees: those under the view's four
// corners cast onto the ground and between them, with a cell's margin; the
// whole ground when a corner looks above the horizon. (The game's view
// footprint holds the few hundred cells about a camera near the ground;
// the editor looks down on the whole world from far above.)
void DrawVisibleGroundCells() {
    GroundGrid& grid = TheViewFootprint.groundGrid;
    int32_t rect[4] = {grid.firstColumn, grid.firstRow, grid.endColumn, grid.endRow};
    const View3DRect& v = TheView3DRect;
    const int32_t corners[4][2] = {{v.left, v.top}, {v.right, v.top}, {v.left, v.bottom}, {v.right, v.bottom}};
    int32_t low[2] = {INT32_MAX, INT32_MAX}, high[2] = {INT32_MIN, INT32_MIN};
    bool all = false;
    for (const auto& corner : corners) {
        float p[3];
        if (!CastToPlane(corner[0], corner[1], 0.0f, p)) {
            all = true;
            break;
        }
        // Far beyond the world a cell number would wrap: nothing there
        // is ground anyway.
        constexpr float kFar = 100000.0f;
        int32_t cell[2];
        ViewFootprint::CellOf(std::clamp(p[0], -kFar, kFar), std::clamp(p[2], -kFar, kFar), &cell[0], &cell[1]);
        for (int k = 0; k < 2; ++k) low[k] = std::min(low[k], cell[k]), high[k] = std::max(high[k], cell[k]);
    }
    if (!all) {
        for (int k = 0; k < 2; ++k) {
            rect[k] = std::max(rect[k], low[k] - 1);
            rect[k + 2] = std::min(rect[k + 2], high[k] + 2);
        }
    }
    D3DAppInfo* info = D3DAppGetInfo();
    grid.DrawCellRect(info ? info->device : nullptr, info ? info->viewport : nullptr, ViewMatrix, CombinedMatrix,
                      rect);
}

// The object's collision shape (its outlines and height grid); 0 when the
// object has none or nothing was drawn, so the caller draws the model.
// The flag asks for the shape's highlight.
int DrawObjectShape(WorldObject* o, int flag) {
    auto* shape = dynamic_cast<CollisionShape*>(o->collider);
    D3DAppInfo* info = D3DAppGetInfo();
    if (!shape || !info || !info->device) return 0;
    const uint32_t highlight = shape->highlight;
    shape->highlight = flag ? 1u : 0u;
    const int drawn = shape->DrawDebug(info->device, info->viewport);
    shape->highlight = highlight;
    return drawn;
}

// The ghost is the current model type's model at the cursor, drawn through
// an instance of the editor's own (world objects keep theirs).
ModelInstance GhostInstance;

void DrawPlacementGhost() {
    const PlacementGhost& ghost = TheEditorState.ghost;
    if (!ghost.record.model) return;
    GhostInstance.model = ghost.record.model;
    GhostInstance.local = ghost.matrix;
    GhostInstance.parent = nullptr;
    DrawModelInstance(&GhostInstance, 1, 0);
}

EditorFrameCalls DefaultCalls() {
    EditorFrameCalls c;
    c.beginScene = [] {
        HostD3DDevice* device = Device();
        return !device || device->BeginScene() == kD3dOk ? 1 : 0;
    };
    c.endScene = [] {
        if (HostD3DDevice* device = Device()) device->EndScene();
    };
    c.clearView = [] {
        ClearViewZBuffer();
        FillEditorViewBlack();
    };
    c.drawGroundCells = DrawVisibleGroundCells;
    c.drawGroundModel = [] {
        if (GroundInstancePointer && GroundInstancePointer->model) DrawModelInstance(GroundInstancePointer, 1, 0);
    };
    c.drawModel = [](WorldObject* o) {
        if (o->instance.model) DrawModelInstance(&o->instance, 1, 0);
    };
    c.drawShape = DrawObjectShape;
    c.drawGhost = DrawPlacementGhost;
    c.readDepth = [] { return ReadDepthUnderCursor(); };
    c.overlaySink = []() -> EditorOverlaySink* { return nullptr; };
    return c;
}

EditorFrameCalls g_calls = DefaultCalls();

const LinkTableRegistration kEditorFrameCallsLinkTable("EditorFrameCalls", [] {
    const EditorFrameCalls initial = DefaultCalls();
    return LinkSlotList{
        VELMORA_LINK_SLOT(g_calls, initial, beginScene),      VELMORA_LINK_SLOT(g_calls, initial, endScene),
        VELMORA_LINK_SLOT(g_calls, initial, clearView),       VELMORA_LINK_SLOT(g_calls, initial, drawGroundCells),
        VELMORA_LINK_SLOT(g_calls, initial, drawGroundModel), VELMORA_LINK_SLOT(g_calls, initial, drawModel),
        VELMORA_LINK_SLOT(g_calls, initial, drawShape),       VELMORA_LINK_SLOT(g_calls, initial, drawGhost),
        VELMORA_LINK_SLOT(g_calls, initial, readDepth),       VELMORA_LINK_SLOT(g_calls, initial, overlaySink)};
});

ScreenViewport EditorViewport() {
    const View3DRect& v = TheView3DRect;
    if (TheRenderTarget.separate) return {0, 0, SceneViewWidth, SceneViewHeight};
    return {v.left, v.top, v.right - v.left + 1, v.bottom - v.top + 1};
}

void FirstFrame() {
    EditorState& e = TheEditorState;
    e.savedFogMode = FogControllerMode();
    FogControllerSetMode(3, -1.0f, -1.0f);
    g_calls.drawGroundCells();
    TakeEditorColours();
    e.firstFrame = 0;
}

// The overlay into the locked 3D picture with the interface's primitives
// (a failed lock is reported and ends the program; nothing is drawn).
void DrawOverlayOnDevice() {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->renderTarget) return;
    if (!BeginGuiEditorOverlay()) return;
    DrawEditorOverlay(GuiEditorOverlaySink());
    EndGuiEditorOverlay();
    // The pointer last, over everything the frame drew.
    if (!TheEditorState.cursorHidden) DrawSoftwareCursor();
}

}  // namespace

EditorFrameCalls& TheEditorFrameCalls() { return g_calls; }
void ResetEditorFrameCalls() { g_calls = DefaultCalls(); }

int32_t ReadDepthUnderCursor() {
    const View3DRect& v = TheView3DRect;
    int32_t x = GameMousePos.x.load(), y = GameMousePos.y.load();
    if (x < v.left || x > v.right || y < v.top || y > v.bottom) return 0;
    if (TheRenderTarget.separate) {
        x = (x - v.left) / (TheRenderTarget.divisor[0] > 0 ? TheRenderTarget.divisor[0] : 1);
        y = (y - v.top) / (TheRenderTarget.divisor[1] > 0 ? TheRenderTarget.divisor[1] : 1);
    }
    D3DAppInfo* info = D3DAppGetInfo();
    Surface* depth = info ? info->zBuffer : nullptr;
    if (!depth) return 0;
    SurfaceView view;
    const HRESULT hr = depth->LockView(&view);
    if (hr != DD_OK) {
        char text[128];
        std::snprintf(text, sizeof text, "Lock z buffer failed.\n%s", D3DAppErrorToString(hr));
        GuiFailure().reportError(text);
        GuiFailure().shutdownApp();
        return 0;
    }
    int32_t value = 0;
    if (x >= 0 && y >= 0 && x < view.width && y < view.height) {
        uint16_t word = 0;
        std::memcpy(&word, view.pixels + size_t(y) * size_t(view.pitch) + size_t(x) * 2, sizeof word);
        value = word;
    }
    depth->Unlock();
    return value;
}

int32_t CastCursorToGround(float out[3]) {
    return CastToPlane(GameMousePos.x.load(), GameMousePos.y.load(), PlacementHeightValue(), out);
}

void BuildPlacementGhost() {
    EditorState& e = TheEditorState;
    PlacementRecord& r = e.ghost.record;
    std::memcpy(r.position, e.cursorPoint, sizeof r.position);
    std::memcpy(r.rotation, e.currentRotation, sizeof r.rotation);
    std::memcpy(r.scale, e.currentScale, sizeof r.scale);
    r.userValue = uint32_t(e.currentColour);
    r.layer = uint32_t(e.currentLayer);
    r.modelType = uint32_t(e.currentModel);
    r.model = EditorModelOf(e.currentModel);
    BuildScaledMatrixXYZ(r.position, r.rotation, r.scale, &e.ghost.matrix);
}

void EditorInputFrame() {
    EditorState& e = TheEditorState;
    TheGameClock.Step();
    UpdateGameKeyStates();
    if (e.list.open) {
        RunListMenu();
        return;
    }
    if (e.prompt.active) {
        EditTextPrompt();
        return;
    }
    if (!CtrlDown()) UpdateEditorCamera();
    e.cursorValid = CastCursorToGround(e.cursorPoint);
    for (int k = 0; k < 3; ++k) e.cursorPoint[k] += e.placementOffset[k];
    if (e.cursorValid) BuildPlacementGhost();
    EditorCommand();
}

void DrawWorldObjectsAndPick() {
    EditorState& e = TheEditorState;
    e.hover = nullptr;
    int32_t last = g_calls.readDepth();
    const ScreenViewport viewport = EditorViewport();
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(kShownLayers, &cursor); o; o = NextWorldObject(kShownLayers, &cursor, o)) {
        int32_t screen[3];
        ProjectToScreen(CombinedMatrix, o->position, screen, viewport);
        o->screenX = screen[0], o->screenY = screen[1];
        o->onScreen = screen[2] >= 1 ? 1 : 0;
        switch (e.objectDisplay) {
            case 1:
                if (!g_calls.drawShape(o, 1)) g_calls.drawModel(o);
                break;
            case 2:
                if (!g_calls.drawShape(o, 0)) g_calls.drawModel(o);
                break;
            case 3:
                g_calls.drawModel(o);
                g_calls.drawShape(o, 1);
                break;
            default: g_calls.drawModel(o); break;
        }
        const int32_t depth = g_calls.readDepth();
        if (depth != last) {
            last = depth;
            e.hover = o;
        }
    }
    if (e.mode == kModeDrawing && e.cursorValid && !e.menuConsumedInput && !e.list.open && !e.prompt.active)
        g_calls.drawGhost();
}

int32_t EditorFrame() {
    EditorState& e = TheEditorState;
    if (e.firstFrame) FirstFrame();
    ++e.frameCount;
    // The editor draws its own pointer; the interface is drawn whole again
    // for a view whose size may have changed.
    CurrentWindowSystem().SetSystemCursorVisible(false);
    if (TheGameScreenGui) {
        TheGameScreenGui->InvalidateAll();
        TheGameScreenGui->CheckViewSize();
    }
    EditorInputFrame();
    // The leave key may have handed the world back during the commands.
    if (!WorldEditorActive) return 1;
    g_calls.clearView();
    if (TheFogController.applyPending) {
        D3DAppInfo* info = D3DAppGetInfo();
        TheFogController.Apply(info ? info->direct3D : nullptr, Device(), info ? info->viewport : nullptr);
        TheFogController.applyPending = 0;
    }
    if (!g_calls.beginScene()) return 0;
    if (e.groundDisplay == 1) g_calls.drawGroundCells();
    else if (e.groundDisplay == 2) g_calls.drawGroundModel();
    DeleteMarkedObjects();
    DrawWorldObjectsAndPick();
    if (EditorOverlaySink* sink = g_calls.overlaySink()) DrawEditorOverlay(*sink);
    else DrawOverlayOnDevice();
    g_calls.endScene();
    return 1;
}

}  // namespace velmora

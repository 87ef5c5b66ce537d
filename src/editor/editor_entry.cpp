#include "render/instance/lod_object.h"
#include "editor/editor_entry.h"

#include <utility>

#include "editor/world_editor_state.h"
#include "game/fort_tuning.h"
#include "game/unit_data.h"
#include "gameui/gui_layout.h"
#include "gameui/view_size_state.h"
#include "platform/input/game_keys.h"
#include "render/framework/scene_values.h"
#include "world/world_model.h"

namespace velmora {

namespace {

// The layers the editor selects in: shown and editable.
constexpr int kEditableLayers = 1;
constexpr uint32_t kObjectSelected = 0x1;
constexpr uint32_t kObjectMarked = 0x2;

void MakeCurrent(const WorldObject& o) {
    EditorState& e = TheEditorState;
    e.currentModel = int32_t(o.modelType);
    e.currentColour = int32_t(o.userValue);
    e.currentLayer = int32_t(o.layer);
    for (int k = 0; k < 3; ++k) {
        e.currentPosition[k] = o.position[k];
        e.currentRotation[k] = o.rotation[k];
        e.currentScale[k] = o.scale[k];
    }
    e.currentLabel = o.label;
    e.haveCurrent = 1;
}

}  // namespace

void EnterWorldEditor() {
    EditorState& e = TheEditorState;
    WorldEditorActive = 1;
    e.cameraTargetHeight = TheFortTuning().FlightHeight();
    e.screenWidth = GuiScreenWidth;
    e.screenHeight = GuiScreenHeight;
    LodByDistance = 0;
    e.furnitureHidden = 0;
    e.cursorHidden = 0;
    e.dragRectActive = 0;
    e.dragArmed = 0;
    e.transformDragActive = 0;
    EditorCameraStart[0] = 20000.0f;
    EditorCameraStart[1] = 30.0f;
    EditorCameraStart[2] = 30.0f;
    TheViewSizeState.requestedMode = 1;
    TheViewSizeState.currentMode = 0;
    TheViewSizeState.requestedStep = 0;
    TheViewSizeState.sizeStep = 1;
    e.firstFrame = 1;
}

int32_t SelectWorldObjectsInRect(int32_t select) {
    const EditorState& e = TheEditorState;
    int32_t x0 = e.dragStart[0], y0 = e.dragStart[1];
    int32_t x1 = GameMousePos.x.load(), y1 = GameMousePos.y.load();
    if (TheRenderTarget.separate) {
        const View3DRect& v = TheView3DRect;
        const int32_t dx = TheRenderTarget.divisor[0] > 0 ? TheRenderTarget.divisor[0] : 1;
        const int32_t dy = TheRenderTarget.divisor[1] > 0 ? TheRenderTarget.divisor[1] : 1;
        x0 = (x0 - v.left) / dx, x1 = (x1 - v.left) / dx;
        y0 = (y0 - v.top) / dy, y1 = (y1 - v.top) / dy;
    }
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    int32_t inside = 0;
    WorldObject* single = nullptr;
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(kEditableLayers, &cursor); o;
         o = NextWorldObject(kEditableLayers, &cursor, o)) {
        o->flags &= ~kObjectMarked;
        if (!o->onScreen || o->screenX < x0 || o->screenX > x1 || o->screenY < y0 || o->screenY > y1) continue;
        o->flags |= select ? kObjectSelected : kObjectMarked;
        ++inside;
        single = o;
    }
    if (select && inside == 1) MakeCurrent(*single);
    return inside;
}

}  // namespace velmora

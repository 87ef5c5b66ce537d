#include "editor/editor_selection.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "editor/editor_commands.h"
#include "editor/editor_input.h"
#include "editor/world_editor_state.h"
#include "game/unit_data.h"
#include "gameui/view_size_state.h"
#include "render/framework/scene_values.h"
#include "render/math/matrix_builders.h"
#include "render/model/model_slots.h"
#include "world/link_graph.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {

namespace {

std::vector<WorldObject*> Objects(int filter) {
    std::vector<WorldObject*> out;
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(filter, &cursor); o; o = NextWorldObject(filter, &cursor, o))
        out.push_back(o);
    return out;
}

std::vector<WorldObject*> Selected(int filter = kEditableLayers) {
    std::vector<WorldObject*> out;
    for (WorldObject* o : Objects(filter))
        if (o->flags & kObjectSelected) out.push_back(o);
    return out;
}

PlacementRecord RecordOf(const WorldObject& o) {
    PlacementRecord r;
    std::memcpy(r.position, o.position, sizeof r.position);
    std::memcpy(r.rotation, o.rotation, sizeof r.rotation);
    std::memcpy(r.scale, o.scale, sizeof r.scale);
    r.userValue = o.userValue;
    r.flags = o.flags;
    r.layer = o.layer;
    r.modelType = o.modelType;
    r.parent = o.parent;
    r.fileIndex = o.fileIndex;
    std::memcpy(r.label, o.label, sizeof r.label);
    std::memcpy(r.params, o.params, sizeof r.params);
    r.model = o.instance.model;
    return r;
}

// Copies a world object into a free object of a layer; the copy, or null
// when that layer's pool is used up.
WorldObject* CopyInto(const WorldObject& source, int32_t layer) {
    WorldObject* copy = TakeFreeWorldObject(layer);
    if (!copy) return nullptr;
    PlacementRecord r = RecordOf(source);
    r.layer = uint32_t(layer);
    copy->InitFromRecord(r);
    copy->Activate();
    return copy;
}

void SelectCurrentModelOnly() {
    const uint32_t model = uint32_t(TheEditorState.currentModel);
    for (WorldObject* o : Objects(kEditableLayers)) {
        o->flags &= ~kObjectSelected;
        if (o->modelType == model) o->flags |= kObjectSelected;
    }
}

float Snap(float value, float step) { return step != 0.0f ? std::trunc(value / step) * step : value; }

// Row-vector matrices: a x b applies a first. The group transforms take an
// object's matrix, move it so the pivot is the origin, apply the turn or
// the scale, and move it back: M x T(-pivot) x R x T(pivot).
Matrix4 AboutPivot(const Matrix4& object, const Matrix4& change, const float pivot[3]) {
    Matrix4 m = object;
    for (int k = 0; k < 3; ++k) m.m[12 + k] -= pivot[k];
    Matrix4 out;
    MultiplyMatrix4x4(&m, &change, &out);
    for (int k = 0; k < 3; ++k) out.m[12 + k] += pivot[k];
    return out;
}

void RebuildLinkGraphIf(bool layerOneChanged) {
    if (layerOneChanged) BuildLinkGraph();
}

bool MouseMovedBeyond(int32_t limit) {
    const EditorState& e = TheEditorState;
    return std::abs(GameMousePos.x.load() - e.dragStart[0]) > limit ||
           std::abs(GameMousePos.y.load() - e.dragStart[1]) > limit;
}

}  // namespace

Model* EditorModelOf(int32_t modelType) {
    if (modelType < 0 || modelType >= WorldModelSlotCount || modelType >= kWorldModelCount) return nullptr;
    Model** ref = GetModelRef(&WorldModelBank[modelType]);
    return ref ? *ref : nullptr;
}

void RefreshWorldObject(WorldObject* o) {
    o->UpdateTransform();
    o->Activate();
}

float PlacementHeightValue() { return TheEditorState.placementHeight ? TheFortTuning().FlightHeight() : 0.0f; }

void ClearObjectBits(uint32_t bits, int filter) { ClearWorldObjectFlags(~bits, filter); }

int32_t SelectWorldObjectsInRect(int32_t select) {
    int32_t x0 = TheEditorState.dragStart[0], y0 = TheEditorState.dragStart[1];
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
    for (WorldObject* o : Objects(kEditableLayers)) {
        o->flags &= ~kObjectMarked;
        if (!o->onScreen || o->screenX < x0 || o->screenX > x1 || o->screenY < y0 || o->screenY > y1) continue;
        o->flags |= select ? kObjectSelected : kObjectMarked;
        ++inside;
        single = o;
    }
    if (select && inside == 1) MakeCurrentObject(*single);
    return inside;
}

void MoveSelection(const float delta[3], int32_t commit) {
    EditorState& e = TheEditorState;
    float d[3] = {delta[0], delta[1], delta[2]};
    if (e.gridSnapOn) {
        d[0] = Snap(d[0], e.gridSnap[0]);
        d[2] = Snap(d[2], e.gridSnap[1]);
    }
    std::memcpy(e.snappedDelta, d, sizeof d);
    bool layerOne = false;
    for (WorldObject* o : Selected()) {
        float p[3] = {o->position[0] + d[0], o->position[1] + d[1], o->position[2] + d[2]};
        if (!commit) {
            BuildScaledMatrixXYZ(p, o->rotation, o->scale, &o->instance.local);
            continue;
        }
        std::memcpy(o->position, p, sizeof p);
        RefreshWorldObject(o);
        layerOne = layerOne || o->layer == kLayerLinkPoints;
    }
    if (commit) RebuildLinkGraphIf(layerOne);
}

void RotateSelection(const float angles[3], int32_t commit) {
    EditorState& e = TheEditorState;
    float a[3] = {angles[0], angles[1], angles[2]};
    if (e.angleSnapOn && e.angleSnap != 0.0f)
        for (float& v : a) v = Snap(v, e.angleSnap);
    std::memcpy(e.snappedDelta, a, sizeof a);
    const float zero[3] = {0, 0, 0};
    Matrix4 turn;
    BuildMatrixXYZ(zero, a, &turn);
    bool layerOne = false;
    for (WorldObject* o : Selected()) {
        if (e.pivotInPlace) {
            float r[3] = {o->rotation[0] + a[0], o->rotation[1] + a[1], o->rotation[2] + a[2]};
            if (!commit) {
                BuildScaledMatrixXYZ(o->position, r, o->scale, &o->instance.local);
                continue;
            }
            std::memcpy(o->rotation, r, sizeof r);
            RefreshWorldObject(o);
            continue;
        }
        Matrix4 m;
        BuildScaledMatrixXYZ(o->position, o->rotation, o->scale, &m);
        o->instance.local = AboutPivot(m, turn, e.pivot);
        if (!commit) continue;
        for (int k = 0; k < 3; ++k) {
            o->position[k] = o->instance.local.m[12 + k];
            o->rotation[k] += a[k];
            WrapAngle(o->rotation[k]);
        }
        RefreshWorldObject(o);
        layerOne = layerOne || o->layer == kLayerLinkPoints;
    }
    if (commit) RebuildLinkGraphIf(layerOne);
}

void ScaleSelection(const float factors[3], int32_t commit) {
    EditorState& e = TheEditorState;
    std::memcpy(e.snappedDelta, factors, sizeof e.snappedDelta);
    Matrix4 scale = {{factors[0], 0, 0, 0, 0, factors[1], 0, 0, 0, 0, factors[2], 0, 0, 0, 0, 1}};
    bool layerOne = false;
    for (WorldObject* o : Selected()) {
        const float s[3] = {o->scale[0] * factors[0], o->scale[1] * factors[1], o->scale[2] * factors[2]};
        if (e.pivotInPlace) {
            if (!commit) {
                BuildScaledMatrixXYZ(o->position, o->rotation, s, &o->instance.local);
                continue;
            }
            std::memcpy(o->scale, s, sizeof s);
            RefreshWorldObject(o);
            continue;
        }
        Matrix4 m;
        BuildScaledMatrixXYZ(o->position, o->rotation, o->scale, &m);
        o->instance.local = AboutPivot(m, scale, e.pivot);
        if (!commit) continue;
        for (int k = 0; k < 3; ++k) o->position[k] = o->instance.local.m[12 + k];
        std::memcpy(o->scale, s, sizeof s);
        RefreshWorldObject(o);
        layerOne = layerOne || o->layer == kLayerLinkPoints;
    }
    if (commit) RebuildLinkGraphIf(layerOne);
}

void ApplyModeChange(const float change[3], int32_t commit) {
    EditorState& e = TheEditorState;
    if (e.mode == kModeMoveXZ || e.mode == kModeMoveY) {
        MoveSelection(change, commit);
        if (commit && e.mode == kModeMoveXZ) {
            e.offset[0] = e.snappedDelta[0];
            e.offset[1] = e.snappedDelta[2];
        }
    } else if (e.mode >= kModeRotateX && e.mode <= kModeRotateZ) {
        RotateSelection(change, commit);
    } else if (e.mode >= kModeScaleXYZ) {
        ScaleSelection(change, commit);
    }
}

void CancelEditorDrag() {
    EditorState& e = TheEditorState;
    if (!e.transformDragActive) return;
    // The identity change stores nothing new: every object takes its
    // stored place again exactly (no pivot arithmetic) and is re-activated.
    for (WorldObject* o : Selected()) RefreshWorldObject(o);
    e.transformDragActive = 0;
}

namespace {

// An object keeps a parent only within its own layer; a copy's parent that
// was copied too becomes that copy.
void FixParentsAfterCopy() {
    for (WorldObject* o : Objects(kAllLayers)) {
        if (!o->parent) continue;
        if (!o->copyLink && o->parent->copyLink) o->parent = o->parent->copyLink;
        if (o->parent && o->parent->layer != o->layer) o->parent = nullptr;
    }
}

void ClearCopyLinks() {
    for (WorldObject* o : Objects(kAllLayers)) o->copyLink = nullptr;
}

}  // namespace

void DuplicateSelection() {
    EditorState& e = TheEditorState;
    ClearCopyLinks();
    bool layerOne = false;
    for (WorldObject* o : Selected()) {
        WorldObject* copy = CopyInto(*o, int32_t(o->layer));
        if (!copy) continue;
        o->copyLink = copy;
        o->flags = (o->flags & ~kObjectSelected) | kObjectDuplicated;
        layerOne = layerOne || o->layer == kLayerLinkPoints;
    }
    if (e.transformDragActive) ApplyModeChange(e.transformDelta, 1);
    const float shift[3] = {e.offset[0], 0.0f, e.offset[1]};
    for (WorldObject* o : Objects(kAllLayers)) {
        o->flags &= ~kObjectSelected;
        if (!(o->flags & kObjectDuplicated)) continue;
        o->flags = (o->flags & ~kObjectDuplicated) | kObjectSelected;
        if (e.transformDragActive) continue;
        for (int k = 0; k < 3; ++k) o->position[k] += shift[k];
        RefreshWorldObject(o);
    }
    FixParentsAfterCopy();
    // The copies are new link points (and the moved sources changed
    // places): the graph's tables must describe the layer as it now is.
    RebuildLinkGraphIf(layerOne);
}

void CopySelectionToLayer(int32_t layer, int32_t move) {
    if (layer < 0 || layer >= kWorldLayerCount || !WorldLayers[layer].shown || !WorldLayers[layer].editable) return;
    ClearCopyLinks();
    bool layerOne = false;
    for (WorldObject* o : Selected()) {
        if (int32_t(o->layer) == layer) continue;
        WorldObject* copy = CopyInto(*o, layer);
        if (!copy) break;
        o->copyLink = copy;
        o->flags &= ~kObjectSelected;
        if (move) o->deleteMark = 1;
        layerOne = layerOne || layer == kLayerLinkPoints;
    }
    FixParentsAfterCopy();
    RebuildLinkGraphIf(layerOne);
}

void DeleteMarkedObjects() {
    bool layerOne = false;
    for (WorldObject* o : Objects(kEditableLayers)) {
        if (!o->deleteMark) continue;
        layerOne = layerOne || o->layer == kLayerLinkPoints;
        if (TheEditorState.hover == o) TheEditorState.hover = nullptr;
        o->Release();
    }
    RebuildLinkGraphIf(layerOne);
}

void SetParentOfSelection(WorldObject* parent) {
    for (WorldObject* o : Selected()) {
        if (!parent) o->parent = nullptr;
        else if (o != parent && o->layer == parent->layer) o->parent = parent;
    }
}

void CopyAttributeToSelection(const WorldObject* source, int32_t kind) {
    if (!source) return;
    for (WorldObject* o : Selected()) {
        if (o == source) continue;
        switch (kind) {
            case kCopyColour: o->userValue = source->userValue; break;
            case kCopyModel:
                o->modelType = source->modelType;
                o->instance.model = source->instance.model;
                o->ApplyModelType();
                o->Activate();
                break;
            case kCopyScale: std::memcpy(o->scale, source->scale, sizeof o->scale); break;
            case kCopyRotation: std::memcpy(o->rotation, source->rotation, sizeof o->rotation); break;
            case kCopyHeight: o->position[1] = source->position[1]; break;
            default: break;
        }
        if (kind >= kCopyScale) RefreshWorldObject(o);
    }
}

WorldObject* PlaceGhostObject() {
    EditorState& e = TheEditorState;
    const int32_t layer = e.currentLayer;
    if (layer < 0 || layer >= kWorldLayerCount || !WorldLayers[layer].shown || !WorldLayers[layer].editable)
        return nullptr;
    WorldObject* o = TakeFreeWorldObject(layer);
    if (!o) return nullptr;
    PlacementRecord r = e.ghost.record;
    r.layer = uint32_t(layer);
    r.flags = 0;
    o->InitFromRecord(r);
    o->Activate();
    RebuildLinkGraphIf(layer == kLayerLinkPoints);
    return o;
}

void DrawingModeFrame() {
    EditorState& e = TheEditorState;
    EditPlacementKeys();
    if (e.cursorValid) std::memcpy(e.currentPosition, e.cursorPoint, sizeof e.currentPosition);
    if (EdPressed(kVkLeftMouse) && e.cursorValid) PlaceGhostObject();
}

void SelectModeFrame() {
    EditorState& e = TheEditorState;
    EditorSelectionKeys();
    if (e.dragRectActive) {
        ClearObjectBits(kObjectMarked, kAllLayers);
        if (EdReleased(kVkLeftMouse)) {
            SelectWorldObjectsInRect(1);
            e.dragRectActive = 0;
        } else {
            SelectWorldObjectsInRect(0);
        }
        if (EdPressed(kVkRightMouse)) e.dragRectActive = 0;
        return;
    }
    WorldObject* h = e.hover;
    const bool shift = ShiftDown(), ctrl = CtrlDown();
    if (EdPressed(kVkLeftMouse)) {
        const bool picked = h && (h->flags & (kObjectSelected | kObjectMarked));
        const bool editable = h && WorldLayers[h->layer].editable;
        if (!shift) {
            if (!h || !picked) {
                ClearObjectBits(kObjectSelected, kAllLayers);
                ClearCurrentObject();
            }
            if (h && (picked || editable)) {
                h->flags |= kObjectSelected;
                MakeCurrentObject(*h);
                if (ctrl) SelectCurrentModelOnly();
            }
        } else if (h && !picked) {
            if (editable) {
                h->flags |= kObjectSelected;
                MakeCurrentObject(*h);
                if (ctrl) SelectCurrentModelOnly();
            }
        } else if (h) {
            h->flags &= ~(kObjectSelected | kObjectMarked);
            ClearCurrentObject();
        }
        e.dragArmed = 1;
        e.dragStart[0] = GameMousePos.x.load();
        e.dragStart[1] = GameMousePos.y.load();
    }
    if (!EdDown(kVkLeftMouse)) e.dragArmed = 0;
    if (e.dragArmed && MouseMovedBeyond(8)) {
        e.dragRectActive = 1;
        e.dragArmed = 0;
    }
}

namespace {

void ResetModeComponent() {
    EditorState& e = TheEditorState;
    for (WorldObject* o : Selected()) {
        switch (e.mode) {
            case kModeMoveY: o->position[1] = PlacementHeightValue(); break;
            case kModeRotateX: o->rotation[0] = 0.0f; break;
            case kModeRotateY: o->rotation[1] = 0.0f; break;
            case kModeRotateZ: o->rotation[2] = 0.0f; break;
            case kModeScaleXYZ: o->scale[0] = o->scale[1] = o->scale[2] = 1.0f; break;
            case kModeScaleXZ: o->scale[0] = o->scale[2] = 1.0f; break;
            case kModeScaleX: o->scale[0] = 1.0f; break;
            case kModeScaleY: o->scale[1] = 1.0f; break;
            case kModeScaleZ: o->scale[2] = 1.0f; break;
            default: break;
        }
        RefreshWorldObject(o);
    }
}

void ModeChange(float out[3]) {
    const EditorState& e = TheEditorState;
    const bool shift = ShiftDown(), ctrl = CtrlDown();
    const float mx = float(GameMousePos.x.load()), my = float(GameMousePos.y.load());
    out[0] = out[1] = out[2] = 0.0f;
    if (e.mode == kModeMoveXZ) {
        if (e.menuConsumedInput) return;
        out[0] = e.cursorPoint[0] - e.moveStart[0];
        out[2] = e.cursorPoint[2] - e.moveStart[1];
    } else if (e.mode == kModeMoveY) {
        out[1] = (my - e.moveStart[1]) * (shift ? 5.0f : ctrl ? 0.1f : 1.0f);
    } else if (e.mode <= kModeRotateZ) {
        const float k = shift ? 0.022222223f : ctrl ? 0.0027777778f : 0.011111111f;
        out[e.mode - kModeRotateX] = (mx - e.moveStart[0]) * kPi * k;
    } else {
        const float s = 1.0f + (mx - e.moveStart[0]) * (shift ? 0.1f : ctrl ? 0.001f : 0.01f);
        const bool x = e.mode == kModeScaleXYZ || e.mode == kModeScaleXZ || e.mode == kModeScaleX;
        const bool y = e.mode == kModeScaleXYZ || e.mode == kModeScaleY;
        const bool z = e.mode == kModeScaleXYZ || e.mode == kModeScaleXZ || e.mode == kModeScaleZ;
        out[0] = x ? s : 1.0f, out[1] = y ? s : 1.0f, out[2] = z ? s : 1.0f;
    }
}

}  // namespace

void TransformModeFrame() {
    EditorState& e = TheEditorState;
    if (e.mode != kModeMoveXZ && EdPressed('R')) ResetModeComponent();
    if (!e.transformDragActive) {
        EditorSelectionKeys();
        if (!EdPressed(kVkLeftMouse)) return;
        if (e.mode == kModeMoveXZ) {
            e.moveStart[0] = e.cursorPoint[0];
            e.moveStart[1] = e.cursorPoint[2];
        } else if (e.mode == kModeMoveY) {
            e.moveStart[1] = float(GameMousePos.y.load());
        } else {
            const std::vector<WorldObject*> s = Selected();
            for (float& v : e.pivot) v = 0.0f;
            for (WorldObject* o : s)
                for (int k = 0; k < 3; ++k) e.pivot[k] += o->position[k];
            if (!s.empty())
                for (float& v : e.pivot) v /= float(s.size());
            e.moveStart[0] = float(GameMousePos.x.load());
        }
        e.transformDragActive = 1;
        for (float& v : e.transformDelta) v = 0.0f;
        return;
    }
    ModeChange(e.transformDelta);
    if (EdPressed(kVkLeftMouse)) {
        ApplyModeChange(e.transformDelta, 1);
        e.transformDragActive = 0;
    } else if (EdPressed(kVkRightMouse)) {
        CancelEditorDrag();
    } else {
        ApplyModeChange(e.transformDelta, 0);
    }
}

}  // namespace velmora

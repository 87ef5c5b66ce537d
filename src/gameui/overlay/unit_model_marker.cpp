/*
 * Builds a placement matrix for a unit type's model and draws it with the view swapped for the
 * identity, then puts the old view back. The view is held both in the global matrix and behind the
 * device's handle, so each change is made to the global first and then loaded to the device. Every
 * call is also noted in file-level state that the two getters read.
 */
#include "gameui/overlay/unit_model_marker.h"

#include "game/unit_type.h"
#include "platform/debug/call_trace.h"
#include "render/instance/draw_model_instance.h"
#include "render/instance/model_instance.h"
#include "render/math/matrix_builders.h"
#include "render/math/view_matrices.h"
#include "render/model/model_slots.h"

namespace velmora {
namespace {

UnitModelMarkerCall g_last;
int32_t g_count = 0;

void LoadViewHandle(const Matrix4& m) {
    const ViewBinding& binding = GetViewBinding();
    if (!binding.device || !binding.viewHandle) return;
    D3dMatrix d;
    for (int i = 0; i < 16; ++i) d.m[i] = m.m[i];
    binding.device->SetMatrix(binding.viewHandle, &d);
}

}  // namespace

void PlaceUnitModelMarker(const float position[3], const float angles[3], float scale, const UnitType* type) {
    TraceCall("PlaceUnitModelMarker", type);
    for (int i = 0; i < 3; ++i) g_last.position[i] = position[i], g_last.angles[i] = angles[i];
    g_last.scale = scale;
    g_last.type = type;
    // The recorded placement goes back to identity before the early returns, so a call without a
    // type or model does not show the previous call's matrix.
    for (float& v : g_last.local) v = 0.0f;
    g_last.local[0] = g_last.local[5] = g_last.local[10] = g_last.local[15] = 1.0f;
    ++g_count;
    if (!type) return;
    Model* model = GetUnitModelRef(type->unitClass);
    if (!model) return;
    ModelInstance instance;
    instance.model = model;
    const float offset[3] = {0.0f, 0.0f, 0.0f};
    const float scales[3] = {scale, scale, scale};
    // The model turns and grows about its own origin, which stands at the
    // position.
    ComposeMatrixXYZ(offset, position, angles, scales, &instance.local);
    for (int i = 0; i < 16; ++i) g_last.local[i] = instance.local.m[i];
    // The placement is in camera space: the view is the identity while the
    // model is drawn.
    const Matrix4 savedView = ViewMatrix;
    ViewMatrix = kIdentityMatrix4;
    LoadViewHandle(ViewMatrix);
    DrawModelInstance(&instance, 1, 1);
    // The device needs the old view as well as the global, or later drawing through that handle
    // would still use the identity.
    ViewMatrix = savedView;
    LoadViewHandle(ViewMatrix);
}

const UnitModelMarkerCall& LastUnitModelMarker() { return g_last; }
int32_t UnitModelMarkerCount() { return g_count; }

}  // namespace velmora

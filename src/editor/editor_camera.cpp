/*
 * Turns held keys and wheel steps into camera motion, then into the matrices the frame uses.
 * UpdateEditorCamera changes yaw, pitch, distance and target in TheEditorCamera, and the target
 * height and axis length in TheEditorState. The eye is derived from those values afterwards, so it
 * is a result and not something to set directly. The view matrix is built from the eye before it
 * is combined with the projection.
 */
#include "editor/editor_camera.h"

#include <algorithm>

#include "editor/editor_input.h"
#include "editor/world_editor_state.h"
#include "game/app_state.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/view_footprint_handover.h"
#include "platform/trig/fast_trig.h"
#include "platform/trig/vector_math.h"
#include "render/math/projection_values.h"
#include "render/math/view_matrices.h"

namespace velmora {

EditorCamera TheEditorCamera;

namespace {

// The yaw turns as a player view turns (its step and its wrap): the
// session's editor view takes the camera's yaw, turns, and hands it back.
void TurnEditorYaw(EditorCamera& c, bool right) {
    PlayerView* view = EditorView;
    // Without a session view there is nothing to do the turning, so the yaw stays as it is.
    if (!view) return;
    view->angle = c.yaw;
    if (right) view->RotateRight();
    else view->RotateLeft();
    c.yaw = view->angle;
}

}  // namespace

void ResetEditorCamera(EditorCamera* camera) {
    *camera = EditorCamera{};
    camera->distance = camera->goalDistance = 6350.0f;
    camera->pitch = camera->goalPitch = kHalfPi;
}

// Steps 0, 1 and 2 give 1, 10 and 0.1; a value outside these also gives 10.
float EditorSpeedFactor(int32_t step) {
    if (step == 0) return 1.0f;
    if (step == 2) return 0.1f;
    return 10.0f;
}

// A target height below zero adds nothing. At distance 6350 and height 0 the result is 11350.
float EditorViewFar(const EditorCamera& c, float targetHeight) {
    return c.distance + std::max(targetHeight, 0.0f) + kEditorGroundReach;
}

// At yaw 0 and pitch pi/2 with distance 6350, the eye sits about 6350 above the target. target[1]
// is z, hence its use for eye[2].
void DeriveEditorEye(EditorCamera* c, float targetHeight) {
    const float d = c->distance, p = c->pitch;
    const float sy = EditorSin(c->yaw), cy = FastCos(c->yaw);
    c->eye[0] = c->target[0] - sy * d * FastCos(p);
    c->eye[1] = targetHeight + d * EditorSin(p);
    c->eye[2] = c->target[1] - cy * d * FastCos(p);
    c->angles[0] = p;
    c->angles[1] = c->yaw;
}

void UpdateEditorCamera() {
    EditorCamera& c = TheEditorCamera;
    EditorState& e = TheEditorState;
    const FortTuning& t = TheFortTuning();
    if (EdPressed(kVkBackslash)) e.speedStep = (e.speedStep + 1) % 3;
    const float f = EditorSpeedFactor(e.speedStep);
    const bool shift = EdDown(kVkShiftKey);
    // Taken before the turn keys are read, so moves in this call follow the old yaw even when it
    // turns too.
    const float sy = EditorSin(c.yaw), cy = FastCos(c.yaw);
    if (EdDown(kVkRight)) {
        if (shift) {
            c.target[0] += 10.0f * f * cy;
            c.target[1] -= 10.0f * f * sy;
        } else {
            TurnEditorYaw(c, true);
        }
    }
    if (EdDown(kVkLeft)) {
        if (shift) {
            c.target[0] -= 10.0f * f * cy;
            c.target[1] += 10.0f * f * sy;
        } else {
            TurnEditorYaw(c, false);
        }
    }
    if (EdDown(kVkUp)) {
        c.target[0] += 10.0f * f * sy;
        c.target[1] += 10.0f * f * cy;
    }
    if (EdDown(kVkDown)) {
        c.target[0] -= 10.0f * f * sy;
        c.target[1] -= 10.0f * f * cy;
    }
    if (EdDown(kVkInsert)) e.cameraTargetHeight += f;
    if (EdDown(kVkDelete)) e.cameraTargetHeight = std::max(0.0f, e.cameraTargetHeight - f);
    if (EdPressed(kVkEnter)) e.cameraTargetHeight = t.FlightHeight();
    const float pitchStep = t.At(352), zoomStep = t.At(340);
    if (EdDown(kVkPageUp)) c.pitch = std::min(kHalfPi, c.pitch + pitchStep);
    if (EdDown(kVkPageDown)) c.pitch = std::max(0.0f, c.pitch - pitchStep);
    if (EdDown(kVkEnd)) c.distance = std::min(kEditorCameraFarthest, c.distance + 5.0f * f * zoomStep);
    if (EdDown(kVkHome)) c.distance = std::max(0.0f, c.distance - 5.0f * f * zoomStep);
    if (EdDown(kVkComma)) e.axisLength = std::max(0.0f, e.axisLength - f);
    if (EdDown(kVkPeriod)) e.axisLength += f;
    const bool middle = EdDown(kVkMiddle);
    // Each counted step is applied once and the count is drained to zero, or the next call would
    // apply it again. Forward wheel steps arrive as negative counts.
    for (; WheelCount > 0; --WheelCount) {
        if (middle) c.distance = std::min(kEditorCameraFarthest, c.distance + 20.0f * f * zoomStep);
        else c.pitch = std::max(0.0f, c.pitch - 4.0f * pitchStep);
    }
    for (; WheelCount < 0; ++WheelCount) {
        if (middle) c.distance = std::max(0.0f, c.distance - 20.0f * f * zoomStep);
        else c.pitch = std::min(kHalfPi, c.pitch + 4.0f * pitchStep);
    }
    // The goals follow at once, which leaves no difference between goal and current value.
    c.goalDistance = c.distance;
    c.goalPitch = c.pitch;
    DeriveEditorEye(&c, e.cameraTargetHeight);
    BuildViewMatrix(c.eye, c.angles);
    // The footprint walks the ground this camera sees (the ground cells
    // the frame draws).
    HandViewToFootprint(c.eye, EditorViewFar(c, e.cameraTargetHeight));
    // Must come after BuildViewMatrix, since it combines the view matrix just built.
    MultiplyMatrices(CombinedMatrix, ViewMatrix, ProjectionMatrix);
}

}  // namespace velmora

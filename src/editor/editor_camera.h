// The world editor's own camera: it turns about and looks down on a target
// point at the editor's target height, moved by the camera keys and the
// wheel at one of three speeds.
#pragma once

#include <cstdint>

namespace velmora {

struct EditorCamera {
    float yaw = 0.0f;
    float distance = 0.0f;
    float pitch = 0.0f;  // 0..pi/2, pi/2 looking straight down
    float target[2] = {};  // x, z
    float goalDistance = 0.0f;
    float goalPitch = 0.0f;
    float eye[3] = {};
    float angles[2] = {};  // pitch, yaw as handed to the view matrix
};

// The editor view's camera.
extern EditorCamera TheEditorCamera;

inline constexpr float kEditorCameraFarthest = 6500.0f;
// How far past the ground under its target the editor's view reaches: the
// farthest ground the view footprint walks.
inline constexpr float kEditorGroundReach = 5000.0f;

// Distance and goal distance 6350, yaw 0, target 0, pitch and goal pitch
// pi/2 (straight down); the rest 0. Every game start.
void ResetEditorCamera(EditorCamera* camera);

// The speed factor of a camera speed step: 1, 10, 0.1.
float EditorSpeedFactor(int32_t step);

// Reads the camera keys and the wheel, moves the camera within its limits,
// derives the eye and builds the view matrix.
void UpdateEditorCamera();

// The far distance of the editor's view: the ground under the target and
// the ground the footprint walks beyond it, whatever the game's fog had
// (the editor draws without fog, and its camera looks down from up to
// 6500 above the target).
float EditorViewFar(const EditorCamera& camera, float targetHeight);

// The eye of a camera from its target, target height, yaw, distance and
// pitch.
void DeriveEditorEye(EditorCamera* camera, float targetHeight);

}  // namespace velmora

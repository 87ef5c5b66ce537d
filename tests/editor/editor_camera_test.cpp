/*
 * Drives the editor camera with held keys and wheel counts, frame by frame, and compares the
 * camera fields that result. Apart from the reset test, which uses a local camera, the tests share
 * the global TheEditorCamera and TheEditorState, so a position or speed step reached early in a
 * test is where its later steps start. The eye is checked by calling its derivation directly,
 * without a frame.
 */
#include "editor/editor_camera.h"

#include <gtest/gtest.h>

#include "editor/editor_input.h"
#include "editor_fixture.h"
#include "game/app_state.h"
#include "game/player_view.h"

namespace velmora {
namespace {

using test::EditorFixture;

TEST(EditorCameraResetTest, LooksStraightDownFrom6350AtTheOrigin) {
    EditorCamera camera;
    camera.yaw = 1.0f;
    camera.target[0] = 7.0f;
    camera.distance = 1.0f;
    ResetEditorCamera(&camera);
    EXPECT_EQ(camera.distance, 6350.0f);
    EXPECT_EQ(camera.goalDistance, 6350.0f);
    EXPECT_EQ(camera.pitch, 1.5707964f);
    EXPECT_EQ(camera.goalPitch, 1.5707964f);
    EXPECT_EQ(camera.yaw, 0.0f);
    EXPECT_EQ(camera.target[0], 0.0f);
    EXPECT_EQ(camera.target[1], 0.0f);
}

class EditorCameraTest : public EditorFixture {};

// Every key and wheel rule, held long enough to reach its clamp.
TEST_F(EditorCameraTest, KeysAndWheelStayWithinTheirLimits) {
    // The start values go in before the keys are pressed; the last two are where the camera must
    // come to rest. A row that moves one value expects the other unchanged: End runs the distance
    // from 6000 to 6500 while the pitch stays 1.
    struct Case {
        const char* name;
        std::initializer_list<uint32_t> keys;
        int32_t wheel;
        float startDistance, startPitch;
        float distance, pitch;
    } cases[] = {
        {"End to the far limit", {kVkEnd}, 0, 6000.0f, 1.0f, 6500.0f, 1.0f},
        {"Home to zero", {kVkHome}, 0, 300.0f, 1.0f, 0.0f, 1.0f},
        {"Page Up to straight down", {kVkPageUp}, 0, 500.0f, 1.4f, 500.0f, 1.5707964f},
        {"Page Down to level", {kVkPageDown}, 0, 500.0f, 0.1f, 500.0f, 0.0f},
        {"wheel away lowers the pitch", {}, 40, 500.0f, 1.0f, 500.0f, 0.0f},
        {"wheel towards raises it", {}, -40, 500.0f, 1.0f, 500.0f, 1.5707964f},
        {"middle and wheel away zooms out", {kVkMiddle}, 40, 6000.0f, 1.0f, 6500.0f, 1.0f},
        {"middle and wheel towards zooms in", {kVkMiddle}, -40, 600.0f, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        TheEditorCamera.distance = c.startDistance;
        TheEditorCamera.pitch = c.startPitch;
        Down(c.keys);
        for (int frame = 0; frame < 200; ++frame) {
            WheelCount = frame == 0 ? c.wheel : 0;
            EditorInputFrame();
            Snapshot();
        }
        Release(c.keys);
        EXPECT_FLOAT_EQ(TheEditorCamera.distance, c.distance) << c.name;
        EXPECT_FLOAT_EQ(TheEditorCamera.pitch, c.pitch) << c.name;
        // Goal and current distance must agree, so the camera has settled and was not caught on
        // its way.
        EXPECT_EQ(TheEditorCamera.goalDistance, TheEditorCamera.distance) << c.name;
        EXPECT_EQ(WheelCount, 0) << c.name;
    }
}

TEST_F(EditorCameraTest, SpeedStepsScaleThePanAndCtrlFreezesTheCamera) {
    // Course (the default, factor 10): Up moves the target 100 along the
    // view at yaw 0.
    Down({kVkUp});
    Frame();
    EXPECT_FLOAT_EQ(TheEditorCamera.target[1], 100.0f);
    Release({kVkUp});
    Tap({kVkBackslash});  // course -> fine
    EXPECT_EQ(TheEditorState.speedStep, 2);
    Down({kVkUp});
    Frame();
    // Course moved 100 a frame with factor 10, so fine, with factor 0.1, moves 1 and gives 101.
    EXPECT_NEAR(TheEditorCamera.target[1], 101.0f, 1e-4);
    // Ctrl held: no camera key is read.
    Down({kVkCtrl});
    // Up is still down from the step before, so two unfrozen frames would take the target to 103.
    Frame();
    Frame();
    EXPECT_NEAR(TheEditorCamera.target[1], 101.0f, 1e-4);
    Release({kVkUp, kVkCtrl});
    // Delete lowers the target height, never below 0; Enter restores the
    // fort height.
    TheEditorState.cameraTargetHeight = 5.0f;
    Tap({kVkBackslash});  // fine -> normal (factor 1)
    Down({kVkDelete});
    for (int k = 0; k < 10; ++k) Frame();
    Release({kVkDelete});
    EXPECT_EQ(TheEditorState.cameraTargetHeight, 0.0f);
    Tap({kVkEnter});
    EXPECT_EQ(TheEditorState.cameraTargetHeight, 200.0f);
}

// Right and Left turn the yaw by an eighth of the tuning turn step (0.4 / 8)
// as the session's editor view turns, wrapping at pi; with Shift they pan.
TEST_F(EditorCameraTest, ArrowsTurnTheYawAsTheEditorViewTurnsAndWrapAtPi) {
    constexpr float kPiF = 3.1415927f;
    TheEditorCamera.yaw = kPiF - 0.02f;
    Down({kVkRight});
    // One frame adds 0.05 to pi - 0.02; the sum passes pi by 0.03 and wraps to -pi + 0.03.
    Frame();
    Release({kVkRight});
    EXPECT_NEAR(TheEditorCamera.yaw, -kPiF + 0.03f, 1e-5);
    EXPECT_EQ(EditorView->viewMotions, uint32_t(kViewTurnRight));
    Down({kVkLeft});
    // Two frames take off 0.1, from -pi + 0.03 to -pi - 0.07, which wraps to pi - 0.07.
    Frame();
    Frame();
    Release({kVkLeft});
    EXPECT_NEAR(TheEditorCamera.yaw, kPiF - 0.07f, 1e-5);
    EXPECT_EQ(EditorView->viewMotions, uint32_t(kViewTurnRight | kViewTurnLeft));
    EXPECT_EQ(EditorView->angle, TheEditorCamera.yaw);
    const float yaw = TheEditorCamera.yaw;
    const float x = TheEditorCamera.target[0];
    Down({kVkShiftKey, kVkRight});
    Frame();
    Release({kVkShiftKey, kVkRight});
    EXPECT_EQ(TheEditorCamera.yaw, yaw);
    EXPECT_NE(TheEditorCamera.target[0], x);
}

TEST_F(EditorCameraTest, TheEyeSitsBehindTheTargetByDistanceAndPitch) {
    TheEditorCamera.yaw = 0.0f;
    TheEditorCamera.pitch = 0.0f;
    TheEditorCamera.distance = 100.0f;
    TheEditorCamera.target[0] = 10.0f;
    TheEditorCamera.target[1] = 20.0f;
    // The target holds ground x and z; its height is the 5 passed in. With yaw and pitch 0 the eye
    // is level with it and the whole distance lies along z: 20 - 100 = -80.
    DeriveEditorEye(&TheEditorCamera, 5.0f);
    EXPECT_NEAR(TheEditorCamera.eye[0], 10.0f, 1e-3);
    EXPECT_NEAR(TheEditorCamera.eye[1], 5.0f, 1e-3);
    EXPECT_NEAR(TheEditorCamera.eye[2], -80.0f, 1e-3);
}

}  // namespace
}  // namespace velmora

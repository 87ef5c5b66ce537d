// The game's sound listener as start-up installs it (InstallSoundListener): the current player
// view's eye, with the camera's right and forward axes, read when a sound
// plays; without a current view positional sounds have no listener.
#include <gtest/gtest.h>

#include <cmath>

#include "app/sound_listener_link.h"
#include "app_fixture.h"
#include "game/player_view.h"
#include "platform/sound/sound_environment.h"
#include "render/math/view_matrices.h"

namespace velmora {
namespace {

class SoundListenerLinkTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        SetSoundListenerSource(nullptr);
        keptView_ = CurrentPlayerView;
        keptMatrix_ = ViewMatrix;
        // The camera's matrix only: no device of an earlier test is loaded.
        SetViewBinding(ViewBinding{});
    }
    void TearDown() override {
        CurrentPlayerView = keptView_;
        ViewMatrix = keptMatrix_;
        SetSoundListenerSource(nullptr);
        AppTest::TearDown();
    }
    // Where the camera sees a world point: the view matrix applied to it as
    // the renderer applies it (a row vector).
    static void InView(const float p[3], float out[3]) {
        const float* m = ViewMatrix.m;
        for (int c = 0; c < 3; ++c) out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
    }
    static float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

    PlayerView* keptView_ = nullptr;
    Matrix4 keptMatrix_{};
};

TEST_F(SoundListenerLinkTest, WithoutStartUpOrAViewThereIsNoListener) {
    GameSoundEnvironment env;
    SoundListener l;
    PlayerView view;
    CurrentPlayerView = &view;
    EXPECT_FALSE(env.GetListener(l)) << "nothing installed yet";
    InstallSoundListener();
    CurrentPlayerView = nullptr;
    EXPECT_FALSE(env.GetListener(l)) << "no current player view";
}

TEST_F(SoundListenerLinkTest, TheListenerFollowsTheCameraFromFrameToFrame) {
    InstallSoundListener();
    GameSoundEnvironment env;
    PlayerView view;
    CurrentPlayerView = &view;
    struct Camera {
        float eye[3];
        float angles[2];  // pitch, yaw
    } cameras[] = {
        {{0, 0, 0}, {0, 0}},
        {{120.0f, 40.0f, -300.0f}, {0.3f, 1.2f}},
        {{-50.0f, 10.0f, 75.0f}, {-0.2f, -2.5f}},
    };
    const float points[][3] = {{10, 0, 0}, {0, 0, 10}, {-7, 3, 12}, {400, -20, 250}};
    for (const Camera& c : cameras) {
        // A frame's camera update: the view keeps its eye and builds the
        // view matrix from it.
        for (int i = 0; i < 3; ++i) view.eye[i] = c.eye[i];
        BuildViewMatrix(view.eye, c.angles);
        SoundListener l;
        ASSERT_TRUE(env.GetListener(l));
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(l.position[i], c.eye[i]);
        // A sound's offset along the listener's axes is where the camera
        // sees it: across (right) and ahead (forward).
        for (const auto& p : points) {
            float world[3], seen[3], d[3];
            for (int i = 0; i < 3; ++i) world[i] = c.eye[i] + p[i], d[i] = p[i];
            InView(world, seen);
            EXPECT_NEAR(Dot(d, l.right), seen[0], 1e-3f);
            EXPECT_NEAR(Dot(d, l.forward), seen[2], 1e-3f);
        }
    }
}

}  // namespace
}  // namespace velmora

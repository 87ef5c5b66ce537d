// End to end: a game entered through the application's frame functions on
// the headless display framework (software device, 640 x 480 x 16). The
// session start sets up world 0 from test-built files (models.txt, the
// world layer, a mountain and a building), a fortress from a design file is
// followed, and the real game frame draws several frames under a manual
// clock. The picture shows the sky band, the mountain, the building and the
// fortress, and two runs draw the same picture. VELMORA_PICTURE_DIR names a
// folder to keep the picture in (PPM) for looking at it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_ports.h"
#include "game/app_state.h"
#include "app/display_setup.h"
#include "app/frame_functions.h"
#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "frontend/settings.h"
#include "app/game_session.h"
#include "game/player_view.h"
#include "game/session_display.h"
#include "game/session_fixture.h"
#include "gameui/art/gui_art.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/display/surface.h"
#include "host/system/host_window.h"
#include "platform/base/game_random.h"
#include "render/fog/fog_controller.h"
#include "scene/footprint/view_footprint.h"
#include "render/framework/d3d_app.h"
#include "render/math/view_matrices.h"
#include "scene/render_scene.h"
#include "scene/sky/sky.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_texture_files.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/gamedata_writer.h"
#include "support/layer_file_writer.h"
#include "support/model_file_writer.h"
#include "support/models_txt_writer.h"
#include "world/world_model.h"

namespace velmora {
namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
    uint64_t Hash() const {
        uint64_t h = 14695981039346656037ull;
        for (uint16_t p : pixels) {
            h = (h ^ (p & 0xFF)) * 1099511628211ull;
            h = (h ^ (p >> 8)) * 1099511628211ull;
        }
        return h;
    }
    uint16_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Picture ReadSurface(Surface* s) {
    Picture p;
    SurfaceView v;
    if (!s || Failed(s->LockView(&v))) return p;
    p.width = v.width;
    p.height = v.height;
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x) p.pixels.push_back(v.Row16(y)[x]);
    s->Unlock();
    return p;
}

// A binary PPM of a 5-6-5 picture, for looking at it when a check fails.
void SavePpm(const Picture& p, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", p.width, p.height);
    for (uint16_t c : p.pixels) {
        const uint8_t rgb[3] = {uint8_t(((c >> 11) & 31) * 255 / 31), uint8_t(((c >> 5) & 63) * 255 / 63),
                                uint8_t((c & 31) * 255 / 31)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

// A mountain: a square pyramid without its base.
ModelDesc Pyramid() {
    std::vector<ModelVertexDesc> v(5);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) v[size_t(i)].x = corners[i][0], v[size_t(i)].z = corners[i][1];
    v[4].y = 1.5f;
    return SingleRecordModel(PlainMaterial("rock", 0.9f, 0.1f, 0.1f), v,
                             {{0, 4, 1, 0}, {1, 4, 2, 0}, {2, 4, 3, 0}, {3, 4, 0, 0}});
}

template <typename Pred>
int CountPixels(const Picture& p, int x0, int y0, int x1, int y1, Pred pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pred(p.At(x, y)) ? 1 : 0;
    return n;
}

class GameFrameEndToEnd : public test::SessionTest {
protected:
    int skyRows_ = 0;
    uint16_t skyColour_ = 0;
    void SetUp() override {
        SessionTest::SetUp();
        // The session and the interface read the real display framework.
        SetSessionDisplayReader(nullptr);
        SetGuiScreenReader(nullptr);
        ResetAppState();
        ResetAppPorts();
        CurrentSettings = DefaultSettings();
        FrontEndSettings = DefaultSettings();
        // The view's projection and the flight height come with the game data.
        test::GameDataWriter data;
        data.AddWorld(data.AddString("Tower"));
        const float projection[7] = {1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 4000.0f};
        for (size_t i = 0; i < 7; ++i) data.SetTuningF32(test::gamedata::kTuningProjection + 4 * i, projection[i]);
        data.SetTuningF32(test::gamedata::kTuningFlightHeight, 60.0f);
        data.WriteTo(dir_.Path());
        WriteWorld();
    }
    void TearDown() override {
        test::ClearFortDesigns();
        SessionTest::TearDown();
        ResetAppPorts();
    }

    void WriteWorld() {
        dir_.Write("worlds/greyvale/models.txt", test::WriteModelsTxt({{"mountain", "pyr", "Pyr", ""},
                                                                       {"building", "box", "Box", ""}}));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(WriteUnt(Pyramid(), &bytes));
        dir_.Write("models/greyvale/pyr.UNT", bytes);
        ASSERT_TRUE(WriteUnt(CubeModel(), &bytes));
        dir_.Write("models/greyvale/box.UNT", bytes);
        test::LayerObjectSpec mountain, building;
        mountain.position[0] = 0.0f;
        mountain.position[2] = 250.0f;
        mountain.scale[0] = mountain.scale[1] = mountain.scale[2] = 40.0f;
        mountain.modelIndex = 0;
        building.position[0] = -60.0f;
        building.position[1] = 20.0f;
        building.position[2] = 120.0f;
        building.scale[0] = building.scale[1] = building.scale[2] = 10.0f;
        building.modelIndex = 1;
        dir_.Write("worlds/greyvale/world.lay",
                   test::LayerFileWriter().Objects({mountain, building}).Names({"Pyr", "Box"}).End(2, 16).Bytes());
    }

    // One game from EnterGame to the picture after `frames` frames.
    Picture Run(int frames) {
        HeadlessWindowSystem windows_;
        Picture shot;
        clock_.Set(50000);
        GameSrand(1234);
        // The fortress textures as real images; the display is made by the
        // game's start, on the main window.
        test::WriteFortTextures(dir_.Path(), test::SmallFortTextureGif());
        SetWindowSystem(&windows_);
        App.mainWindow = windows_.CreateMainWindow("Velmora", 640, 480, true, nullptr);
        App.fullScreen = 0;
        App.requestedWidth = 640;
        App.requestedHeight = 480;
        App.requestedBitsPerPixel = 16;
        CurrentWorld = 0;
        WorldFogMode = 2;
        App.frameFunction = EnterGame;
        App.frameFunction();
        EXPECT_EQ(App.frameFunction, &GameFrame);
        if (App.frameFunction != &GameFrame) return shot;

        test::SetRoundNumberTuning();
        test::InstallSmallUnitTable();
        TheFortTuning().At(332) = 4.0f;  // the camera stays 4 radii behind the fortress
        test::FortDesign design;
        design.name = "keep";
        for (int x = 13; x <= 19; ++x)
            for (int z = 13; z <= 19; ++z) design.cellKinds[x * 32 + z] = 2;
        design.cellKinds[16 * 32 + 16] = 3;
        EXPECT_TRUE(test::RegisterFortDesign(&design));
        FortSpec spec;
        spec.designName = "keep";
        spec.flags = kFortPresent | kFortDrawn | kFortMayFly | kFortPlayerSpec | kFortPlayerSteered;
        Fort* fort = TheFortFreeList.first;
        EXPECT_NE(fort, nullptr);
        if (!fort) return shot;
        EXPECT_EQ(fort->InitFortFromSpec(spec, 0, 0), 1);
        EXPECT_EQ(CurrentPlayerView->followed, fort);
        // The camera's first preset: looking down on the fortress from 200.
        CurrentPlayerView->presetPitch[0] = CurrentPlayerView->presetPitch[1] = 0.4f;
        CurrentPlayerView->presetDistance[0] = CurrentPlayerView->presetDistance[1] = 200.0f;

        for (int i = 0; i < frames; ++i) {
            clock_.Advance(32);
            App.frameFunction();
            EXPECT_EQ(App.frameFunction, &GameFrame) << i;
        }
        skyRows_ = ViewRect.y + SkyBandRows(ViewRect.height, TheViewFootprint.horizonFraction);
        skyColour_ = uint16_t(SkyFill.fillColor);
        // Under an X server the presenter has shown the frame: the screen
        // is captured (by ImageMagick's import) when a file is named.
        if (const char* capture = std::getenv("VELMORA_SCREEN_CAPTURE")) {
            EXPECT_EQ(std::system(("import -window root " + std::string(capture)).c_str()), 0);
        }
        D3DAppInfo* info = D3DAppGetInfo();
        EXPECT_NE(info, nullptr);
        if (info) shot = ReadSurface(info->backBuffer);
        GameOver = 1;
        App.frameFunction();
        App.frameFunction();  // LeaveGame
        EXPECT_FALSE(GameSessionRunning());
        test::ClearFortDesigns();
        DestroyFastMouse();
        // The view's binding to the device goes before the device.
        SetViewBinding(ViewBinding{});
        Ports().cleanupFramework();
        SetWindowSystem(nullptr);
        return shot;
    }
};

TEST_F(GameFrameEndToEnd, AGameEnteredDrawsSkyWorldAndFortressTheSameTwice) {
    const Picture first = Run(6);
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(first.height, 480);
    if (const char* out = std::getenv("VELMORA_PICTURE_DIR")) SavePpm(first, std::string(out) + "/game_frame.ppm");
    // Only the unit models and textures the test does not write are missing.
    for (const std::string& r : reports) EXPECT_EQ(r.find("world"), std::string::npos) << r;

    // The sky band above the horizon in the sky colour of haze.
    EXPECT_EQ(TheFogSettings.mode, 2);
    EXPECT_GT(skyRows_, ViewRect.y + 40);
    EXPECT_LT(skyRows_, ViewRect.y + ViewRect.height - 40);
    EXPECT_EQ(CountPixels(first, 10, ViewRect.y + 4, 500, skyRows_ - 8, [&](uint16_t c) { return c != skyColour_; }), 0);
    // Below it, straight ahead: the mountain (it comes out in the sky's
    // white on this device); to its left the building (blue-grey); in the
    // middle the fortress's textures (grey, as the test's fortress images).
    const auto hazed = [&](uint16_t c) { return c == skyColour_; };
    const auto bluish = [](uint16_t c) { return (c & 0x1F) > (c >> 11) && c != 0; };
    const auto grey = [](uint16_t c) { return c != 0 && c != 0xFFFF && (c >> 11) == (c & 0x1F); };
    EXPECT_GT(CountPixels(first, 230, skyRows_ + 2, 285, skyRows_ + 30, hazed), 200);
    EXPECT_GT(CountPixels(first, 185, skyRows_, 230, skyRows_ + 40, bluish), 50);
    EXPECT_GT(CountPixels(first, 235, skyRows_ + 45, 280, skyRows_ + 80, grey), 2);
    const Picture second = Run(6);
    EXPECT_EQ(second.Hash(), first.Hash());
}

}  // namespace
}  // namespace velmora

// End to end: the in-game overlay and radar passes of one frame on a
// headless 640 x 480 display at 16 and at 8 bits, a manual clock and one
// seed. A small world (two mountains, a ledge, a jump gate, nav point "A")
// around a followed fortress in its build view: the ring and a queued
// sector outline over the 3D view, the radar with its drawn map and
// markers on the interface surface, and a mouse drag on the back buffer.
// The first run draws and writes "radar.lbm", the second loads it: both
// give the same pictures, whose hashes are fixed per depth (PNGs of the
// pictures are written on a mismatch).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "gameui/view_input.h"
#include "platform/input/game_keys.h"
#include "gameui/art/gui_art.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/gui_display.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/hud/hud_state.h"
#include "gameui/overlay/overlay_lines.h"
#include "gameui/overlay/world_overlays.h"
#include "gameui/radar/nav_points.h"
#include "gameui/radar/radar.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/display/surface.h"
#include "platform/base/game_random.h"
#include "platform/sound/game_sound.h"
#include "render/framework/current_palette.h"
#include "render/math/view_matrices.h"
#include "support/fort/fort_game_fixture.h"
#include "support/surface_picture.h"
#include "world/height_grid.h"
#include "world/mountain_shape_list.h"
#include "world/world_loading.h"
#include "world/world_model.h"
#include "world/world_services.h"
#include "support/gui_sheet_writer.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

using test::HashSurface;
using test::SaveSurfacePicture;

struct Silent : GameSoundSink {
    void PlaySoundAt(int, float, float, float, int) override {}
    void PlaySoundClassDefault(int id) override { ids.push_back(id); }
    void PlaySoundKey(int) override {}
    std::vector<int> ids;
};

MountainShape Mountain(float minX, float minZ, float maxX, float maxZ, const HeightGrid* grid, int ledge = 0) {
    MountainShape shape;
    shape.ledge = ledge;
    shape.grid = grid;
    Outline o;
    o.points = {{minX, 0, minZ}, {maxX, 0, (minZ + maxZ) * 0.5f}, {maxX, 0, maxZ}, {minX, 0, maxZ}};
    shape.outlines.push_back(o);
    return shape;
}

struct Pictures {
    uint64_t view = 0;
    uint64_t gui = 0;
    uint64_t back = 0;
};

class RadarFrame : public test::GuiDisplayTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        GuiDisplayTest::SetUp();
        test::ResetHudWorld();
        SelectGuiLayout(640);
        ASSERT_TRUE(WriteSheets());
        WorldDirectory = "worlds\\e2e";
        fs::create_directories(data_.Path() + "/worlds/e2e");
        SetGameSoundSink(&sounds_);
    }
    void TearDown() override {
        SetGameSoundSink(nullptr);
        DestroyRadarDisplay();
        MountainShapeList.clear();
        JumpGates.clear();
        TheNavPoints.Clear();
        RadarFaceSpans.Release();
        QueuedOverlayLines.count = 0;
        TheViewInput = ViewInputState{};
        ViewMatrix = savedView_;
        ProjectionMatrix = savedProjection_;
        test::ResetHudWorld();
        GuiDisplayTest::TearDown();
    }

    // One game start and frame; the display is made anew each run.
    Pictures Run(int bits) {
        Pictures p;
        GameSrand(1234);
        clock_.Set(5000);
        EXPECT_TRUE(CreateDisplay(640, 480, bits));
        EXPECT_EQ(LoadGuiArt(), 1);
        InitGuiSprites();
        ResizeViewport3D(0, 1);

        test::FortGameFixture game;
        Fort* fort = game.BringIntoPlay({". # # .", " # # #", ". # # ."}, 14, 15);
        EXPECT_NE(fort, nullptr);
        if (!fort) return p;
        fort->effectiveFlags |= kFortViewInput;
        fort->boundingRadius = 8.0f;
        fort->x = 0.0f;
        fort->z = 0.0f;
        fort->detected = 1;
        // Its tree item shows it on the radar (the fortress deletes it).
        fort->attachments[0] = new MenuTreeItem(nullptr, nullptr);
        fort->attachments[0]->flags = kTreeOnRadar;
        // Seen from 60 above, looking down: the fortress's ground plane faces
        // the camera.
        fort->transform = kIdentityMatrix4;
        fort->transform.m[5] = 0.0f;
        fort->transform.m[6] = -1.0f;
        fort->transform.m[9] = 1.0f;
        fort->transform.m[10] = 0.0f;
        fort->transform.m[14] = 60.0f;
        PlayerView view;
        view.followed = fort;
        view.viewMode = 1;
        view.cameraAngles[1] = 0.4f;
        CurrentPlayerView = &view;

        auto grid = std::make_unique<HeightGrid>(150.0f, -100.0f, 250.0f, 100.0f, 10.0f);
        for (int32_t r = 0; r < grid->rows; ++r)
            for (int32_t c = 0; c < grid->columns; ++c) grid->SetSample(c, r, 200.0f);
        MountainShapeList = {Mountain(150, -100, 250, 100, grid.get()), Mountain(-400, 300, -200, 500, nullptr),
                             Mountain(-100, -400, 100, -300, nullptr, 1)};
        WorldObject gateObject;
        gateObject.position[0] = 400.0f;  // behind the first mountain
        gateObject.position[1] = TheFortTuning().FlightHeight();
        WorldObject gateObject2;
        gateObject2.position[0] = -300.0f;
        gateObject2.position[2] = -200.0f;
        JumpGate gate, gate2;
        gate.owner = &gateObject;
        gate2.owner = &gateObject2;
        JumpGates = {&gate, &gate2};
        WorldObject nav;
        nav.label[0] = 'A';
        nav.position[0] = 300.0f;
        nav.position[2] = 350.0f;
        TheNavPoints.Clear();
        TheNavPoints.Store(&nav);
        TheNavPoints.SelectFirst();
        InitRadar();
        CreateRadarDisplay();
        GameScreenGui gui;
        TheGameScreenGui = &gui;
        TheGameClock.frameCount = 2;

        // The 3D view: camera at the origin looking along +z.
        savedView_ = ViewMatrix;
        savedProjection_ = ProjectionMatrix;
        ViewMatrix = kIdentityMatrix4;
        ProjectionMatrix = kIdentityMatrix4;
        ProjectionMatrix.m[10] = 0.001f;
        ProjectionMatrix.m[11] = 1.0f;
        ProjectionMatrix.m[15] = 0.0f;
        BltFx fx;
        fx.fillColor = 0;
        info_->renderTarget->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
        info_->guiSurface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
        BltFx depth;
        depth.fillDepth = 0xFFFF;
        info_->zBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_DEPTHFILL | DDBLT_WAIT, &depth);
        const float centre[2] = {0.0f, 0.0f};
        TheFortTuning().At(412) = 0.0f;
        QueueSectorOutline(centre, GuiColours[7], -0.6f, 0.6f, 10.0f, 25.0f);
        // The outline lies in the world's ground plane: seen from above too.
        for (int32_t i = 0; i < QueuedOverlayLines.count; ++i) {
            OverlayLine& l = QueuedOverlayLines.lines[i];
            l.from[1] = l.from[2];
            l.to[1] = l.to[2];
            l.from[2] = l.to[2] = 60.0f;
        }
        DrawWorldOverlays();

        SurfaceDesc desc;
        EXPECT_FALSE(Failed(LockGuiSurface(info_->guiSurface, &desc)));
        AttachDrawTarget(desc.surface, desc.pitch, desc.width, desc.height);
        // The HUD puts the face down first.
        const GuiSprite& face = CurrentGuiSprites.main[kRadarFaceSprite];
        DrawPrimitiveTable.BlitSprite(face.x, face.y, face, FullScreenClip, 1);
        DrawRadar();
        info_->guiSurface->Unlock();
        DetachDrawTargets();

        p.view = HashSurface(info_->renderTarget);
        if (std::getenv("VELMORA_SAVE_PICTURES")) SaveSurfacePicture(info_->renderTarget, "radar_e2e_view_" + std::to_string(bits));
        // The drag rectangle goes over the 3D view on the back buffer.
        view.viewMode = 0;
        TheViewInput.dragState = kDragRectangle;
        TheViewInput.dragStart[0] = 100;
        TheViewInput.dragStart[1] = 120;
        GameMousePos.x.store(220);
        GameMousePos.y.store(200);
        DrawBackBufferOverlays();

        p.gui = HashSurface(info_->guiSurface);
        p.back = HashSurface(info_->backBuffer);
        if (std::getenv("VELMORA_SAVE_PICTURES")) {
            // The interface's pictures through the art's palette, as the
            // game shows them at 8 bits.
            const std::vector<uint8_t> art = test::GuiArtPalette();
            const test::PicturePalette palette(art.data());
            SaveSurfacePicture(info_->backBuffer, "radar_e2e_back_" + std::to_string(bits));
            SaveSurfacePicture(info_->guiSurface, "radar_e2e_gui_" + std::to_string(bits));
        }
        last_ = p;
        EXPECT_EQ(gate.radarSeen, 0);  // behind the mountain
        EXPECT_EQ(gate2.radarSeen, 1);
        EXPECT_EQ(sounds_.ids, std::vector<int>{197});
        sounds_.ids.clear();
        TheGameScreenGui = nullptr;
        CurrentPlayerView = nullptr;
        DestroyRadarDisplay();
        JumpGates.clear();
        MountainShapeList.clear();
        ReleaseViewport3D();
        ReleaseGuiArt();
        D3DAppCleanup();
        return p;
    }

    Silent sounds_;
    Pictures last_;
    Matrix4 savedView_ = kIdentityMatrix4, savedProjection_ = kIdentityMatrix4;
};

INSTANTIATE_TEST_SUITE_P(Depths, RadarFrame, ::testing::Values(16, 8));

TEST_P(RadarFrame, TheFrameIsTheSameWhenTheWrittenMapIsLoaded) {
    const std::string map = data_.Path() + "/worlds/e2e/radar.lbm";
    ASSERT_FALSE(fs::exists(map));
    const Pictures first = Run(GetParam());
    ASSERT_TRUE(fs::exists(map));
    const auto written = fs::last_write_time(map);
    const Pictures second = Run(GetParam());
    EXPECT_EQ(fs::last_write_time(map), written);  // loaded, not drawn again
    EXPECT_EQ(second.view, first.view);
    EXPECT_EQ(second.gui, first.gui);
    EXPECT_EQ(second.back, first.back);
    // Looked at once: the sector, the ring with its arrow and the drag
    // rectangle; the face with the turned map, the fortress, the gate in
    // sight and the nav point.
    const bool sixteen = GetParam() == 16;
    const Pictures golden = sixteen ? Pictures{2175597381540075687ull, 4866693787129625966ull, 17623150361445944255ull}
                                    : Pictures{7897835804607810353ull, 14393505671219939608ull, 7314295688304698989ull};
    EXPECT_EQ(first.view, golden.view);
    EXPECT_EQ(first.gui, golden.gui);
    EXPECT_EQ(first.back, golden.back);
    if (first.view != golden.view || first.gui != golden.gui || first.back != golden.back)
        ADD_FAILURE() << "pictures differ; run with VELMORA_SAVE_PICTURES=1 for PNGs under /tmp";
}

}  // namespace
}  // namespace velmora

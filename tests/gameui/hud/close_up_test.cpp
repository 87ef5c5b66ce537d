// The unit close-up: which type it shows, and its drawing on both kinds of
// render target.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "fort/hex_geometry.h"
#include "game/unit_data.h"
#include "gameui/art/gui_art.h"
#include "gameui/gui_display.h"
#include "gameui/hud/close_up_view.h"
#include "gameui/hud/hud_state.h"
#include "gameui/overlay/unit_model_marker.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/display/surface.h"
#include "platform/debug/call_trace.h"
#include "render/math/view_matrices.h"
#include "render/math/projection_values.h"
#include "support/fort/fort_game_fixture.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

// Written out as a float constant for the tilts, so that -kPi / 3 is 60 degrees down and -kPi / 6
// is 30.
constexpr float kPi = 3.14159265358979f;

// Holds one real fort, one unit on it and a player view that follows it, so that UpdateCloseUpUnit
// can be asked for its choice without any display. The tests change the global state and then read
// closeUpType, closeUpTilt and the close-up bit of panelMask.
class CloseUpChoice : public ::testing::Test {
public:
    void SetUp() override {
        test::ResetHudWorld();
        SelectGuiLayout(640);
        TheGameScreenGui = &gui_;
        // The picture gives three hexes in a row from (14, 14): the unit at 14, a fortified hex at
        // 15 and a plain one at 16. The remove cases aim their cursor at these columns, so a
        // change to the string moves their targets.
        fort_ = game_.BringIntoPlay({"u # o"}, 14, 14);
        ASSERT_NE(fort_, nullptr);
        unit_ = fort_->UnitAt(HexPos{14, 14});
        ASSERT_NE(unit_, nullptr);
        view_.followed = fort_;
        CurrentPlayerView = &view_;
    }
    // The reset runs again at the end because the tests write globals, such as BuilderFlag and
    // TheMenuTreeViews, that outlive the fixture.
    void TearDown() override { test::ResetHudWorld(); }

    test::FortGameFixture game_;
    Fort* fort_ = nullptr;
    FortUnit* unit_ = nullptr;
    PlayerView view_;
    GameScreenGui gui_;
};

TEST_F(CloseUpChoice, TheTypeFollowsTheCommandModeAndTheSelection) {
    // The setters are plain function pointers and so cannot capture anything; the fixture, the
    // fort and the unit are handed to them as arguments instead.
    struct Case {
        const char* name;
        void (*set)(CloseUpChoice&, Fort*, FortUnit*);
        int type;  // unit table row, -1 none, -2 the selected unit's type
        float tilt;
    };
    const float steep = -kPi / 3.0f, flat = -kPi / 6.0f;
    const Case cases[] = {
        {"one selected unit", [](CloseUpChoice&, Fort*, FortUnit* u) {
             TheMenuTreeViews.selectedUnitCount = 1, TheMenuTreeViews.firstSelectedUnit = u;
         }, -2, steep},
        {"two selected units", [](CloseUpChoice&, Fort*, FortUnit* u) {
             // With two units selected there is no single type to show, so the choice is none even
             // though firstSelectedUnit is filled.
             TheMenuTreeViews.selectedUnitCount = 2, TheMenuTreeViews.firstSelectedUnit = u;
         }, -1, steep},
        {"one maintained entry", [](CloseUpChoice&, Fort*, FortUnit*) {
             TheMenuTreeViews.selectedEntryCount = 1, TheMenuTreeViews.firstEntryTypeIndex = 4;
         }, 4, steep},
        {"build hex", [](CloseUpChoice&, Fort*, FortUnit*) { CurrentPlayerView->viewMode = 1; }, 112, flat},
        {"build fortified hex", [](CloseUpChoice&, Fort*, FortUnit*) {
             CurrentPlayerView->viewMode = 1, CurrentPlayerView->fortify = 1;
         }, 113, flat},
        {"destroy hex", [](CloseUpChoice&, Fort*, FortUnit*) { CurrentPlayerView->viewMode = 2; }, 114, flat},
        {"build unit", [](CloseUpChoice&, Fort*, FortUnit*) {
             CurrentPlayerView->viewMode = 3, TheMenuTreeViews.buildCategoryTypeIndex = 7;
         }, 7, steep},
        {"build unit, index past the table", [](CloseUpChoice&, Fort*, FortUnit*) {
             // An index past the unit table must end as no type, not as a read beyond the table.
             // The tilt is still the steep one of the build-unit mode.
             CurrentPlayerView->viewMode = 3, TheMenuTreeViews.buildCategoryTypeIndex = 5000;
         }, -1, steep},
        {"remove: a unit", [](CloseUpChoice&, Fort* f, FortUnit*) {
             // The cursor is on the unit's own hex, and the unit wins over the hex beneath it.
             CurrentPlayerView->viewMode = 4, f->cursorTarget.cell[0] = 14, f->cursorTarget.cell[1] = 14;
         }, -2, steep},
        {"remove: the command unit on a plain hex", [](CloseUpChoice&, Fort* f, FortUnit* u) {
             // The same hex as in the case before, but its unit is now the fort's command unit,
             // which is not offered for removal. The choice falls through to the hex, and a plain
             // hex gives nothing.
             CurrentPlayerView->viewMode = 4, f->commandUnit = u, f->cursorTarget.cell[0] = 14, f->cursorTarget.cell[1] = 14;
         }, -1, steep},
        {"remove: the command unit on a fortified hex", [](CloseUpChoice&, Fort* f, FortUnit* u) {
             CurrentPlayerView->viewMode = 4, f->commandUnit = u, f->cursorTarget.cell[0] = 14, f->cursorTarget.cell[1] = 14;
             // Fortifying the hex under the command unit turns the fall-through into row 113. The
             // loop clears this bit before each case, so it does not reach the later ones.
             f->Cell(HexPos{14, 14}) |= kHexFortified;
         }, 113, steep},
        {"remove: a fortified hex", [](CloseUpChoice&, Fort* f, FortUnit*) {
             CurrentPlayerView->viewMode = 4, f->cursorTarget.cell[0] = 15, f->cursorTarget.cell[1] = 14;
         }, 113, steep},
        {"remove: a plain hex", [](CloseUpChoice&, Fort* f, FortUnit*) {
             CurrentPlayerView->viewMode = 4, f->cursorTarget.cell[0] = 16, f->cursorTarget.cell[1] = 14;
         }, -1, steep},
        {"remove: off the grid", [](CloseUpChoice&, Fort* f, FortUnit*) {
             CurrentPlayerView->viewMode = 4, f->cursorTarget.cell[0] = 32, f->cursorTarget.cell[1] = 14;
         }, -1, steep},
        {"other mode", [](CloseUpChoice&, Fort*, FortUnit*) { CurrentPlayerView->viewMode = 5; }, -1, steep},
        {"view mode 1", [](CloseUpChoice& t, Fort*, FortUnit*) {
             // Command mode 2 would give row 114, as the destroy case shows; the applied view mode
             // of 1 overrides it and leaves no type.
             CurrentPlayerView->viewMode = 2, t.gui_.appliedViewMode = 1;
         }, -1, steep},
        {"view mode 1 in the builder's tree screen", [](CloseUpChoice& t, Fort*, FortUnit*) {
             // The same two modes as before with BuilderFlag raised: the builder's tree screen
             // lifts the override, and row 114 comes back with its flat tilt.
             CurrentPlayerView->viewMode = 2, t.gui_.appliedViewMode = 1, BuilderFlag = 1;
         }, 114, flat},
    };
    for (const Case& c : cases) {
        // The globals are reset for each case, and the two pointers are set again after that so
        // that the update works on this fixture's objects.
        test::ResetHudWorld();
        TheGameScreenGui = &gui_;
        CurrentPlayerView = &view_;
        // The view, the fort and the screen object belong to the fixture, so the fields that cases
        // write are put back by hand. The cursor target is not: each remove case writes both of
        // its coordinates itself.
        view_.viewMode = 0, view_.fortify = 0;
        fort_->commandUnit = nullptr;
        fort_->Cell(HexPos{14, 14}) &= ~kHexFortified;
        gui_.appliedViewMode = 0;
        // Start from a type no case chooses, so every choice is a change.
        gui_.closeUpType = UnitTypeAt(100);
        // Zero is neither of the two tilts in the table, so a tilt the update failed to write
        // would show.
        gui_.closeUpTilt = 0.0f;
        c.set(*this, fort_, unit_);
        gui_.UpdateCloseUpUnit();
        const UnitType* expected = c.type == -2 ? unit_->type : (c.type == -1 ? nullptr : UnitTypeAt(c.type));
        EXPECT_EQ(gui_.closeUpType, expected) << c.name;
        // In the hidden case only the type is compared; the mask bit and the tilt are checked
        // where the close-up is on the screen.
        const bool hidden = gui_.appliedViewMode != 0 && !BuilderFlag;
        if (!hidden) {
            // Choosing no type counts as a change too: going from row 100 to null must set the
            // bit, or the old model would stay in the picture.
            EXPECT_EQ(gui_.panelMask & kMaskCloseUp, uint32_t(kMaskCloseUp)) << c.name;
            EXPECT_FLOAT_EQ(gui_.closeUpTilt, c.tilt) << c.name;
        }
    }
}

// Nothing is drawn between the calls, so it is UpdateCloseUpUnit itself that takes the bit off
// when the choice is the same as last time. Here the type goes from none to row 112, stays, then
// goes to row 114 and stays.
TEST_F(CloseUpChoice, AChangeSetsTheMaskBitOnce) {
    CurrentPlayerView->viewMode = 1;
    gui_.UpdateCloseUpUnit();
    EXPECT_NE(gui_.panelMask & kMaskCloseUp, 0u);
    gui_.UpdateCloseUpUnit();
    EXPECT_EQ(gui_.panelMask & kMaskCloseUp, 0u);
    CurrentPlayerView->viewMode = 2;
    gui_.UpdateCloseUpUnit();
    EXPECT_NE(gui_.panelMask & kMaskCloseUp, 0u);
    EXPECT_EQ(gui_.closeUpType, UnitTypeAt(114));
    gui_.UpdateCloseUpUnit();
    EXPECT_EQ(gui_.panelMask & kMaskCloseUp, 0u);
}

TEST(CloseUpView, TheModelLiesBetweenTheCloseUpPlanes) {
    EXPECT_GT(kCloseUpView.nearZ, 0.0f);
    EXPECT_GT(kCloseUpView.farZ, kCloseUpView.nearZ);
    // The margin of 450 used below is half of the 60 units, 30, times the largest scale, 10 x 1.5
    // = 15. It is taken on both sides of the distance at which the model's centre is placed.
    const float z = CloseUpModelDistance(kCloseUpView);
    // A model up to 60 units across, scaled by 10 x a scale of up to 1.5,
    // stays between the planes.
    EXPECT_GT(z - 450.0f, kCloseUpView.nearZ);
    EXPECT_LT(z + 450.0f, kCloseUpView.farZ);
}

// The render viewport and the projection at the moment the model is placed.
// With a paint target the model's drawing is played by one pixel at
// (50, 430).
HostViewport* g_viewportAtModel = nullptr;
float g_projectionAtModel = 0.0f;
// The horizontal and vertical scales, the second with its sign turned, so that both compare as
// positive numbers.
float g_projectionScaleAtModel[2] = {0.0f, 0.0f};
Surface* g_paintTarget = nullptr;
// Installed as the call trace's sink, which is a plain function, so what it sees goes into
// globals. It runs while DrawUnitCloseUp is at work, the one time the close-up's viewport and
// projection can be seen, since both are put back before that call returns.
void WatchModel(const char* routine, const void*) {
    if (std::string(routine) != "PlaceUnitModelMarker") return;
    g_viewportAtModel = CurrentRenderViewport();
    g_projectionAtModel = ProjectionMatrix.m[11];
    g_projectionScaleAtModel[0] = ProjectionMatrix.m[0];
    g_projectionScaleAtModel[1] = -ProjectionMatrix.m[5];
    SurfaceView v;
    if (g_paintTarget && !Failed(g_paintTarget->LockView(&v))) {
        // The value is not 0 because the copy to the back buffer treats 0 as transparent. The
        // pixel lies inside the close-up's rectangle, which starts at (12, 396) and is 92 x 72.
        v.Row16(430)[50] = 0x0F0F;
        g_paintTarget->Unlock();
    }
}

// The display is made by each test and not in SetUp, since the separate render target has to be
// chosen before. The order in a test is CreateDisplay, then Start, then the fills, then
// DrawUnitCloseUp.
class CloseUpDrawing : public test::GuiDisplayTest {
protected:
    void SetUp() override {
        GuiDisplayTest::SetUp();
        test::ResetHudWorld();
        SelectGuiLayout(640);
        ASSERT_TRUE(WriteSheets());
    }
    // Taken down in the reverse order: the sink goes first so that nothing is recorded any more,
    // and the 3D viewport is released while the display still exists, because the base class
    // closes the display last.
    void TearDown() override {
        SetCallTraceSink(nullptr);
        g_paintTarget = nullptr;
        ReleaseViewport3D();
        test::ResetHudWorld();
        GuiDisplayTest::TearDown();
    }
    // Needs a display already created, as info_ is null until then. An ASSERT that fails here
    // leaves only this helper, and the test body goes on.
    void Start() {
        ASSERT_EQ(LoadGuiArt(), 1);
        InitGuiSprites();
        CreateViewport3D(0);
        ASSERT_NE(info_->closeUpViewport, nullptr);
        TheGameScreenGui = &gui_;
        gui_.closeUpType = UnitTypeAt(112);
        gui_.closeUpTilt = -kPi / 6.0f;
        // The factor 1.5 times 10 gives the scale of 15 that the marker is checked for.
        UnitTypeAt(112)->scaleRangeFactor = 1.5f;
        ProjectionNear = 10.0f;
        ProjectionFocal = 10.0f;
        ProjectionFar = 5000.0f;
        // The turn takes 128 frames, so frame 130 stands at step 130 - 128 = 2, an angle of 2 x 2
        // pi / 128.
        TheGameClock.frameCount = 130;
        SetCallTraceSink(WatchModel);
        // Cleared so that a draw which never reaches the model leaves null here and fails the
        // viewport checks.
        g_viewportAtModel = nullptr;
    }
    // The model was framed by the close-up's own projection: the window's
    // half width shows the framed half width at the model's distance, and
    // its pixels are square (92 x 72 at 640 x 480); the main view's
    // projection is back afterwards.
    static void ExpectCloseUpProjectionAtModel() {
        // A point at the framed half width and at the model's distance has to land on the window's
        // edge, which is at 1; the scale is therefore distance / half width. The vertical scale is
        // larger by 92 / 72, about 1.28, because the window is lower than it is wide.
        const float x = CloseUpModelDistance(kCloseUpView) / kCloseUpView.framedHalfWidth;
        EXPECT_FLOAT_EQ(g_projectionScaleAtModel[0], x);
        EXPECT_FLOAT_EQ(g_projectionScaleAtModel[1], x * 92.0f / 72.0f);
        EXPECT_FLOAT_EQ(ProjectionMatrix.m[0], ProjectionScale[0]);
    }
    uint32_t Pixel(Surface* s, int32_t x, int32_t y) {
        SurfaceView v;
        // A failed lock gives a value that no 16-bit pixel can have, so the comparison fails
        // instead of passing by chance.
        if (Failed(s->LockView(&v))) return 0xFFFFFFFF;
        const uint32_t p = v.Row16(y)[x];
        s->Unlock();
        return p;
    }
    void Fill(Surface* s, uint32_t colour) {
        // Null rectangles make the colour fill cover the whole surface, and no source surface is
        // needed for it.
        BltFx fx;
        fx.fillColor = colour;
        s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }
    GameScreenGui gui_;
};

TEST_F(CloseUpDrawing, OnTheBackBufferTheModelGoesIntoTheCloseUpViewportAndTheFrameIsLaidOver) {
    ASSERT_TRUE(CreateDisplay(640, 480, 16));
    Start();
    Fill(info_->backBuffer, 0x1234);
    // The interface surface: the frame's area opaque at one pixel, keyed
    // (transparent) elsewhere.
    Fill(info_->guiSurface, 0);
    ColorKey key;
    info_->guiSurface->SetColorKey(DDCKEY_SRCBLT, &key);
    {
        SurfaceView v;
        ASSERT_FALSE(Failed(info_->guiSurface->LockView(&v)));
        // This pixel is in the frame's area, which starts at (8, 392), but outside the model's
        // window, which starts at (12, 396). Only the laying over of the frame can bring it to the
        // back buffer.
        v.Row16(393)[9] = 0x7E0;
        info_->guiSurface->Unlock();
    }
    const int32_t before = UnitModelMarkerCount();
    gui_.affordability = 1;
    DrawUnitCloseUp();
    // An ASSERT, because the lines below read the last marker call and would otherwise look at a
    // stale one.
    ASSERT_EQ(UnitModelMarkerCount(), before + 1);
    const UnitModelMarkerCall& call = LastUnitModelMarker();
    EXPECT_EQ(call.type, UnitTypeAt(112));
    EXPECT_FLOAT_EQ(call.scale, 15.0f);
    EXPECT_FLOAT_EQ(call.angles[0], -kPi / 6.0f);
    EXPECT_FLOAT_EQ(call.angles[1], 2.0f * kPi / 64.0f);  // frame 130: 2 of 128
    EXPECT_FLOAT_EQ(call.position[2], CloseUpModelDistance(kCloseUpView));
    EXPECT_EQ(g_viewportAtModel, info_->closeUpViewport);
    EXPECT_FLOAT_EQ(g_projectionAtModel, 1.0f);  // a / n of the close-up pair
    ExpectCloseUpProjectionAtModel();
    // Back to the main viewport and the main projection.
    EXPECT_EQ(CurrentRenderViewport(), info_->viewport);
    EXPECT_FLOAT_EQ(ProjectionMatrix.m[11], ProjectionFocal / ProjectionNear);
    // The background sprite was drawn, the frame's opaque pixel laid over,
    // the keyed pixels left alone, and the frame's area put on the restore list.
    EXPECT_EQ(Pixel(info_->backBuffer, 9, 393), 0x7E0u);
    EXPECT_EQ(Pixel(info_->backBuffer, 200, 200), 0x1234u);
    ASSERT_EQ(gui_.restoreCount, 1);
    // The whole frame goes on the list, x 8 to 107 and y 392 to 471, and not just the model's
    // smaller window.
    EXPECT_EQ(gui_.restoreList[0], (DirtyRect{8, 392, 100, 80}));
}

TEST_F(CloseUpDrawing, WithARenderTargetOfItsOwnTheCloseUpIsCopiedWithColourZeroTransparent) {
    // Raised before the display is created, so that the render target gets a surface apart from
    // the back buffer; the assertion after it checks that it did.
    SeparateRenderTarget = 1;
    ASSERT_TRUE(CreateDisplay(640, 480, 16));
    ASSERT_NE(info_->renderTarget, info_->backBuffer);
    Start();
    // Each surface gets its own value, so a pixel read later tells whether it was cleared, copied
    // or left alone.
    Fill(info_->renderTarget, 0x5555);
    Fill(info_->backBuffer, 0x1234);
    Fill(info_->guiSurface, 0);
    g_paintTarget = info_->renderTarget;
    DrawUnitCloseUp();
    EXPECT_EQ(g_viewportAtModel, info_->closeUpViewport);
    EXPECT_EQ(CurrentRenderViewport(), info_->viewport);
    ExpectCloseUpProjectionAtModel();
    // The close-up rectangle of the render target was cleared to 0, its
    // colour key is 0, and the copy left the back buffer's pixels where
    // nothing was drawn.
    EXPECT_EQ(Pixel(info_->renderTarget, 12, 396), 0u);
    // One pixel left of the rectangle the fill is still there, so the clear keeps to the
    // close-up's bounds and spares the rest of the 3D picture.
    EXPECT_EQ(Pixel(info_->renderTarget, 11, 396), 0x5555u);
    ColorKey key;
    // A value other than the expected one, so that the 0 checked below must have come from the
    // surface.
    key.low = 99;
    ASSERT_FALSE(Failed(info_->renderTarget->GetColorKey(DDCKEY_SRCBLT, &key)));
    EXPECT_EQ(key.low, 0u);
    // What the model drew into the render target reached the back buffer.
    EXPECT_EQ(Pixel(info_->backBuffer, 50, 430), 0x0F0Fu);
}

TEST_F(CloseUpDrawing, TheCannotAffordMarkAndNothingWithoutAType) {
    ASSERT_TRUE(CreateDisplay(640, 480, 16));
    Start();
    Fill(info_->backBuffer, 0x1234);
    Fill(info_->guiSurface, 0);
    // Without a type the draw must add no marker and leave the back buffer's pixels as they were.
    gui_.closeUpType = nullptr;
    const int32_t before = UnitModelMarkerCount();
    DrawUnitCloseUp();
    EXPECT_EQ(UnitModelMarkerCount(), before);
    EXPECT_EQ(Pixel(info_->backBuffer, 12, 396), 0x1234u);
    gui_.closeUpType = UnitTypeAt(113);
    // Reads an 8 x 8 block about the middle of the close-up window: 12 + 92 / 2 = 58 and 396 + 72
    // / 2 = 432. The type and the frame number are the same for both readings, so affordability
    // alone can make them differ.
    auto mark = [&] {
        std::vector<uint32_t> pixels;
        for (int32_t y = 428; y < 436; ++y)
            for (int32_t x = 54; x < 62; ++x) pixels.push_back(Pixel(info_->backBuffer, x, y));
        return pixels;
    };
    gui_.affordability = 1;
    DrawUnitCloseUp();
    const std::vector<uint32_t> affordable = mark();
    gui_.affordability = 0;
    DrawUnitCloseUp();
    // Two more than at the start: the draw without a type added none, and the model is placed
    // whether or not it can be afforded.
    EXPECT_EQ(UnitModelMarkerCount(), before + 2);
    EXPECT_NE(mark(), affordable);
}

}  // namespace
}  // namespace velmora

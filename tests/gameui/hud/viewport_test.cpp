// The 3D view's placement by screen size, margins, size step and render
// divisors; the close-up viewport; the fatal viewport failure.
#include <gtest/gtest.h>

#include <string>

#include "gameui/gui_display.h"
#include "gameui/hud/hud_state.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/d3d/host_viewport.h"
#include "scene/weather/weather_effect.h"
#include "world/ground_projection.h"

namespace velmora {
namespace {

// Placement works on globals, so the HUD world is reset both before and after each test; settings
// left by one case would otherwise move the rectangles that the next one expects.
class ViewportPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetHudWorld();
        // Layout and screen size are set after the reset and have to agree with each other: the
        // expected rectangles are worked out for 640 x 480.
        SelectGuiLayout(640);
        GuiScreenWidth = 640;
        GuiScreenHeight = 480;
    }
    void TearDown() override { test::ResetHudWorld(); }
};

// Up to step 7, a size step takes 5% off the width and height, cuts the fraction and centres the
// result in the available area. In the frame at step 7, 510 * 0.65 = 331.5 gives 331 and 368 *
// 0.65 = 239.2 gives 239, so x = 2 + (510 - 331) / 2 = 91 and y = 18 + (368 - 239) / 2 = 82.
TEST_F(ViewportPlacement, TheViewFollowsTheMarginsTheSizeStepAndTheDivisors) {
    struct Case {
        const char* name;
        int32_t step;
        int32_t whole;
        int32_t separate;
        int32_t divisor;
        ViewRectangle view;
        ClipRect dest;
        ClipRect available;
    };
    const ClipRect screen{0, 0, 640, 480};
    // Edges, not sizes: the framed area is 512 - 2 = 510 wide and 386 - 18 = 368 high.
    const ClipRect framed{2, 18, 512, 386};
    // Where the exact product is a whole number the expected size is one less, 415 for 640 * 0.65
    // = 416, so rounding to nearest in the placement code would fail these rows.
    const Case cases[] = {
        {"step 0, whole screen", 0, 1, 0, 1, {0, 0, 640, 480}, screen, screen},
        {"step 7, whole screen", 7, 1, 0, 1, {112, 84, 415, 311}, {112, 84, 527, 395}, screen},
        {"step 1, whole screen: 607, not 608", 1, 1, 0, 1, {16, 12, 607, 455}, {16, 12, 623, 467}, screen},
        {"step 8 takes step 7's factor", 8, 1, 0, 1, {112, 84, 415, 311}, {112, 84, 527, 395}, screen},
        {"step 0 in the frame", 0, 0, 0, 1, {2, 18, 510, 368}, framed, framed},
        {"step 7 in the frame", 7, 0, 0, 1, {91, 82, 331, 239}, {91, 82, 422, 321}, framed},
        {"divisors 2: half size, full-size destination", 0, 1, 1, 2, {0, 0, 320, 240}, screen, screen},
        {"divisors 2 in the frame", 0, 0, 1, 2, {0, 0, 255, 184}, framed, framed},
        {"divisor 0 is taken as 1", 0, 1, 1, 0, {0, 0, 640, 480}, screen, screen},
    };
    for (const Case& c : cases) {
        // With a separate target the view starts at 0, 0 and its size is divided (510 / 2 = 255,
        // 368 / 2 = 184), while the destination keeps the undivided place on the screen.
        SeparateRenderTarget = c.separate;
        TheRenderTarget.divisor[0] = TheRenderTarget.divisor[1] = c.divisor;
        ResizeViewport3D(c.step, c.whole);
        EXPECT_EQ(ViewRect, c.view) << c.name;
        // ViewClip is the same area as ViewRect, given as edges; right and bottom lie one past the
        // last pixel.
        EXPECT_EQ(ViewClip, (ClipRect{c.view.x, c.view.y, c.view.x + c.view.width, c.view.y + c.view.height}))
            << c.name;
        EXPECT_EQ(ViewDestRect, c.dest) << c.name;
        EXPECT_EQ(ViewAvailableArea, c.available) << c.name;
        // Direct3D's second viewport structure is 44 bytes long and carries its own size in its
        // first field.
        EXPECT_EQ(MainViewportData.size, 44u) << c.name;
        EXPECT_EQ(MainViewportData.width, uint32_t(c.view.width)) << c.name;
        EXPECT_EQ(MainViewportData.x, uint32_t(c.view.x)) << c.name;
        EXPECT_EQ(MainViewportData.clipX, -1.0f) << c.name;
        EXPECT_EQ(MainViewportData.clipHeight, 2.0f) << c.name;
        // The second record holds the full-resolution placement.
        EXPECT_EQ(int32_t(FullViewportData.width), c.dest.right - c.dest.left) << c.name;
        EXPECT_EQ(int32_t(FullViewportData.x), c.dest.left) << c.name;
        // The terrain view got the main record.
        EXPECT_EQ(GroundProjectionViewport().width, MainViewportData.width) << c.name;
    }
}

// The frame's art and the close-up must not cover the 3D view in any of the four layouts, so a
// change to a margin, a sprite position or a layout's close-up frame is checked against the others
// here.
TEST_F(ViewportPlacement, TheFramesSpritesAndTheCloseUpLieOutsideTheFramedView) {
    for (int width : {320, 640, 800, 1024}) {
        SelectGuiLayout(width);
        GuiScreenWidth = uint16_t(width);
        // Every width is paired with a 4:3 height, for example 800 with 600.
        GuiScreenHeight = uint16_t(width * 3 / 4);
        ResizeViewport3D(0, 0);
        const GuiLayout& layout = *CurrentGuiLayout;
        EXPECT_EQ(ViewClip, (ClipRect{layout.marginLeft, layout.marginTop, width - layout.marginRight,
                                      width * 3 / 4 - layout.marginBottom}));
        for (int n : {12, 18, 178, 179, 180, 181, 182, 221, 222, 224, 226, 227, 228, 229, 230, 240, 241, 243}) {
            const GuiSprite& s = CurrentGuiSprites.main[n];
            // A sprite's position is that of its hot spot, so its top left corner is found by
            // subtracting hotX and hotY.
            const ClipRect r{s.x - s.hotX, s.y - s.hotY, s.x - s.hotX + s.width, s.y - s.hotY + s.height};
            const ClipRect overlap = IntersectClip(r, ViewClip);
            // An intersection without width or height is empty; sprites that merely touch the
            // view's edge therefore pass.
            EXPECT_TRUE(overlap.right <= overlap.left || overlap.bottom <= overlap.top)
                << "sprite " << n << " at " << width;
        }
        // The frame is stored as left, top, right, bottom; the close-up may touch its edges but
        // not cross them.
        const int32_t* f = layout.closeUpFrame;
        SetViewport3D(0);
        EXPECT_GE(int32_t(CloseUpViewportData.x), f[0]) << width;
        EXPECT_LE(int32_t(CloseUpViewportData.x + CloseUpViewportData.width), f[2]) << width;
        EXPECT_GE(int32_t(CloseUpViewportData.y), f[1]) << width;
        EXPECT_LE(int32_t(CloseUpViewportData.y + CloseUpViewportData.height), f[3]) << width;
    }
}

TEST_F(ViewportPlacement, TheEditorAndTheBuilderDecideTheMargins) {
    // The editor takes the whole screen although the second argument, 0, asks for the framed view.
    WorldEditorActive = 1;
    ResizeViewport3D(0, 0);
    EXPECT_EQ(ViewAvailableArea, (ClipRect{0, 0, 640, 480}));
    WorldEditorActive = 0;
    // A builder session places its view before its screen object exists:
    // the builder's whole-screen view, whatever the framed byte says.
    BuilderFlag = 1;
    BuilderFramedView = 1;
    ResizeViewport3D(0, 0);
    EXPECT_EQ(ViewAvailableArea, (ClipRect{0, 0, 640, 480}));
    BuilderFramedView = 0;
    FortBuilder builder;
    // Once the builder object exists the framed byte counts: 0 gives the whole screen, 1 the
    // framed area.
    TheFortBuilder = &builder;
    BuilderFlag = 1;
    ResizeViewport3D(0, 0);
    EXPECT_EQ(ViewAvailableArea, (ClipRect{0, 0, 640, 480}));
    BuilderFramedView = 1;
    ResizeViewport3D(0, 0);
    EXPECT_EQ(ViewAvailableArea, (ClipRect{2, 18, 512, 386}));
}

// The effect has to exist before the resize, which hands it the view's half sizes and centre. At
// step 7 the view is 415 x 311 at 112, 84: the halves are 207.5 and 155.5, and the centre is
// 319.5, 239.5.
TEST_F(ViewportPlacement, TheWeatherLearnsTheViewsProjection) {
    CreateWeatherEffect(1);
    ASSERT_NE(TheWeatherEffect, nullptr);
    ResizeViewport3D(7, 1);
    EXPECT_EQ(TheWeatherEffect->HalfWidth(), 207.5f);
    EXPECT_EQ(TheWeatherEffect->NegHalfHeight(), -155.5f);
    EXPECT_EQ(TheWeatherEffect->CentreX(), 112.0f + 207.5f);
    EXPECT_EQ(TheWeatherEffect->CentreY(), 84.0f + 155.5f);
    DeleteWeatherEffect();
}

TEST_F(ViewportPlacement, TheCloseUpSitsByTheLayoutOrAtTheBuildersPlace) {
    SetViewport3D(0);
    EXPECT_EQ(CloseUpViewportData.x, 12u);
    EXPECT_EQ(CloseUpViewportData.y, 396u);
    EXPECT_EQ(CloseUpViewportData.width, 92u);
    EXPECT_EQ(CloseUpViewportData.height, 72u);
    // Half the width, 92 / 2: the scale takes x from the range -1 to 1 to pixels.
    EXPECT_EQ(CloseUpViewportData.scaleX, 46.0f);
    EXPECT_EQ(CloseUpViewportData.maxY, 1.0f);
    // Argument 1 selects the builder's fixed place instead of the layout's.
    SetViewport3D(1);
    EXPECT_EQ((std::vector<uint32_t>{CloseUpViewportData.x, CloseUpViewportData.y, CloseUpViewportData.width,
                                     CloseUpViewportData.height}),
              (std::vector<uint32_t>{24, 75, 80, 60}));
}

// The display fixture is set up first and torn down last, so the HUD world is reset while the base
// fixture is still in place.
class ViewportOnDisplay : public test::GuiDisplayTest {
protected:
    void SetUp() override {
        GuiDisplayTest::SetUp();
        test::ResetHudWorld();
        SelectGuiLayout(640);
    }
    void TearDown() override {
        test::ResetHudWorld();
        GuiDisplayTest::TearDown();
    }
};

TEST_F(ViewportOnDisplay, TheViewportsArePlacedOnTheDevice) {
    ASSERT_TRUE(CreateDisplay(640, 480, 16));
    ResizeViewport3D(7, 1);
    // The values are read back from the viewport object, which shows that they reached the device
    // and not just the global record.
    D3dViewport2Data placed;
    ASSERT_EQ(info_->viewport->GetViewport2(&placed), 0);
    EXPECT_EQ(placed.x, 112u);
    EXPECT_EQ(placed.width, 415u);
    CreateViewport3D(0);
    ASSERT_NE(info_->closeUpViewport, nullptr);
    D3dViewportData closeUp;
    ASSERT_EQ(info_->closeUpViewport->GetViewport(&closeUp), 0);
    EXPECT_EQ(closeUp.x, 12u);
    EXPECT_EQ(closeUp.width, 92u);
    // Creating the close-up leaves the main viewport current; drawing into the close-up takes an
    // explicit SetRenderViewport.
    EXPECT_EQ(CurrentRenderViewport(), info_->viewport);
    SetRenderViewport(info_->closeUpViewport);
    EXPECT_EQ(CurrentRenderViewport(), info_->closeUpViewport);
    SetRenderViewport(info_->viewport);
    EXPECT_EQ(CurrentRenderViewport(), info_->viewport);
    ClearCloseUpViewport();
    EXPECT_TRUE(test::GuiReports().empty());
    // A second game's close-up replaces the first one's; the end of the
    // game releases it and the main viewport is the render viewport again.
    HostViewport* first = info_->closeUpViewport;
    // The extra reference keeps the first viewport alive after its replacement, so its address
    // can't be reused and the comparison below stays meaningful. Release returning 0 then shows
    // that the test held the last reference.
    first->AddRef();
    // The old close-up is made current on purpose: replacing it must also switch rendering back to
    // the main viewport, or a released object would stay selected.
    SetRenderViewport(first);
    CreateViewport3D(1);
    ASSERT_NE(info_->closeUpViewport, nullptr);
    EXPECT_NE(info_->closeUpViewport, first);
    EXPECT_EQ(CurrentRenderViewport(), info_->viewport);
    EXPECT_EQ(first->Release(), 0u);
    ReleaseViewport3D();
    EXPECT_EQ(info_->closeUpViewport, nullptr);
}

TEST_F(ViewportOnDisplay, AViewportTheDeviceRefusesIsReportedAndEndsTheProgram) {
    ASSERT_TRUE(CreateDisplay(640, 480, 16));
    // Divisors past the screen's size leave no pixel to render into.
    SeparateRenderTarget = 1;
    // Integer division gives 640 / 1000 = 0 and 480 / 1000 = 0.
    TheRenderTarget.divisor[0] = 1000;
    TheRenderTarget.divisor[1] = 1000;
    ResizeViewport3D(0, 1);
    ASSERT_EQ(test::GuiReports().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(test::GuiReports()[0].rfind("SetViewport failed.\n", 0), 0u) << test::GuiReports()[0];
    EXPECT_EQ(test::GuiShutdowns(), 1);
}

}  // namespace
}  // namespace velmora

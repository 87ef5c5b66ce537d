// End to end: the HUD's frame cycle on a headless 640 x 480 x 16 display,
// full screen with its two-page flip chain and windowed, following a
// test-built fortress, frames run in the scene's order. What reaches each
// page is read back from the pages themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "fort/fort.h"
#include "gameui/art/gui_art.h"
#include "gameui/cursor/game_cursor.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/gui_display.h"
#include "gameui/hud/hud_state.h"
#include "gameui/hud/hud_panels.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/menu_tree_view.h"
#include "gameui/tree/menu_tree_views.h"
#include "gameui/tree/tree_state.h"
#include "gameui/tree/tree_tooltip.h"
#include "gameui/viewport/viewport_3d.h"
#include "game/view_input_keys.h"
#include "host/display/surface.h"
#include "platform/input/game_key_filter.h"
#include "support/fort/fort_game_fixture.h"

namespace velmora {
namespace {

constexpr uint16_t kStale = 0xF81F;     // what a page held before the interface
constexpr uint16_t kRendered = 0x001F;  // the 3D view's picture
constexpr uint16_t kTampered = 0x07FF;  // written over a page to see whether a copy comes

class HudCycle : public test::GuiDisplayTest {
protected:
    void SetUp() override {
        GuiDisplayTest::SetUp();
        test::ResetHudWorld();
        SelectGuiLayout(640);
        ASSERT_TRUE(WriteSheets());
    }
    void TearDown() override {
        test::ResetHudWorld();
        GuiDisplayTest::TearDown();
    }

    bool CreateWindowed() {
        DisplayModeRequest request;
        request.width = 640;
        request.height = 480;
        request.bitsPerPixel = 16;
        request.fullScreen = 0;
        if (!D3DAppCreateDirectDraw(&request.driverKind)) return false;
        return D3DAppCreate(request, window_, test::CreateAspectViewport, nullptr, test::DestroyHeadlessViewport,
                            nullptr, &info_) != 0;
    }

    void StartGame(bool flipping) {
        ASSERT_EQ(info_->backBufferFlips != 0, flipping);
        ASSERT_EQ(LoadGuiArt(), 1);
        InitGuiSprites();
        fort_ = game_.BringIntoPlay({"o o o"}, 14, 14);
        ASSERT_NE(fort_, nullptr);
        fort_->effectiveFlags |= kFortFlagSoftwareCursor;
        fort_->ore = 0.0f;
        view_.followed = fort_;
        CurrentPlayerView = &view_;
        gui_ = std::make_unique<GameScreenGui>();
        TheGameScreenGui = gui_.get();
        ResizeViewport3D(0, 0);
        Fill(info_->guiSurface, 0);
        Fill(info_->backBuffer, kStale);
        if (flipping) Fill(info_->frontBuffer, kStale);
        GameKeyFilter(kWmMouseMoveMessage, 0, int64_t(420) << 16 | 300);  // over the bottom panel
        SetGameCursor(0);
    }

    // One frame in the scene's order; between the interface's drawing and
    // its copy the test may touch the back buffer.
    void Frame(const std::function<void()>& beforeFlush = {}, const std::function<void()>& afterFlush = {}) {
        gui_->CheckViewSize();
        // The 3D view is rendered every frame.
        const DisplayRect view{ViewClip.left, ViewClip.top, ViewClip.right, ViewClip.bottom};
        BltFx fx;
        fx.fillColor = kRendered;
        info_->backBuffer->Blt(&view, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
        UpdateGameScreenGui();
        DrawGameScreenGuiLocked();
        if (beforeFlush) beforeFlush();
        gui_->FlushDirtyRects();
        if (afterFlush) afterFlush();
        DrawUnitCloseUp();
        DrawScreenTopLayer();
        gui_->EndFrame();
        D3DAppShowBackBuffer(0);
        ++TheGameClock.frameCount;
    }

    void Fill(Surface* s, uint16_t colour) {
        BltFx fx;
        fx.fillColor = colour;
        s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }
    static std::vector<uint16_t> Pixels(Surface* s, const ClipRect& r) {
        std::vector<uint16_t> out;
        SurfaceView v;
        if (Failed(s->LockView(&v))) return out;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) out.push_back(v.Row16(y)[x]);
        s->Unlock();
        return out;
    }
    static void Paint(Surface* s, const ClipRect& r, uint16_t colour) {
        SurfaceView v;
        if (Failed(s->LockView(&v))) return;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) v.Row16(y)[x] = colour;
        s->Unlock();
    }
    static bool All(const std::vector<uint16_t>& pixels, uint16_t colour) {
        for (uint16_t p : pixels)
            if (p != colour) return false;
        return !pixels.empty();
    }
    // The interface's pixels of an area reached the back buffer.
    bool Shows(const ClipRect& r) { return Pixels(info_->backBuffer, r) == Pixels(info_->guiSurface, r); }
    // The interface's pixels of an area reached the back buffer over what
    // was painted there.
    bool ShowsOver(const ClipRect& r, uint16_t painted) {
        return Shows(r) && !All(Pixels(info_->backBuffer, r), painted);
    }
    static ClipRect OreCounter() {
        const GuiSprite& s = CurrentGuiSprites.main[kSpriteOreCounter];
        return ClipRect{s.x, s.y, s.x + s.width, s.y + s.height};
    }
    // The 3D view's area holds the rendered picture only.
    bool ViewUntouched() { return All(Pixels(info_->backBuffer, ViewClip), kRendered); }

    test::FortGameFixture game_;
    Fort* fort_ = nullptr;
    PlayerView view_;
    std::unique_ptr<GameScreenGui> gui_;
};

TEST_F(HudCycle, FullScreenChangesReachBothPagesAndTheCursorIsRepairedTwoFlipsLater) {
    ASSERT_TRUE(CreateDisplay(640, 480, 16));
    StartGame(true);
    // The bottom panel left of where the cursor is.
    const GuiSprite& bottom = CurrentGuiSprites.main[240];
    const ClipRect bottomPanel{bottom.x, bottom.y, bottom.x + 200, bottom.y + bottom.height};
    const ClipRect oreBox = OreCounter();

    // The first full redraw reaches both pages.
    Frame({}, [&] {
        EXPECT_TRUE(Shows(bottomPanel));
        EXPECT_TRUE(ViewUntouched());
    });
    EXPECT_TRUE(All(Pixels(info_->backBuffer, bottomPanel), kStale));  // the other page, not yet
    Frame({}, [&] {
        EXPECT_TRUE(Shows(bottomPanel));
        EXPECT_TRUE(ViewUntouched());
    });
    EXPECT_TRUE(Pixels(info_->frontBuffer, bottomPanel) == Pixels(info_->guiSurface, bottomPanel));
    Frame();

    // The ore changes: copied on this flip and the next, not again.
    fort_->ore = 37.0f;
    Frame([&] { Paint(info_->backBuffer, oreBox, kTampered); },
          [&] { EXPECT_TRUE(ShowsOver(oreBox, kTampered)); });
    // The cursor moves away from the bottom panel: its old place is on the
    // page just shown.
    GameKeyFilter(kWmMouseMoveMessage, 0, int64_t(100) << 16 | 560);
    const ClipRect oldCursor{300 - 8, 420 - 8, 300 + 16, 420 + 16};
    Frame([&] { Paint(info_->backBuffer, oreBox, kTampered); },
          [&] {
              EXPECT_TRUE(ShowsOver(oreBox, kTampered));
              EXPECT_TRUE(ViewUntouched());
          });
    // Two flips later the cursor's page is the back buffer again: still
    // showing the cursor before the copy, repaired by it.
    Frame(
        [&] {
            EXPECT_FALSE(Shows(oldCursor));
            Paint(info_->backBuffer, oreBox, kTampered);
        },
        [&] {
            EXPECT_TRUE(Shows(oldCursor));
            EXPECT_TRUE(All(Pixels(info_->backBuffer, oreBox), kTampered));
            EXPECT_TRUE(ViewUntouched());
        });
}

TEST_F(HudCycle, ARectanglePastTheScreensEdgeIsCopiedUpToTheEdge) {
    ASSERT_TRUE(CreateWindowed());
    StartGame(false);
    Paint(info_->guiSurface, ClipRect{600, 440, 640, 480}, 0x1111);
    gui_->panelCount = 0;
    // A sprite partly off screen, and an odd place raised past the edge.
    gui_->AddRect(630, 470, 20, 20, kPanelList, 0);
    InGameDrawFlagA = 1;
    gui_->AddRect(-3, 0, 5, 5, kPanelList, 0);
    InGameDrawFlagA = 0;
    Paint(info_->guiSurface, ClipRect{0, 0, 2, 5}, 0x2222);
    gui_->FlushDirtyRects();
    EXPECT_TRUE(All(Pixels(info_->backBuffer, ClipRect{630, 470, 640, 480}), 0x1111));
    EXPECT_TRUE(All(Pixels(info_->backBuffer, ClipRect{0, 0, 2, 5}), 0x2222));
    EXPECT_TRUE(All(Pixels(info_->backBuffer, ClipRect{620, 470, 630, 480}), kStale));
}

TEST_F(HudCycle, WindowedEachChangeIsCopiedOnce) {
    ASSERT_TRUE(CreateWindowed());
    StartGame(false);
    const ClipRect oreBox = OreCounter();
    Frame();
    Frame();
    fort_->ore = 12.0f;
    Frame([&] { Paint(info_->backBuffer, oreBox, kTampered); },
          [&] {
              EXPECT_TRUE(ShowsOver(oreBox, kTampered));
              EXPECT_TRUE(ViewUntouched());
          });
    Frame([&] { Paint(info_->backBuffer, oreBox, kTampered); },
          [&] { EXPECT_TRUE(All(Pixels(info_->backBuffer, oreBox), kTampered)); });
}

// The scroll bar's arrows are drawn into the interface surface with the
// panel, so the frame's copy carries them to the screen; a change of the
// bar's look is copied again.
TEST_F(HudCycle, TheScrollArrowsReachTheScreenWithThePanel) {
    ASSERT_TRUE(CreateWindowed());
    StartGame(false);
    TheMenuTreeViews.built = 1;
    const int32_t button = 8;
    const ClipRect up{628, 141, 628 + button, 141 + button};
    Frame();  // no view yet: the panel's background where the arrow goes
    const std::vector<uint16_t> background = Pixels(info_->guiSurface, up);
    struct MenuTree tree;
    tree.Init(628, 141, 337, button);  // the 640 layout's first view
    tree.contentHeight = 1000;
    tree.Relayout();
    FirstTreeView = &tree;
    SampledViewKeys.anchorX = 300, SampledViewKeys.anchorY = 300;
    Frame();
    EXPECT_NE(Pixels(info_->guiSurface, up), background) << "the arrow is on the interface surface";
    EXPECT_TRUE(Shows(up)) << "and copied to the screen";
    // Held with the pointer on it: the bar is drawn again and copied.
    const ClipRect bar{tree.x, tree.y, tree.x + button, tree.y + tree.height};
    tree.pressedPart = kScrollUp;
    SampledViewKeys.anchorX = up.left + 1, SampledViewKeys.anchorY = up.top + 1;
    Frame([&] { Paint(info_->backBuffer, bar, kTampered); },
          [&] { EXPECT_TRUE(ShowsOver(bar, kTampered)); });
    EXPECT_EQ(tree.drawnState, 1);
    FirstTreeView = nullptr;
    SampledViewKeys = ViewInputKeys{};
    TheMenuTreeViews = MenuTreeViewState{};
}

// A tooltip is copied over the screen after the interface's copy. When the
// pointer moves on to the next button, the next frame's copy repairs the
// interface where the old box was: no stale box is left standing.
TEST_F(HudCycle, ATooltipLeftBehindIsRepairedWhenThePointerMovesOn) {
    ASSERT_TRUE(CreateWindowed());
    StartGame(false);
    InitGuiFonts();
    MenuTreeItem first(nullptr, nullptr), second(nullptr, nullptr);
    first.SetLabel("FIRST BUTTON");
    second.SetLabel("SECOND BUTTON");
    TheMenuTreeViews.built = 1;
    auto showOver = [&](MenuTreeItem& item, int32_t x, int32_t y) {
        CurrentTreeHit.item = &item;
        TheMenuTreeViews.currentItem = 1;
        TheMenuTreeViews.tooltipOpen = 1;
        SampledViewKeys.anchorX = x, SampledViewKeys.anchorY = y;
        Frame();
        const TreeTooltipBox& b = TreeTooltip;
        return ClipRect{b.screenX, b.screenY, b.screenX + b.width, b.screenY + b.height};
    };
    Frame();
    const ClipRect firstBox = showOver(first, 560, 120);
    ASSERT_GT(firstBox.right - firstBox.left, 4);
    EXPECT_FALSE(Shows(firstBox)) << "the first tooltip is on the screen";
    const ClipRect secondBox = showOver(second, 600, 250);
    ASSERT_LE(firstBox.bottom, secondBox.top) << "the two boxes lie apart";
    EXPECT_TRUE(Shows(firstBox)) << "the interface is back where the first box was";
    EXPECT_FALSE(Shows(secondBox)) << "the second tooltip is on the screen";
    // No item under the pointer: the last box goes too.
    CurrentTreeHit = MenuTreeHit{};
    TheMenuTreeViews.currentItem = 0;
    TheMenuTreeViews.tooltipOpen = 0;
    Frame();
    EXPECT_TRUE(Shows(secondBox));
    SampledViewKeys = ViewInputKeys{};
    TheMenuTreeViews = MenuTreeViewState{};
    for (BitmapFont& font : GuiFonts) font = BitmapFont{};
}

}  // namespace
}  // namespace velmora

// Every page drawn over a game at another size than its art's 640 x 480
// screen (the in-game mission map, the message box and the yes/no box; the
// file dialog has its own walk in its tests) at 640 x 480, 800 x 600 and
// 1024 x 768: each control answers where the art paints it, its highlight
// lies on that place and nowhere else, and a click there takes it while a
// click beside it does not.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/front_end_state.h"
#include "frontend/mission_map/mission_map_screen.h"
#include "frontend/mission_map_state.h"
#include "gui/dialog/modal_box.h"
#include "gui/dialog/modal_panel.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_display.h"
#include "platform/base/clock.h"
#include "platform/input/cursor_set.h"
#include "platform/input/game_keys.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"
#include "support/career_fixture.h"
#include "support/career_test_fixture.h"
#include "support/file_art_fixture.h"
#include "support/font_test_blocks.h"
#include "support/gui_test_display.h"
#include "support/surface_picture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

struct ScreenSize {
    int32_t width, height;
};

std::vector<uint16_t> Picture(Surface* surface) {
    std::vector<uint16_t> pixels;
    SurfaceView v;
    if (!surface || Failed(surface->LockView(&v))) return pixels;
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x) pixels.push_back(v.Row16(y)[x]);
    surface->Unlock();
    return pixels;
}

bool Within(const DisplayRect& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

std::vector<int>& Answers() {
    static std::vector<int> answers;
    return answers;
}
void Record(uint8_t result) { Answers().push_back(result); }

// A control of a page: where the page's art paints it on this screen, a
// frame of the page with the pointer at a point (clicking or not), and
// whether the last frame showed the pointer over the control / took it.
struct Control {
    std::string name;
    DisplayRect painted;
    std::function<void(int32_t x, int32_t y, bool click)> frame;
    std::function<bool()> hovered;
    std::function<bool()> taken;
    // What else the hover may draw (a tooltip), empty when nothing.
    std::function<DisplayRect()> alsoDrawn = [] { return DisplayRect{}; };
};

class PagesAtScreenSizes : public test::FrontEndPageTest<::testing::TestWithParam<ScreenSize>> {
protected:
    void SetUp() override {
        phase_ = 8;  // the game is running (not the front end)
        clock_.Set(1000);
        CursorBitmap bitmap;
        bitmap.width = bitmap.height = 2;
        bitmap.bytesPerPixel = 2;
        bitmap.pixels.assign(8, 0xFF);
        for (int16_t slot : {0, 1}) cursors_.LoadCursorImage(slot, bitmap, 0, 1, 0, 0);
        OpenPages(GetParam().width, GetParam().height, &cursorsPointer_);
        ASSERT_TRUE(display_->Ok());
        // The demo set's look: the art paints the buttons at rest, lit
        // under the pointer.
        dir_.Write("rdata/MapHi16.blk", test::MapBlock(true));
        test::FileArtPlaces places;
        places.captions = true;
        dir_.Write("rdata/FileHi16.blk", test::FileArtBlock(places));
        SetDefaultKeyMap();
        Answers().clear();
    }
    void TearDown() override {
        DeleteModalBox();
        delete TheMissionMapScreen;
        TheMissionMapScreen = nullptr;
        MissionMapPanelOpen = 0;
        ClosePages();
    }
    // The page's layout rectangle as the art lands on this screen: the map
    // stretched over it, the boxes at their own size in its middle.
    DisplayRect Stretched(const DisplayRect& r) const {
        const int32_t w = GetParam().width, h = GetParam().height;
        return DisplayRect{r.left * w / 640, r.top * h / 480, r.right * w / 640, r.bottom * h / 480};
    }
    DisplayRect Centred(const DisplayRect& r) const {
        const int32_t dx = (GetParam().width - 640) / 2, dy = (GetParam().height - 480) / 2;
        return DisplayRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    }
    Surface* Back() { return display_->Back(); }

    // Walks one control: its place shows its art (not what lies beside),
    // the pointer over it is over the control and lights it there only, the
    // pointer beside it is not, a click beside it is not taken and a click
    // on it is.
    void Walk(const Control& c) {
        SCOPED_TRACE(c.name + " at " + std::to_string(GetParam().width));
        const DisplayRect& p = c.painted;
        const int32_t cy = (p.top + p.bottom) / 2, cx = (p.left + p.right) / 2;
        const int32_t w = GetParam().width, h = GetParam().height;
        c.frame(4, 4, false);
        c.frame(4, 4, false);
        const std::vector<uint16_t> rest = Picture(Back());
        ASSERT_EQ(rest.size(), size_t(w) * size_t(h));
        const auto at = [&](int32_t x, int32_t y) { return rest[size_t(y) * size_t(w) + size_t(x)]; };
        EXPECT_NE(at(p.left + 2, cy), at(p.left - 3, cy)) << "the art paints the control from its left edge";
        EXPECT_NE(at(p.right - 3, cy), at(p.right + 2, cy)) << "the art paints the control to its right edge";
        for (const auto& [x, y] : {std::pair{p.left - 3, cy}, std::pair{p.right + 2, cy}, std::pair{cx, p.top - 3},
                                   std::pair{cx, p.bottom + 2}}) {
            c.frame(x, y, false);
            EXPECT_FALSE(c.hovered()) << "beside the control at " << x << "," << y;
            c.frame(x, y, true);
            EXPECT_FALSE(c.taken()) << "a click beside the control at " << x << "," << y;
        }
        c.frame(cx, cy, false);
        EXPECT_TRUE(c.hovered()) << "over the control's middle";
        EXPECT_EQ(cursors_.CurrentId(), 1) << "the pointing hand over the control";
        const std::vector<uint16_t> lit = Picture(Back());
        const DisplayRect also = c.alsoDrawn();
        int changed = 0, away = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if (lit[size_t(y) * size_t(w) + size_t(x)] == at(x, y)) continue;
                ++changed;
                if (!Within(p, x, y) && !Within(also, x, y)) ++away;
            }
        EXPECT_GT(changed, 0) << "the control is lit under the pointer";
        EXPECT_EQ(away, 0) << "pixels lit away from the control's place";
        if (test::SavePicturesAsked())
            test::SaveSurfacePicture(Back(), "pages_" + c.name + "_" + std::to_string(w) + "x" + std::to_string(h));
        for (const auto& [x, y] : {std::pair{p.left + 2, p.top + 2}, std::pair{p.right - 3, p.bottom - 3}}) {
            c.frame(x, y, false);
            EXPECT_TRUE(c.hovered()) << "at the control's corner " << x << "," << y;
        }
        c.frame(p.right - 3, p.bottom - 3, true);
        EXPECT_TRUE(c.taken()) << "a click on the control's corner";
    }

    // The in-game map opened, its "Return to Game" where the art paints it.
    Control MapContinue() {
        Control c;
        c.name = "map_continue";
        c.painted = Stretched(DisplayRect{test::kMapButton1.left, test::kMapButton1.top, test::kMapButton1.right,
                                          test::kMapButton1.bottom});
        c.frame = [this](int32_t x, int32_t y, bool click) {
            MissionMapScreen& m = Map();
            if (!m.open) m.Open();
            if (click) input_->Click(x, y);
            else input_->Move(x, y);
            input_->Snapshot();
            m.FrameInGame();
        };
        c.hovered = [this] { return (Map().hover & kMapHoverButton1) != 0; };
        c.taken = [this] { return Map().open == 0; };
        c.alsoDrawn = [this] { return Map().tooltipFor >= 0 ? Map().tooltip.rect : DisplayRect{}; };
        return c;
    }
    MissionMapScreen& Map() {
        if (!TheMissionMapScreen) {
            TheMissionMapScreen = new MissionMapScreen;
            TheMissionMapScreen->BuildRoutePoints();
        }
        return *TheMissionMapScreen;
    }

    // A box's button: the box opened when none is, its frames run.
    Control BoxButton(const std::string& name, bool yesNo, const DisplayRect& layout, int answer) {
        Control c;
        c.name = name;
        c.painted = Centred(layout);
        c.frame = [this, yesNo](int32_t x, int32_t y, bool click) {
            if (!CurrentModalBox) {
                Answers().clear();
                if (yesNo) ShowYesNoBox("SURE?", 0, Record);
                else ShowMessageBox("DONE.", 0, Record);
                // The first two frames shown take no input.
                for (int i = 0; i < 2; ++i) {
                    input_->Snapshot();
                    UpdateModalBox();
                }
            }
            if (click) input_->Click(x, y);
            else input_->Move(x, y);
            input_->Snapshot();
            UpdateModalBox();
        };
        c.hovered = [yesNo, answer] {
            if (!CurrentModalBox) return false;
            if (!yesNo) return static_cast<MessageBoxPanel*>(CurrentModalBox)->hover != 0;
            const auto* box = static_cast<YesNoPanel*>(CurrentModalBox);
            return (answer == kModalAnswerYes ? box->hoverYes : box->hoverNo) != 0;
        };
        c.taken = [answer] { return Answers() == std::vector<int>{answer}; };
        return c;
    }

    CursorSet cursors_{5};
    CursorSet* cursorsPointer_ = &cursors_;
};

TEST_P(PagesAtScreenSizes, EachControlAnswersWhereItIsDrawn) {
    const test::FileArtPlaces places;
    Walk(MapContinue());
    Walk(BoxButton("message_ok", false, places.button, kModalAnswerOk));
    Walk(BoxButton("question_yes", true, places.yes, kModalAnswerYes));
    Walk(BoxButton("question_no", true, places.no, kModalAnswerNo));
}

// The in-game map's own key and Esc close it as "Return to Game" does; it
// has no button that goes back to a page (there is none in a game), and
// what the art would have put there stays unlit.
TEST_P(PagesAtScreenSizes, TheInGameMapClosesByItsKeyAndEscAndHasNoBackButton) {
    for (uint8_t key : {uint8_t('M'), uint8_t(27)}) {
        MissionMapScreen& m = Map();
        m.Open();
        input_->Snapshot();
        m.FrameInGame();
        ASSERT_EQ(m.open, 1);
        input_->Key(key);
        m.FrameInGame();
        EXPECT_EQ(m.open, 0) << int(key);
        EXPECT_EQ(MissionMapPanelOpen, 0) << int(key);
        EXPECT_EQ(sounds_.keys.back(), 156) << int(key);
    }
    MissionMapScreen& m = Map();
    m.Open();
    const DisplayRect back = Stretched(DisplayRect{test::kMapButton2.left, test::kMapButton2.top,
                                                   test::kMapButton2.right, test::kMapButton2.bottom});
    const int32_t x = (back.left + back.right) / 2, y = (back.top + back.bottom) / 2;
    input_->Move(4, 4);
    input_->Snapshot();
    m.FrameInGame();
    const std::vector<uint16_t> rest = Picture(Back());
    input_->Click(x, y);
    input_->Snapshot();
    m.FrameInGame();
    EXPECT_EQ(m.hover, 0);
    EXPECT_EQ(m.open, 1);
    EXPECT_EQ(cursors_.CurrentId(), 0) << "the arrow where no button is";
    const std::vector<uint16_t> after = Picture(Back());
    ASSERT_EQ(after.size(), rest.size());
    int changed = 0;
    for (size_t i = 0; i < rest.size(); ++i) changed += after[i] != rest[i];
    EXPECT_EQ(changed, 0) << "nothing lit where the front end's BACK would be";
}

INSTANTIATE_TEST_SUITE_P(Screens, PagesAtScreenSizes,
                         ::testing::Values(ScreenSize{640, 480}, ScreenSize{800, 600}, ScreenSize{1024, 768}),
                         [](const ::testing::TestParamInfo<ScreenSize>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

}  // namespace
}  // namespace velmora

// The pointer over the career's pages in a window (the shell's cursor set
// draws it) and in full screen (the exclusive mouse draws the image the set
// hands it): the same arrow at rest on a standing page, the pointing hand
// over a zone, never the busy ring once the page stands.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/front_end_cursor_shape.h"
#include "frontend/shell_state.h"
#include "platform/input/cursor_set.h"
#include "platform/input/fast_mouse.h"
#include "platform/input/memory_screen.h"
#include "support/career_test_fixture.h"

namespace velmora {
namespace {

using test::CareerTest;
using test::kCareerZones;

constexpr uint32_t kKey = 0x07E0;

// Which of the set's pointers shows: 0 the arrow, 1 the pointing hand,
// 3 the busy ring; -1 none of them.
enum Shown { kNone = -1, kArrow = 0, kHand = 1, kBusy = 3 };

class ChroniclePointer : public CareerTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        ShellCursors = new CursorSet(5);
        if (FullScreen()) {
            ASSERT_EQ(mouse_.Init(&screen_, /*startThread=*/false), 1);
            mouse_.SetBitmapLoader([](const std::string&, CursorBitmap* out) {
                *out = testing::MakeCursorBitmap(4, 4, 1, 0x3000, kKey);
                return true;
            });
            images_.finger = mouse_.LoadCursor("FINGER", kKey, 1, 1000, 0, 0);
            images_.cancel = mouse_.LoadCursor("CANCEL", kKey, 1, 1000, -1, -1);
            images_.wait = mouse_.LoadCursor("WAIT", kKey, 1, 250, -1, -1);
            images_.shell = mouse_.LoadCursor("SHELLCURSOR", kKey, 1, 1000, -1, -1);
            SetFastMouseCursorImages(images_);
            SetFastMouse(&mouse_);
        } else {
            // Slots 0, 1 and 2 as the shell loads them from its art.
            for (int16_t slot = 0; slot < 3; ++slot)
                ASSERT_EQ(ShellCursors->LoadCursorImage(
                              slot, testing::MakeCursorBitmap(4, 4, 1, uint16_t(0x1000 * (slot + 1)), kKey), kKey, 1, 0, 0),
                          0);
        }
    }
    void TearDown() override {
        if (FullScreen()) {
            SetFastMouse(nullptr);
            SetFastMouseCursorImages({});
            mouse_.SetCursor(nullptr);
            for (CursorImage* image : {images_.finger, images_.cancel, images_.wait, images_.shell})
                mouse_.FreeCursor(image);
        }
        delete ShellCursors;
        ShellCursors = nullptr;
        CareerTest::TearDown();
    }
    bool FullScreen() const { return GetParam(); }

    Shown Pointer() {
        if (FullScreen()) {
            const CursorImage* c = mouse_.CurrentCursor();
            if (c && c == images_.shell) return kArrow;
            if (c && c == images_.finger) return kHand;
            if (c && c == images_.wait) return kBusy;
            return kNone;
        }
        // Without the exclusive mouse the set's slot 0 is its arrow; it has
        // no busy ring of its own.
        const CursorSetImage* c = ShellCursors->CurrentImage();
        if (c && c == ShellCursors->Slot(0)) return kArrow;
        if (c && c == ShellCursors->Slot(1)) return kHand;
        return kNone;
    }

    testing::MemoryScreen screen_{640, 480, /*backPage=*/true};
    FastMouse mouse_;
    FastMouseCursorImages images_;
};

TEST_P(ChroniclePointer, AStandingPageShowsTheArrowAndAZoneThePointingHand) {
    ChronicleDevice& d = OpenDevice();
    ASSERT_EQ(d.state, 3);
    // Every page, away from the zones, for as long as it is shown.
    for (int page = 0; page < d.pageCount; ++page) {
        input_->Move(320, 240);
        for (int frame = 0; frame < 40; ++frame) {
            Step();
            ASSERT_EQ(d.zone, 0);
            EXPECT_EQ(Pointer(), kArrow) << "page " << page << ", frame " << frame;
        }
        const test::CareerZoneRect& forward = kCareerZones[3];
        input_->Move(forward.CentreX(), forward.CentreY());
        Step();
        EXPECT_EQ(d.zone, 3);
        EXPECT_EQ(Pointer(), kHand) << "page " << page;
        if (page + 1 < d.pageCount) {
            ClickZone(3);
            while (d.turning) Step();
            EXPECT_EQ(d.page, page + 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WindowAndFullScreen, ChroniclePointer, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "FullScreen" : "Window";
                         });

}  // namespace
}  // namespace velmora

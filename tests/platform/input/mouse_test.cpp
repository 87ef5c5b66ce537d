#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "host/input/host_mouse.h"
#include "input_test_util.h"

namespace velmora::testing {
namespace {

std::vector<uint8_t> DrainQueue(uint8_t mask = 0x77) {
    std::vector<uint8_t> codes;
    MouseEvent event;
    while (PopMouseEvent(&event, mask)) codes.push_back(event.code);
    return codes;
}

TEST_F(InputTest, ClickAndReleaseInOneFrameShowInTheNext) {
    HostDeliverMouseMessage(kWmLeftButtonDown, 10, 20);  // through the installed hook
    HostDeliverMouseMessage(kWmLeftButtonUp, 11, 21);
    EXPECT_EQ(GetLeftClick(nullptr, nullptr, nullptr), 0);  // not before the snapshot
    SnapshotMouse(*mainMouse_);
    uint16_t x = 0, y = 0;
    EXPECT_EQ(GetLeftClick(nullptr, &x, &y), 1);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(GetLeftRelease(nullptr, &x, &y), 1);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(GetRightClick(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(DrainQueue(), (std::vector<uint8_t>{0x11, 0x12}));
    SnapshotMouse(*mainMouse_);
    EXPECT_EQ(GetLeftClick(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(GetLeftRelease(nullptr, nullptr, nullptr), 0);
}

TEST_F(InputTest, SecondPressAfterAReleaseBecomesTheNextPeriodsClick) {
    ProcessMouseMessage(kWmRightButtonDown, 1, 1);
    ProcessMouseMessage(kWmRightButtonUp, 2, 2);
    ProcessMouseMessage(kWmRightButtonDown, 3, 3);
    SnapshotMouse(*mainMouse_);
    uint16_t x = 0;
    EXPECT_EQ(GetRightClick(nullptr, &x, nullptr), 1);
    EXPECT_EQ(x, 1);  // the first press stands for this period
    SnapshotMouse(*mainMouse_);
    EXPECT_EQ(GetRightClick(nullptr, &x, nullptr), 1);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(GetRightRelease(nullptr, nullptr, nullptr), 0);
    SnapshotMouse(*mainMouse_);
    EXPECT_EQ(GetRightClick(nullptr, nullptr, nullptr), 0);
}

TEST_F(InputTest, ClickRecordsCarryTheModifiersMasked) {
    Frame();
    KeyDown(17, 0x1D);
    Frame();  // Ctrl now in the previous-frame table
    KeyDown(16, 0x2A);
    ProcessMouseMessage(kWmMiddleButtonDown, 4, 4);
    // The other reader last saw the counter before the main loop's two
    // snapshots: its call takes none.
    SnapshotMouse(*otherMouse_);
    EXPECT_EQ(GetMiddleClick(nullptr, nullptr, nullptr), 0);
    SnapshotMouse(*mainMouse_);
    uint8_t modifiers = 0;
    EXPECT_EQ(GetMiddleClick(&modifiers, nullptr, nullptr), 1);
    EXPECT_EQ(modifiers, 0x20);  // bit 0 masked off; Shift not yet in the previous frame
    MouseEvent event;
    ASSERT_EQ(PopMouseEvent(&event, 0x41), 1);
    EXPECT_EQ(event.modifiers, 0x21);
}

struct MaskCase {
    const char* name;
    std::vector<uint32_t> messages;
    uint8_t mask;
    std::vector<uint8_t> taken;  // every event a repeated pop yields
};

class MouseQueueMaskTest : public InputTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MouseQueueMaskTest, PopsMatchingEventsAndDropsTheOthers) {
    for (uint32_t message : GetParam().messages) ProcessMouseMessage(message, 0, 0);
    EXPECT_EQ(DrainQueue(GetParam().mask), GetParam().taken);
    // Skipped events are lost, not left behind.
    EXPECT_TRUE(DrainQueue(0x77).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, MouseQueueMaskTest,
    ::testing::Values(
        MaskCase{"LeftDownSkipsRightFirst", {kWmRightButtonDown, kWmLeftButtonDown}, 0x11, {0x11}},
        MaskCase{"AllEvents",
                 {kWmLeftButtonDown, kWmLeftButtonUp, kWmLeftButtonDoubleClick, kWmMiddleButtonUp},
                 0x77,
                 {0x11, 0x12, 0x14, 0x42}},
        MaskCase{"UpsOfAnyButton",
                 {kWmLeftButtonDown, kWmRightButtonUp, kWmMiddleButtonDown, kWmLeftButtonUp},
                 0x72,
                 {0x22, 0x12}},
        MaskCase{"ButtonWithoutKindMatchesNothing", {kWmLeftButtonDown}, 0x10, {}},
        MaskCase{"MovesAreNotEvents", {kWmMouseMove, kWmMouseMove}, 0x77, {}}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST_F(InputTest, FullQueueDropsNewEvents) {
    for (int i = 0; i < 300; ++i) ProcessMouseMessage(i % 2 ? kWmLeftButtonUp : kWmLeftButtonDown, i, 0);
    MouseEvent event;
    int count = 0;
    int16_t lastX = -1;
    while (PopMouseEvent(&event, 0x77)) {
        lastX = event.x;
        ++count;
    }
    EXPECT_EQ(count, 255);
    EXPECT_EQ(lastX, 254);
}

TEST_F(InputTest, FlushEmptiesTheQueueAndResetsTheCurrentState) {
    ProcessMouseMessage(kWmLeftButtonDown, 30, 40);
    FlushMouseInput();
    EXPECT_TRUE(DrainQueue().empty());
    EXPECT_EQ(IsLeftButtonDown(), 0);
    // The pointer stays where it was: the window tells its place only when
    // it moves.
    EXPECT_EQ(GetMouseX(), 30);
    EXPECT_EQ(GetMouseY(), 40);
    EXPECT_EQ(GetMouseModifiers(), 1);
    // The click of the period is still reported by the next snapshot.
    SnapshotMouse(*mainMouse_);
    EXPECT_EQ(GetLeftClick(nullptr, nullptr, nullptr), 1);
}

TEST_F(InputTest, ButtonBitsFollowDownsAndUps) {
    ProcessMouseMessage(kWmLeftButtonDown, 0, 0);
    ProcessMouseMessage(kWmMiddleButtonDoubleClick, 0, 0);
    EXPECT_EQ(IsLeftButtonDown(), 0x10);
    EXPECT_EQ(IsMiddleButtonDown(), 0x40);
    EXPECT_EQ(IsRightButtonDown(), 0);
    ProcessMouseMessage(kWmLeftButtonUp, 7, 8);
    EXPECT_EQ(IsLeftButtonDown(), 0);
    EXPECT_EQ(GetMouseX(), 7);
    EXPECT_EQ(GetMouseY(), 8);
    // The double click was queued as the middle button's double-click event.
    MouseEvent e;
    ASSERT_EQ(PopMouseEvent(&e, 0x40 | 4), 1);
    EXPECT_EQ(e.code, 0x44);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// The exclusive mouse's thread and the main thread's hook both write the
// mouse state while the main thread reads it: every event taken must be
// whole (its code and position from the same message) and in order.
TEST_F(InputTest, EventsWrittenFromAnotherThreadArriveWhole) {
    // The writer runs ahead of the reader by at most one batch, fewer than
    // the queue holds, so no event is dropped and every one must arrive whole
    // and in order while both threads touch the queue at the same time.
    constexpr int kEvents = 20000;
    constexpr int kBatch = 100;
    std::atomic<int> taken{0};
    std::thread writer([&taken] {
        for (int i = 0; i < kEvents; ++i) {
            if (i % kBatch == 0) {
                while (taken.load() < i - kBatch) std::this_thread::yield();
            }
            ProcessMouseMessage(i % 2 ? kWmLeftButtonUp : kWmLeftButtonDown, i % 30000, i % 2 ? 7 : 3);
        }
    });
    int lastX = -1;
    bool whole = true, ordered = true;
    MouseEvent event;
    for (int spins = 0; spins < 50000000 && taken.load() < kEvents; ++spins) {
        if (spins % 64 == 0) SnapshotMouse(*mainMouse_);
        if (!PopMouseEvent(&event, 0x77)) {
            std::this_thread::yield();
            continue;
        }
        const bool up = event.x % 2 != 0;
        whole = whole && event.code == (up ? 0x12 : 0x11) && event.y == (up ? 7 : 3);
        ordered = ordered && event.x == lastX + 1;
        lastX = event.x;
        taken.fetch_add(1);
    }
    writer.join();
    EXPECT_TRUE(whole);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(taken.load(), kEvents);
}

}  // namespace
}  // namespace velmora::testing

#include <gtest/gtest.h>

#include <vector>

#include "platform/video/video_rects.h"

namespace velmora {
namespace {

bool operator==(const VideoRect& a, const VideoRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::vector<VideoRect> Merge(const std::vector<VideoRect>& current, const std::vector<VideoRect>& previous,
                             int capacity = kVideoRectListSize) {
    std::vector<VideoRect> out(size_t(capacity) + 1);
    int n = MergeVideoRects(current.data(), int(current.size()), previous.data(), int(previous.size()),
                            out.data(), capacity);
    if (n < 0) return {{-1, -1, -1, -1}};
    out.resize(size_t(n));
    return out;
}

struct MergeCase {
    const char* name;
    std::vector<VideoRect> current;
    std::vector<VideoRect> previous;
    std::vector<VideoRect> expected;
};

TEST(MergeVideoRectsTest, Cases) {
    const std::vector<MergeCase> cases = {
        {"same rectangle in both frames", {{10, 10, 20, 20}}, {{10, 10, 20, 20}}, {{10, 10, 20, 20}}},
        {"side by side: no waste", {{0, 0, 10, 10}}, {{10, 0, 5, 10}}, {{0, 0, 15, 10}}},
        {"contained", {{0, 0, 100, 100}}, {{10, 10, 5, 5}}, {{0, 0, 100, 100}}},
        // Far apart: the box wastes almost all its area; both stay.
        {"far apart", {{0, 0, 10, 10}}, {{200, 200, 10, 10}}, {{0, 0, 10, 10}, {200, 200, 10, 10}}},
        // Box 21x10 = 210, waste 10: 210 / 10 = 21 > 19, merged.
        {"small gap merged", {{0, 0, 10, 10}}, {{11, 0, 10, 10}}, {{0, 0, 21, 10}}},
        // Box 22x10 = 220, waste 20: 220 / 20 = 11, kept apart.
        {"larger gap kept", {{0, 0, 10, 10}}, {{12, 0, 10, 10}}, {{0, 0, 10, 10}, {12, 0, 10, 10}}},
        // The scan takes the least waste: the distant current rectangle is
        // emitted alone after the near previous one joined C.
        {"least waste first",
         {{0, 0, 10, 10}, {300, 300, 4, 4}},
         {{10, 0, 10, 10}},
         {{0, 0, 20, 10}, {300, 300, 4, 4}}},
        // Equal waste: the current list's rectangle wins over the previous one.
        {"first of equals",
         {{0, 0, 10, 10}, {100, 0, 10, 10}},
         {{0, 100, 10, 10}},
         {{0, 0, 10, 10}, {100, 0, 10, 10}, {0, 100, 10, 10}}},
        // Every candidate wastes more than 0x1000000 (a 5010 x 5010 box):
        // none is kept, C is emitted and the next unused rectangle goes on,
        // so no rectangle is lost and none is emitted twice.
        {"beyond the waste bound",
         {{0, 0, 10, 10}},
         {{5000, 5000, 10, 10}, {5010, 5000, 10, 10}},
         {{0, 0, 10, 10}, {5000, 5000, 20, 10}}},
    };
    for (const MergeCase& c : cases) {
        std::vector<VideoRect> got = Merge(c.current, c.previous);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(got[i] == c.expected[i])
                << c.name << " #" << i << ": " << got[i].x << "," << got[i].y << " " << got[i].width << "x"
                << got[i].height;
        }
    }
}

TEST(MergeVideoRectsTest, InputsAreLeftAlone) {
    std::vector<VideoRect> current = {{0, 0, 10, 10}, {50, 50, 3, 3}};
    std::vector<VideoRect> previous = {{10, 0, 5, 10}};
    const std::vector<VideoRect> c0 = current, p0 = previous;
    Merge(current, previous);
    for (size_t i = 0; i < current.size(); ++i) EXPECT_TRUE(current[i] == c0[i]);
    EXPECT_TRUE(previous[0] == p0[0]);
}

TEST(MergeVideoRectsTest, EveryPixelOfBothListsIsCovered) {
    // Scattered rectangles: whatever is merged, the result must cover each.
    std::vector<VideoRect> current, previous;
    uint32_t v = 5;
    auto next = [&]() { return (v = v * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 40; ++i) current.push_back({int32_t(next() % 600), int32_t(next() % 440), int32_t(1 + next() % 40), int32_t(1 + next() % 40)});
    for (int i = 0; i < 30; ++i) previous.push_back({int32_t(next() % 600), int32_t(next() % 440), int32_t(1 + next() % 40), int32_t(1 + next() % 40)});
    std::vector<VideoRect> merged = Merge(current, previous);
    ASSERT_FALSE(merged.empty());
    EXPECT_LE(merged.size(), current.size() + previous.size());
    auto covered = [&](const VideoRect& r) {
        for (const VideoRect& m : merged)
            if (r.x >= m.x && r.y >= m.y && r.x + r.width <= m.x + m.width && r.y + r.height <= m.y + m.height)
                return true;
        // A rectangle may be covered by the union of several merged ones;
        // check pixel by pixel then.
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                bool in = false;
                for (const VideoRect& m : merged)
                    in = in || (x >= m.x && y >= m.y && x < m.x + m.width && y < m.y + m.height);
                if (!in) return false;
            }
        return true;
    };
    for (const VideoRect& r : current) EXPECT_TRUE(covered(r));
    for (const VideoRect& r : previous) EXPECT_TRUE(covered(r));
}

TEST(MergeVideoRectsTest, MoreResultsThanTheListHoldsIsReported) {
    std::vector<VideoRect> current, previous;
    for (int i = 0; i < 200; ++i) current.push_back({i * 100, 0, 1, 1});
    for (int i = 0; i < 100; ++i) previous.push_back({i * 100, 5000, 1, 1});
    std::vector<VideoRect> out(kVideoRectListSize);
    EXPECT_EQ(MergeVideoRects(current.data(), 200, previous.data(), 100, out.data(), kVideoRectListSize), -1);
    EXPECT_EQ(MergeVideoRects(current.data(), 2, previous.data(), 1, out.data(), 2), -1);
    EXPECT_EQ(MergeVideoRects(current.data(), 2, previous.data(), 1, out.data(), 3), 3);
}

}  // namespace
}  // namespace velmora

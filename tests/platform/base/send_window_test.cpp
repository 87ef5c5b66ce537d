#include "platform/base/send_window.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(LinkByteBudgetTest, EightyPercentOfTheLinksSpeed) {
    struct Case {
        uint32_t hundredBaud, budget;
    };
    const Case cases[] = {
        {288, 2880},        // 28,800 baud: 3,600 bytes a second
        {144, 1440},        // 14,400 baud
        {100000, 1000000},  // 10,000,000 baud
        {0, 1000000},       // a link that gives no speed
        {1, 9},             // 100 baud: 12 bytes a second, fractions dropped
    };
    for (const Case& c : cases) EXPECT_EQ(LinkByteBudget(c.hundredBaud), c.budget) << c.hundredBaud;
}

// Bytes stay in the count until they are more than a second old, and a
// clock set back starts the count afresh.
TEST(SendWindowTest, BytesLeaveOnlyOnceMoreThanASecondOld) {
    SendWindow w;
    const uint32_t t = 500007;
    w.Add(t, 300);
    w.Add(t + 500, 200);
    EXPECT_EQ(w.LastSecond(t + 500), 500u);
    // The count is kept in steps of 20 ms: bytes leave within 20 ms after
    // they are a second old, never before.
    EXPECT_EQ(w.LastSecond(t + 1000), 500u);
    EXPECT_EQ(w.LastSecond(t + 1019), 500u);
    EXPECT_EQ(w.LastSecond(t + 1020), 200u);
    EXPECT_EQ(w.LastSecond(t + 1519), 200u);
    EXPECT_EQ(w.LastSecond(t + 1520), 0u);
    // Much later, nothing is left, and new bytes count at once.
    w.Add(t + 60000, 70);
    EXPECT_EQ(w.LastSecond(t + 60000), 70u);
    // A clock set back: the count starts again.
    w.Add(t - 5000, 40);
    EXPECT_EQ(w.LastSecond(t - 5000), 40u);
}

}  // namespace
}  // namespace velmora

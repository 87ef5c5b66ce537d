#include <gtest/gtest.h>

#include <thread>

#include "platform/base/event.h"

namespace velmora {
namespace {

TEST(EventTest, ASetWakesOneWaitAndClearsItself) {
    Event event;
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    event.Set();  // still one: the event is a flag, not a count
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(1));

    std::thread setter([&] { event.Set(); });
    EXPECT_TRUE(event.Wait(5000));
    setter.join();
    EXPECT_FALSE(event.Wait(0));
}

}  // namespace
}  // namespace velmora

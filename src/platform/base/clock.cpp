#include "platform/base/clock.h"

#include "platform/base/link_registry.h"

#include <chrono>
#include <thread>
#include <time.h>

namespace velmora {

uint32_t SystemClock::NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    return uint32_t(ms);
}

namespace {
// The program reads one clock; it starts as the system clock and tests swap
// it. Atomic because the sound and mouse threads read it too.
SystemClock g_systemClock;
std::atomic<Clock*> g_clock{&g_systemClock};

const LinkTableRegistration kClockLinkTable("Clock", [] {
    return LinkSlotList{{"clock", SameLink(g_clock.load(), static_cast<Clock*>(&g_systemClock))}};
});
}  // namespace

void SetClock(Clock* clock) { g_clock.store(clock ? clock : &g_systemClock); }

Clock& CurrentClock() { return *g_clock.load(); }

void SleepMs(uint32_t ms) {
    Clock* clock = g_clock.load();
    if (auto* manual = dynamic_cast<ManualClock*>(clock)) {
        manual->Advance(ms);
        if (!manual->SleepsForReal()) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace velmora

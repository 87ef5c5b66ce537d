// The millisecond clock the game reads (its timeGetTime).
//
// NowMs() is a wrapping 32-bit count of milliseconds; callers subtract two
// readings in unsigned arithmetic. Tests install a ManualClock and advance it
// by hand so that timing rules run without waiting.
#pragma once

#include <atomic>
#include <cstdint>

namespace velmora {

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t NowMs() = 0;
};

// Milliseconds of the system's monotonic clock.
class SystemClock final : public Clock {
public:
    uint32_t NowMs() override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(uint32_t start = 0) : now_(start) {}
    uint32_t NowMs() override { return now_.load(); }
    void Set(uint32_t ms) { now_.store(ms); }
    void Advance(uint32_t ms) { now_.fetch_add(ms); }
    // A wait (SleepMs) also lets the time pass on the wall clock: set when
    // the program waits for other programs, which run in real time.
    void SetWaitsInRealTime(bool on) { realWaits_.store(on); }
    bool WaitsInRealTime() const { return realWaits_.load(); }

private:
    std::atomic<uint32_t> now_;
    std::atomic<bool> realWaits_{false};
};

// The clock the whole program reads. A null argument restores the system
// clock. The installed clock must outlive its use.
void SetClock(Clock* clock);
Clock& CurrentClock();
inline uint32_t NowMs() { return CurrentClock().NowMs(); }

// Sleeps on the real system; a ManualClock is advanced instead, so code that
// waits for time to pass runs at once under test (and sleeps as well when
// it waits in real time).
void SleepMs(uint32_t ms);

}  // namespace velmora

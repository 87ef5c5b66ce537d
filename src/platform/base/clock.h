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
    // Whether SleepMs also sleeps for real: a program whose clock is
    // stepped but that waits on other programs (a network game of scripted
    // runs) must give them real time to answer.
    void SetSleepsForReal(bool real) { sleepsForReal_.store(real); }
    bool SleepsForReal() const { return sleepsForReal_.load(); }

private:
    std::atomic<uint32_t> now_;
    std::atomic<bool> sleepsForReal_{false};
};

// The clock the whole program reads. A null argument restores the system
// clock. The installed clock must outlive its use.
void SetClock(Clock* clock);
Clock& CurrentClock();
inline uint32_t NowMs() { return CurrentClock().NowMs(); }

// Sleeps on the real system; a ManualClock is advanced instead, so code that
// waits for time to pass runs at once under test (and sleeps as well when
// it is set to).
void SleepMs(uint32_t ms);

}  // namespace velmora

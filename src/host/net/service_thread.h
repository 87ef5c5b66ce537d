// The thread that services a real network's links: it waits for input on
// the transport's descriptors (outside the service's lock, only the
// descriptors are read) and then takes the links' events, a few
// milliseconds apart at most, so that timers (resends, held frames,
// relays waiting for room) run even while nothing arrives. The in-process
// transport needs none: it services through its sink.
#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace velmora {

class ServiceThread {
public:
    // How long one wait for input lasts at most.
    static constexpr int kWaitMs = 2;

    ~ServiceThread() { Stop(); }

    // Starts the thread unless it runs: `handles` gives the descriptors to
    // wait on, `step` services the links (each takes the owner's lock).
    void Start(std::function<std::vector<int>()> handles, std::function<void()> step);
    // Stops and joins it.
    void Stop();

private:
    void Body();

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::function<std::vector<int>()> handles_;
    std::function<void()> step_;
};

}  // namespace velmora

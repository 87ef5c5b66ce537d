/*
 * Runs a loop of wait and step on its own thread until Stop raises the flag and joins.
 */
#include "host/net/service_thread.h"

#include <poll.h>

namespace velmora {

void ServiceThread::Start(std::function<std::vector<int>()> handles, std::function<void()> step) {
    if (thread_.joinable()) return;
    // Cleared before the thread exists, so a stopped object can start again.
    stop_ = false;
    handles_ = std::move(handles);
    step_ = std::move(step);
    thread_ = std::thread(&ServiceThread::Body, this);
}

void ServiceThread::Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
}

void ServiceThread::Body() {
    std::vector<pollfd> fds;
    for (int h : handles_()) fds.push_back(pollfd{h, POLLIN, 0});
    while (!stop_) {
        ::poll(fds.data(), fds.size(), kWaitMs);
        step_();
    }
}

}  // namespace velmora

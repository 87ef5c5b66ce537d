// Benchmarks drawn with a chosen number of drawing threads: devices made
// while one of these lives draw with `threads` of them (0: as many as the
// device chooses by itself).
#pragma once

#include <cstdlib>
#include <string>

namespace velmora {

class ScopedRenderThreads {
public:
    explicit ScopedRenderThreads(int threads) {
        if (const char* saved = std::getenv("VELMORA_RENDER_THREADS")) saved_ = saved, hadValue_ = true;
        if (threads > 0) setenv("VELMORA_RENDER_THREADS", std::to_string(threads).c_str(), 1);
        else unsetenv("VELMORA_RENDER_THREADS");
    }
    ~ScopedRenderThreads() {
        if (hadValue_) setenv("VELMORA_RENDER_THREADS", saved_.c_str(), 1);
        else unsetenv("VELMORA_RENDER_THREADS");
    }
    ScopedRenderThreads(const ScopedRenderThreads&) = delete;
    ScopedRenderThreads& operator=(const ScopedRenderThreads&) = delete;

private:
    std::string saved_;
    bool hadValue_ = false;
};

}  // namespace velmora

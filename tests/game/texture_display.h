// The display framework on the software device in 16 bits, for session
// tests that load textures: while it lives, LoadTexture makes real device
// textures, and the fortress texture files of the session's folder are
// real images.
#pragma once

#include <string>

#include "host/system/host_window.h"

namespace velmora::test {

class TestTextureDisplay {
public:
    // Writes the fortress textures as 8 x 8 GIFs into folder and opens the
    // display; Ready() tells whether it opened.
    explicit TestTextureDisplay(const std::string& folder);
    ~TestTextureDisplay();
    TestTextureDisplay(const TestTextureDisplay&) = delete;
    TestTextureDisplay& operator=(const TestTextureDisplay&) = delete;
    bool Ready() const { return ready_; }

private:
    HeadlessWindowSystem windows_;
    bool ready_ = false;
};

}  // namespace velmora::test

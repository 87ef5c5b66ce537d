// A game session without a display: a temporary data folder holding a
// test-built gamedata file and the fortress textures, a file layer rooted
// there, a software 3D device for the materials, a display record the
// session reads instead of the framework, captured report boxes and a
// manual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/call_recorder.h"
#include "game/session_display.h"
#include "host/d3d/d3d_device.h"
#include "platform/base/clock.h"
#include "support/temp_dir.h"

namespace velmora::test {

class SessionTest : public ::testing::Test {
public:
    // The display the session sees (16-bit 5-6-5, 640 x 480, with device).
    static SessionDisplay display;

protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the mission scripts of every world and the fortress-AI script.
    void WriteScripts();
    // Writes, in place of WriteScripts' idle one, a fortress-AI script that
    // counts its ticks in variable 0.
    void WriteCountingAi();
    std::vector<std::string> reports;

    TempDir dir_;
    ManualClock clock_{50000};
    CallRecorder recorder_;
    std::vector<uint16_t> pixels_;
    HostD3DDevice* device_ = nullptr;
};

}  // namespace velmora::test

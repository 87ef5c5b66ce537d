// Helpers of the input tests: host key events as the window pump delivers
// them, and a fixture that gives every test fresh keyboard and mouse state.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "host/input/host_keyboard.h"
#include "platform/base/clock.h"
#include "platform/input/fast_mouse.h"
#include "platform/input/game_keys.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"

namespace velmora::testing {

inline void KeyEvent(uint8_t vk, bool up, uint8_t scan = 0, bool extended = false, bool repeat = false) {
    HostKeyEvent event;
    event.virtualKey = vk;
    event.keyUp = up;
    event.scanCode = scan;
    event.extended = extended;
    event.repeat = repeat;
    HostDeliverKeyEvent(event);
}
inline void KeyDown(uint8_t vk, uint8_t scan = 0, bool extended = false) { KeyEvent(vk, false, scan, extended); }
inline void KeyUp(uint8_t vk, uint8_t scan = 0, bool extended = false) { KeyEvent(vk, true, scan, extended); }

// Fresh input state per test: the readers are the first of the run, so
// their construction clears every table, the ring and the mouse queue.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        HostResetAsyncKeys();
        mainKeys_ = std::make_unique<KeyboardReader>();
        otherKeys_ = std::make_unique<KeyboardReader>();
        mainMouse_ = std::make_unique<MouseReader>();
        otherMouse_ = std::make_unique<MouseReader>();
        ScriptedInput.enabled = 0;
        ScriptedInput.keys = {};
        ScriptedInput.keysThisFrame = {};
        ScriptedInput.keysPrevFrame = {};
        GameMousePos.x = 0;
        GameMousePos.y = 0;
        SetDefaultKeyMap();
        SetFastMouse(nullptr);
    }
    void TearDown() override {
        otherMouse_.reset();
        mainMouse_.reset();
        otherKeys_.reset();
        mainKeys_.reset();
        SetFastMouse(nullptr);
        SetClock(nullptr);
    }
    // One pass of the main loop's input steps.
    void Frame() {
        SnapshotKeyboard(*mainKeys_);
        EnterMouseButtonsAsKeys();
        SnapshotMouse(*mainMouse_);
    }

    ManualClock clock_{1000};
    std::unique_ptr<KeyboardReader> mainKeys_;
    std::unique_ptr<KeyboardReader> otherKeys_;
    std::unique_ptr<MouseReader> mainMouse_;
    std::unique_ptr<MouseReader> otherMouse_;
};

}  // namespace velmora::testing

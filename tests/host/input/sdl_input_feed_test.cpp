/*
 * Feeds hand-built SDL events to the host's input code and checks what comes out: calls to the
 * keyboard and mouse hooks, the table of keys now down, the mouse device's state and the keyboard
 * tables. Key events go to the key hook; mouse events go to the mouse hook as window messages, or
 * to the mouse device once it is acquired. The hooks, the device and the key tables outlive a
 * single test, so the fixture installs the hooks before each test and undoes its state afterwards.
 * Two small suites check the host event and the joystick on their own.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "host/input/host_event.h"
#include "host/input/host_joystick.h"
#include "host/input/host_keyboard.h"
#include "host/input/host_mouse.h"
#include "host/input/sdl_input_feed.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"

namespace velmora::testing {
namespace {

struct HookCall {
    int code;
    uint32_t key;
    uint32_t info;
};
// The hooks are plain functions with no user pointer, so what they record has to go into globals,
// which the fixture empties before each test.
std::vector<HookCall> g_keyCalls;
void RecordKey(int code, uint32_t key, uint32_t info) { g_keyCalls.push_back({code, key, info}); }

struct MouseCall {
    uint32_t message;
    int32_t x, y;
};
std::vector<MouseCall> g_mouseCalls;
void RecordMouse(int, uint32_t message, int32_t x, int32_t y) { g_mouseCalls.push_back({message, x, y}); }

// Only the scancode names the key; the keycode in keysym.sym stays zero, so a test passes only if
// the feed translates from the scancode. Num Lock is on unless a test passes other modifiers, and
// a test that adds Alt has to repeat KMOD_NUM to keep it on.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NUM, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    event.key.repeat = repeat;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// The click count is what marks a double click: a press with clicks 2 is expected as a message of
// its own, not as a second plain press.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1) {
    SDL_Event event{};
    event.type = type;
    event.button.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = clicks;
    return event;
}

SDL_Event Motion(int x, int y, int xrel, int yrel) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = xrel;
    event.motion.yrel = yrel;
    return event;
}

// Fixture for the tests that feed events. The lists are emptied before the hooks go in, so a test
// sees its own calls only. Teardown also releases the mouse device and clears the keys, because a
// test may end with a key still down, which the next one would otherwise find held.
class SdlFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_keyCalls.clear();
        g_mouseCalls.clear();
        keyHook_ = InstallHostKeyboardHook(&RecordKey);
        mouseHook_ = InstallHostMouseHook(&RecordMouse);
        ASSERT_NE(keyHook_, 0u);
        ASSERT_NE(mouseHook_, 0u);
    }
    void TearDown() override {
        RemoveHostKeyboardHook(keyHook_);
        RemoveHostMouseHook(mouseHook_);
        HostMouseDeviceRelease();
        HostResetAsyncKeys();
    }
    uintptr_t keyHook_ = 0, mouseHook_ = 0;
};

TEST_F(SdlFeedTest, KeyEventsReachTheHookWithTheInformationWord) {
    HostInputHandleSdlEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_RCTRL));
    HostInputHandleSdlEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NUM | KMOD_LALT, 1));
    HostInputHandleSdlEvent(Key(SDL_KEYUP, SDL_SCANCODE_RCTRL));
    HostInputHandleSdlEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN));  // no code: dropped
    ASSERT_EQ(g_keyCalls.size(), 3u);
    EXPECT_EQ(g_keyCalls[0].code, 0);
    EXPECT_EQ(g_keyCalls[0].key, 17u);
    // The word holds a repeat count of 1 in the low bits, the scan code from bit 16 and the
    // extended-key flag in bit 24, which here tells right Ctrl from left: 0x011D0001. The release
    // below adds bit 30 (the key was down before) and bit 31 (it is going up), giving 0xC11D0001.
    EXPECT_EQ(g_keyCalls[0].info, 1u | (0x1Du << 16) | (1u << 24));
    EXPECT_EQ(g_keyCalls[1].key, 0x41u);
    EXPECT_EQ(g_keyCalls[1].info, 1u | (0x1Eu << 16) | (1u << 29) | (1u << 30));  // Alt, repeat
    EXPECT_EQ(g_keyCalls[2].info, 1u | (0x1Du << 16) | (1u << 24) | (1u << 30) | (1u << 31));
    EXPECT_FALSE(HostAsyncKeyDown(17));
    // A was pressed and not released, so it is still down when the test ends; the fixture's
    // teardown clears it.
    EXPECT_TRUE(HostAsyncKeyDown(0x41));
}

// The generic Shift, Ctrl and Alt codes stay down while either key of the
// pair is held (the exclusive mouse asks for them when it posts clicks).
TEST_F(SdlFeedTest, ModifierCodeStaysDownWhileEitherKeyIsHeld) {
    struct Pair {
        SDL_Scancode left, right;
        uint8_t code;
    };
    for (const Pair& pair : {Pair{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, 16},
                             Pair{SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL, 17},
                             Pair{SDL_SCANCODE_LALT, SDL_SCANCODE_RALT, 18}}) {
        // Here the left key is let go first, and below the right one. Both orders are needed: code
        // that followed just one key of the pair, or cleared the shared code on any release, would
        // fail in at least one of them.
        HostInputHandleSdlEvent(Key(SDL_KEYDOWN, pair.left));
        HostInputHandleSdlEvent(Key(SDL_KEYDOWN, pair.right));
        HostInputHandleSdlEvent(Key(SDL_KEYUP, pair.left));
        EXPECT_TRUE(HostAsyncKeyDown(pair.code)) << int(pair.code);
        HostInputHandleSdlEvent(Key(SDL_KEYUP, pair.right));
        EXPECT_FALSE(HostAsyncKeyDown(pair.code)) << int(pair.code);
        HostInputHandleSdlEvent(Key(SDL_KEYDOWN, pair.right));
        HostInputHandleSdlEvent(Key(SDL_KEYDOWN, pair.left));
        HostInputHandleSdlEvent(Key(SDL_KEYUP, pair.right));
        EXPECT_TRUE(HostAsyncKeyDown(pair.code)) << int(pair.code);
        HostInputHandleSdlEvent(Key(SDL_KEYUP, pair.left));
        EXPECT_FALSE(HostAsyncKeyDown(pair.code)) << int(pair.code);
    }
}

TEST_F(SdlFeedTest, MouseEventsBecomeMessagesWhileTheDeviceIsNotAcquired) {
    HostInputHandleSdlEvent(Motion(10, 20, 1, 1));
    HostInputHandleSdlEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    HostInputHandleSdlEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20));
    HostInputHandleSdlEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, 2));
    HostInputHandleSdlEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 4));
    HostInputHandleSdlEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 5, 6));
    std::vector<uint32_t> messages;
    for (const MouseCall& call : g_mouseCalls) messages.push_back(call.message);
    // In order: move, left down, left up, left double click, right down, middle up. The second
    // left press becomes 0x203 in place of 0x201, with no extra message beside it.
    EXPECT_EQ(messages, (std::vector<uint32_t>{0x200, 0x201, 0x202, 0x203, 0x204, 0x208}));
    EXPECT_EQ(g_mouseCalls[4].x, 3);
    EXPECT_EQ(g_mouseCalls[4].y, 4);
}

TEST_F(SdlFeedTest, AcquiredDeviceTakesTheMouseAndSignalsItsEvent) {
    HostEvent event;
    ASSERT_TRUE(HostMouseDeviceCreate());
    HostMouseDeviceSetNotification(&event);
    ASSERT_TRUE(HostMouseDeviceAcquire());
    HostInputHandleSdlEvent(Motion(10, 20, 3, 4));
    HostInputHandleSdlEvent(Motion(12, 25, 2, 5));
    HostInputHandleSdlEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 12, 25));
    EXPECT_TRUE(g_mouseCalls.empty());
    // Two motions and a press came before this wait, yet they leave one signal: the first wait
    // takes it and the second finds none. A wait of 0 polls without blocking.
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));  // auto-reset
    HostMouseDeviceState state;
    ASSERT_TRUE(HostMouseDeviceGetState(&state));
    // Headless there is no relative mode: a window reports positions.
    EXPECT_TRUE(state.absolute);
    EXPECT_EQ(state.x, 12);
    EXPECT_EQ(state.y, 25);
    // This is 2, the distance from x 10 to x 12, and not 5, the sum of the two xrel values fed in.
    EXPECT_EQ(state.dx, 2);
    EXPECT_EQ(state.buttons[1], 0x80);
    ASSERT_TRUE(HostMouseDeviceGetState(&state));
    EXPECT_EQ(state.dx, 0);  // motion is handed over once
    // Unlike the motion, a held button is a level: reading the state does not clear it, and no
    // release has been fed.
    EXPECT_EQ(state.buttons[1], 0x80);
    // Given up (another window had the focus) and no focus event since: the
    // first motion over the window takes the device again, and it counts.
    HostMouseDeviceUnacquire();
    // Reading the state must fail here without taking the device back; otherwise the motion below
    // would prove nothing about who acquired it.
    EXPECT_FALSE(HostMouseDeviceGetState(&state));
    HostInputHandleSdlEvent(Motion(40, 30, 1, 1));
    EXPECT_TRUE(g_mouseCalls.empty());
    EXPECT_TRUE(HostMouseDeviceIsAcquired());
    ASSERT_TRUE(HostMouseDeviceGetState(&state));
    EXPECT_EQ(state.x, 40);
    EXPECT_EQ(state.y, 30);
    // So does the first button: its press is the device's, not a message.
    HostMouseDeviceUnacquire();
    HostInputHandleSdlEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 41, 31));
    EXPECT_TRUE(g_mouseCalls.empty());
    ASSERT_TRUE(HostMouseDeviceGetState(&state));
    EXPECT_EQ(state.buttons[0], 0x80);
    // The press that took the device back is also counted, once, so a click that starts this way
    // is not lost.
    EXPECT_EQ(state.presses[0], 1);
    // Without a device the window's messages carry the pointer.
    HostMouseDeviceRelease();
    HostInputHandleSdlEvent(Motion(1, 1, 1, 1));
    // The list was still empty just before the release, so this one call is the motion after it.
    EXPECT_EQ(g_mouseCalls.size(), 1u);
}

TEST_F(SdlFeedTest, SdlKeysDriveTheKeyboardTables) {
    // The reader is not used by name: it is alive while the events are fed, and the results are
    // read from the global tables. Left Shift is looked up at 160, its own code, and not at the
    // shared 16 that the modifier test asks for.
    KeyboardReader reader;
    HostInputHandleSdlEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT));
    HostInputHandleSdlEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER));
    EXPECT_EQ(KeyHeld[160], 0x81);
    EXPECT_NE(KeyHeld[95], 0);
    HostInputHandleSdlEvent(Key(SDL_KEYUP, SDL_SCANCODE_LSHIFT));
    EXPECT_EQ(KeyHeld[160], 0);
    EXPECT_EQ(KeyReleased[160], 1);
}

TEST(HostEventTest, WaitTimesOutWithoutASignal) {
    HostEvent event;
    EXPECT_FALSE(event.Wait(1));
    event.Set();
    event.Set();
    // Signals do not add up: after two calls to Set one wait succeeds and the next times out. The
    // endless wait is reached only once the event is set, as otherwise the test would hang here.
    EXPECT_TRUE(event.Wait(kHostWaitInfinite));
    EXPECT_FALSE(event.Wait(0));
}

TEST(HostJoystickTest, HeadlessWithoutInjectionThereIsNoJoystick) {
    // Clears a joystick injected earlier in the process, so that opening, polling and setting the
    // range are each tried with none present and must report failure.
    HostJoystickInject(nullptr);
    EXPECT_FALSE(HostJoystickOpen());
    HostJoystickState state;
    EXPECT_FALSE(HostJoystickPoll(&state));
    EXPECT_FALSE(HostJoystickSetRange(-1000, 1000));
}

}  // namespace
}  // namespace velmora::testing

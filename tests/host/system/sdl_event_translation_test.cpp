/*
 * Feeds hand-built SDL events to SdlEventTranslator and compares the window messages it appends,
 * with no SDL window open. The small helpers build key, wheel and button events, and Translate
 * runs one event with a fixed window and wheel message and returns what came out. The translator
 * remembers held mouse buttons from event to event, so the order of events within a test matters
 * and tests start with a translator of their own.
 */
#include "host/system/sdl_event_translation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace velmora {
namespace {

constexpr WindowHandle kWindow = 3;
// The wheel message number is handed to each call rather than fixed in the translator; a zero
// there means that none is registered.
constexpr uint32_t kWheel = 0xC000;

// Takes the translator by reference so that its button state carries over, and starts with an
// empty list so the result holds this event's messages alone.
std::vector<HostMessage> Translate(SdlEventTranslator& t, const SDL_Event& e) {
    std::vector<HostMessage> out;
    t.Translate(e, kWindow, kWheel, out);
    return out;
}

// NumLock is on by default, which checks in passing that it does not turn a plain key into a
// combination.
SDL_Event Key(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NUM, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event Wheel(Sint32 y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = direction;
    return e;
}

SDL_Event Button(Uint32 type, Uint8 button, Uint8 clicks, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST(SdlEventTranslationTest, WheelTurnsGiveOneWholeStepPerNotch) {
    SdlEventTranslator t;
    struct Case {
        Sint32 y;
        Uint32 direction;
        int count;
        int delta;
    };
    // The count is the size of y and the sign comes from y and the direction: 3 gives three
    // messages of 120, not one of 360, and a flipped wheel turns 1 into -120. A turn of 1000 is
    // cut to the limit, so one event cannot flood the message queue.
    const Case cases[] = {
        {1, SDL_MOUSEWHEEL_NORMAL, 1, 120},
        {-1, SDL_MOUSEWHEEL_NORMAL, 1, -120},
        {3, SDL_MOUSEWHEEL_NORMAL, 3, 120},
        {1, SDL_MOUSEWHEEL_FLIPPED, 1, -120},
        {0, SDL_MOUSEWHEEL_NORMAL, 0, 0},
        {1000, SDL_MOUSEWHEEL_NORMAL, SdlEventTranslator::kMaxWheelStepsPerEvent, 120},
    };
    for (const Case& c : cases) {
        std::vector<HostMessage> out = Translate(t, Wheel(c.y, c.direction));
        ASSERT_EQ(int(out.size()), c.count) << c.y;
        for (const HostMessage& m : out) {
            EXPECT_EQ(m.message, kWheel);
            // wParam has 64 bits, so the value is first cut to its low 32 and then read as signed;
            // otherwise -120 could compare as a huge positive number.
            EXPECT_EQ(int32_t(uint32_t(m.wParam)), c.delta);
            EXPECT_EQ(m.window, kWindow);
        }
    }
    // Without a registered wheel message the wheel says nothing.
    std::vector<HostMessage> none;
    t.Translate(Wheel(1), kWindow, 0, none);
    EXPECT_TRUE(none.empty());
}

TEST(SdlEventTranslationTest, KeysCarryVirtualKeyScanCodeExtendedRepeatAndReleaseBits) {
    SdlEventTranslator t;
    // Keypad Enter and main Enter share virtual key 13, so the extended bit is what tells them
    // apart.
    std::vector<HostMessage> enter = Translate(t, Key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER));
    ASSERT_GE(enter.size(), 1u);
    EXPECT_EQ(enter[0].message, kMsgKeyDown);
    EXPECT_EQ(enter[0].wParam, 13u);
    EXPECT_NE(enter[0].lParam & kKeyExtendedBit, 0);
    EXPECT_EQ(enter[0].lParam & kKeyRepeatBit, 0);
    EXPECT_EQ(enter[0].lParam & 0xFFFF, 1);
    // Enter also arrives as character 13, as a desktop keyboard gives it.
    ASSERT_EQ(enter.size(), 2u);
    EXPECT_EQ(enter[1].message, kMsgChar);
    EXPECT_EQ(enter[1].wParam, 13u);

    std::vector<HostMessage> mainEnter = Translate(t, Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
    EXPECT_EQ(mainEnter[0].lParam & kKeyExtendedBit, 0);

    std::vector<HostMessage> left = Translate(t, Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT));
    std::vector<HostMessage> right = Translate(t, Key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT));
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(left[0].wParam, 16u);
    EXPECT_EQ(right[0].wParam, 16u);
    // Both Shift keys report virtual key 16; the side shows in the scan code, bits 16 to 23, as
    // 0x2A for left and 0x36 for right.
    EXPECT_EQ((left[0].lParam >> 16) & 0xFF, 0x2A);
    EXPECT_EQ((right[0].lParam >> 16) & 0xFF, 0x36);

    std::vector<HostMessage> held = Translate(t, Key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NUM, 1));
    // A letter gives no character message on key down, because its character arrives by
    // SDL_TEXTINPUT; making one here too would type it twice.
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].wParam, uint64_t('A'));
    EXPECT_NE(held[0].lParam & kKeyRepeatBit, 0);

    std::vector<HostMessage> up = Translate(t, Key(SDL_KEYUP, SDL_SCANCODE_A));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].message, kMsgKeyUp);
    EXPECT_NE(up[0].lParam & kKeyReleaseBit, 0);
    // On release this bit is set although SDL reports no repeat: it tells that the key was down
    // before the event.
    EXPECT_NE(up[0].lParam & kKeyRepeatBit, 0);
}

TEST(SdlEventTranslationTest, AltCombinationsAreSystemKeys) {
    SdlEventTranslator t;
    std::vector<HostMessage> altF4 = Translate(t, Key(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT));
    ASSERT_EQ(altF4.size(), 1u);
    EXPECT_EQ(altF4[0].message, kMsgSysKeyDown);
    EXPECT_NE(altF4[0].lParam & kKeyAltBit, 0);
    // F10 counts as a system key even without Alt, as on Windows; F9 below stays an ordinary key.
    std::vector<HostMessage> f10 = Translate(t, Key(SDL_KEYDOWN, SDL_SCANCODE_F10));
    EXPECT_EQ(f10[0].message, kMsgSysKeyDown);
    std::vector<HostMessage> f9 = Translate(t, Key(SDL_KEYDOWN, SDL_SCANCODE_F9));
    EXPECT_EQ(f9[0].message, kMsgKeyDown);
}

TEST(SdlEventTranslationTest, TextInputGivesPrintableAsciiOnly) {
    SdlEventTranslator t;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The accented letter is two UTF-8 bytes and both are dropped, so five characters give four
    // messages in their old order. The hex escape ends at Z because Z is no hex digit.
    std::strcpy(e.text.text, "a~ \xC3\xA9Z");  // a, ~, blank, e-acute, Z
    std::vector<HostMessage> out = Translate(t, e);
    ASSERT_EQ(out.size(), 4u);
    const char expected[] = {'a', '~', ' ', 'Z'};
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].message, kMsgChar);
        EXPECT_EQ(out[i].wParam, uint64_t(uint8_t(expected[i])));
    }
}

TEST(SdlEventTranslationTest, MouseButtonsCarryPositionHeldButtonsAndDoubleClicks) {
    SdlEventTranslator t;
    std::vector<HostMessage> down = Translate(t, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 100, 200));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].message, kMsgLButtonDown);
    EXPECT_EQ(PointX(down[0].lParam), 100);
    EXPECT_EQ(PointY(down[0].lParam), 200);
    EXPECT_EQ(down[0].wParam & kMouseKeyLeft, kMouseKeyLeft);

    // The motion event itself names no held button; the left flag checked below comes from what
    // the translator remembers of the press.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 5;
    move.motion.y = 7;
    std::vector<HostMessage> moved = Translate(t, move);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].message, kMsgMouseMove);
    EXPECT_EQ(moved[0].wParam & kMouseKeyLeft, kMouseKeyLeft);

    std::vector<HostMessage> up = Translate(t, Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 5, 7));
    EXPECT_EQ(up[0].message, kMsgLButtonUp);
    EXPECT_EQ(up[0].wParam & kMouseKeyLeft, 0u);

    // Two clicks make a double click, but three give a plain press again, and the extra side
    // button has no message.
    EXPECT_EQ(Translate(t, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 0, 0))[0].message, kMsgRButtonDblClk);
    EXPECT_EQ(Translate(t, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 3, 0, 0))[0].message, kMsgMButtonDown);
    EXPECT_TRUE(Translate(t, Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 0, 0)).empty());
    // Positions left of or above the window stay negative.
    EXPECT_EQ(PointX(Translate(t, Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, -3, -4))[0].lParam), -3);
}

TEST(SdlEventTranslationTest, WhileTheExclusiveMouseHoldsTheDevicePointerEventsGiveNoMessages) {
    SdlEventTranslator t;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 10;
    motion.motion.y = 20;
    const SDL_Event down = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 10, 20);
    const SDL_Event up = Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 10, 20);
    for (const SDL_Event& e : {motion, down, up}) {
        std::vector<HostMessage> out;
        t.Translate(e, kWindow, kWheel, out, true);
        EXPECT_TRUE(out.empty()) << "event " << e.type << " would arrive twice";
    }
    // The wheel and the keys still come through the window.
    std::vector<HostMessage> wheel;
    t.Translate(Wheel(1), kWindow, kWheel, wheel, true);
    EXPECT_EQ(wheel.size(), 1u);
    std::vector<HostMessage> key;
    t.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_A), kWindow, kWheel, key, true);
    EXPECT_EQ(key.size(), 1u);
    // A button held while the device was taken is still known when the
    // window gets the pointer back.
    std::vector<HostMessage> heldDown;
    // No message comes from this press, yet it is recorded; without that the next move would
    // arrive as if no button were held.
    t.Translate(down, kWindow, kWheel, heldDown, true);
    std::vector<HostMessage> moved;
    t.Translate(motion, kWindow, kWheel, moved, false);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].message, kMsgMouseMove);
    EXPECT_EQ(moved[0].wParam & kMouseKeyLeft, kMouseKeyLeft);
}

TEST(SdlEventTranslationTest, WindowEventsBecomeWindowMessages) {
    SdlEventTranslator t;
    struct Case {
        Uint8 event;
        uint32_t message;
        uint64_t wParam;
    };
    // Each row gives the first message of an event and its wParam. Order matters for focus:
    // gaining it starts with the application message, losing it with the window's own.
    const Case cases[] = {
        {SDL_WINDOWEVENT_EXPOSED, kMsgEraseBackground, 0},
        {SDL_WINDOWEVENT_ENTER, kMsgSetCursor, kWindow},
        {SDL_WINDOWEVENT_MOVED, kMsgMove, 0},
        {SDL_WINDOWEVENT_SIZE_CHANGED, kMsgSize, kSizeRestored},
        {SDL_WINDOWEVENT_MINIMIZED, kMsgSize, kSizeMinimized},
        {SDL_WINDOWEVENT_FOCUS_GAINED, kMsgActivateApp, 1},
        {SDL_WINDOWEVENT_FOCUS_LOST, kMsgActivate, 0},
        {SDL_WINDOWEVENT_CLOSE, kMsgClose, 0},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.event;
        e.window.data1 = 640;
        e.window.data2 = 480;
        std::vector<HostMessage> out = Translate(t, e);
        ASSERT_FALSE(out.empty()) << int(c.event);
        EXPECT_EQ(out[0].message, c.message) << int(c.event);
        EXPECT_EQ(out[0].wParam, c.wParam) << int(c.event);
    }
    // An uncovered window is offered for erasing, then painted.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    std::vector<HostMessage> uncovered = Translate(t, exposed);
    ASSERT_EQ(uncovered.size(), 2u);
    EXPECT_EQ(uncovered[1].message, kMsgPaint);
    // The set-cursor message names the client area and the mouse move.
    SDL_Event enter{};
    enter.type = SDL_WINDOWEVENT;
    enter.window.event = SDL_WINDOWEVENT_ENTER;
    std::vector<HostMessage> entered = Translate(t, enter);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].lParam & 0xFFFF, kHitClient);
    EXPECT_EQ(uint32_t(entered[0].lParam >> 16), kMsgMouseMove);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    std::vector<HostMessage> out = Translate(t, quit);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, kMsgQuit);
}

}  // namespace
}  // namespace velmora

/*
 * Tests the joystick in three layers: raw axis values mapped through range and dead zone, a mapped
 * state turned into a word of button bits, and a Joystick object polled over an injected raw
 * device. The device tests change the raw record between polls and read the current and previous
 * words, so the order of the polls matters. The injected device is a global pointer to a test's
 * own record and is withdrawn at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/input/host_joystick.h"
#include "platform/input/joystick.h"

namespace velmora::testing {
namespace {

// One mapped joystick state and the word it must give. The name becomes part of the test's name,
// so it has to be unique and made of letters and digits.
struct ButtonsCase {
    const char* name;
    int32_t x, y;
    uint32_t pov;
    bool b0, b1, b2, b3;
    uint32_t bits;
};

class JoystickButtonsTest : public ::testing::TestWithParam<ButtonsCase> {};

TEST_P(JoystickButtonsTest, StateGivesTheButtonWord) {
    const ButtonsCase& c = GetParam();
    HostJoystickState state;
    state.x = c.x;
    state.y = c.y;
    state.pov = c.pov;
    // A held button is given as the high bit of its byte, the DirectInput convention.
    state.buttons[0] = c.b0 ? 0x80 : 0;
    state.buttons[1] = c.b1 ? 0x80 : 0;
    state.buttons[2] = c.b2 ? 0x80 : 0;
    state.buttons[3] = c.b3 ? 0x80 : 0;
    EXPECT_EQ(JoystickButtons(state), c.bits);
}

constexpr uint32_t kC = kHostHatCentred;

// Stick directions give the low four bits. Button 1 adds a second bit to the stick's own, so stick
// right gives 0x0008 + 0x0200 = 0x0208. Button 2 replaces the stick bits, so right and back give
// 0x0200 + 0x0080 = 0x0280. Two or more buttons held together add nothing and leave the plain
// stick bits. The hat counts only at exact quarter turns, so 4500 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Joystick, JoystickButtonsTest,
    ::testing::Values(
        ButtonsCase{"Centred", 0, 0, kC, false, false, false, false, 0},
        ButtonsCase{"Forward", 0, -1000, kC, false, false, false, false, 0x0001},
        ButtonsCase{"Back", 0, 1000, kC, false, false, false, false, 0x0002},
        ButtonsCase{"LeftAndForward", -1000, -1000, kC, false, false, false, false, 0x0005},
        ButtonsCase{"Button1WithStickRight", 1000, 0, kC, false, true, false, false, 0x0208},
        ButtonsCase{"Button1WithStickForward", 0, -1000, kC, false, true, false, false, 0x0401},
        ButtonsCase{"Button1WithStickBack", 0, 1000, kC, false, true, false, false, 0x0802},
        ButtonsCase{"Button2WithStickBack", 0, 1000, kC, false, false, true, false, 0x0080},
        ButtonsCase{"Button2WithStickForward", 0, -1000, kC, false, false, true, false, 0x0040},
        ButtonsCase{"Button2WithStickLeft", -1000, 0, kC, false, false, true, false, 0x0100},
        ButtonsCase{"Button0Alone", 0, 0, kC, true, false, false, false, 0x0020},
        ButtonsCase{"Button3Alone", 0, 0, kC, false, false, false, true, 0x0010},
        ButtonsCase{"Buttons0And3Together", 0, 0, kC, true, false, false, true, 0},
        ButtonsCase{"Buttons1And2WithStick", 1000, -1000, kC, false, true, true, false, 0x0009},
        ButtonsCase{"HatForward", 0, 0, 0, false, false, false, false, 0x1000},
        ButtonsCase{"HatRight", 0, 0, 9000, false, false, false, false, 0x8000},
        ButtonsCase{"HatBack", 0, 0, 18000, false, false, false, false, 0x2000},
        ButtonsCase{"HatLeft", 0, 0, 27000, false, false, false, false, 0x4000},
        ButtonsCase{"HatDiagonal", 0, 0, 4500, false, false, false, false, 0},
        ButtonsCase{"HatCentredLowWord", 0, 0, 0xFFFF, false, false, false, false, 0},
        ButtonsCase{"Button2WithStickRightAndBack", 1000, 1000, kC, false, false, true, false, 0x0280},
        ButtonsCase{"Button1WithStickLeft", -1000, 0, kC, false, true, false, false, 0x0104},
        ButtonsCase{"Button0WithStickForward", 0, -1000, kC, true, false, false, false, 0x0021},
        ButtonsCase{"Button3WithStickRight", 1000, 0, kC, false, false, false, true, 0x0018},
        ButtonsCase{"ThreeButtonsWithStickBack", 0, 1000, kC, true, true, true, false, 0x0002},
        ButtonsCase{"Button2AloneWithHat", 0, 0, 18000, false, false, true, false, 0x2000}),
    [](const ::testing::TestParamInfo<ButtonsCase>& info) { return std::string(info.param.name); });

class JoystickDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The device has to be injected before Open, which looks for it. The test keeps the record
        // and can change it between polls.
        HostJoystickInject(&raw_);
        joystick_.Open();
        joystick_.enabled = 1;
    }
    void TearDown() override {
        // The joystick lets go of its device before the injected record is withdrawn.
        joystick_.Release();
        HostJoystickInject(nullptr);
    }
    HostJoystickRaw raw_;
    Joystick joystick_;
};

TEST_F(JoystickDeviceTest, DeadZoneSwallowsSmallDeflections) {
    ASSERT_TRUE(joystick_.HasDevice());
    // About -10922, which is inside the dead zone of half the travel, so the poll must report no
    // direction.
    raw_.y = -32768 / 3;  // a third forward
    joystick_.Poll();
    EXPECT_EQ(joystick_.buttons, 0u);
    raw_.y = -32768;  // fully forward
    joystick_.Poll();
    EXPECT_EQ(joystick_.buttons, 0x0001u);
    // Each poll while enabled moves the last word into previousButtons. The poll before this one
    // saw the dead zone, hence 0 here.
    EXPECT_EQ(joystick_.previousButtons, 0u);
    raw_.y = 0;
    raw_.hat = kHostHatRight;
    joystick_.Poll();
    EXPECT_EQ(joystick_.buttons, 0x8000u);
    EXPECT_EQ(joystick_.previousButtons, 0x0001u);
}

TEST_F(JoystickDeviceTest, DisabledJoystickGivesZeroWords) {
    raw_.buttons[0] = true;
    joystick_.Poll();
    EXPECT_EQ(joystick_.buttons, 0x0020u);
    joystick_.enabled = 0;
    joystick_.Poll();
    EXPECT_EQ(joystick_.buttons, 0u);
    // An ordinary poll would have kept 0x0020 as the previous word. Polling while disabled clears
    // both words, so no old press is left to compare against.
    EXPECT_EQ(joystick_.previousButtons, 0u);
}

TEST(JoystickOpenTest, DeviceWithOneAxisIsNotUsed) {
    HostJoystickRaw raw;
    raw.axisCount = 1;
    // Button 0 is held so that the zero word below shows the device was refused; an accepted one
    // would give 0x0020.
    raw.buttons[0] = true;
    HostJoystickInject(&raw);
    Joystick joystick;
    joystick.Open();
    joystick.enabled = 1;
    EXPECT_FALSE(joystick.HasDevice());
    joystick.Poll();
    EXPECT_EQ(joystick.buttons, 0u);
    HostJoystickInject(nullptr);
}

TEST(JoystickMappingTest, RangeAndDeadZone) {
    HostJoystickRaw raw;
    struct Row {
        int16_t in;
        int32_t out;
    };
    // The 5000 acts as half the travel on either side, so 16000 and -16384 still map to 0. Beyond
    // it the rest is stretched over the full range: 24576 is 8192 past the edge at 16384, half of
    // what remains, and gives 500.
    for (const Row& row : {Row{0, 0}, Row{16000, 0}, Row{-16384, 0}, Row{32767, 1000}, Row{-32768, -1000},
                           Row{24576, 500}}) {
        raw.x = row.in;
        EXPECT_EQ(HostJoystickMapRaw(raw, -1000, 1000, 5000).x, row.out) << row.in;
    }
    // Without a hat the raw hat value is ignored and the result reads as centred, even though the
    // record says up.
    raw.hasHat = false;
    raw.hat = kHostHatUp;
    EXPECT_EQ(HostJoystickMapRaw(raw, -1000, 1000, 5000).pov, kHostHatCentred);
}

}  // namespace
}  // namespace velmora::testing

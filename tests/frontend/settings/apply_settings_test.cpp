// ApplySettings, one option at a time, on recording neighbours: the
// scene's detail service and the globals of the display request, the key
// map, the input flag and the sound levels.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/render_detail.h"
#include "platform/input/joystick.h"
#include "render/framework/scene_values.h"
#include "frontend/settings.h"
#include "game/app_state.h"
#include "platform/input/game_keys.h"
#include "platform/sound/sound_environment.h"
#include "platform/sound/sound_manager.h"
#include "render/framework/display_flags.h"

namespace velmora {
namespace {

// Stands in for the scene and keeps each call's arguments. The vectors grow by one entry per call,
// so their size shows whether ApplySettings called the service exactly once.
class RecordingDetail final : public RenderDetailService {
public:
    void ApplyModelDetail(int32_t lodLevel, bool rebuild) override {
        lod.push_back(lodLevel);
        rebuilds += rebuild ? 1 : 0;
    }
    void ApplyGroundAndFog(const GroundAndFogDetail& d) override { ground.push_back(d); }
    std::vector<int32_t> lod;
    int rebuilds = 0;
    std::vector<GroundAndFogDetail> ground;
};

// Presets the globals to marker values before each test. The switches, the low resolution flag and
// the render target start at 7, a value these options do not produce, so a 7 found afterwards
// means that ApplySettings left the global alone.
class ApplySettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppState();
        // The service holds the address of the fixture's member. Tests may assign a fresh recorder
        // to detail_ because that keeps the address, but TearDown must unregister it before the
        // fixture is destroyed.
        SetRenderDetailService(&detail_);
        DisplaySwitch1 = DisplaySwitch4 = DisplaySwitch6 = 7;
        DriverFlag = 0;
        LowResolutionFlag = 7;
        SeparateRenderTarget = 7;
        // The divisors start at 7 and the requested ones at 5. Since they differ, a test can see
        // the divisors being copied over the requests even when the resolution itself is refused.
        TheRenderTarget = RenderTargetState{7, {7, 7}, {5, 5}};
    }
    void TearDown() override {
        SetRenderDetailService(nullptr);
        // ApplySettings makes its record the running one, so the defaults have to be put back for
        // the tests that follow.
        CurrentSettings = DefaultSettings();
        DriverFlag = 0;
        DisplaySwitch1 = DisplaySwitch4 = DisplaySwitch6 = 0;
        LowResolutionFlag = 0;
        SeparateRenderTarget = 0;
        TheRenderTarget = RenderTargetState{};
        GameJoystick().enabled = 0;
        ResetAppState();
    }
    RecordingDetail detail_;
};

// The option numbers do not run in the order of the levels: 0 gives level 2 with a rebuild, 1
// gives level 0 and 2 gives level 1. Anything else, such as 3 or -1, is treated as 1, and that 1
// is written back into the caller's record.
TEST_F(ApplySettingsTest, ModelDetailPicksTheLevelAndRebuildsOnlyAtTheFinest) {
    struct Case {
        int32_t option, lod, rebuilds, kept;
    } cases[] = {{0, 2, 1, 0}, {1, 0, 0, 1}, {2, 1, 0, 2}, {3, 0, 0, 1}, {-1, 0, 0, 1}};
    for (const Case& c : cases) {
        // A fresh recorder for each row keeps the count of calls and rebuilds to this one
        // ApplySettings.
        detail_ = RecordingDetail{};
        SettingsRecord r = DefaultSettings();
        r.options[kOptionModelDetail] = c.option;
        ApplySettings(r);
        // An ASSERT, because the next line reads the first entry and would run off an empty
        // vector.
        ASSERT_EQ(detail_.lod.size(), 1u);
        EXPECT_EQ(detail_.lod[0], c.lod) << c.option;
        EXPECT_EQ(detail_.rebuilds, c.rebuilds) << c.option;
        EXPECT_EQ(r.options[kOptionModelDetail], c.kept) << c.option;
    }
}

// The driver flag turns one pass into two for options 0 and 1, and for option 1 it also lowers the
// ground mode from 1 to 0. Option 1 with the flag therefore gives mode 0 and two passes, just like
// option 2, and only the full field tells them apart. Option 2 is shown without the flag and has
// two passes all the same, and 5 behaves as 2 does.
TEST_F(ApplySettingsTest, GroundQualityFollowsTheDriverFlag) {
    struct Case {
        int32_t option, driver, mode, passes, full;
    } cases[] = {{0, 0, 2, 1, 0}, {0, 1, 2, 2, 0}, {1, 0, 1, 1, 0}, {1, 1, 0, 2, 0}, {2, 0, 0, 2, 1}, {5, 0, 0, 2, 1}};
    for (const Case& c : cases) {
        detail_ = RecordingDetail{};
        DriverFlag = c.driver;
        SettingsRecord r = DefaultSettings();
        r.options[kOptionGroundQuality] = c.option;
        ApplySettings(r);
        ASSERT_EQ(detail_.ground.size(), 1u);
        EXPECT_EQ(detail_.ground[0].groundMode, c.mode) << c.option << "/" << c.driver;
        EXPECT_EQ(detail_.ground[0].renderPasses, c.passes) << c.option << "/" << c.driver;
        EXPECT_EQ(detail_.ground[0].full, c.full) << c.option << "/" << c.driver;
    }
}

// Options 1, 3, 4, 5 and 6 and what they leave alone when out of range.
TEST_F(ApplySettingsTest, DisplayOptionsSetTheRequestAndTheSwitches) {
    // Each row changes one option and lists the whole state expected afterwards. The remaining
    // columns show what the defaults give: 640 by 480, 16 bits, full size, switches 1 and 4 off
    // and switch 6 on. A 7, or a 0 in the size and depth columns, marks a value that was left
    // alone.
    struct Case {
        const char* what;
        int option;
        int32_t value;
        int32_t width, height, bits, lowRes, divH, divV, sw1, sw4, sw6;
    } cases[] = {
        {"switch 1 on", kOptionSwitch1, 1, 640, 480, 16, 0, 1, 1, 1, 0, 1},
        {"switch 1 out of range", kOptionSwitch1, 2, 640, 480, 16, 0, 1, 1, 7, 0, 1},
        {"8 bits", kOptionColourDepth, 0, 640, 480, 8, 0, 1, 1, 0, 0, 1},
        {"depth out of range", kOptionColourDepth, 2, 640, 480, 0, 0, 1, 1, 0, 0, 1},
        {"resolution 0", kOptionResolution, 0, 640, 480, 16, 1, 2, 2, 0, 0, 1},
        {"resolution 1: half width", kOptionResolution, 1, 640, 480, 16, 1, 2, 1, 0, 0, 1},
        {"resolution 3", kOptionResolution, 3, 800, 600, 16, 0, 1, 1, 0, 0, 1},
        {"resolution 4", kOptionResolution, 4, 1024, 768, 16, 0, 1, 1, 0, 0, 1},
        {"resolution 5 changes nothing", kOptionResolution, 5, 0, 0, 16, 7, 7, 7, 0, 0, 1},
        {"switch 4 on", kOptionSwitch4, 1, 640, 480, 16, 0, 1, 1, 0, 1, 1},
        {"switch 4 out of range", kOptionSwitch4, 3, 640, 480, 16, 0, 1, 1, 0, 7, 1},
        {"second device", kOptionDevice, 1, 640, 480, 16, 0, 1, 1, 0, 0, 0},
        {"device out of range", kOptionDevice, 3, 640, 480, 16, 0, 1, 1, 0, 0, 7},
    };
    for (const Case& c : cases) {
        // SetUp runs once per test, not once per row, so the markers must be renewed here or a
        // refused value would show the result of the row before. The requested size and depth use
        // 0 as their marker, which is why a refused depth is expected as 0 bits.
        App.requestedWidth = App.requestedHeight = App.requestedBitsPerPixel = 0;
        DisplaySwitch1 = DisplaySwitch4 = DisplaySwitch6 = 7;
        LowResolutionFlag = 7;
        SeparateRenderTarget = 7;
        TheRenderTarget = RenderTargetState{7, {7, 7}, {5, 5}};
        SettingsRecord r = DefaultSettings();
        r.options[c.option] = c.value;
        ApplySettings(r);
        EXPECT_EQ(App.requestedWidth, c.width) << c.what;
        EXPECT_EQ(App.requestedHeight, c.height) << c.what;
        EXPECT_EQ(App.requestedBitsPerPixel, c.bits) << c.what;
        EXPECT_EQ(LowResolutionFlag, c.lowRes) << c.what;
        // The divisors shrink the 3D view, not the display mode: resolution 0 still asks for 640
        // by 480 but halves the view both ways, and resolution 1 halves only its width.
        EXPECT_EQ(TheRenderTarget.divisor[0], c.divH) << c.what;
        EXPECT_EQ(TheRenderTarget.divisor[1], c.divV) << c.what;
        // The two low settings render the view into a surface of its own;
        // the others into the back buffer; a setting out of range keeps it.
        const int32_t separate = c.lowRes == 7 ? 7 : (c.lowRes == 1 ? 1 : 0);
        // For resolution 5 the flag keeps its marker 7, whereas the field in TheRenderTarget is
        // set again from it as 0 or 1. So the flag stays 7 and the field goes from 7 to 1.
        EXPECT_EQ(SeparateRenderTarget, separate) << c.what;
        EXPECT_EQ(TheRenderTarget.separate, separate != 0 ? 1 : 0) << c.what;
        // The keys' earlier requests give way to the applied divisors.
        EXPECT_EQ(TheRenderTarget.requested[0], c.divH) << c.what;
        EXPECT_EQ(TheRenderTarget.requested[1], c.divV) << c.what;
        EXPECT_EQ(DisplaySwitch1, c.sw1) << c.what;
        EXPECT_EQ(DisplaySwitch4, c.sw4) << c.what;
        // Switch 6 runs opposite to the device option: device 0 turns it on, device 1 turns it
        // off, and 3 leaves it at 7.
        EXPECT_EQ(DisplaySwitch6, c.sw6) << c.what;
    }
}

// A second device at a low resolution: the device wins (16 bits, full size
// 3D view, low-resolution switch off).
TEST_F(ApplySettingsTest, TheSecondDeviceOverridesTheLowResolution) {
    SettingsRecord r = DefaultSettings();
    r.options[kOptionResolution] = 0;
    // Alone this would ask for 8 bits, and switch 4 below would be turned on. Both are set so that
    // the test shows the device having the last word; if its step came before the others, they
    // would overwrite it.
    r.options[kOptionColourDepth] = 0;
    r.options[kOptionDevice] = 2;
    r.options[kOptionSwitch4] = 1;
    ApplySettings(r);
    EXPECT_EQ(App.requestedBitsPerPixel, 16);
    EXPECT_EQ(LowResolutionFlag, 0);
    EXPECT_EQ(TheRenderTarget.divisor[0], 1);
    EXPECT_EQ(TheRenderTarget.divisor[1], 1);
    EXPECT_EQ(SeparateRenderTarget, 1) << "setting 0 still draws into a surface of its own, at full size";
    EXPECT_EQ(TheRenderTarget.separate, 1);
    // The record asks for switch 4 to be on, yet the second device turns it off.
    EXPECT_EQ(DisplaySwitch4, 0);
    EXPECT_EQ(DisplaySwitch6, 0);
}

TEST_F(ApplySettingsTest, KeysInputFlagAndSoundLevelsReachTheirOwners) {
    SettingsRecord r = DefaultSettings();
    // One key is mapped to another, one to 0 and 0x43 is left alone, to show that a mapping to 0
    // is carried over as it is and that an untouched key stands for itself.
    r.keyRemap[0x41] = 0x5A;
    r.keyRemap[0x42] = 0;
    r.options[kOptionInput] = 0;
    r.options[kOptionVoiceLimit] = 40;
    r.effectsLevel = 10;
    r.interfaceLevel = 0;
    r.musicLevel = 3;
    // The joystick is on beforehand, so the 0 expected below can only come from the option.
    GameJoystick().enabled = 1;
    ApplySettings(r);
    EXPECT_EQ(GameKeyMap[0x41], 0x5A);
    EXPECT_EQ(GameKeyMap[0x42], 0);
    EXPECT_EQ(GameKeyMap[0x43], 0x43);
    EXPECT_EQ(GameJoystick().enabled, 0);
    EXPECT_STREQ(CurrentSettings.name, r.name);
    EXPECT_EQ(CurrentSettings.keyRemap[0x41], 0x5A) << "the applied record is the running one";
    // Created after the settings were applied and still reporting the new voice limit after the
    // second call, so the levels are not a copy taken when the object is made.
    GameSoundEnvironment env;
    EXPECT_EQ(env.EffectsLevel(), 10);
    EXPECT_EQ(env.ClassLevel(), 0);
    EXPECT_EQ(env.MusicLevel(), 3);
    EXPECT_EQ(env.VoiceLimit(), 16) << "clamped to the voices there are";
    // Any nonzero input option is expected to count as on, here 5, and the flag is stored as 1. A
    // voice limit of 0 is raised to 1, the lower end of the range whose upper end is 16.
    r.options[kOptionInput] = 5;
    r.options[kOptionVoiceLimit] = 0;
    ApplySettings(r);
    EXPECT_EQ(GameJoystick().enabled, 1) << "the joystick the hot keys and the view poll";
    EXPECT_EQ(env.VoiceLimit(), 1);
    // Applies the plain key map once more, so that GameKeyMap does not carry the remapped 0x41 and
    // 0x42 into other tests.
    SetDefaultKeyMap(r.keyRemap);
    ApplySettings(r);
}

// The volume table of the eleven levels.
TEST(SoundLevelVolumeTest, ElevenLevelsClampedAtBothEnds) {
    // The steps are uneven, 5000 between the two lowest levels and 100 between the two highest, so
    // each level is checked against its own entry.
    const int32_t table[11] = {-8000, -3000, -2500, -2000, -1500, -1000, -800, -500, -300, -100, 0};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(SoundLevelVolume(i), table[i]) << i;
    // Levels outside 0 to 10 take the nearest end: -1 sounds like level 0 and 11 like level 10.
    EXPECT_EQ(SoundLevelVolume(-1), -8000);
    EXPECT_EQ(SoundLevelVolume(11), 0);
}

}  // namespace
}  // namespace velmora

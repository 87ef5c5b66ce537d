// Driver and mode choice, the mode table's filter and cut-off, the driver
// table, and the texture-format rule, on tables built here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/display/error_text.h"
#include "render/framework/d3d_app_choice.h"
#include "scene/render_scene.h"

namespace velmora {
namespace {

// The two masks overlap only at 16 bits. That makes 8-bit requests go to the software driver
// alone, while at 16 bits both qualify and the preference order decides.
constexpr uint32_t kSoftwareDepths = DDBD_8 | DDBD_16;
constexpr uint32_t kHardwareDepths = DDBD_16;

// Builds one driver description for either slot of the enumeration callback. The 16-bit depth
// buffer and the perspective capability are what DriverTable later reads back as zBuffer and
// textures equal to 1.
D3dDeviceDesc Describe(uint32_t colorModel, uint32_t depths) {
    D3dDeviceDesc d;
    d.flags = D3DDD_COLORMODEL | D3DDD_TRICAPS | D3DDD_DEVICERENDERBITDEPTH;
    d.colorModel = colorModel;
    d.deviceRenderBitDepth = depths;
    d.deviceZBufferBitDepth = DDBD_16;
    d.triCaps.textureCaps = D3DPTEXTURECAPS_PERSPECTIVE;
    return d;
}

// Only the first byte is set, so different numbers give different ids. Repeated AddSoftware calls
// share id 1, and the tests still expect a separate table entry for each of them.
D3dGuid GuidOf(uint8_t n) {
    D3dGuid g;
    g.bytes[0] = n;
    return g;
}

// The slot that is filled decides the kind of driver: here the hardware description stays empty
// and the software one carries the capabilities. AddHardware swaps the two.
void AddSoftware(D3DAppInfo& info, uint32_t colorModel = D3DCOLOR_RGB, uint32_t depths = kSoftwareDepths,
                 D3dGuid guid = GuidOf(1)) {
    D3DAppEnumDeviceCallback(guid, "software", "sw", D3dDeviceDesc{}, Describe(colorModel, depths), &info);
}

void AddHardware(D3DAppInfo& info, uint32_t colorModel = D3DCOLOR_RGB, uint32_t depths = kHardwareDepths) {
    D3DAppEnumDeviceCallback(GuidOf(9), "hardware", "hw", Describe(colorModel, depths), D3dDeviceDesc{}, &info);
}

SurfaceDesc ModeDesc(int32_t w, int32_t h, uint32_t bits) {
    SurfaceDesc d;
    d.width = w;
    d.height = h;
    d.pixelFormat.bitCount = bits;
    return d;
}

// The host's six modes, fed in a scrambled order.
D3DAppInfo BaseInfo(int32_t desktopBits, bool primary) {
    D3DAppInfo info;
    // Desktop depth and the primary flag must be set before a driver is added, because the device
    // callback works out canRenderWindow from them as it stores the record.
    info.desktopBitsPerPixel = desktopBits;
    info.primary = primary ? 1 : 0;
    const SurfaceDesc modes[] = {ModeDesc(1024, 768, 16), ModeDesc(640, 480, 16), ModeDesc(800, 600, 8),
                                 ModeDesc(640, 480, 8),   ModeDesc(800, 600, 16), ModeDesc(1024, 768, 8)};
    for (const SurfaceDesc& m : modes) D3DAppEnumModeCallback(m, &info);
    // Sorting goes by size, then depth, so the indices become 0: 640x480x8, 1: 640x480x16, 2:
    // 800x600x8, 3: 800x600x16, 4: 1024x768x8, 5: 1024x768x16. Entry 0 matters, since
    // D3DAppFindMode falls back to it.
    D3DAppSortModes(info);
    return info;
}

// The three special values are tested first because they are not indices into the mode table. Any
// other value is used as an index unchecked, so callers must pass one that is below modeCount.
std::string ModeName(const D3DAppInfo& info, int32_t mode) {
    if (mode == D3DAPP_WINDOW) return "window";
    if (mode == D3DAPP_CHOOSE) return "choose";
    if (mode == D3DAPP_NONE) return "none";
    const D3DAppMode& m = info.modes[mode];
    return std::to_string(m.width) + "x" + std::to_string(m.height) + "x" + std::to_string(m.bitsPerPixel);
}

// One row of the choice table. When ok is false the test returns after checking the message, so
// driver and mode are left empty in those rows and are not read.
struct ChoiceCase {
    const char* name;
    int32_t desktopBits;
    bool primary;
    bool software;  // a software driver (8 and 16 bits) in the table
    bool hardware;  // a hardware driver (16 bits only) in the table
    bool fullScreen;
    int32_t width, height, bits;  // the request
    bool ok;
    const char* driver;  // "sw" / "hw"
    const char* mode;    // "window" or WxHxB
    const char* error;   // start of the message when !ok
};

class ChooseDriverAndMode : public ::testing::TestWithParam<ChoiceCase> {
protected:
    // Use16BitTextures is a global that changes which colour model D3DAppPickDriver prefers, so a
    // value left behind would leak into later tests.
    void TearDown() override { Use16BitTextures = 0; }
};

TEST_P(ChooseDriverAndMode, FollowsTheTable) {
    const ChoiceCase& c = GetParam();
    D3DAppInfo info = BaseInfo(c.desktopBits, c.primary);
    if (c.software) AddSoftware(info);
    if (c.hardware) AddHardware(info);
    // The lookup yields a usable index even for a size that is not in the table, so a full-screen
    // case always starts from a real mode. A windowed case keeps that index only in currentMode
    // and leaves the mode itself to be chosen.
    info.currentMode = D3DAppFindMode(info, c.width, c.height, c.bits);
    int32_t driver = D3DAPP_CHOOSE;
    int32_t mode = c.fullScreen ? info.currentMode : D3DAPP_CHOOSE;
    // Clearing the buffer first ensures that text printed or compared below comes from this call
    // and not from an earlier test.
    LastErrorText[0] = '\0';
    const int ok = D3DAppChooseDriverAndMode(info, &driver, &mode, c.width, c.height, c.bits);
    ASSERT_EQ(ok, c.ok ? 1 : 0) << LastErrorText;
    if (!c.ok) {
        // Searching backwards from position 0 can only match at the start, so a result of 0 means
        // the message begins with the expected text; whatever follows it is free.
        EXPECT_EQ(std::string(LastErrorText).rfind(c.error, 0), 0u) << LastErrorText;
        return;
    }
    // The driver is used as an array index on the next line, so a negative result has to end the
    // test here.
    ASSERT_GE(driver, 0);
    EXPECT_STREQ(info.drivers[driver].name, c.driver);
    EXPECT_EQ(ModeName(info, mode), c.mode);
}

// A missing size can change the depth as well: 512x384x16 resolves to 640x480x8, which the 16-bit
// hardware driver cannot draw, so that row fails although the request was for 16 bits. In a
// windowed row the requested size counts only if the window cannot be used; 512x384 then yields
// 640x480x16, not entry 0.
const ChoiceCase kChoiceCases[] = {
    {"FullScreenModeInTheTable", 16, true, true, false, true, 800, 600, 16, true, "sw", "800x600x16", ""},
    // 512x384 is not in the table: entry 0 (640x480x8) stands in for it.
    {"MissingModeTakesEntryZero", 16, true, true, false, true, 512, 384, 16, true, "sw", "640x480x8", ""},
    {"MissingModeNoDriverForEntryZero", 16, true, false, true, true, 512, 384, 16, false, "", "",
     "Cannot find a D3D device driver which is compatible with the specified fullscreen mode."},
    {"EightBitsOnlyBySoftware", 16, true, true, true, true, 640, 480, 8, true, "sw", "640x480x8", ""},
    {"HardwareWinsSixteenBits", 16, true, true, true, true, 640, 480, 16, true, "hw", "640x480x16", ""},
    {"WindowAtDesktopDepth", 16, true, true, false, false, 640, 480, 16, true, "sw", "window", ""},
    // The hardware driver cannot draw at an 8-bit desktop: the windowed
    // request ends in full screen, in the requested mode.
    {"WindowNotHonouredRunsFullScreen", 8, true, false, true, false, 800, 600, 16, true, "hw", "800x600x16", ""},
    {"WindowNotHonouredPrefersTheDefaultMode", 8, true, false, true, false, 512, 384, 16, true, "hw", "640x480x16",
     ""},
    {"NoDriverAtAll", 16, true, false, false, true, 640, 480, 16, false, "", "",
     "Cannot find a D3D device driver which is compatible with the specified fullscreen mode."},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ChooseDriverAndMode, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Here the driver is given and only the mode must yield. The desktop has 8 bits and driver 0 draws
// only at 16, so the window is replaced by the requested full-screen mode and the call still
// succeeds.
TEST(ChooseDriverAndModeRules, KnownDriverThatCannotRenderInTheWindowIsGivenAFullScreenMode) {
    D3DAppInfo info = BaseInfo(8, true);
    AddHardware(info);
    int32_t driver = 0;
    int32_t mode = D3DAPP_WINDOW;
    ASSERT_EQ(D3DAppChooseDriverAndMode(info, &driver, &mode, 1024, 768, 16), 1);
    EXPECT_EQ(ModeName(info, mode), "1024x768x16");
}

// An explicit window is an error on a secondary device, unlike a depth mismatch, which is answered
// with a full-screen mode. The software driver supports the 16-bit desktop, so only the primary
// flag can cause the refusal.
TEST(ChooseDriverAndModeRules, WindowOnASecondaryDeviceIsRefused) {
    D3DAppInfo info = BaseInfo(16, false);
    AddSoftware(info);
    int32_t driver = D3DAPP_CHOOSE;
    int32_t mode = D3DAPP_WINDOW;
    EXPECT_EQ(D3DAppChooseDriverAndMode(info, &driver, &mode, 640, 480, 16), 0);
    EXPECT_STREQ(LastErrorText, "Cannot render to a window when the DirectDraw device is not the primary.\n\r\n");
    // Asked to choose, a secondary device never picks the window.
    mode = D3DAPP_CHOOSE;
    ASSERT_EQ(D3DAppChooseDriverAndMode(info, &driver, &mode, 640, 480, 16), 1);
    EXPECT_EQ(ModeName(info, mode), "640x480x16");
}

// The drivers are added in a fixed order because the expected results are indices. Entries 0 and 2
// are RGB, 1 and 3 are mono, and all four support 8 and 16 bits, so depth does not separate them
// until the hardware driver joins.
TEST(PickDriver, PreferencesInOrderTiesKeepTheEarlier) {
    D3DAppInfo info = BaseInfo(16, true);
    AddSoftware(info, D3DCOLOR_RGB);                                    // 0
    AddSoftware(info, D3DCOLOR_MONO);                                   // 1
    AddSoftware(info, D3DCOLOR_RGB, kSoftwareDepths, kMmxDeviceGuid);   // 2: MMX
    AddSoftware(info, D3DCOLOR_MONO);                                   // 3
    ASSERT_EQ(info.mmxDriver, 2);
    Use16BitTextures = 0;
    EXPECT_EQ(D3DAppPickDriver(info, DDBD_16), 1);  // mono wins without 16-bit textures
    info.mmxPreferred = 1;
    EXPECT_EQ(D3DAppPickDriver(info, DDBD_16), 3) << "the MMX driver is taken, then a later mono one replaces it";
    // With 16-bit textures on, RGB is preferred, which leaves 0 and 2 tied, and the earlier one
    // stays. Hardware driver 4 then beats both at 16 bits but drops out at 8, and no driver offers
    // 32.
    Use16BitTextures = 1;
    info.mmxPreferred = 0;
    EXPECT_EQ(D3DAppPickDriver(info, DDBD_16), 0);  // RGB wins; ties keep the first
    AddHardware(info, D3DCOLOR_RGB);                // 4
    EXPECT_EQ(D3DAppPickDriver(info, DDBD_16), 4);
    EXPECT_EQ(D3DAppPickDriver(info, DDBD_8), 0);
    EXPECT_EQ(D3DAppPickDriver(info, DDBD_32), D3DAPP_NONE);
    // This is a plain TEST without a TearDown, so it has to put the global back itself.
    Use16BitTextures = 0;
}

// The depth mask is applied before any preference. 320x200 is missing, so 640x480x16 is taken when
// 16 bits are allowed; with 8 bits alone that default is excluded and the first 8-bit mode wins.
// With only 24 bits allowed, even an exact request for an existing 16-bit mode gives none.
TEST(PickMode, ExactRequestAtOnceElseTheDefaultModeElseTheFirst) {
    D3DAppInfo info = BaseInfo(16, true);
    EXPECT_EQ(ModeName(info, D3DAppPickMode(info, DDBD_8 | DDBD_16, 800, 600, 8)), "800x600x8");
    EXPECT_EQ(ModeName(info, D3DAppPickMode(info, DDBD_8 | DDBD_16, 320, 200, 8)), "640x480x16");
    EXPECT_EQ(ModeName(info, D3DAppPickMode(info, DDBD_8, 320, 200, 8)), "640x480x8");
    EXPECT_EQ(D3DAppPickMode(info, DDBD_24, 640, 480, 16), D3DAPP_NONE);
}

TEST(ModeTable, KeepsOnlyTheThreeSizesAtEightOrSixteenBitsSorted) {
    D3DAppInfo info;
    const SurfaceDesc fed[] = {ModeDesc(1024, 768, 16), ModeDesc(320, 200, 8),  ModeDesc(640, 480, 24),
                               ModeDesc(640, 480, 16),  ModeDesc(1280, 1024, 16), ModeDesc(800, 600, 8),
                               ModeDesc(640, 480, 32),  ModeDesc(640, 480, 8),  ModeDesc(512, 384, 16)};
    // Rejected modes also return true: the result says whether to go on enumerating, not whether
    // the mode was stored.
    for (const SurfaceDesc& m : fed) EXPECT_TRUE(D3DAppEnumModeCallback(m, &info));
    D3DAppSortModes(info);
    std::vector<std::string> names;
    for (int i = 0; i < info.modeCount; ++i) names.push_back(ModeName(info, i));
    EXPECT_EQ(names, (std::vector<std::string>{"640x480x8", "640x480x16", "800x600x8", "1024x768x16"}));
    EXPECT_EQ(D3DAppFindMode(info, 1024, 768, 16), 3);
    EXPECT_EQ(D3DAppFindMode(info, 1024, 768, 8), 0) << "a mode not in the table gives entry 0";
}

TEST(ModeTable, SeventeenthQualifyingModeEndsTheEnumeration) {
    D3DAppInfo info;
    // 16 qualifying modes (repeats, as several refresh rates give), with
    // non-qualifying ones between them.
    int fed = 0;
    for (int i = 0; i < 16; ++i) {
        // A mode of an unwanted size goes in first on every round, which shows that rejected modes
        // use up no room in the table.
        EXPECT_TRUE(D3DAppEnumModeCallback(ModeDesc(320, 240, 16), &info));
        const bool goOn = D3DAppEnumModeCallback(ModeDesc(800, 600, 16), &info);
        ++fed;
        // The call that stores the sixteenth mode already returns false: after 15 there is room
        // for one more, after 16 there is none.
        EXPECT_EQ(goOn, fed < 16) << "mode " << fed;
    }
    EXPECT_EQ(info.modeCount, 16);
    // Whatever comes after the 16th is not stored.
    EXPECT_FALSE(D3DAppEnumModeCallback(ModeDesc(1024, 768, 8), &info));
    EXPECT_EQ(info.modeCount, 16);
    EXPECT_EQ(D3DAppFindMode(info, 1024, 768, 8), 0);
}

// The byte counts are width x height x 2 x 3, for instance 640 x 480 x 2 x 3 = 1,843,200. A total
// of 3,000,000 lies between the needs of 800x600 and 1024x768, and the 8-bit modes fall out
// because driver 1 draws only at 16 bits.
TEST(ModeFilter, HardwareDriverNeedsTheVideoMemorySoftwareDoesNot) {
    D3DAppInfo info = BaseInfo(16, true);
    AddSoftware(info);
    AddHardware(info);
    info.currentMode = D3DAppFindMode(info, 1024, 768, 16);
    // info.mode is a copy of the table entry, so the filter has to update its canDo as well; the
    // checks on info.mode below would catch a copy left stale.
    info.mode = info.modes[info.currentMode];
    // 640x480x16 needs 1,843,200 bytes by the rule, 800x600x16 2,880,000,
    // 1024x768x16 4,718,592.
    D3DAppApplyModeFilter(info, 1, 3000000);
    std::vector<std::string> can;
    for (int i = 0; i < info.modeCount; ++i)
        if (info.modes[i].canDo) can.push_back(ModeName(info, i));
    EXPECT_EQ(can, (std::vector<std::string>{"640x480x16", "800x600x16"}));
    EXPECT_EQ(info.mode.canDo, 0);
    D3DAppApplyModeFilter(info, 1, 0);  // unknown total: depth alone
    EXPECT_EQ(info.mode.canDo, 1);
    // One byte of video memory would rule out every mode if it were counted. Driver 0 supports
    // both depths, so all six modes remain.
    D3DAppApplyModeFilter(info, 0, 1);  // software: memory not asked
    int all = 0;
    for (int i = 0; i < info.modeCount; ++i) all += info.modes[i].canDo;
    EXPECT_EQ(all, 6);
}

TEST(DriverTable, FillsTheRecordsSkipsHardwareWhenSoftwareOnlyAndStopsAtFive) {
    D3DAppInfo info = BaseInfo(16, true);
    // The flag acts while drivers are enumerated: the hardware driver is dropped without taking a
    // slot, so the next one added becomes entry 0.
    info.softwareOnly = 1;
    AddHardware(info);
    EXPECT_EQ(info.driverCount, 0);
    info.softwareOnly = 0;
    AddHardware(info);
    const D3DAppDriver& hw = info.drivers[0];
    EXPECT_STREQ(hw.name, "hw");
    EXPECT_EQ(hw.hardware, 1);
    EXPECT_EQ(hw.textures, 1);
    EXPECT_EQ(hw.zBuffer, 1);
    EXPECT_EQ(hw.canRenderWindow, 1);
    EXPECT_EQ(hw.mmx, 0);
    // Eighty characters exceed both text fields, which are cut at 31 and 63 characters and must
    // still end in a terminator to be read as strings.
    const std::string longName(80, 'n');
    D3DAppEnumDeviceCallback(GuidOf(2), longName.c_str(), longName.c_str(), D3dDeviceDesc{},
                             Describe(D3DCOLOR_RGB, kSoftwareDepths), &info);
    EXPECT_EQ(std::string(info.drivers[1].name), std::string(31, 'n'));
    EXPECT_EQ(std::string(info.drivers[1].description), std::string(63, 'n'));
    EXPECT_EQ(D3DAppEnumDeviceCallback(GuidOf(3), "a", "a", D3dDeviceDesc{}, Describe(D3DCOLOR_RGB, DDBD_16), &info), 1);
    EXPECT_EQ(D3DAppEnumDeviceCallback(GuidOf(4), "b", "b", D3dDeviceDesc{}, Describe(D3DCOLOR_RGB, DDBD_16), &info), 1);
    // The fifth driver is stored and at the same time ends the enumeration, so 0 here does not
    // mean it was refused. The sixth call also returns 0, but leaves the count at 5.
    EXPECT_EQ(D3DAppEnumDeviceCallback(GuidOf(5), "c", "c", D3dDeviceDesc{}, Describe(D3DCOLOR_RGB, DDBD_16), &info), 0);
    EXPECT_EQ(info.driverCount, 5);
    EXPECT_EQ(D3DAppEnumDeviceCallback(GuidOf(6), "d", "d", D3dDeviceDesc{}, Describe(D3DCOLOR_RGB, DDBD_16), &info), 0);
    EXPECT_EQ(info.driverCount, 5);
}

// Both drivers can draw at the 16-bit desktop depth, so the secondary device alone accounts for
// the zeros.
TEST(DriverTable, NoDriverRendersInAWindowOnASecondaryDevice) {
    D3DAppInfo info = BaseInfo(16, false);
    AddSoftware(info);
    AddHardware(info);
    EXPECT_EQ(info.drivers[0].canRenderWindow, 0);
    EXPECT_EQ(info.drivers[1].canRenderWindow, 0);
}

// A depth without a flag of its own gives 0, an empty mask that matches no driver. That covers 15,
// zero and negative values.
TEST(DepthFlags, MapsThePowersOfTwoAndTwentyFour) {
    const std::pair<int32_t, uint32_t> table[] = {{1, DDBD_1},   {2, DDBD_2},   {4, DDBD_4}, {8, DDBD_8},
                                                  {16, DDBD_16}, {24, DDBD_24}, {32, DDBD_32}, {15, 0u},
                                                  {0, 0u},       {-8, 0u}};
    for (const auto& [bits, flag] : table) EXPECT_EQ(D3DAppBppToDepthFlag(bits), flag) << bits;
}

// Each format that is kept becomes the current one, so the order of the list decides. The two
// formats with an alpha mask are refused and leave index 2 current.
TEST(TextureFormats, TheLastFormatWithoutAlphaWins) {
    D3DAppInfo info;
    const D3dTextureFormat formats[] = {
        {false, 16, 0xF800, 0x07E0, 0x001F, 0},       // 5-6-5
        {true, 8, 0, 0, 0, 0},                        // palettised
        {false, 16, 0x7C00, 0x03E0, 0x001F, 0},       // 5-5-5
        {false, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},  // 1-5-5-5: skipped
        {false, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},  // 4-4-4-4: skipped
    };
    const bool kept[] = {true, true, true, false, false};
    for (size_t i = 0; i < std::size(formats); ++i)
        EXPECT_EQ(D3DAppRecordTextureFormat(info, D3DAppTextureFormatDesc(formats[i])), kept[i]) << i;
    EXPECT_EQ(info.textureFormatCount, 3);
    EXPECT_EQ(info.currentTextureFormat, 2);
    EXPECT_EQ(info.textureFormat.palettized, 0);
    // Channel widths are the number of set bits in each mask: 0x03E0 has five, while 0x07E0 in
    // entry 0 has six, which tells 5-5-5 from 5-6-5.
    EXPECT_EQ(info.textureFormat.redBits, 5);
    EXPECT_EQ(info.textureFormat.greenBits, 5);
    EXPECT_EQ(info.textureFormat.blueBits, 5);
    EXPECT_EQ(info.textureFormat.desc.pixelFormat.greenMask, 0x03E0u);
    EXPECT_EQ(info.textureFormats[1].palettized, 1);
    EXPECT_EQ(info.textureFormats[1].indexBits, 8);
    EXPECT_EQ(info.textureFormats[0].greenBits, 6);
}

TEST(TextureFormats, FourBitPalettesCountAndTheTableHoldsTen) {
    D3DAppInfo info;
    SurfaceDesc four;
    four.pixelFormat.flags = DDPF_RGB | DDPF_PALETTEINDEXED4;
    four.pixelFormat.bitCount = 4;
    EXPECT_TRUE(D3DAppRecordTextureFormat(info, four));
    EXPECT_EQ(info.textureFormat.indexBits, 4);
    // The loop starts at 1 because one format is already stored. Nine more fill the table, and the
    // eleventh is refused without moving the current index from 9.
    for (int i = 1; i < 10; ++i) EXPECT_TRUE(D3DAppRecordTextureFormat(info, four));
    EXPECT_FALSE(D3DAppRecordTextureFormat(info, four));
    EXPECT_EQ(info.textureFormatCount, 10);
    EXPECT_EQ(info.currentTextureFormat, 9);
}

}  // namespace
}  // namespace velmora

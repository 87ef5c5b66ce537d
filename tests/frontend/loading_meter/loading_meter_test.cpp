/*
 * Tests a loading bar that turns counted bytes into pixels. A meter takes the total expected for
 * its key from the registry and divides it by the bar's width to get a step in bytes per pixel;
 * Advance then adds bytes and moves the bar's end. When the meter is destroyed, its count replaces
 * the stored total, unless it was aborted or counted nothing. Totals are therefore written before
 * a meter is built and read back after its scope closes.
 */
#include "frontend/loading_meter.h"

#include <gtest/gtest.h>

#include "host/system/registry_store.h"
#include "platform/base/clock.h"
#include "support/gui_test_display.h"
#include "support/surface_picture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::GuiTestDisplay;

// A fresh registry, a manual clock and a 640 x 480 display at the given
// depth (16 bits as 5-6-5 unless told otherwise).
class LoadingMeterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store lies in this test's own temporary directory, so totals written by one test
        // cannot reach the next.
        SetRegistryPath(dir_ / "registry.ini");
        SetClock(&clock_);
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the global clock pointer is cleared while
        // clock_ still exists.
        SetClock(nullptr);
        SetRegistryPath("");
    }
    test::TempDir dir_;
    ManualClock clock_{5000};
};

// The bar's extent on a page: the columns of row y holding the bar colour.
int BarColumns(Surface* s, int y, uint32_t pixel) {
    // A failed lock gives -1, which no expected column count can equal.
    SurfaceView v;
    if (Failed(s->LockView(&v))) return -1;
    int n = 0;
    for (int x = 0; x < v.width; ++x) n += test::SurfacePixel(v, x, y) == pixel;
    s->Unlock();
    return n;
}

TEST_F(LoadingMeterTest, SeedingWritesTheSixMeasuredTotalsAndKeepsStoredValues) {
    // Written before the meter exists, because building one fills in the seeds and must leave this
    // key's 999 alone.
    WriteMissionBytes(31, 999);
    { LoadingMeter meter(7777, {100, 400, 500, 420}, 0xFF0000, nullptr, 0, 0, 0); }
    const std::pair<int32_t, uint32_t> rows[] = {
        {0, 552174}, {31, 999}, {150, 238604}, {160, 3246}, {1011, 846856}, {1120, 752085}, {52, 460800}};
    for (const auto& [key, bytes] : rows) EXPECT_EQ(ReadMissionBytes(key), bytes) << key;
    // The table has its 78 keys, in the order the game start numbers them.
    EXPECT_EQ(MissionBytesSeeds[0].key, 0);
    EXPECT_EQ(MissionBytesSeeds[40].key, 1050);
    EXPECT_EQ(MissionBytesSeeds[77].key, 1120);
}

TEST_F(LoadingMeterTest, AMissionWithoutValueOrSeedExpectsTheDefaultTotal) {
    GuiTestDisplay display(640, 480, 16);
    LoadingMeter meter(4242, {100, 400, 500, 420}, 0xFF0000, nullptr, 0, 0, 0);
    EXPECT_EQ(meter.total(), kDefaultMissionBytes);
    EXPECT_EQ(meter.bytesPerPixel(), kDefaultMissionBytes / 400);
    meter.Abort();
}

TEST_F(LoadingMeterTest, AnOddBarIsWidenedToEvenEdges) {
    // The left edge rounds down and the right edge up, 11 to 10 and 101 to 102, so the bar never
    // shrinks; top and bottom stay as given.
    LoadingMeter meter(4242, {11, 300, 101, 310}, 0xFF0000, nullptr, 0, 0, 0);
    EXPECT_EQ(meter.rect().left, 10);
    EXPECT_EQ(meter.rect().right, 102);
    EXPECT_EQ(meter.rect().top, 300);
    EXPECT_EQ(meter.rect().bottom, 310);
    meter.Abort();
}

TEST_F(LoadingMeterTest, RedrawsComeAtMostEveryHundredMillisecondsAndStopAtTheRightEdge) {
    GuiTestDisplay display(640, 480, 16);
    WriteMissionBytes(4242, 4000);  // 10 bytes a pixel over 400 pixels
    LoadingMeter meter(4242, {100, 400, 500, 420}, 0x0000FF, nullptr, 0, 0, 0);
    meter.Advance(9);
    EXPECT_EQ(meter.redraws(), 0);
    // The tenth byte completes the first pixel, and the first redraw does not wait for the 100 ms
    // to pass.
    meter.Advance(1);
    EXPECT_EQ(meter.redraws(), 1);
    EXPECT_EQ(meter.barEnd(), 101);
    for (int i = 0; i < 50; ++i) meter.Advance(10);  // inside the 100 ms
    EXPECT_EQ(meter.redraws(), 1);
    clock_.Advance(99);
    meter.Advance(1);
    EXPECT_EQ(meter.redraws(), 1);
    clock_.Advance(1);
    // Adding no bytes still draws what is pending: 10 + 500 + 1 = 511 bytes, at 10 a pixel, is 51
    // whole pixels, so the end is 100 + 51.
    meter.Advance(0);
    EXPECT_EQ(meter.redraws(), 2);
    EXPECT_EQ(meter.barEnd(), 151);  // every pixel passed meanwhile, at once
    clock_.Advance(100);
    meter.Advance(100000);  // far past the total
    EXPECT_EQ(meter.barEnd(), 500);
    // Both pages show the bar, red in 5-6-5.
    EXPECT_EQ(BarColumns(display.Back(), 410, 0xF800), 400);
    EXPECT_EQ(BarColumns(display.Front(), 410, 0xF800), 400);
    meter.Abort();
}

TEST_F(LoadingMeterTest, TheCountIsStoredUnlessAbortedOrEmpty) {
    const struct {
        const char* name;
        long bytes;
        bool abort;
        uint32_t stored;
    } cases[] = {
        {"counted", 123456, false, 123456},
        {"aborted", 123456, true, 777},
        {"nothing read", 0, false, 777},
    };
    for (const auto& c : cases) {
        WriteMissionBytes(55, 777);
        {
            // The inner scope destroys the meter before the registry is read; the 777 written
            // beforehand shows whether the destructor stored anything.
            LoadingMeter meter(55, {100, 400, 500, 420}, 0, nullptr, 0, 0, 0);
            meter.Advance(c.bytes);
            if (c.abort) meter.Abort();
        }
        EXPECT_EQ(ReadMissionBytes(55), c.stored) << c.name;
    }
}

TEST_F(LoadingMeterTest, FileReadsAdvanceTheMeterThroughTheFileLayer) {
    LoadingMeter meter(55, {100, 400, 500, 420}, 0, nullptr, 0, 0, 0);
    FileObserver& observer = meter;
    observer.OnFileData(1, "a", 300);
    observer.OnFileData(0, "a", 500);  // writes do not count
    EXPECT_EQ(meter.count(), 300u);
    meter.Abort();
}

TEST_F(LoadingMeterTest, ANarrowBarAndASmallTotalStillAdvance) {
    // A bar without width and a total below the bar's width: at least a
    // pixel and at least a byte per pixel, so Advance always returns.
    WriteMissionBytes(66, 50);
    LoadingMeter flat(66, {200, 400, 200, 420}, 0, nullptr, 0, 0, 0);
    EXPECT_GE(flat.bytesPerPixel(), 1u);
    flat.Advance(1000);
    EXPECT_EQ(flat.barEnd(), 200);
    flat.Abort();
    GuiTestDisplay display(640, 480, 16);
    LoadingMeter small(66, {100, 400, 500, 420}, 0, nullptr, 0, 0, 0);
    // 50 bytes over 400 pixels divides to 0, which is raised to 1, so 10 bytes move the end 10
    // pixels.
    EXPECT_EQ(small.bytesPerPixel(), 1u);
    small.Advance(10);
    EXPECT_EQ(small.barEnd(), 110);
    small.Abort();
}

// The colour's low byte is red and its third byte blue: 0xE67B6C has red 0x6C, green 0x7B and blue
// 0xE6. On the 8-bit display the result is a palette index, and 0x0000F0 gives entry 7 (250, 10,
// 10) though no entry matches it exactly.
TEST(MeterColourTest, ColoursFollowTheDisplayFormat) {
    PaletteEntry palette[256] = {};
    palette[7] = {250, 10, 10, 0};
    palette[9] = {10, 10, 250, 0};
    const struct {
        uint32_t bgr;
        PixelFormat format;
        uint32_t pixel;
    } cases[] = {
        {0x0000FF, PixelFormatRgb565(), 0xF800}, {0x00FF00, PixelFormatRgb565(), 0x07E0},
        {0xFF0000, PixelFormatRgb565(), 0x001F}, {0x0000FF, PixelFormatRgb555(), 0x7C00},
        {0x00FF00, PixelFormatRgb555(), 0x03E0}, {0xE67B6C, PixelFormatRgb565(), (0x6C >> 3) << 11 | (0x7B >> 2) << 5 | (0xE6 >> 3)},
        {0x0000F0, PixelFormatPalettized8(), 7},  {0xF00000, PixelFormatPalettized8(), 9},
    };
    for (const auto& c : cases) EXPECT_EQ(MeterColourToPixel(c.bgr, c.format, palette), c.pixel) << std::hex << c.bgr;
}

TEST_F(LoadingMeterTest, PicturesOfTheBarAtSixteenAndEightBits) {
    // A 6 x 6 x 6 colour cube for the 8-bit display.
    uint8_t rgb[768] = {};
    for (int i = 0; i < 216; ++i) {
        // The cube fills entries 16 to 231, with each channel in steps of 51 from 0 to 255.
        rgb[(i + 16) * 3] = uint8_t(i / 36 * 51);
        rgb[(i + 16) * 3 + 1] = uint8_t(i / 6 % 6 * 51);
        rgb[(i + 16) * 3 + 2] = uint8_t(i % 6 * 51);
    }
    test::PicturePalette palette(rgb);
    for (int bits : {16, 8}) {
        GuiTestDisplay display(640, 480, bits);
        ASSERT_TRUE(display.Ok());
        WriteMissionBytes(77, 2000);
        LoadingMeter meter(77, {81, 420, 559, 436}, 0x00E67B6Cu, nullptr, 2, 0xC0C0C0u, 0);
        meter.Advance(1200);
        const std::string path =
            test::SaveSurfacePicture(display.Front(), "loading_meter_" + std::to_string(bits));
        EXPECT_FALSE(path.empty());
        // The odd edges 81 and 559 widen to 80 and 560, and 2000 / 480 rounds down to 4 bytes a
        // pixel.
        EXPECT_EQ(meter.barEnd(), 80 + 300);  // 1200 bytes at 4 a pixel
        meter.Abort();
    }
}

}  // namespace
}  // namespace velmora

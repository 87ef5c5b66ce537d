// The career's pages and the mission map as the program draws them from
// the demo set's art: every zone of the pages and both buttons of the map
// show a button with its words where the program's own hit tests find
// them, at rest and lit under the pointer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "demo_data_set.h"
#include "frontend/mission_map/mission_map_screen.h"
#include "support/career_test_fixture.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {

// The pixels of a rectangle of a 16-bit surface.
struct Patch {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
    PixelFormat format;
};

Patch Read(Surface* surface, const DisplayRect& r) {
    Patch p;
    SurfaceView v;
    if (!surface || Failed(surface->LockView(&v))) return p;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    p.format = v.format;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) p.pixels.push_back(v.Row16(y)[x]);
    surface->Unlock();
    return p;
}

int PixelLuma(uint16_t c, const PixelFormat& f) {
    auto channel = [c](uint32_t mask) { return mask ? int((c & mask) * 255 / mask) : 0; };
    return (299 * channel(f.redMask) + 587 * channel(f.greenMask) + 114 * channel(f.blueMask)) / 1000;
}

// The strokes of a button's words: the most runs of ink along one row
// inside the button's rim, ink being a pixel far in brightness from the
// rectangle's commonest colour (the button's face). A flat face, a frame
// or a plain bar has none; a row through a word has a run per stroke.
int WordStrokes(const Patch& p) {
    constexpr int kRim = 3, kContrast = 80;
    std::map<uint16_t, int> counts;
    for (uint16_t c : p.pixels) ++counts[c];
    uint16_t face = 0;
    int most = 0;
    for (auto [c, n] : counts)
        if (n > most) most = n, face = c;
    const int faceLuma = PixelLuma(face, p.format);
    int best = 0;
    for (int y = kRim; y < p.height - kRim; ++y) {
        int runs = 0;
        bool inRun = false;
        for (int x = kRim; x < p.width - kRim; ++x) {
            const bool ink = std::abs(PixelLuma(p.pixels[size_t(y * p.width + x)], p.format) - faceLuma) > kContrast;
            if (ink && !inRun) ++runs;
            inRun = ink;
        }
        best = std::max(best, runs);
    }
    return best;
}

// The demo set's career art (pages and map) over the fixture's career
// data: texts, pages and fonts as the career tests have them.
class DemoCareerArtTest : public test::CareerTest {
protected:
    static std::map<std::string, std::vector<uint8_t>>& Art() {
        static std::map<std::string, std::vector<uint8_t>> art = [] {
            std::map<std::string, std::vector<uint8_t>> a;
            for (demo::DemoFile& f : demo::ComposeDemoFiles())
                if (f.path == "rdata/cart.blk" || f.path == "rdata/MapHi16.blk") a[f.path] = std::move(f.bytes);
            return a;
        }();
        return art;
    }
    void SetUp() override {
        CareerTest::SetUp();
        ASSERT_EQ(Art().size(), 2u);
        for (const auto& [path, bytes] : Art()) {
            std::ofstream out(std::filesystem::path(dir_.Path()) / path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            ASSERT_TRUE(out.good()) << path;
        }
    }
    void MapStep() {
        input_->Snapshot();
        TheMissionMapScreen->Frame();
        clock_.Advance(16);
    }
};

// The zones as the pages' mask gives them: the box of each zone number.
std::vector<DisplayRect> ZoneBoxes(const ChronicleDevice& d) {
    std::vector<DisplayRect> boxes(6, DisplayRect{640, 480, 0, 0});
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            DisplayRect& b = boxes[size_t(d.ZoneAt(x, y))];
            b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1), std::max(b.bottom, y + 1)};
        }
    return boxes;
}

TEST_F(DemoCareerArtTest, EveryZoneOfThePagesShowsItsWordsAtRestAndLitUnderThePointer) {
    ChronicleDevice& d = OpenDevice();
    ASSERT_EQ(d.state, 3);
    const std::vector<DisplayRect> boxes = ZoneBoxes(d);
    input_->Move(320, 240);
    Step();
    Step();
    ASSERT_EQ(d.zone, 0);
    std::vector<Patch> rest(6);
    for (int z = 1; z <= 5; ++z) {
        ASSERT_LT(boxes[size_t(z)].left, boxes[size_t(z)].right) << "zone " << z << " is in the mask";
        rest[size_t(z)] = Read(display_->Back(), boxes[size_t(z)]);
        EXPECT_GE(WordStrokes(rest[size_t(z)]), 3) << "zone " << z << " at rest";
    }
    for (int z = 1; z <= 5; ++z) {
        const DisplayRect& b = boxes[size_t(z)];
        input_->Move((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        Step();
        ASSERT_EQ(d.zone, z);
        const Patch lit = Read(display_->Back(), b);
        EXPECT_GE(WordStrokes(lit), 3) << "zone " << z << " under the pointer";
        if (test::SavePicturesAsked())
            test::SaveSurfacePicture(display_->Back(), "velmora_demo_career_zone" + std::to_string(z));
        // The forward button pulses while there is a page to turn to, so
        // at rest it may already show lit.
        if (z != 3) {
            EXPECT_NE(lit.pixels, rest[size_t(z)].pixels) << "zone " << z << " lights under the pointer";
        }
    }
}

TEST_F(DemoCareerArtTest, BothButtonsOfTheMapShowTheirWordsAtRestAndLitUnderThePointer) {
    TheMissionMapScreen = new MissionMapScreen;
    MissionMapScreen& m = *TheMissionMapScreen;
    m.openedFrom = 1;
    m.SelectValleyArt();
    m.startFlag = 1;
    ShellScreenId = 6;
    for (int i = 0; i < 30 && !m.openedCompletely; ++i) MapStep();
    ASSERT_TRUE(m.openedCompletely);
    input_->Move(200, 200);
    MapStep();
    MapStep();
    ASSERT_EQ(m.hover, 0);
    // The buttons where the map's hover test takes them from.
    const DisplayRect buttons[2] = {m.backdrop[2].dst, m.backdrop[3].dst};
    const uint8_t hovers[2] = {kMapHoverButton1, kMapHoverButton2};
    for (int i = 0; i < 2; ++i) {
        const DisplayRect& b = buttons[i];
        ASSERT_LT(b.left, b.right) << "button " << i + 1;
        const Patch rest = Read(display_->Back(), b);
        EXPECT_GE(WordStrokes(rest), 3) << "button " << i + 1 << " at rest";
        input_->Move((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        MapStep();
        ASSERT_EQ(m.hover, hovers[i]);
        const Patch lit = Read(display_->Back(), b);
        EXPECT_GE(WordStrokes(lit), 3) << "button " << i + 1 << " under the pointer";
        EXPECT_NE(lit.pixels, rest.pixels) << "button " << i + 1 << " lights under the pointer";
        input_->Move(200, 200);
        MapStep();
    }
}

}  // namespace
}  // namespace velmora

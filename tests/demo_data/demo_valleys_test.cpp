// The demo's valleys and what the set makes of them: every valley obeys
// its rules and the check finds each kind of broken valley; every world
// folder holds its own valley, its water or lava where the game's ground
// reader finds it; the mission map's picture of a valley shows its lake,
// its mountains and its deposits where the map's own transform puts them;
// each mission's places are the map's labels, at the places its layout
// gives, and on the map the program draws with the set's own fonts they
// stand apart: no label's box over another's or over another's point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "demo_career_script.h"
#include "demo_career_table.h"
#include "demo_data_set.h"
#include "demo_set_files.h"
#include "demo_world.h"
#include "demo_valleys.h"
#include "frontend/front_end_state.h"
#include "frontend/mission_map/mission_map_screen.h"
#include "game/mission_table.h"
#include "platform/file/file_system.h"
#include "render/palette/world_table.h"
#include "support/font_test_blocks.h"
#include "support/gui_test_display.h"
#include "support/surface_picture.h"
#include "support/temp_dir.h"
#include "world/layer_file.h"
#include "world/tilemap.h"

namespace velmora {
namespace {

using demo::DemoGround;
using demo::DemoValley;


TEST(DemoValleys, EveryValleyObeysItsRules) {
    for (const std::string& f : demo::DemoValleyFaults(demo::DemoValleys())) ADD_FAILURE() << f;
    EXPECT_EQ(int(demo::DemoValleys().size()), kWorldCount);
}

// Each rule catches the valley that breaks it (a copy of the table with
// one valley changed).
TEST(DemoValleys, TheCheckFindsEachKindOfBrokenValley) {
    struct Case {
        const char* name;
        int world;
        void (*breakIt)(DemoValley&);
        const char* fault;
    } cases[] = {
        {"a deposit the AI does not know", 9, [](DemoValley& v) { v.deposits[0].label = "GOLD7"; }, "does not know"},
        {"a deposit in the lake", 8, [](DemoValley& v) { v.deposits[0].x = v.lake.x, v.deposits[0].z = v.lake.z; }, "in the lake"},
        {"a deposit under a mountain", 5,
         [](DemoValley& v) { v.deposits[0].x = v.peaks[0].x, v.deposits[0].z = v.peaks[0].z; }, "under a mountain"},
        {"a pass a mountain closes", 4,
         [](DemoValley& v) { v.peaks.push_back({v.passes[0].x, v.passes[0].z, 150.0f}); }, "a pass closed"},
        {"a name another valley has", 3, [](DemoValley& v) { v.name = "THE MIRROR LAKE"; }, "no name of its own"},
        {"a mountain off the ground", 2, [](DemoValley& v) { v.peaks[0].x = 2950.0f; }, "off the ground"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DemoValley> valleys = demo::DemoValleys();
        c.breakIt(valleys[size_t(c.world)]);
        const std::vector<std::string> faults = demo::DemoValleyFaults(valleys);
        EXPECT_TRUE(test::FaultsMention(faults, c.fault)) << (faults.empty() ? std::string("no fault") : faults.front());
    }
}

// Every world of the table holds its own valley: no two world folders
// with the same ground, the same ground colours and the same layer; and
// the game's ground reader finds the valley's water or lava at the middle
// of its lake (the tile's row of the atlas), and a field beside it.
TEST(DemoValleys, EveryWorldFolderHoldsItsOwnValley) {
    const auto& files = test::DemoSetFiles();
    std::set<std::vector<uint8_t>> seen;
    test::TempDir dir;
    for (int w = 0; w < kWorldCount; ++w) {
        SCOPED_TRACE("world " + std::to_string(w));
        const std::string world = demo::SetPathOf(WorldTable[w].worldFolder);
        const std::string models = demo::SetPathOf(WorldTable[w].modelFolders[0]);
        for (const std::string& f : {world + "/world.lay", world + "/ground", models + "/dground.UNT"})
            ASSERT_TRUE(files.count(f)) << f;
        std::vector<uint8_t> key = files.at(world + "/world.lay");
        for (const std::string& f : {world + "/ground", models + "/dground.UNT"})
            key.insert(key.end(), files.at(f).begin(), files.at(f).end());
        EXPECT_TRUE(seen.insert(key).second) << "the same valley as another world's";
        dir.Write(world + "/ground", files.at(world + "/ground"));
    }
    ASSERT_NE(FileSystem::Create(dir.Path()), nullptr);
    for (int w = 0; w < kWorldCount; ++w) {
        const DemoValley& v = demo::DemoValleyOf(w);
        if (v.lake.kind == demo::DemoLakeKind::kNone) continue;
        SCOPED_TRACE(v.name);
        Tilemap tiles;
        ASSERT_TRUE(tiles.Load((std::string(WorldTable[w].worldFolder).substr(2) + "\\ground").c_str(), 2));
        // The ground grid's first cell begins at x = z = -3056; a cell has
        // two quarters a side, of 32 units.
        auto kindAt = [&](float x, float z) {
            const int c = int((x + 3056.0f) / 64.0f), r = int((z + 3056.0f) / 64.0f);
            uint8_t quarters[4] = {};
            tiles.GetTile(c, r, quarters);
            return DemoGround((quarters[0] - 1) / 8);
        };
        EXPECT_EQ(kindAt(v.lake.x, v.lake.z), DemoGround::kDeep);
        EXPECT_EQ(kindAt(v.lake.x + v.lake.halfX * 0.8f, v.lake.z), DemoGround::kPool);
        const DemoGround beyond = kindAt(v.lake.x, v.lake.z + v.lake.halfZ * 1.6f + 200.0f);
        EXPECT_NE(beyond, DemoGround::kPool);
        EXPECT_NE(beyond, DemoGround::kDeep);
    }
    FileSystem::Destroy();
}

// A picture written where a person can look at it (VELMORA_SAVE_PICTURES),
// as a PPM in the temporary folder.
void SavePicture(const demo::DemoValleyPicture& p) {
    const char* folder = std::getenv("TMPDIR");
    const std::string path = std::string(folder ? folder : "/tmp") + "/velmora_demo_valley_" + std::to_string(p.label) + ".ppm";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return;
    std::fprintf(out, "P6\n%d %d\n255\n", p.width, p.height);
    for (uint16_t c : p.pixels) {
        const uint8_t rgb[3] = {uint8_t((c >> 10 & 31) << 3), uint8_t((c >> 5 & 31) << 3), uint8_t((c & 31) << 3)};
        std::fwrite(rgb, 1, 3, out);
    }
    std::fclose(out);
}

// The map's picture of a valley shows, where the map's own transform puts
// a world point, what stands there: the lake's colour at its middle, a
// mountain's at its peak, each deposit's colour at its hill; and the
// pictures of two valleys differ.
TEST(DemoValleys, TheMapsPictureShowsTheValleyWhereTheMapPutsItsPlaces) {
    const std::vector<demo::DemoValleyPicture> pictures = demo::DemoValleyPictures();
    std::set<std::vector<uint16_t>> distinct;
    for (const demo::DemoValleyPicture& p : pictures) {
        distinct.insert(p.pixels);
        if (test::SavePicturesAsked()) SavePicture(p);
    }
    EXPECT_EQ(distinct.size(), pictures.size());
    const auto colour555 = [](const std::array<int, 3>& c) {
        return uint16_t((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
    };
    for (int mission = 1; mission <= demo::kCareerMissionCount; ++mission) {
        CurrentMission = int16_t(mission);
        MissionMapScreen map;
        map.SelectValley();
        const DemoValley& v = demo::DemoValleyOf(map.valley);
        SCOPED_TRACE("mission " + std::to_string(mission) + ", " + v.name);
        const demo::DemoValleyPicture* picture = nullptr;
        for (const demo::DemoValleyPicture& p : pictures)
            if (p.label == ValleyPictureLabel(map.valley)) picture = &p;
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->width, map.MapWidth());
        ASSERT_EQ(picture->height, map.MapHeight());
        auto at = [&](float x, float z) {
            int32_t mx = 0, my = 0;
            map.WorldToMap(x, z, &mx, &my);
            return picture->pixels[size_t(my) * size_t(picture->width) + size_t(mx)];
        };
        if (v.lake.kind != demo::DemoLakeKind::kNone) {
            // Off its middle a little (the grid's lines cross the world's
            // middle).
            const std::array<uint8_t, 3> deep = demo::GroundColour(v, DemoGround::kDeep, 3);
            EXPECT_EQ(at(v.lake.x + v.lake.halfX * 0.25f, v.lake.z + v.lake.halfZ * 0.25f),
                      colour555({deep[0], deep[1], deep[2]}))
                << "the lake's middle";
        }
        // The mountains in their rock's colour, lit at the top; the
        // deposits in their resource's. (Channels of five bits: within
        // one step of the colour.)
        auto near = [](uint16_t pixel, const std::array<float, 3>& colour, float light) {
            for (int k = 0; k < 3; ++k) {
                const int want = int(std::min(1.0f, colour[size_t(k)] * light) * 255.0f) >> 3;
                const int got = (pixel >> (10 - 5 * k)) & 31;
                if (std::abs(want - got) > 1) return false;
            }
            return true;
        };
        // A mountain's feet may lie under its neighbour's in a ridge: its
        // rock, lit or shaded.
        auto rock = [&](uint16_t pixel) {
            for (float light = 0.5f; light < 1.6f; light += 0.02f)
                if (near(pixel, v.rock, light)) return true;
            return false;
        };
        for (const demo::DemoPeak& peak : v.peaks) {
            int32_t mx = 0, my = 0;
            map.WorldToMap(peak.x, peak.z, &mx, &my);
            if (mx < 0 || my < 0 || mx >= map.MapWidth() || my >= map.MapHeight()) continue;
            EXPECT_TRUE(rock(at(peak.x, peak.z)))
                << "the mountain at " << peak.x << ", " << peak.z;
        }
        for (const demo::DemoDepositPlace& d : v.deposits) {
            const demo::DemoDepositKind& kind = demo::DemoDepositKindOf(d.resource);
            EXPECT_TRUE(near(at(d.x, d.z), {kind.colour[0], kind.colour[1], kind.colour[2]}, 1.0f)) << d.label;
        }
    }
    CurrentMission = kNoMission;
}

// The map as the program draws it, on a 640 x 480 display with the set's
// own fonts, art and layers: for every mission, the labels it collects
// are the mission's places, at the places its layout gives, each point on
// the map, and no label's box lies over another's or over another label's
// point.
class DemoMissionMap : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [path, bytes] : test::DemoSetFiles()) dir_.Write(path, bytes);
        display_ = std::make_unique<test::GuiTestDisplay>(640, 480, 16);
        fonts_ = std::make_unique<test::FixtureFonts>(dir_, test::DemoSetFiles().at("rdata/Font16A.blk"),
                                                      test::DemoSetFiles().at("rdata/Font16B.blk"));
    }
    void TearDown() override {
        CurrentMission = kNoMission;
        fonts_.reset();
        display_.reset();
    }
    test::TempDir dir_;
    std::unique_ptr<test::GuiTestDisplay> display_;
    std::unique_ptr<test::FixtureFonts> fonts_;
};

bool Overlap(const DisplayRect& a, const DisplayRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool Inside(const DisplayRect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

TEST_F(DemoMissionMap, EveryMissionsLabelsAreItsPlacesAndStandApart) {
    for (int mission = 1; mission <= demo::kCareerMissionCount; ++mission) {
        const demo::CareerMission& row = demo::CareerMissionOf(mission);
        SCOPED_TRACE("mission " + std::to_string(mission) + " " + row.title);
        CurrentMission = int16_t(mission);
        MissionMapScreen map;
        map.SelectValleyArt();
        // The labels: the mission's places, where its layout puts them.
        const std::vector<demo::DemoPlace> places = demo::CareerPlaces(row);
        std::vector<const NamedPoint*> shown;
        for (const NamedPoint& p : map.labels)
            if (p.name[0]) shown.push_back(&p);
        ASSERT_EQ(shown.size(), places.size());
        for (const demo::DemoPlace& place : places) {
            // The map keeps a label's words up to its caret.
            const std::string words = place.label.substr(0, place.label.find('^'));
            bool found = false;
            for (const NamedPoint* p : shown)
                found = found || (words == std::string(p->name, strnlen(p->name, sizeof p->name)) &&
                                  p->x == place.x && p->z == place.z);
            EXPECT_TRUE(found) << place.label << " at " << place.x << ", " << place.z;
        }
        // Where the map draws them.
        std::vector<DisplayRect> boxes(shown.size());
        std::vector<std::pair<int32_t, int32_t>> points(shown.size());
        for (size_t i = 0; i < shown.size(); ++i)
            ASSERT_TRUE(map.LabelBox(*shown[i], &boxes[i], &points[i].first, &points[i].second)) << shown[i]->name;
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_GT(boxes[i].right - boxes[i].left, 12) << "a box with its words";
            for (size_t j = 0; j < shown.size(); ++j) {
                if (i == j) continue;
                if (j > i) {
                    EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << shown[i]->name << " over " << shown[j]->name;
                }
                EXPECT_FALSE(Inside(boxes[i], points[j].first, points[j].second))
                    << shown[i]->name << " over the point of " << shown[j]->name;
            }
        }
    }
}

}  // namespace
}  // namespace velmora

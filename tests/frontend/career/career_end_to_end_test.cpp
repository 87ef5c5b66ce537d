// A career mission from the start menu's career action to the game start:
// the briefing pages turned by scripted clicks, "Play Game", the valley
// map, its "Play Game", and the first load under the loading meter, whose
// total is then kept for the next time.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/display_setup.h"
#include "host/system/registry_store.h"
#include "support/career_test_fixture.h"
#include "support/surface_picture.h"
#include "world/world_loading.h"

namespace velmora {
namespace {

using test::CareerTest;

class CareerEndToEndTest : public CareerTest {
protected:
    // One shell frame: the current screen runs, then the pages flip.
    void ShellFrame() {
        input_->Snapshot();
        if (ShellScreenId == 1 && TheChronicleDevice) TheChronicleDevice->Frame();
        else if (ShellScreenId == 6 && TheMissionMapScreen) TheMissionMapScreen->Frame();
        clock_.Advance(16);
    }
    void RunUntil(const std::function<bool()>& done, int limit = 200) {
        for (int i = 0; i < limit && !done(); ++i) ShellFrame();
    }
};

TEST_F(CareerEndToEndTest, PagesThenTheMapThenAMeteredLoadWhoseTotalIsKept) {
    SetRegistryPath(dir_ / "registry.ini");
    // The start menu's career action: the first career mission, its pages.
    GameKind = 1;
    CurrentMission = 1;
    TheChronicleDevice = new ChronicleDevice;
    ShellScreenId = 1;
    RunUntil([] { return TheChronicleDevice->state == 3; });
    ASSERT_EQ(TheChronicleDevice->pageCount, 3);
    for (int page = 1; page <= 2; ++page) {
        input_->Click(test::kCareerZones[3].CentreX(), test::kCareerZones[3].CentreY());
        ShellFrame();
        RunUntil([] { return TheChronicleDevice->turning == 0; });
        EXPECT_EQ(TheChronicleDevice->page, page);
    }
    input_->Move(test::kCareerZones[4].CentreX(), test::kCareerZones[4].CentreY());
    ShellFrame();
    EXPECT_EQ(TheChronicleDevice->zone, 4);
    EXPECT_FALSE(test::SaveSurfacePicture(display_->Back(), "career_pages_end_to_end").empty());

    // "Play Game" on the pages: the valley map of mission 1.
    input_->Click(test::kCareerZones[4].CentreX(), test::kCareerZones[4].CentreY());
    RunUntil([] { return ShellScreenId == 6; });
    ASSERT_EQ(ShellScreenId, 6);
    ASSERT_NE(TheMissionMapScreen, nullptr);
    RunUntil([] { return TheMissionMapScreen->openedCompletely != 0; });
    EXPECT_EQ(TheMissionMapScreen->valley, 5);
    input_->Move(test::kMapButton1.CentreX(), test::kMapButton1.CentreY());
    for (int i = 0; i < 20; ++i) ShellFrame();  // the briefing scrolls
    EXPECT_GT(TheMissionMapScreen->scrollPixels[0], 0);
    EXPECT_FALSE(test::SaveSurfacePicture(display_->Back(), "career_map_end_to_end").empty());

    // "Play Game" on the map: the shell leaves for the game start.
    input_->Click(test::kMapButton1.CentreX(), test::kMapButton1.CentreY());
    ShellFrame();
    ASSERT_EQ(ShellScreenId, 5);
    ASSERT_NE(Score, nullptr);
    EXPECT_EQ(Score->records[0][90], 1);

    // The game start loads under the meter; the mission's world layers are
    // read through the file layer.
    const int32_t key = MissionLoadId(5, 1, 0, 0);
    EXPECT_EQ(ReadMissionBytes(key), kDefaultMissionBytes);
    ShowLoadingScreen(key);
    ASSERT_NE(CurrentLoadingMeter, nullptr);
    NamedPoint points[kMapLabelCount];
    FindLinkPointLabels(5, 1, points, kMapLabelCount);
    const uint64_t read = CurrentLoadingMeter->count();
    EXPECT_EQ(read, std::filesystem::file_size(dir_ / "worlds/queens/world.LAY"));
    DeleteLoadingScreen();
    EXPECT_EQ(ReadMissionBytes(key), uint32_t(read));
    SetRegistryPath("");
}

}  // namespace
}  // namespace velmora

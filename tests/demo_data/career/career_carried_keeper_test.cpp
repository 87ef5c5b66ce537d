// The keeper the career carries from a won mission to the next, played
// through the career's own script: the file the win writes holds the
// keeper as it stood when the mission was won, and the next mission's
// keeper is that one, as its fortress page says.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "career/career_game.h"
#include "demo_career_pages.h"
#include "demo_career_script.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "fort/fort_file.h"
#include "fort/hex_damage.h"
#include "frontend/score_screen.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "platform/file/file_system.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"

namespace velmora::test {
namespace {

// The file mission 1's win writes and mission 2 starts from.
constexpr const char* kFirstMissionsCarriedFile = "savegame\\crv0001.a";
// The keeper's armour: the unit lost (a defence unit: the fight goes on
// as before without it).
constexpr int kArmourClass = 4;
// The player's record: own units lost.
constexpr int kUnitsLostField = 4;

int KeeperClassOf(const UnitType* type) { return type ? type->category & 7 : -1; }

// A keeper's units by type (the index of the type's row).
std::map<int, int> KeeperUnitsByType(const Fort& fort) {
    std::map<int, int> n;
    for (int i = 0; i < FortUnitCount(&fort); ++i)
        if (const FortUnit* u = FortUnitAt(&fort, i)) ++n[u->typeIndex];
    return n;
}

std::map<int, int> KeeperUnitsByType(const FortFileImage& image) {
    std::map<int, int> n;
    for (const FortFileUnit& u : image.units) ++n[u.typeIndex];
    return n;
}

FortUnit* KeeperUnitOfClass(const Fort& fort, int buildClass) {
    for (int i = 0; i < FortUnitCount(&fort); ++i)
        if (FortUnit* u = FortUnitAt(&fort, i); u && KeeperClassOf(u->type) == buildClass) return u;
    return nullptr;
}

int KeeperHexes(const Fort& fort) {
    int n = 0;
    for (const HexCell cell : fort.hexGrid) n += (cell & kHexPresent) != 0;
    return n;
}

}  // namespace

class CareerCarriedKeeper : public CareerGameTest {
protected:
    Fort* Me() const { return CurrentPlayerView ? CurrentPlayerView->followed : nullptr; }
};

// Mission 1 won with its armour lost to a hit and the build queue switched
// off (I), so that the keeper does not build it again: the file the win
// writes lists the keeper's units without it, and mission 2's keeper comes
// in from that file without it, as its fortress page says ("A UNIT IT LOST
// AND HAD NOT BUILT AGAIN IS NOT THERE").
TEST_F(CareerCarriedKeeper, AUnitLostAndNotBuiltAgainIsNotCarriedOn) {
    std::map<int, int> atStart;
    int armourType = -1, hexesAtStart = 0;
    bool queueOff = false, lost = false;
    everyFrame_ = [&](Fort& keeper, int frame) {
        if (frame == 20) {
            atStart = KeeperUnitsByType(keeper);
            hexesAtStart = KeeperHexes(keeper);
            if (const FortUnit* armour = KeeperUnitOfClass(keeper, kArmourClass)) armourType = armour->typeIndex;
            pilot_.SwitchBuildQueue();
        }
        if (frame == 30) queueOff = keeper.buildQueueEnabled == 0;
        // Hits on the armour's hex, each a tenth of its hit points, until
        // it is lost (a blow far beyond them would carry on into the hexes).
        if (frame >= 40 && !lost) {
            FortUnit* armour = KeeperUnitOfClass(keeper, kArmourClass);
            if (!armour || !armour->type) return;
            for (int blow = 0; blow < 100 && keeper.UnitAt(armour->at) == armour && !armour->removalRequested; ++blow)
                DamageHexCellAt(&keeper, armour->at, armour->type->maxHitPoints * 0.1f, nullptr);
            lost = armour->removalRequested != 0;
        }
    };
    const PlayedMission first = PlayMission(1, 5);
    everyFrame_ = nullptr;
    std::printf("%s\n", first.Describe().c_str());
    ASSERT_TRUE(queueOff) << "I switched the build queue off";
    ASSERT_NE(armourType, -1) << "the keeper had its armour";
    ASSERT_EQ(atStart[armourType], 1);
    ASSERT_TRUE(lost) << "the hits took the armour";
    ASSERT_TRUE(first.won) << first.Describe();
    EXPECT_GE(ScoreScreen::PlayerStat(Score, Score->localPlayer, kUnitsLostField), 1) << "the score counts the loss";

    // Mission 2: the keeper comes in from the file (the design check takes
    // it as it is), without the armour, its hexes whole (the armour's,
    // cratered by the hits, mended).
    PlayedMission second;
    ASSERT_TRUE(StartMission(2, &second));
    EXPECT_TRUE(second.carried);
    // The file the win wrote: the keeper as it stood (read while a game
    // has the unit types, which its records name).
    FortFileImage carried;
    GameFile* file = GameFileSystem()->OpenFile(kFirstMissionsCarriedFile, "rb", __FILE__, __LINE__);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(ReadFortFile(&carried, file));
    GameFileSystem()->CloseFile(&file);
    std::map<int, int> expected = atStart;
    expected.erase(armourType);
    EXPECT_EQ(KeeperUnitsByType(carried), expected) << "every unit of the keeper but the armour it lost";
    for (int f = 0; f < 10; ++f) Frame();
    ASSERT_NE(Me(), nullptr);
    ASSERT_NE(MissionMachine, nullptr);
    EXPECT_EQ(MissionMachine->variables[size_t(demo::kCareerCarriedIn)], 1.0f) << "the keeper came in from the file";
    EXPECT_EQ(KeeperUnitsByType(*Me()), expected);
    EXPECT_EQ(KeeperUnitOfClass(*Me(), kArmourClass), nullptr);
    EXPECT_EQ(KeeperHexes(*Me()), hexesAtStart);
    // Its page says what the player finds.
    const std::string page = demo::CareerFortressPageText(2);
    EXPECT_NE(page.find("AS IT STOOD WHEN YOU WON"), std::string::npos) << page;
    EXPECT_NE(page.find("A UNIT IT LOST AND HAD NOT BUILT AGAIN IS NOT THERE"), std::string::npos) << page;
    EXPECT_NE(page.find("ITS LOST HEXES ARE MENDED"), std::string::npos) << page;
    EndMission(&second);
}

}  // namespace velmora::test

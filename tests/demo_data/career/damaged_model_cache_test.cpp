// A unit's converted model damaged between battles, headless through the
// game's own start with the units' own models: the first battle converts
// the models of the units it shows into the data folder; whichever way the
// converted file of a unit on the player's fortress is damaged afterwards,
// the next battle converts it again from the set's model without a word,
// and the unit stands on the fortress as in the first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "career/career_game.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "game/player_view.h"
#include "game/unit_model_rows.h"
#include "game/unit_type.h"
#include "unit/fort_unit.h"

namespace velmora::test {
namespace {

// The unit model class whose converted file is damaged, and that file.
constexpr int kUnitClass = 3;
constexpr const char* kConverted = "models/units/1a.geo";

class DamagedModelCache : public CareerGameTest {
protected:
    Fort* Me() const { return CurrentPlayerView ? CurrentPlayerView->followed : nullptr; }

    // The player's fortress at the start of a battle: its units, and those
    // of them drawn with the model of kUnitClass.
    struct Keeper {
        int units = 0;
        int ofTheClass = 0;
    };
    Keeper StartBattle(PlayedMission* m) {
        Keeper k;
        EXPECT_TRUE(StartMission(1, m));
        for (int f = 0; f < 10; ++f) Frame();
        const Fort* me = Me();
        EXPECT_NE(me, nullptr);
        if (!me) return k;
        k.units = FortUnitCount(me);
        for (int i = 0; i < k.units; ++i)
            if (const FortUnit* u = FortUnitAt(me, i); u && u->type && u->type->unitClass == kUnitClass) {
                ++k.ofTheClass;
                EXPECT_NE(u->model, nullptr);
            }
        return k;
    }
};

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST_F(DamagedModelCache, AUnitWhoseConvertedModelIsDamagedStandsOnTheFortressInTheNextBattle) {
    ASSERT_STREQ(UnitModelRows[kUnitClass].fileName, "1a.unt");
    unitModels_ = true;
    PlayedMission first;
    const Keeper before = StartBattle(&first);
    EndMission(&first);
    ASSERT_GE(before.ofTheClass, 1) << "the player's fortress has a unit of the class";
    ASSERT_TRUE(reports.empty()) << reports[0];
    ASSERT_TRUE(dir_.Exists(kConverted)) << "the first battle converted its model";
    const std::vector<uint8_t> good = Bytes(dir_.Read(kConverted));
    ASSERT_GT(good.size(), 16u);

    struct Case {
        const char* label;
        std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> damage;
    };
    const std::vector<Case> cases = {
        {"filled with zeros", [](const auto& g) { return std::vector<uint8_t>(g.size(), 0); }},
        {"emptied", [](const auto&) { return std::vector<uint8_t>{}; }},
        {"cut to 8 bytes", [](const auto& g) { return std::vector<uint8_t>(g.begin(), g.begin() + 8); }},
        {"cut in half", [](const auto& g) { return std::vector<uint8_t>(g.begin(), g.begin() + g.size() / 2); }},
        {"filled with 0xFF", [](const auto& g) { return std::vector<uint8_t>(g.size(), 0xFF); }},
        {"flipped",
         [](const auto& g) {
             std::vector<uint8_t> out(g);
             for (uint8_t& b : out) b = uint8_t(~b);
             return out;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        dir_.Write(kConverted, c.damage(good));
        reports.clear();
        PlayedMission next;
        const Keeper after = StartBattle(&next);
        EndMission(&next);
        EXPECT_EQ(after.units, before.units);
        EXPECT_EQ(after.ofTheClass, before.ofTheClass);
        EXPECT_TRUE(reports.empty()) << reports[0];
        EXPECT_EQ(Bytes(dir_.Read(kConverted)), good) << "converted again, whole";
    }
}

}  // namespace
}  // namespace velmora::test

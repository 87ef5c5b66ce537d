// A unit's converted model damaged between battles, headless through the
// game's own start with the units' own models: the first battle converts
// the models of the units it shows into the data folder; whichever way the
// converted file of a unit on the player's fortress is damaged afterwards,
// the next battle converts it again from the set's model without a word,
// and the unit stands on the fortress as in the first. With the set's own
// model damaged in its archive as well (in any of the ways an archive's
// member can be), there is nothing to convert from: the battle reports the
// model once, the same whatever the converted file holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "career/career_game.h"
#include "platform/file/file_system.h"
#include "support/damaged_archive_members.h"
#include "support/zpr_writer.h"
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
constexpr const char* kSource = "models/units/1a.unt";

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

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

    // A first battle on the whole set, which converts the model: the
    // player's fortress at its start, and the converted file it left.
    std::vector<uint8_t> FirstBattle(Keeper* before) {
        EXPECT_STREQ(UnitModelRows[kUnitClass].fileName, "1a.unt");
        unitModels_ = true;
        PlayedMission first;
        *before = StartBattle(&first);
        EndMission(&first);
        EXPECT_TRUE(reports.empty()) << reports[0];
        EXPECT_TRUE(dir_.Exists(kConverted)) << "the first battle converted its model";
        return Bytes(dir_.Read(kConverted));
    }
};

TEST_F(DamagedModelCache, AUnitWhoseConvertedModelIsDamagedStandsOnTheFortressInTheNextBattle) {
    Keeper before;
    const std::vector<uint8_t> good = FirstBattle(&before);
    ASSERT_GE(before.ofTheClass, 1) << "the player's fortress has a unit of the class";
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

// The set's model of the unit, moved from its loose file into the data's
// first archive, damaged there the given way; the file layer mounted again.
void DamageTheModelInTheArchive(const TempDir& dir, const std::vector<uint8_t>& loose, const DamagedMemberKind& kind) {
    ZprWriter archive;
    kind.add(archive, ".\\models\\units\\1a.unt", loose);
    std::filesystem::remove(std::filesystem::path(dir.Path()) / kSource);
    dir.Write("DATA/DATA0000.ZPR", archive.Build());
    FileSystem::Destroy();
    ASSERT_NE(FileSystem::Create(dir.Path()), nullptr);
}

// Each way the unit's model can be damaged in its archive, with and
// without a converted file beside it (one filled with zeros, emptied, cut
// in half): the battle reports the model once, and the unit is not built.
// The report is the reader's own where it names what it failed on (the
// model's records cut short, or garbage where they stand), and otherwise
// the model as one that cannot be opened (by the name asked for when the
// archive does not list it).
TEST_F(DamagedModelCache, AUnitWhoseModelIsDamagedInTheArchiveIsReportedWhateverLiesBesideIt) {
    Keeper before;
    const std::vector<uint8_t> good = FirstBattle(&before);
    ASSERT_GE(before.ofTheClass, 1) << "the player's fortress has a unit of the class";
    ASSERT_GT(good.size(), 16u);
    const std::vector<uint8_t> loose = Bytes(dir_.Read(kSource));
    ASSERT_GT(loose.size(), 16u);

    struct Beside {
        const char* label;
        bool copy;  // a converted file beside it
        std::vector<uint8_t> bytes;
    };
    const std::vector<Beside> besides = {
        {"no converted file", false, {}},
        {"one filled with zeros", true, std::vector<uint8_t>(good.size(), 0)},
        {"an emptied one", true, {}},
        {"one cut in half", true, std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
    };
    const std::map<std::string, std::string> ownWords = {
        {"the file cut in half, packed", "Error loading model 1a: a record counts more than the file holds\r\n"},
        {"garbage after the file's first eighth, packed",
         "Error loading model 1a: a part's parent record is a later one\r\n"},
    };
    for (const DamagedMemberKind& kind : DamagedMemberKinds()) {
        const auto own = ownWords.find(kind.label);
        const std::string report = own != ownWords.end() ? own->second
                                   : kind.listed         ? "Unable to open model .\\models\\units\\1a.unt\r\n"
                                                         : "Unable to open model 1a.unt\r\n";
        DamageTheModelInTheArchive(dir_, loose, kind);
        if (HasFatalFailure()) return;
        for (const Beside& b : besides) {
            SCOPED_TRACE(std::string(kind.label) + ", " + b.label);
            if (b.copy) dir_.Write(kConverted, b.bytes);
            else std::filesystem::remove(std::filesystem::path(dir_.Path()) / kConverted);
            reports.clear();
            PlayedMission next;
            const Keeper after = StartBattle(&next);
            EndMission(&next);
            EXPECT_EQ(reports, std::vector<std::string>{report});
            EXPECT_EQ(after.ofTheClass, 0) << "a unit without its model is not built";
            EXPECT_EQ(after.units, before.units - before.ofTheClass);
        }
    }
}

}  // namespace
}  // namespace velmora::test

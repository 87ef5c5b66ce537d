// The unit type field formatter: which fields apply, their texts, the
// label tables and the standard list.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "game/proj_type.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "gameui/hud/unit_type_fields.h"

namespace velmora {
namespace {

// Feeds hand-filled unit types to the field formatter and counter and compares the texts and
// counts they give. The projectile fields are read through a row number, so the fixture writes
// known values into this row of the shared projectile table and puts the old row back afterwards.
// The last test needs no fixture, as it reads the constant label, format and list tables alone.
constexpr int kProjRow = 5;

class UnitTypeFields : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&type_, 0, sizeof type_);
        proj_ = ProjTypeAt(kProjRow);
        ASSERT_NE(proj_, nullptr);
        // The copy must be taken before the row is changed, since TearDown writes it back for
        // whatever runs next in the process.
        saved_ = *proj_;
        proj_->anim[1] = 45.0f, proj_->anim[2] = 12.5f, proj_->anim[3] = 3.0f, proj_->anim[4] = 900.0f;
    }
    void TearDown() override { *proj_ = saved_; }

    // The text of a field, or "-" when it does not apply.
    std::string Field(int n) {
        char text[64];
        // The filler makes an untouched buffer visible. A refused field must still leave an empty
        // text, or the result would be "-" followed by leftovers and not match the plain "-" in
        // the table.
        std::memset(text, 'x', sizeof text);
        return FormatUnitTypeField(type_, n, text, sizeof text) ? std::string(text) : std::string("-") + text;
    }

    UnitType type_;
    ProjType* proj_ = nullptr;
    ProjType saved_{};
};

TEST_F(UnitTypeFields, FieldsTextsAndWhenTheyApply) {
    struct Case {
        const char* name;
        void (*set)(UnitType&);
        int field;
        const char* text;  // "-" when the field does not apply
    };
    // The costs run backwards, cost[2] for field 1 down to cost[0] for field 3. Fields 5 to 15
    // read statBlock at the field number less 5; the range takes words 11 and 12, so field 17
    // reads word 13.
    const Case cases[] = {
        {"tech 0.0 shows 1", [](UnitType& t) { t.techLevel = 0.0f; }, 0, "1"},
        {"tech 2.9 shows 3", [](UnitType& t) { t.techLevel = 2.9f; }, 0, "3"},
        {"rock cost truncated", [](UnitType& t) { t.cost[2] = 12.7f; }, 1, "12"},
        {"ore cost", [](UnitType& t) { t.cost[1] = 30.0f; }, 2, "30"},
        {"crystal cost", [](UnitType& t) { t.cost[0] = 4.0f; }, 3, "4"},
        {"hit points apply at 0", [](UnitType&) {}, 4, "0"},
        {"attack damage 0 hidden", [](UnitType&) {}, 5, "-"},
        {"attack damage", [](UnitType& t) { t.statBlock[0] = 70; }, 5, "70"},
        {"attack delay, the last of the run", [](UnitType& t) { t.statBlock[10] = -5; }, 15, "-5"},
        {"range minimum 0 hidden", [](UnitType& t) { t.statBlock[12] = 300; }, 16, "-"},
        {"range maximum 0 hidden", [](UnitType& t) { t.statBlock[11] = 10; }, 16, "-"},
        {"range", [](UnitType& t) { t.statBlock[11] = 10, t.statBlock[12] = 300; }, 16, "10-300"},
        {"angle after the range words", [](UnitType& t) { t.statBlock[13] = 90; }, 17, "90"},
        {"no projectile", [](UnitType& t) { t.statBlock[0] = 70; }, 18, "-"},
        {"projectile damage", [](UnitType& t) { t.weaponProjType = kProjRow; }, 18, "45"},
        {"projectile speed truncated", [](UnitType& t) { t.weaponProjType = kProjRow; }, 19, "12"},
        {"projectile timeout", [](UnitType& t) { t.weaponProjType = kProjRow; }, 21, "900"},
        {"projectile past the table", [](UnitType& t) { t.weaponProjType = 200; }, 18, "-"},
        {"field 22 applies, empty", [](UnitType&) {}, 22, ""},
        {"field -1 applies, empty", [](UnitType&) {}, -1, ""},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that a value set by an earlier one, such as a range, cannot
        // make a later field apply.
        std::memset(&type_, 0, sizeof type_);
        c.set(type_);
        EXPECT_EQ(Field(c.field), c.text) << c.name;
    }
}

TEST_F(UnitTypeFields, ATextIsCutToItsBufferAndTerminated) {
    type_.statBlock[11] = 123456, type_.statBlock[12] = 654321;
    // The whole text would be "123456-654321"; six bytes hold five characters and the terminator.
    // The return value stays 1, because it tells whether the field applies and not whether the
    // text fitted.
    char text[6];
    EXPECT_EQ(FormatUnitTypeField(type_, 16, text, sizeof text), 1);
    EXPECT_STREQ(text, "12345");
}

TEST_F(UnitTypeFields, CountingFromAListPosition) {
    // Fields 0-4 always apply; add shield (6), range (16) and projectile
    // speed (19, list position 19).
    type_.statBlock[1] = 5;
    type_.statBlock[11] = 1, type_.statBlock[12] = 2;
    type_.weaponProjType = kProjRow;
    EXPECT_EQ(CountUnitTypeFields(type_, 0), 5 + 1 + 1 + 2);  // 18 and 19 both apply
    // Starting at position 4 skips the four fields before it and leaves 4, 6, 16, 18 and 19, five
    // in all.
    EXPECT_EQ(CountUnitTypeFields(type_, 4), 1 + 1 + 1 + 2);
    EXPECT_EQ(CountUnitTypeFields(type_, 19), 1);
    // A start past the last entry must count nothing, and so must one far beyond it, such as 40.
    EXPECT_EQ(CountUnitTypeFields(type_, 20), 0);
    EXPECT_EQ(CountUnitTypeFields(type_, 40), 0);
    // Row 0 stands for no projectile, so fields 18 and 19 drop out and 4, 6 and 16 remain.
    type_.weaponProjType = 0;
    EXPECT_EQ(CountUnitTypeFields(type_, 4), 1 + 1 + 1);
}

TEST(UnitTypeFieldTables, EveryRowObeysTheTablesRules) {
    std::set<int> listed;
    for (int i = 0; i < kUnitFieldListLength; ++i) {
        const int n = kUnitFieldList[i];
        EXPECT_LT(n, 20) << "fields 20 and 21 are not listed";
        EXPECT_TRUE(listed.insert(n).second) << "field listed twice: " << n;
    }
    // The end mark sits one past the counted entries, so the array holds one more element than
    // kUnitFieldListLength.
    EXPECT_EQ(kUnitFieldList[kUnitFieldListLength], kUnitFieldListEnd);
    EXPECT_EQ(kUnitFieldList[kUnitFieldPageStart], 4);
    for (int n = 0; n < kUnitTypeFieldCount; ++n) {
        EXPECT_GT(std::strlen(kUnitFieldLongLabels[n]), 0u) << n;
        EXPECT_GT(std::strlen(kUnitFieldShortLabels[n]), 0u) << n;
        // The range is the one field with two numbers; each %ld needs an argument of type long.
        EXPECT_STREQ(kUnitFieldFormats[n], n == kUnitFieldRange ? "%ld-%ld" : "%ld") << n;
    }
}

}  // namespace
}  // namespace velmora

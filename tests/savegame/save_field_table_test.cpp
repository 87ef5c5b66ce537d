#include <gtest/gtest.h>

#include "platform/base/byte_io.h"
#include "savegame/fort_save_record.h"
#include "savegame/fort_unit_save_record.h"
#include "savegame/moving_object_save_record.h"
#include "savegame/save_field_table.h"

namespace velmora {
namespace {

// Every layout table fits its struct members and its record, ascending and
// without overlaps: a slip in an offset shows here first.
TEST(SaveFieldTable, EveryRecordTableIsOrderedAndFitsItsRecord) {
    struct Case {
        const char* name;
        std::span<const SaveField> table;
        size_t size;
    } cases[] = {
        {"fortress head", FortRecordHeadFields(), fort_record::kBuildOrders},
        {"fortress tail", FortRecordTailFields(), kFortRecordSize},
        {"build order", BuildOrderFields(), kBuildOrderRecordSize},
        {"unit", FortUnitRecordFields(), kFortUnitRecordSize},
        {"moving object", ObjectRecordFields(), kMovingObjectRecordSize},
    };
    for (const Case& c : cases) EXPECT_TRUE(SaveFieldTableValid(c.table, c.size)) << c.name;
    EXPECT_EQ(FortRecordTailFields().front().offset, fort_record::kAfterBuildOrders);
}

struct Small {
    uint8_t a = 0;
    uint32_t b = 0;
    float c[2] = {};
};

TEST(SaveFieldTable, RowsLandAtTheirOffsetsAndTheGapsAreZero) {
    const SaveField table[] = {
        VELMORA_SAVE_FIELD(Small, 1, SaveFieldKind::U8, a),
        VELMORA_SAVE_FIELD(Small, 3, SaveFieldKind::U32, b),
        VELMORA_SAVE_FIELD(Small, 8, SaveFieldKind::F32, c),
    };
    ASSERT_TRUE(SaveFieldTableValid(table, 20));
    EXPECT_FALSE(SaveFieldTableValid(table, 15));  // the last row runs past the end
    Small s{7, 0x11223344u, {1.5f, -2.0f}};
    ByteWriter out;
    PackSaveFields(&s, table, 0, 20, out);
    const std::vector<uint8_t> expected = {0, 7, 0, 0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0, 0};
    EXPECT_EQ(out.Data(), expected);
    Small back;
    ASSERT_TRUE(ReadSaveFields(out.Data().data(), out.Size(), table, &back));
    EXPECT_EQ(back.a, 7);
    EXPECT_EQ(back.b, 0x11223344u);
    EXPECT_EQ(back.c[1], -2.0f);
    // A body too short for the last row is refused.
    EXPECT_FALSE(ReadSaveFields(out.Data().data(), 12, table, &back));
    // Overlapping rows are not a table.
    const SaveField overlap[] = {VELMORA_SAVE_FIELD(Small, 0, SaveFieldKind::U32, b),
                                 VELMORA_SAVE_FIELD(Small, 2, SaveFieldKind::U8, a)};
    EXPECT_FALSE(SaveFieldTableValid(overlap, 20));
}

}  // namespace
}  // namespace velmora

/*
 * Checks that menu tree items survive being written as fixed-size records and rebuilt, and that
 * damaged records are refused. A tree is numbered in pre-order, each item writes its record
 * through a table of references, and new items made from the tag bytes unpack those records. Links
 * are resolved once all items exist, because a record can name an item that comes later. The
 * remaining tests feed single records to the unpacker and the checker. The numbering must come
 * before the writing, since records hold ids in place of pointers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "fort/fort.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_state.h"
#include "platform/base/byte_io.h"
#include "record_diff.h"
#include "savegame/tree_save_record.h"
#include "support/fake_save_refs.h"
#include "support/fort/fort_game_fixture.h"
#include "support/save_record_writer.h"

namespace velmora::test {
namespace {

// Gives every item of the subtrees its pre-order id (as the save numbers
// them) and tells the fake table.
void Number(std::vector<MenuTreeItem*> roots, FakeSaveRefs& refs) {
    // Shared by all the roots, so ids go on from one subtree to the next and stay unique in the
    // table.
    int32_t counter = 0;
    std::function<void(MenuTreeItem*)> walk = [&](MenuTreeItem* item) {
        // The id is taken before the children are visited. A parent therefore has a smaller id
        // than its children, and a first child has its parent's id plus one, which the record
        // check relies on.
        item->id = counter++;
        refs.Assign(SaveRefKind::TreeItem, item, uint16_t(item->id));
        // Siblings are followed from the first child only; a root's own next link is not walked,
        // so each root must be passed in.
        for (MenuTreeItem* c = item->firstChild; c; c = c->next) walk(c);
    };
    for (MenuTreeItem* r : roots) walk(r);
}

std::vector<uint8_t> Write(std::vector<MenuTreeItem*> roots, SaveRefResolver& refs) {
    std::vector<MenuTreeItem*> items;
    // Appends the subtree in the same pre-order that Number uses, so record i belongs to the item
    // with id i.
    for (MenuTreeItem* root : roots) TreePreOrder(root, items);
    ByteWriter out;
    for (MenuTreeItem* item : items) item->Save(out, refs);
    return out.Take();
}

// Two fortresses, units and world objects make ids 0 and 1 valid and 2 the first one past the
// table; the cases at the end use that value.
SaveRecordLimits TreeLimits(uint32_t items) {
    SaveRecordLimits l;
    l.forts = 2;
    l.units = 2;
    l.worldObjects = 2;
    l.treeItems = items;
    l.views = kTreeClipCount;
    return l;
}

TEST(TreeSaveRecord, EveryClassOfItemIsSavedAndRebuiltFromItsRecords) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". o o o"}, 14, 15, kFortPresent | kFortDrawn, 1);
    ASSERT_NE(fort, nullptr);
    // Only the root has a smart pointer. The rows made with plain new below hang under it and are
    // freed along with it.
    auto root = std::make_unique<MenuTreeItem>(MenuTreeRootTag{});
    root->SetName("ROOT");
    auto* fortRow = new FortItem(nullptr, root.get(), nullptr);
    fortRow->type = 2;
    fortRow->fort = fort;
    // Values unlike the defaults, here and in the rows below, show up in the comparison if a field
    // is lost on the way.
    fortRow->hitPointsSum = 12.5f;
    auto* list = new FortBuildingListItem(nullptr, 0, fortRow, nullptr);
    list->fort = fort;
    // The row has a fortress but no unit, so its two references can be told apart in the record:
    // the fortress is the second one.
    auto* unitRow = new UnitItem(nullptr, fortRow, list);
    unitRow->fort = fort;
    unitRow->typeIndex = 2;
    unitRow->shownEnergy = 7.0f;
    auto* kept = new MaintainedUnitItem(nullptr, 5, fortRow, unitRow);
    kept->fort = fort;
    auto* entry = new ObjectEntryItem(nullptr, root.get(), fortRow);
    entry->type = 13;
    auto* category = new CategoryItem(1, 2, 10, root.get(), entry);
    // These two rows hang under the category, not the root, so the tree has several levels and a
    // branch that ends before later siblings of its parent.
    auto* typeRow = new UnitTypeItem(4, category, nullptr);
    auto* tool = new FortBuildingEntryItem(2, category, typeRow);
    auto* separator = new SeparatorItem(root.get(), category);
    separator->derivedId = 3;
    auto* jewel = new JewelItem(6, root.get());
    auto* button = new CommandButtonItem(16, root.get());
    auto* info = new InfoButtonItem(7, root.get());
    info->open = 1;
    info->clipIndex = 2;
    info->SetLabel("A label of the info button");
    (void)tool;
    (void)separator;
    (void)jewel;
    (void)button;
    FakeSaveRefs refs;
    // Id 1 and not 0, so that a zeroed field cannot pass for this fortress.
    refs.Assign(SaveRefKind::Fort, fort, 1);
    Number({root.get()}, refs);
    const std::vector<uint8_t> bytes = Write({root.get()}, refs);
    const size_t count = bytes.size() / kTreeItemRecordSize;
    ASSERT_EQ(bytes.size() % kTreeItemRecordSize, 0u);
    // The root and the twelve rows made above, one for each tag from 0 to 12. The tag comparison
    // further down also needs this exact count, as it reads 13 entries of the array.
    ASSERT_EQ(count, 13u);
    // Every tag once, in pre-order, read by the writer's offsets.
    const uint8_t tags[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (size_t i = 0; i < count; ++i) {
        SaveRecordBody r(kTreeItemRecordSize);
        std::memcpy(r.Bytes().data(), bytes.data() + i * kTreeItemRecordSize, kTreeItemRecordSize);
        // The id equals the record's position, which is why ids can be used as indexes into the
        // rebuilt list later on.
        EXPECT_EQ(r.GetU16(tree_body::kId), i);
        EXPECT_TRUE(CheckTreeItemRecord(r.data(), r.size(), TreeLimits(uint32_t(count)))) << i;
        if (int(i) == unitRow->id) {
            EXPECT_EQ(r.Bytes()[tree_body::kTag], kTagUnitItem);
            // The id given to the fortress in the reference table, not a pointer or a flag.
            EXPECT_EQ(r.GetU16(tree_body::kSecondLinked), 1);
            EXPECT_EQ(r.GetU16(tree_body::kIndexValue), 2);
            EXPECT_EQ(r.GetU16(tree_body::kPrevious), list->id);
            EXPECT_EQ(r.GetU16(tree_body::kParent), fortRow->id);
        }
        if (int(i) == info->id) {
            EXPECT_EQ(r.Bytes()[tree_body::kPopUp], 1);
            EXPECT_EQ(r.Bytes()[tree_body::kViewIndex], 2);
        }
    }
    std::vector<uint8_t> seenTags;
    // The tag is the first byte of each record.
    for (size_t i = 0; i < count; ++i) seenTags.push_back(bytes[i * kTreeItemRecordSize]);
    // Sorted because pre-order follows the tree's shape and not the tag numbers; the test asks
    // that each tag occurs once, not where.
    std::sort(seenTags.begin(), seenTags.end());
    EXPECT_TRUE(std::equal(seenTags.begin(), seenTags.end(), tags));

    // Rebuilt from the records alone.
    FakeSaveRefs restored;
    // The new table knows the fortress alone. The tree items enter it as their records are
    // unpacked.
    ASSERT_TRUE(restored.Register(SaveRefKind::Fort, 1, fort));
    std::vector<MenuTreeItem*> items;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* body = bytes.data() + i * kTreeItemRecordSize;
        // The tag must be read first, since it decides the class of the empty item that the rest
        // of the record then fills.
        MenuTreeItem* item = MakeTreeItemForTag(body[0]);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(UnpackTreeItemRecord(item, body, kTreeItemRecordSize, restored, MenuTreeClipTable));
        items.push_back(item);
    }
    // Has to wait for the whole loop: item 0 names its first child, item 1, before that item has
    // been made.
    restored.ResolveAll();
    MenuTreeItem* back = items[0];
    EXPECT_EQ(back->firstChild, items[size_t(root->firstChild->id)]);
    EXPECT_EQ(items[size_t(unitRow->id)]->parent, items[size_t(fortRow->id)]);
    EXPECT_EQ(items[size_t(unitRow->id)]->prev, items[size_t(list->id)]);
    ASSERT_NE(dynamic_cast<UnitItem*>(items[size_t(unitRow->id)]), nullptr);
    EXPECT_EQ(dynamic_cast<UnitItem*>(items[size_t(unitRow->id)])->fort, fort);
    EXPECT_EQ(dynamic_cast<UnitItem*>(items[size_t(unitRow->id)])->typeIndex, 2);
    MenuTreeItem* infoBack = items[size_t(info->id)];
    ASSERT_NE(dynamic_cast<InfoButtonItem*>(infoBack), nullptr);
    EXPECT_EQ(dynamic_cast<InfoButtonItem*>(infoBack)->open, 1);
    // The record stores an index, and unpacking turns it back into a pointer from the clip table
    // handed to it.
    EXPECT_EQ(infoBack->clip, MenuTreeClipTable[2]);
    EXPECT_STREQ(infoBack->label, "A label of the info button");
    FakeSaveRefs again;
    again.Assign(SaveRefKind::Fort, fort, 1);
    // Saving the rebuilt tree again and comparing the bytes covers the saved fields that have no
    // expectation of their own above.
    Number({back}, again);
    const std::vector<uint8_t> second = Write({back}, again);
    EXPECT_TRUE(second == bytes) << RecordDiff(bytes, second);
    // The rebuilt items are deleted through their root.
    delete back;
}

TEST(TreeSaveRecord, AnUnknownTagMakesNoItemAndTextsComeBackTerminated) {
    // The known tags end at 12, so 13 is the first unknown one.
    EXPECT_EQ(MakeTreeItemForTag(13), nullptr);
    SaveRecordBody body = TreeRecordBody(0, 0);
    // Fills both text fields to their last byte, leaving no terminator in the record. The 20-byte
    // name must come back with 19 characters and the 128-byte label with 127.
    body.Fill(tree_body::kName, 20, 'N').Fill(tree_body::kLabel, 128, 'L');
    FakeSaveRefs refs;
    MenuTreeItem item(MenuTreeRootTag{});
    ASSERT_TRUE(UnpackTreeItemRecord(&item, body.data(), body.size(), refs, MenuTreeClipTable));
    EXPECT_EQ(std::strlen(item.name), 19u);
    EXPECT_EQ(std::strlen(item.label), 127u);
    // The same id again is refused.
    MenuTreeItem twice(MenuTreeRootTag{});
    // The table still holds id 0 from the first unpacking, so a different item with the same id
    // has to be turned down.
    EXPECT_FALSE(UnpackTreeItemRecord(&twice, body.data(), body.size(), refs, MenuTreeClipTable));
}

TEST(TreeSaveRecord, TheChecksRefuseLinksThatCouldLoopAndBadValues) {
    struct Case {
        const char* fault;
        // Changes a copy of the good record below. The float rows write bit patterns: 0x7FC00000
        // and 0xFFC00000 are not-a-number values, and 0x7F800000 is infinity.
        std::function<void(SaveRecordBody&)> damage;
    } cases[] = {
        {"tag 13", [](SaveRecordBody& b) { b.U8(tree_body::kTag, 13); }},
        {"id beyond the count", [](SaveRecordBody& b) { b.U16(tree_body::kId, 20); }},
        {"parent after the item", [](SaveRecordBody& b) { b.U16(tree_body::kParent, 7); }},
        {"parent the item itself", [](SaveRecordBody& b) { b.U16(tree_body::kParent, 5); }},
        {"previous sibling after the item", [](SaveRecordBody& b) { b.U16(tree_body::kPrevious, 9); }},
        {"first child not the next id", [](SaveRecordBody& b) { b.U16(tree_body::kFirstChild, 8); }},
        {"next sibling before the item", [](SaveRecordBody& b) { b.U16(tree_body::kNext, 2); }},
        {"next sibling beyond the count", [](SaveRecordBody& b) { b.U16(tree_body::kNext, 20); }},
        {"view index 3", [](SaveRecordBody& b) { b.U8(tree_body::kViewIndex, 3); }},
        {"unit row's type 126",
         [](SaveRecordBody& b) { b.U8(tree_body::kTag, 3).U16(tree_body::kIndexValue, 126); }},
        {"unit type row 126", [](SaveRecordBody& b) { b.U8(tree_body::kTag, 7).U16(tree_body::kIndexValue, 126); }},
        {"jewel 9", [](SaveRecordBody& b) { b.U8(tree_body::kTag, 10).U16(tree_body::kIndexValue, 9); }},
        {"command button 21", [](SaveRecordBody& b) { b.U8(tree_body::kTag, 11).U16(tree_body::kIndexValue, 21); }},
        {"info button 10", [](SaveRecordBody& b) { b.U8(tree_body::kTag, 12).U16(tree_body::kIndexValue, 10); }},
        // The hit points and energy a fortress or unit row draws as bars.
        {"fortress row's hit points not a number",
         [](SaveRecordBody& b) { b.U8(tree_body::kTag, 1).U32(218, 0x7FC00000u); }},
        {"fortress row's maximum infinite", [](SaveRecordBody& b) { b.U8(tree_body::kTag, 1).U32(222, 0x7F800000u); }},
        {"unit row's capacity not a number",
         [](SaveRecordBody& b) { b.U8(tree_body::kTag, 3).U32(218 + 12, 0xFFC00000u); }},
    };
    SaveRecordBody good = TreeRecordBody(0, 5);
    // Item 5 of 20 with links in pre-order: parent 1 and previous sibling 2 come before it, first
    // child 6 is the next id, and next sibling 9 comes later. Links that keep to these directions
    // cannot form a loop.
    good.U16(tree_body::kParent, 1).U16(tree_body::kPrevious, 2).U16(tree_body::kFirstChild, 6).U16(tree_body::kNext, 9);
    // The undamaged record must pass, or the refusals below would say nothing about the damage.
    ASSERT_TRUE(CheckTreeItemRecord(good.data(), good.size(), TreeLimits(20)));
    for (const Case& c : cases) {
        // A copy for each case, so one fault never adds to another.
        SaveRecordBody bad = good;
        c.damage(bad);
        EXPECT_FALSE(CheckTreeItemRecord(bad.data(), bad.size(), TreeLimits(20))) << c.fault;
    }
    // The object a row shows is a reference: an id one past its table (2
    // fortresses, units and world objects) is read as none. The links
    // above hold the tree together and stay refused.
    const Case beyond[] = {
        {"fortress row's fortress", [](SaveRecordBody& b) { b.U8(tree_body::kTag, 1).U16(tree_body::kLinked, 2); }},
        {"building list's fortress", [](SaveRecordBody& b) { b.U8(tree_body::kTag, 2).U16(tree_body::kLinked, 2); }},
        {"unit row's unit", [](SaveRecordBody& b) { b.U8(tree_body::kTag, 3).U16(tree_body::kLinked, 2); }},
        {"unit row's fortress", [](SaveRecordBody& b) { b.U8(tree_body::kTag, 3).U16(tree_body::kSecondLinked, 2); }},
        {"rebuild row's fortress", [](SaveRecordBody& b) { b.U8(tree_body::kTag, 4).U16(tree_body::kLinked, 2); }},
        {"object row's object", [](SaveRecordBody& b) { b.U8(tree_body::kTag, 5).U16(tree_body::kLinked, 2); }},
    };
    for (const Case& c : beyond) {
        SaveRecordBody body = good;
        c.damage(body);
        // Accepting the record is right here, since a row without its object can still stand in
        // the tree.
        EXPECT_TRUE(CheckTreeItemRecord(body.data(), body.size(), TreeLimits(20))) << c.fault;
    }
}

}  // namespace
}  // namespace velmora::test

#include <gtest/gtest.h>

#include <memory>

#include "fort/fort.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_item_classes.h"
#include "savegame/save_tree_links.h"
#include "support/fort/fort_game_fixture.h"

namespace velmora::test {
namespace {

// A loaded fortress whose row slots name rows of the wrong class, of no
// fortress, or a root: a row frees itself from its owner only when it is
// the owner's own, so after the settling, freeing the whole tree leaves no
// slot naming a freed row (with the old loader the wrong rows stayed
// named and the fortress's reset freed them a second time).
TEST(SettleTreeLinks, AFortressKeepsOnlyRowsThatLetItGo) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". o o o"}, 14, 15, kFortPresent | kFortDrawn, 1);
    ASSERT_NE(fort, nullptr);
    struct Rows {
        std::unique_ptr<MenuTreeItem> root;
        FortItem* fortRow;
        FortBuildingListItem* list;
        MaintainedUnitItem* entry;
        FortItem* strayRow;  // a fortress row of no fortress
    };
    const auto make = [&] {
        Rows r;
        r.root = std::make_unique<MenuTreeItem>(MenuTreeRootTag{});
        r.fortRow = new FortItem(nullptr, r.root.get(), nullptr);
        r.fortRow->fort = fort;
        r.list = new FortBuildingListItem(nullptr, 0, r.fortRow, nullptr);
        r.list->fort = fort;
        r.entry = new MaintainedUnitItem(nullptr, 0, r.fortRow, r.list);
        r.entry->fort = fort;
        r.strayRow = new FortItem(nullptr, r.root.get(), r.fortRow);
        return r;
    };
    struct Case {
        const char* what;
        MenuTreeItem* (*row)(Rows&);
        MenuTreeItem* (*list)(Rows&);
        int dropped;
    };
    const Case cases[] = {
        {"its own rows", [](Rows& r) -> MenuTreeItem* { return r.fortRow; },
         [](Rows& r) -> MenuTreeItem* { return r.list; }, 0},
        {"a building list in the row's slot", [](Rows& r) -> MenuTreeItem* { return r.list; },
         [](Rows& r) -> MenuTreeItem* { return r.list; }, 1},
        {"a rebuild entry in the list's slot", [](Rows& r) -> MenuTreeItem* { return r.fortRow; },
         [](Rows& r) -> MenuTreeItem* { return r.entry; }, 1},
        {"a row of no fortress", [](Rows& r) -> MenuTreeItem* { return r.strayRow; },
         [](Rows& r) -> MenuTreeItem* { return r.list; }, 1},
        {"a root in both slots", [](Rows& r) -> MenuTreeItem* { return r.root.get(); },
         [](Rows& r) -> MenuTreeItem* { return r.root.get(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rows rows = make();
        fort->attachments[0] = c.row(rows);
        fort->attachments[1] = c.list(rows);
        EXPECT_EQ(SettleTreeLinks(), c.dropped);
        rows.root.reset();
        EXPECT_EQ(fort->attachments[0], nullptr);
        EXPECT_EQ(fort->attachments[1], nullptr);
        fort->attachments[0] = fort->attachments[1] = nullptr;
    }
}

}  // namespace
}  // namespace velmora::test

// A jewel follows the selection's auto-target setting: unavailable without
// a selection, lit for the selection's own setting (not for mixed ones),
// ringed while current; it answers the pointer over its place only while
// available, and takes its sprite's rectangle as its row.
#include <gtest/gtest.h>

#include "gameui/gui_layout.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_state.h"

namespace velmora {
namespace {

class JewelTest : public ::testing::Test {
protected:
    void SetUp() override { SelectGuiLayout(640); }
    void TearDown() override {
        ResetTreeSelection();
        CurrentTreeHit = MenuTreeHit{};
    }
    MenuTreeItem root{MenuTreeRootTag{}};
};

TEST_F(JewelTest, TheSelectionChoosesThePicture) {
    struct Case {
        const char* what;
        int32_t count, id, mixed;
        bool current;
        int32_t sprite;
    } cases[] = {
        {"nothing selected", 0, 3, 0, false, 3 + 19},
        {"no setting", 2, -1, 0, false, 3 + 19},
        {"another setting", 1, 5, 0, false, 3 + 19},
        {"its setting", 1, 3, 0, false, 3 + 19 + 9},
        {"mixed settings", 2, 3, 1, false, 3 + 19},
        {"its setting, current", 1, 3, 0, true, 3 + 19 + 18},
        {"nothing selected, current", 0, 3, 0, true, 3 + 19},
    };
    JewelItem jewel(&root, 3);
    for (const Case& c : cases) {
        TreeSelection.selectedCount = c.count;
        TreeSelection.selectionId = c.id;
        TreeSelection.mixedSettings = c.mixed;
        CurrentTreeHit.item = c.current ? &jewel : nullptr;
        jewel.Update();
        EXPECT_EQ(jewel.SpriteIndex(), c.sprite) << c.what;
        jewel.Draw(0, 0);
        EXPECT_EQ(jewel.derivedId, c.sprite) << c.what;
        const GuiSprite& s = CurrentGuiSprites.main[c.sprite];
        EXPECT_EQ(jewel.rowX, s.x) << c.what;
        EXPECT_EQ(jewel.rowY, s.y) << c.what;
        EXPECT_EQ(jewel.rowWidth, s.width) << c.what;
    }
}

TEST_F(JewelTest, ItAnswersThePointerOverItsPlaceOnlyWhileAvailable) {
    JewelItem jewel(&root, 4);
    const GuiSprite& s = CurrentGuiSprites.main[4 + 19];
    const int32_t h = CurrentGuiLayout->controls.jewelHitHeight;
    struct Case {
        int32_t px, py;
        bool hits;
    } cases[] = {
        {s.x, s.y, true}, {s.x + s.width - 1, s.y + h - 1, true}, {s.x - 1, s.y, false},
        {s.x + s.width, s.y, false}, {s.x, s.y + h, false}, {s.x, s.y - 1, false},
    };
    for (bool available : {false, true}) {
        TreeSelection.selectedCount = available ? 1 : 0;
        TreeSelection.selectionId = 0;
        jewel.Update();
        for (const Case& c : cases) {
            MenuTreeHit hit;
            EXPECT_EQ(jewel.HitTest(0, 0, c.px, c.py, &hit), 0);
            EXPECT_EQ(hit.item == &jewel, available && c.hits) << c.px << "," << c.py << " " << available;
        }
    }
}

}  // namespace
}  // namespace velmora

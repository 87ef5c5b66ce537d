// A game for the tree's entry rows: the player view and its fortress, other
// fortresses with units of hand-made unit types, world objects, the tree's
// roots built. Everything is undone when the fixture goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "game/player_view.h"
#include "game/unit_type.h"
#include "gameui/tree/tree_item_classes.h"
#include "tree_test_support.h"
#include "unit/fort_unit.h"
#include "world/world_model.h"

namespace velmora::test {

class EntryTest : public TreeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A unit type row: category (0..7), tech level, name (long and short),
    // maximum hit points, display flags.
    void SetType(int row, int category, float tech, const char* name, float maxHitPoints = 100.0f,
                 uint32_t display = 0);
    // A fortress in play at (x, z) of the team.
    Fort* MakeFort(const char* name, uint32_t team, float x = 0.0f, float z = 0.0f);
    // A unit of the type row on the fortress (hit points at the maximum).
    FortUnit* AddUnit(Fort* fort, int row);
    WorldObject* MakeObject(const char* label, int32_t team, float x = 0.0f, float z = 0.0f);
    // The children of an item as "type:name" words.
    static std::string Listing(MenuTreeItem* item);

    PlayerView view_;
    PlayerView* savedView_ = nullptr;
    FortList active_;
    FortList free_;
    std::vector<std::unique_ptr<Fort>> forts_;
    std::vector<std::unique_ptr<FortUnit>> units_;
    std::vector<std::unique_ptr<WorldObject>> objects_;
    std::vector<UnitType> savedTypes_;
    int32_t savedFrame_ = 0;
};

}  // namespace velmora::test

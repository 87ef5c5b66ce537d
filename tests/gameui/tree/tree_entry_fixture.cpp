/*
 * Puts a small game under the tree's rows. SetUp points the game's globals at objects the fixture
 * owns and blanks the unit type table; the helpers then fill in types, fortresses, units and world
 * objects, with a type row set before the units that use it. TearDown takes the tree down first,
 * then the units, and then puts the saved globals back.
 */
#include "tree_entry_fixture.h"

#include <cstring>

#include "fort/fort_flags.h"
#include "game/game_session_state.h"
#include "game/unit_data.h"
#include "gameui/radar/nav_points.h"
#include "gameui/radar/radar.h"
#include "gameui/tree/menu_tree_driver.h"
#include "scene/render_scene.h"
#include "unit/ptr_array.h"

namespace velmora::test {

void EntryTest::SetUp() {
    TreeTest::SetUp();
    savedView_ = CurrentPlayerView;
    CurrentPlayerView = &view_;
    TheGameSessionState.playerTeam = 1;
    savedFrame_ = SceneFrameCount;
    SceneFrameCount = 1;
    TreeFilter = 0;
    BuildListFilter = 0;
    TheNavPoints.Clear();
    savedTypes_.clear();
    // The type table is global, so its rows are copied out before they are blanked; a test then
    // sees just the types it sets itself.
    for (int i = 0; i < kUnitTypeCount; ++i) {
        savedTypes_.push_back(*UnitTypeAt(i));
        *UnitTypeAt(i) = UnitType{};
    }
    BuildMenuTreeRoots(0);
}

void EntryTest::TearDown() {
    // The rows go while the units and fortresses they were made for still exist. The Fort objects
    // stay until the fixture's own members are destroyed.
    DestroyMenuTreeRoots();
    for (auto& fort : forts_) {
        if (fort->units) PtrArray::Destroy(fort->units);
        fort->units = nullptr;
    }
    units_.clear();
    for (int i = 0; i < kUnitTypeCount; ++i) *UnitTypeAt(i) = savedTypes_[size_t(i)];
    SceneFrameCount = savedFrame_;
    CurrentPlayerView = savedView_;
    TheNavPoints.Clear();
    TreeTest::TearDown();
}

void EntryTest::SetType(int row, int category, float tech, const char* name, float maxHitPoints, uint32_t display) {
    UnitType& t = *UnitTypeAt(row);
    // The terminator is part of the string, so size() counts it: "Gun" is stored as four bytes.
    const std::string bytes = std::string(name) + '\0';
    const uint32_t offset = AppendUnitDataStrings(bytes.data(), bytes.size());
    t.nameOffset[0] = t.nameOffset[1] = offset;
    t.category = uint8_t(category);
    t.techLevel = tech;
    t.maxHitPoints = maxHitPoints;
    t.weaponFlags = display;
    t.buildable = 1;
}

Fort* EntryTest::MakeFort(const char* name, uint32_t team, float x, float z) {
    forts_.push_back(std::make_unique<Fort>(&active_, &free_));
    Fort* fort = forts_.back().get();
    std::strncpy(fort->name, name, sizeof fort->name - 1);
    fort->team = team;
    fort->x = x;
    fort->z = z;
    fort->effectiveFlags = kFortPresent;
    if (!fort->units) fort->units = PtrArray::Create(kFortUnitCapacity);
    return fort;
}

FortUnit* EntryTest::AddUnit(Fort* fort, int row) {
    units_.push_back(std::make_unique<FortUnit>());
    FortUnit* unit = units_.back().get();
    unit->fort = unit->owner = fort;
    unit->type = UnitTypeAt(row);
    unit->typeIndex = row;
    // Copied from the type row now, so SetType must come first. A maximum of 100 gives the
    // reciprocal 0.01; 0 gives 0 instead of a division by zero.
    unit->hitPoints = unit->type->maxHitPoints;
    unit->inverseMaxHitPoints = unit->hitPoints > 0.0f ? 1.0f / unit->hitPoints : 0.0f;
    fort->units->Append(unit);
    return unit;
}

WorldObject* EntryTest::MakeObject(const char* label, int32_t team, float x, float z) {
    objects_.push_back(std::make_unique<WorldObject>());
    WorldObject* object = objects_.back().get();
    std::strncpy(object->label, label, sizeof object->label - 1);
    object->team = team;
    object->position[0] = x;
    object->position[2] = z;
    return object;
}

// Walks the direct children in list order; a null item and an item without children both give an
// empty string.
std::string EntryTest::Listing(MenuTreeItem* item) {
    std::string out;
    for (MenuTreeItem* c = item ? item->firstChild : nullptr; c; c = c->next) {
        if (!out.empty()) out += " ";
        out += std::to_string(c->GetType()) + ":" + c->name;
    }
    return out;
}

}  // namespace velmora::test

// The selection tree on one core: 16 fortresses of 64 items each and 200
// ground entries in the forts root, on the 1024 layout. One frame's tree
// work (update, measure, relayout, projection) with one panel hit test;
// drawing the shown panel when no row is dirty; a full redraw of the panel
// into a 1024 x 768 16-bit surface. Then the rows at work: 16 fortresses
// of 40 units and 8 launched objects each and 100 ground objects, one
// UpdateMenuTree (detection, gauges, selection) per iteration.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "game/unit_data.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "gameui/art/gui_art.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/gui_layout.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/menu_tree_view.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_hud.h"
#include "gameui/tree/tree_layout.h"
#include "gameui/tree/tree_state.h"
#include "support/gui_sheet_writer.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"
#include "world/world_model.h"

namespace velmora {
namespace {

// Each benchmark builds one scene before its timed loop; the scene's constructor fills the global
// menu tree and its destructor takes it down. TreeScene hangs bare child rows under its forts and
// attaches a pixel surface, so hit tests and drawing can be timed. EntryScene backs its rows with
// units and objects for the update pass and attaches no surface. Both set the same globals, such
// as the layout, the player view and the roots, so two scenes must not be alive together.
constexpr int32_t kWidth = 1024, kHeight = 768;

struct TreeScene {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t(kWidth) * kHeight, 0);
    // Declared before forts, so the lists are destroyed after the Fort objects that were given
    // their addresses.
    FortList active, freeList;
    std::vector<std::unique_ptr<Fort>> forts;
    PlayerView view;
    std::vector<std::unique_ptr<WorldObject>> objects;

    TreeScene() {
        SelectGuiLayout(kWidth);
        FullScreenClip = {0, 0, kWidth, kHeight};
        // Read from the current layout, so SelectGuiLayout has to run first.
        TreePanelClip = CurrentTreeLayout().panelClip;
        const std::vector<uint8_t> palette = test::GuiArtPalette();
        BuildGuiPalette16(palette.data(), true);
        SelectDrawPrimitives(16);
        SelectSpritePrimitives(16);
        SelectTextPrimitives(16);
        // The pitch is in bytes: 1024 pixels of two bytes make 2048 a row. The target refers to
        // this scene's own vector, which must not be resized while attached.
        AttachDrawTarget(pixels.data(), kWidth * 2, kWidth, kHeight);
        CurrentPlayerView = &view;
        TheGameSessionState.playerTeam = 1;
        BuildMenuTreeRoots(0);
        for (int f = 0; f < 16; ++f) {
            forts.push_back(std::make_unique<Fort>(&active, &freeList));
            Fort* fort = forts.back().get();
            std::snprintf(fort->name, sizeof fort->name, "Fort %02d", f);
            // Teams alternate 1, 2, 1, 2, so eight of the 16 forts share the player's team 1.
            fort->team = uint32_t(1 + f % 2);
            fort->effectiveFlags = kFortPresent;
            fort->x = float(40 * f);
            if (f == 0) view.followed = fort;
            MenuTreeItem* item = AddFortItemToTree(fort);
            item->flags |= kTreeHasChildren | kTreeExpanded;
            for (int i = 0; i < 64; ++i) {
                // The scene keeps no pointer to the child; its release is left to the tree it
                // joins through its parent.
                auto* child = new MenuTreeItem(item, nullptr);
                child->flags = kTreeEnabled | kTreeShown | kTreeGauge;
                child->SetName("UNIT");
                child->textWidth = 24;
            }
        }
        for (int i = 0; i < 200; ++i) {
            // Held by unique_ptr, so the address passed to the tree stays the same when the vector
            // grows.
            objects.push_back(std::make_unique<WorldObject>());
            std::snprintf(objects.back()->label, sizeof objects.back()->label, "Rock %d", i);
            MenuTreeItem* entry = AddGroundEntryToTree(objects.back().get(), i % 2 ? 6 : 3);
            // Opens whichever parent the call chose; setting the flag again for entries that share
            // a parent changes nothing.
            entry->parent->flags |= kTreeExpanded;
        }
    }
    ~TreeScene() {
        // The destructor body runs before the members die, so the tree goes while the forts and
        // objects its rows were made from still exist.
        DestroyMenuTreeRoots();
        CurrentPlayerView = nullptr;
        DetachDrawTargets();
    }
    void DrawPanel() {
        const TreeLayout& layout = CurrentTreeLayout();
        // Subtracting the scroll moves the rows up: with a scroll of 20 they start 20 pixels above
        // treeY. The view is drawn after the rows and so lies over them.
        MenuTreeRoots[kFortsRoot]->DrawChildren(layout.treeX, layout.treeY - FirstTreeView->scroll);
        FirstTreeView->Draw(0, 0);
    }
};

void BM_UpdateAndHitTest(benchmark::State& state) {
    TreeScene scene;
    MenuTreeHit hit;
    const TreeLayout& layout = CurrentTreeLayout();
    for (auto _ : state) {
        // Runs before the hit test, so the test meets the rows as this frame laid them out.
        UpdateMenuTree();
        benchmark::DoNotOptimize(HitTestMenuTreePanel(MenuTreeRoots[kFortsRoot], layout.treeX + 30, 400, &hit));
    }
}
BENCHMARK(BM_UpdateAndHitTest)->Unit(benchmark::kMicrosecond);

void BM_DrawPanelNoDirtyRows(benchmark::State& state) {
    TreeScene scene;
    // One untimed full draw brings the panel up to date, and the request is then cleared.
    // Otherwise the timed loop would start with a full redraw still pending.
    RequestHudFullRedraw();
    scene.DrawPanel();
    ClearHudFullRedraw();
    for (auto _ : state) scene.DrawPanel();
}
BENCHMARK(BM_DrawPanelNoDirtyRows)->Unit(benchmark::kMicrosecond);

void BM_DrawPanelFullRedraw(benchmark::State& state) {
    TreeScene scene;
    for (auto _ : state) {
        // Asked for again before each draw, so an iteration does not depend on whether the last
        // one used up the request.
        RequestHudFullRedraw();
        scene.DrawPanel();
    }
}
BENCHMARK(BM_DrawPanelFullRedraw)->Unit(benchmark::kMicrosecond);

// Fortresses with real rows: units of four categories, launched objects
// around each fortress, ground objects spread over the radar's range.
struct EntryScene {
    FortList active, freeList;
    std::vector<std::unique_ptr<Fort>> forts;
    std::vector<std::unique_ptr<FortUnit>> units;
    MovingObjectList objectsActive, objectsFree;
    std::vector<std::unique_ptr<MovingObject>> launched;
    std::vector<std::unique_ptr<WorldObject>> ground;
    PlayerView view;

    EntryScene() {
        SelectGuiLayout(kWidth);
        FullScreenClip = {0, 0, kWidth, kHeight};
        TreePanelClip = CurrentTreeLayout().panelClip;
        CurrentPlayerView = &view;
        TheGameSessionState.playerTeam = 1;
        for (int t = 1; t <= 4; ++t) {
            UnitType& type = *UnitTypeAt(t);
            // The type table is global, so the whole entry is reset before the fields are set.
            // Types 1 to 4 differ in category and tech level, and type 2 alone gets weapon flag
            // 0x2.
            type = UnitType{};
            type.category = uint8_t(t);
            type.techLevel = float(t);
            type.maxHitPoints = 100.0f;
            type.weaponFlags = t == 2 ? 0x2u : 0u;
            type.energyCapacity[0] = 50.0f;
        }
        BuildMenuTreeRoots(0);
        for (int f = 0; f < 16; ++f) {
            forts.push_back(std::make_unique<Fort>(&active, &freeList));
            Fort* fort = forts.back().get();
            std::snprintf(fort->name, sizeof fort->name, "Fort %02d", f);
            fort->team = uint32_t(1 + f % 2);
            fort->effectiveFlags = kFortPresent;
            fort->x = float(45 * f);
            if (f == 0) view.followed = fort;
            for (int u = 0; u < 40; ++u) {
                units.push_back(std::make_unique<FortUnit>());
                FortUnit* unit = units.back().get();
                unit->fort = unit->owner = fort;
                // Units cycle through types 1, 2, 3, 4, which gives each fort ten of each.
                unit->typeIndex = 1 + u % 4;
                unit->type = UnitTypeAt(unit->typeIndex);
                unit->hitPoints = float(50 + u);
                // The inverse of the 100 maximum hit points set above; the two must change
                // together. Unit 0 stands at 50 x 0.01 = 0.5 and unit 39 at 0.89.
                unit->inverseMaxHitPoints = 0.01f;
                fort->units->Append(unit);
            }
            for (int o = 0; o < kFortMaxAttachedObjects; ++o) {
                launched.push_back(std::make_unique<MovingObject>(&objectsActive, &objectsFree));
                launched.back()->position[0] = fort->x + float(10 * o);
                fort->attachedObjects[o] = launched.back().get();
            }
            // Must match the number of slots filled above.
            fort->attachedObjectCount = kFortMaxAttachedObjects;
            MenuTreeItem* row = AddFortItemToTree(fort);
            for (int u = 0; u < 40; ++u) {
                auto* unit = static_cast<FortUnit*>(fort->units->data[u]);
                // A unit that already has a row keeps it, so none is listed twice.
                if (!unit->treeNode) unit->treeNode = AddUnitToMenuTree(row, unit);
            }
        }
        for (int i = 0; i < 100; ++i) {
            ground.push_back(std::make_unique<WorldObject>());
            WorldObject* object = ground.back().get();
            std::snprintf(object->label, sizeof object->label, "Site %d", i);
            object->position[0] = float(9 * i);
            object->maxHitPoints = 100.0f;
            object->hitPoints = 60.0f;
            object->team = i % 3;
            AddObjectEntryToMenuTree(object);
        }
    }
    ~EntryScene() {
        DestroyMenuTreeRoots();
        // Members die in reverse order, so the units and launched objects are gone before the
        // forts. Emptying the lists here keeps the Fort destructors from meeting pointers to
        // deleted objects.
        for (auto& fort : forts) {
            fort->units->count = 0;
            for (MovingObject*& o : fort->attachedObjects) o = nullptr;
        }
        CurrentPlayerView = nullptr;
    }
};

void BM_UpdateMenuTreeWithRows(benchmark::State& state) {
    EntryScene scene;
    for (auto _ : state) UpdateMenuTree();
}
BENCHMARK(BM_UpdateMenuTreeWithRows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

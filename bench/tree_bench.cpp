// The selection tree on one core: 16 fortresses of 64 items each and 200
// ground entries in the forts root, on the 1024 layout. One frame's tree
// work (update, measure, relayout, projection) with one panel hit test;
// drawing the shown panel when no row is dirty; a full redraw of the panel
// into a 1024 x 768 16-bit surface.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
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
#include "gameui/tree/tree_hud.h"
#include "gameui/tree/tree_layout.h"
#include "gameui/tree/tree_state.h"
#include "support/gui_sheet_writer.h"

namespace velmora {
namespace {

constexpr int32_t kWidth = 1024, kHeight = 768;

struct TreeScene {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(size_t(kWidth) * kHeight, 0);
    FortList active, freeList;
    std::vector<std::unique_ptr<Fort>> forts;
    PlayerView view;
    std::vector<int> objects = std::vector<int>(200);

    TreeScene() {
        SelectGuiLayout(kWidth);
        FullScreenClip = {0, 0, kWidth, kHeight};
        TreePanelClip = CurrentTreeLayout().panelClip;
        const std::vector<uint8_t> palette = test::GuiArtPalette();
        BuildGuiPalette16(palette.data(), true);
        SelectDrawPrimitives(16);
        SelectSpritePrimitives(16);
        SelectTextPrimitives(16);
        AttachDrawTarget(pixels.data(), kWidth * 2, kWidth, kHeight);
        CurrentPlayerView = &view;
        TheGameSessionState.playerTeam = 1;
        BuildMenuTreeRoots(0);
        for (int f = 0; f < 16; ++f) {
            forts.push_back(std::make_unique<Fort>(&active, &freeList));
            Fort* fort = forts.back().get();
            std::snprintf(fort->name, sizeof fort->name, "Fort %02d", f);
            fort->team = uint32_t(1 + f % 2);
            if (f == 0) view.followed = fort;
            MenuTreeItem* item = AddFortItemToTree(fort);
            item->flags |= kTreeHasChildren | kTreeExpanded;
            for (int i = 0; i < 64; ++i) {
                auto* child = new MenuTreeItem(item, nullptr);
                child->flags = kTreeEnabled | kTreeShown | kTreeGauge;
                child->SetName("UNIT");
                child->textWidth = 24;
            }
        }
        for (int i = 0; i < 200; ++i) {
            const std::string name = "Rock " + std::to_string(i);
            MenuTreeItem* entry = AddGroundEntryToTree(&objects[size_t(i)], i % 2 ? 6 : 3, name.c_str());
            entry->parent->flags |= kTreeExpanded;
        }
    }
    ~TreeScene() {
        DestroyMenuTreeRoots();
        CurrentPlayerView = nullptr;
        DetachDrawTargets();
    }
    void DrawPanel() {
        const TreeLayout& layout = CurrentTreeLayout();
        MenuTreeRoots[kFortsRoot]->DrawChildren(layout.treeX, layout.treeY - FirstTreeView->scroll);
        FirstTreeView->Draw(0, 0);
    }
};

void BM_UpdateAndHitTest(benchmark::State& state) {
    TreeScene scene;
    MenuTreeHit hit;
    const TreeLayout& layout = CurrentTreeLayout();
    for (auto _ : state) {
        UpdateMenuTree();
        benchmark::DoNotOptimize(HitTestMenuTreePanel(MenuTreeRoots[kFortsRoot], layout.treeX + 30, 400, &hit));
    }
}
BENCHMARK(BM_UpdateAndHitTest)->Unit(benchmark::kMicrosecond);

void BM_DrawPanelNoDirtyRows(benchmark::State& state) {
    TreeScene scene;
    RequestHudFullRedraw();
    scene.DrawPanel();
    ClearHudFullRedraw();
    for (auto _ : state) scene.DrawPanel();
}
BENCHMARK(BM_DrawPanelNoDirtyRows)->Unit(benchmark::kMicrosecond);

void BM_DrawPanelFullRedraw(benchmark::State& state) {
    TreeScene scene;
    for (auto _ : state) {
        RequestHudFullRedraw();
        scene.DrawPanel();
    }
}
BENCHMARK(BM_DrawPanelFullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmora

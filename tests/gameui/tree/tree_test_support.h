// Shared set-up of the selection-tree tests: the 640 layout, the tree panel
// clip, and a primitive table that records what the items draw instead of
// drawing it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameui/art/gui_art.h"
#include "gameui/art/gui_sprite.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/game_screen_gui.h"
#include "gameui/gui_layout.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_hud.h"
#include "gameui/tree/tree_layout.h"
#include "gameui/tree/tree_state.h"
#include "game/view_input_keys.h"
#include "platform/sound/game_sound.h"

namespace velmora::test {

struct DrawnSpan {
    bool horizontal;
    int32_t x, y, length;
    uint8_t colour;
};
struct DrawnText {
    int32_t x, y;
    uint8_t foreground, background;
    std::string text;
};
struct DrawnRemap {
    int32_t x, y;
    int16_t sheetX, sheetY;  // identifies the sprite
};

struct DrawLog {
    std::vector<DrawnSpan> spans;
    std::vector<DrawnText> texts;
    std::vector<DrawnRemap> remaps;
    void Clear() { *this = DrawLog{}; }
};
extern DrawLog TreeDrawLog;

class SoundLog final : public GameSoundSink {
public:
    void PlaySoundAt(int id, float, float, float, int) override { placed.push_back(id); }
    void PlaySoundClassDefault(int id) override { defaults.push_back(id); }
    void PlaySoundKey(int key) override { keys.push_back(key); }
    void Clear() { keys.clear(), defaults.clear(), placed.clear(); }
    std::vector<int> keys;
    std::vector<int> defaults;
    std::vector<int> placed;
};

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A visible item under parent (made first under it when prev is null).
    static MenuTreeItem* Item(MenuTreeItem* parent, const char* name, uint32_t extraFlags = 0,
                              MenuTreeItem* prev = nullptr);

    // The rectangles the screen manager's panel list holds this frame.
    std::vector<DirtyRect> PanelList() const {
        if (!screen_->panelList) return {};
        return {screen_->panelList, screen_->panelList + screen_->panelCount};
    }

    DrawPrimitiveSet savedTable_{};
    SoundLog sound_;
    GameScreenGui* screen_ = nullptr;
};

}  // namespace velmora::test

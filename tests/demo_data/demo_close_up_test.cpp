// The unit close-up of the set, end to end: the set's unit models and HUD
// art in the game's folders, a headless 640 x 480 x 16 display, the game's
// unit model table, and the interface's frames in the scene's order with one
// unit of a turned fortress away from the origin selected. The close-up's
// window then shows the unit's turning model over its background, inside
// the HUD's frame: the pixels of the window differ from those of the same
// frames drawn without the model by a picture of the model's size, and only
// inside the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "demo_data_set.h"
#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "game/app_state.h"
#include "game/game_clock.h"
#include "game/init_view.h"
#include "game/unit_data.h"
#include "game/unit_models.h"
#include "game/unit_type.h"
#include "gameui/art/gui_art.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/gui_display.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/hud_panels.h"
#include "gameui/hud/hud_state.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/tree/menu_tree_views.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/display/surface.h"
#include "game/model_teardown.h"
#include "render/framework/display_flags.h"
#include "render/material/material_record.h"
#include "render/math/view_matrices.h"
#include "render/model/model_list.h"
#include "render/texture/texture_record.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "support/fort/fort_game_fixture.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

class DemoCloseUp : public test::GuiDisplayTest {
protected:
    void SetUp() override {
        GuiDisplayTest::SetUp();
        test::ResetHudWorld();
        CurrentPlayerView = PlayerViews;
        SelectGuiLayout(640);
        ASSERT_TRUE(WriteSheets());
        // The set's unit models, where the game's model table finds them.
        for (const demo::DemoFile& f : demo::ComposeDemoFiles())
            if (f.path.rfind("models/units/", 0) == 0) data_.Write(f.path, f.bytes);
        ASSERT_TRUE(CreateDisplay(640, 480, 16));
        keptView_ = ViewMatrix;
        keptProjection_ = ProjectionMatrix;
        ASSERT_TRUE(InitView(640, 480));  // the game's matrices on the device
        ASSERT_EQ(LoadGuiArt(), 1);
        InitGuiSprites();
        InitGuiFonts();
        fort_ = game_.BringIntoPlay({"u o o", " o o "}, 12, 15);
        ASSERT_NE(fort_, nullptr);
        fort_->x = 340.0f, fort_->z = -215.0f, fort_->heading = 0.9f;
        unit_ = fort_->UnitAt(HexPos{12, 15});
        ASSERT_NE(unit_, nullptr);
        ASSERT_NE(unit_->type, nullptr);
        // The fixture's unit types have no model scale; the set's have 1.
        type_ = UnitTypeAt(int32_t(unit_->type - UnitTypeAt(0)));
        ASSERT_EQ(type_, unit_->type);
        keptScale_ = type_->scaleRangeFactor;
        type_->scaleRangeFactor = 1.0f;
        CurrentPlayerView->followed = fort_;
        gui_ = std::make_unique<GameScreenGui>();
        TheGameScreenGui = gui_.get();
        ResizeViewport3D(0, 0);
        CreateViewport3D(0);
        ASSERT_NE(info_->closeUpViewport, nullptr);
        // The fortress fixture's empty stand-in for the unit's model goes:
        // the game's table loads the set's own on first use.
        const int32_t slot = unit_->type->unitClass;
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, kUnitModelCount);
        DestroyModel(UnitModelTable[slot]);
        UnitModelTable[slot] = nullptr;
        Use16BitTextures = 1;  // as the game on a 16-bit display
        LoadUnitModels();
        // The tree's selection: this one unit.
        TheMenuTreeViews.selectedUnitCount = 1;
        TheMenuTreeViews.firstSelectedUnit = unit_;
    }
    void TearDown() override {
        if (type_) type_->scaleRangeFactor = keptScale_;
        CurrentPlayerView->followed = nullptr;
        gui_.reset();
        ReleaseViewport3D();
        // As a game's end: the view's binding goes before the device, the
        // models and their materials and textures with the game.
        SetViewBinding(ViewBinding{});
        ViewMatrix = keptView_;
        ProjectionMatrix = keptProjection_;
        FreeMaterialList(&MaterialList);
        FreeTextureList(&TextureList);
        FreeModelTable(UnitModelTable, kUnitModelCount);
        FreeModelTable(EffectModelTable, kEffectModelCount);
        DeleteListedModels(&GlobalModelList);
        for (ModelSlot& s : UnitModelBank) s = ModelSlot{};
        for (ModelSlot& s : EffectModelBank) s = ModelSlot{};
        for (BitmapFont& font : GuiFonts) font = BitmapFont{};
        test::ResetHudWorld();
        GuiDisplayTest::TearDown();
    }
    // A frame of the interface in the scene's order; the frame counter
    // stays, so the model stands at the same turn in every picture.
    void Frame() {
        gui_->CheckViewSize();
        ASSERT_EQ(info_->device->BeginScene(), kD3dOk);
        UpdateGameScreenGui();
        DrawGameScreenGuiLocked();
        gui_->FlushDirtyRects();
        DrawUnitCloseUp();
        info_->device->EndScene();
        DrawScreenTopLayer();
        gui_->EndFrame();
    }
    // The back buffer's pixels of the close-up frame's area.
    std::vector<uint16_t> FrameArea() {
        const int32_t* f = CurrentGuiLayout->closeUpFrame;
        std::vector<uint16_t> out;
        SurfaceView v;
        if (Failed(info_->backBuffer->LockView(&v))) return out;
        for (int32_t y = f[1]; y < f[3]; ++y)
            for (int32_t x = f[0]; x < f[2]; ++x) out.push_back(v.Row16(y)[x]);
        info_->backBuffer->Unlock();
        return out;
    }

    test::FortGameFixture game_;
    Fort* fort_ = nullptr;
    FortUnit* unit_ = nullptr;
    UnitType* type_ = nullptr;
    float keptScale_ = 0.0f;
    Matrix4 keptView_, keptProjection_;
    std::unique_ptr<GameScreenGui> gui_;
};

TEST_F(DemoCloseUp, TheSelectedUnitsModelShowsInTheCloseUpWindow) {
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(gui_->closeUpType, unit_->type);
    const std::vector<uint16_t> withModel = FrameArea();

    // The same frames without the model: its table entry gone and nothing
    // to load it from.
    const int32_t slot = unit_->type->unitClass;
    ASSERT_NE(UnitModelTable[slot], nullptr) << "the unit's model was loaded for the close-up";
    Model* const model = UnitModelTable[slot];
    const ModelSlot bank = UnitModelBank[slot];
    UnitModelTable[slot] = nullptr;
    UnitModelBank[slot] = ModelSlot{};
    for (int i = 0; i < 2; ++i) Frame();
    const std::vector<uint16_t> background = FrameArea();
    UnitModelTable[slot] = model;
    UnitModelBank[slot] = bank;

    const int32_t* f = CurrentGuiLayout->closeUpFrame;
    const int32_t width = f[2] - f[0];
    ASSERT_EQ(withModel.size(), background.size());
    ASSERT_EQ(withModel.size(), size_t(width) * size_t(f[3] - f[1]));
    // The window: the close-up viewport's rectangle.
    const int32_t wx = CurrentGuiLayout->width - CurrentGuiLayout->closeUpRightOffset, wy = CurrentGuiLayout->closeUpY;
    const int32_t ww = CurrentGuiLayout->closeUpWidth, wh = CurrentGuiLayout->closeUpHeight;
    int inside = 0, outside = 0;
    for (size_t i = 0; i < withModel.size(); ++i) {
        if (withModel[i] == background[i]) continue;
        const int32_t x = f[0] + int32_t(i) % width, y = f[1] + int32_t(i) / width;
        if (x >= wx && x < wx + ww && y >= wy && y < wy + wh) ++inside;
        else ++outside;
    }
    // A model about a third of the window across, not a pixel or two.
    EXPECT_GE(inside, ww * wh / 20) << "the model's pixels in the close-up window";
    EXPECT_LT(inside, ww * wh) << "the model does not cover the whole window";
    EXPECT_EQ(outside, 0) << "the frame round the window covers the model's edges";
}

}  // namespace
}  // namespace velmora

// The builder's frame by state, its update of the panel's controls, and
// the question whether the pointer belongs to it.
#include <cstdio>

#include "fort/fort.h"
#include "fort/fort_budget.h"
#include "fort/fort_builder.h"
#include "frontend/builder/builder_actions.h"
#include "frontend/builder/builder_art.h"
#include "frontend/builder/builder_controls.h"
#include "frontend/builder/builder_design.h"
#include "frontend/builder/builder_hooks.h"
#include "frontend/builder/builder_panel_text.h"
#include "frontend/builder/builder_shares.h"
#include "frontend/options_handlers.h"
#include "frontend/builder/builder_tables.h"
#include "frontend/file_dialog/file_dialog.h"
#include "frontend/main_menu_reset.h"
#include "frontend/shell_screen.h"
#include "gui/surface/surface_fill.h"
#include "game/app_state.h"
#include "gameui/game_screen_gui.h"
#include "gui/dialog/modal_box.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_display.h"
#include "platform/file/file_system.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"
#include "frontend/builder/builder_sounds.h"

namespace velmora {


namespace {

constexpr int32_t kFirstUpdateFrame = 7;
constexpr uint8_t kKeyC = 'C';

bool IsShareControl(uint32_t c) { return c >= kControlCrystalUp && c <= kControlOreDown && c != kControlCommandDown; }

void ShareOf(uint32_t control, Share* share, float* sign) {
    switch (control) {
        case kControlCrystalUp: *share = Share::Crystal, *sign = 1.0f; break;
        case kControlCrystalDown: *share = Share::Crystal, *sign = -1.0f; break;
        case kControlRockUp: *share = Share::Rock, *sign = 1.0f; break;
        case kControlRockDown: *share = Share::Rock, *sign = -1.0f; break;
        case kControlOreUp: *share = Share::Ore, *sign = 1.0f; break;
        default: *share = Share::Ore, *sign = -1.0f; break;
    }
}

void ResetPanel(FortBuilder& b) {
    b.liveTest[0] = b.liveTest[1] = 0;
    b.mode = b.view = 0;
    b.returnRequest = 0;
    b.classIndex = 0;
    b.classButton[0] = b.classButton[1] = kButtonNormal;
    b.modified = 0;
    b.upSoundArmed = b.downSoundArmed = 0;
    b.rockShare = 0.34f;
    b.crystalShare = 0.33f;
    b.oreShare = 0.33f;
}

// The share buttons move their share every frame the button is held.
void RunShareButton(FortBuilder& b, uint32_t control, bool clicked) {
    if (!IsShareControl(control) || b.shareStep == 0.0f) return;
    Share share;
    float sign;
    ShareOf(control, &share, &sign);
    const bool moved = MoveShare(b, share, sign * b.shareStep);
    if (clicked) GameSound().PlaySoundKey(moved ? kSoundAccepted : kSoundRefused);
}

void Update(FortBuilder& b, Fort* fort) {
    if (b.liveTest[0]) {
        if (b.returnRequest) ReturnFromTestDrive(b, fort);
        return;
    }
    uint8_t ctrl = 0;
    GetKeyInfo(kVkControl, &ctrl, nullptr, nullptr);
    if (b.frames > 1 && ctrl && IsKeyPressed(kKeyC) && fort) DestroyOuterHexes(fort);

    const bool clicked = GetLeftClick(nullptr, nullptr, nullptr) != 0;
    if (clicked) {
        b.holdFrames = 1;
        b.shareStep = ShareStepForHeldFrames(1);
    } else if (IsLeftButtonDown() && b.holdFrames > 0) {
        ++b.holdFrames;
        b.shareStep = ShareStepForHeldFrames(b.holdFrames);
    } else {
        b.holdFrames = 0;
        b.shareStep = 0.0f;
    }

    const uint32_t c = b.control;
    b.tooltip = BuilderTooltip(c, b);
    if ((c >= kControlReturn && c <= kControlOreDown) || c == kControlPanel) {
        GuiSelectCursor(c == kControlPanel ? 0 : 1);
        GuiMouseCapture = 1;
    }
    if (c == kControlClassUp || c == kControlClassDown) {
        const int side = c == kControlClassUp ? 0 : 1;
        const bool usable = side == 0 ? b.pending <= 0 : b.pending >= 0;
        if (usable) GuiSelectCursor(1);
        if (b.classButton[side] != kButtonPressed) b.classButton[side] = kButtonPointed;
    }
    for (int side = 0; side < 2; ++side) {
        const uint32_t own = side == 0 ? kControlClassUp : kControlClassDown;
        if (c != own && b.classButton[side] == kButtonPointed) b.classButton[side] = kButtonNormal;
    }
    if (IsShareControl(c)) RunShareButton(b, c, clicked);
    else if (clicked) ClickBuilderControl(b, fort, c);
}

void DrawPanel(FortBuilder& b, Fort* fort) {
    if (!b.art || !b.art->loaded) return;
    DrawBuilderPanel(*b.art, b, GuiBackSurface);
    const SurfaceHolder* counter = b.art->counter.CurrentFrame();
    DrawBuilderTexts(b, fort, GuiBackSurface, counter ? counter->width : 0);
}

void RunningFrame(FortBuilder& b) {
    Fort* fort = BuilderFort();
    if (b.frames == 0) InitialiseBuilderFort(b, fort);
    ++b.frames;
    // Asked for by the game's keys and the script: the builder has no use
    // for them.
    b.viewToggle = b.escape = b.finished = 0;
    if (!b.liveTest[0]) {
        if (b.frames > 2 && b.pending != 0) {
            // The point counter turns one frame with every step up.
            if (b.pending > 0 && b.art) b.art->counter.Advance(256);
            TransferStep(b);
        }
        DrawPanel(b, fort);
        RecomputeStartingAmounts(b);
        b.control = ControlUnderPointer(MaskLayoutOf(b.art.get()), GetMouseX(), GetMouseY());
    }
    if (!CurrentModalBox && b.frames >= kFirstUpdateFrame) Update(b, fort);
    // The panels are drawn again every frame, so the tooltip over them
    // leaves nothing behind; not so while the file dialog a click opened is
    // up, so none is drawn once the click has opened it.
    if (!b.liveTest[0])
        ShowOptionTooltip(CurrentModalBox || b.state != kBuilderRunning ? nullptr : b.tooltip);
    if (b.budget != b.previousBudget) b.modified = 1;
    b.previousBudget = b.budget;
}

void LeavingFrame(FortBuilder& b) {
    b.tooltip = nullptr;
    CloseOptionTooltip();
    if (GuiBackSurface) SurfaceFill(GuiBackSurface, nullptr, 0);
    if (FileSystem* files = GameFileSystem()) files->RemoveLooseFile(kTestDriveFile);
    else std::remove(kTestDriveFile);
    if (TheBuilderHooks().setDistanceTest) TheBuilderHooks().setDistanceTest(true);
    if (TheBuilderHooks().leaveFrame) App.frameFunction = TheBuilderHooks().leaveFrame;
    ShellScreenId = 0;
    ResetMainMenu();
}

}  // namespace

void FortBuilder::Open() {
    art = LoadBuilderArt();
    ResetPanel(*this);
    budget = previousBudget = ClassBudget(0);
    pending = 0;
    frames = 0;
    state = kBuilderRunning;
    if (TheBuilderHooks().setDistanceTest) TheBuilderHooks().setDistanceTest(false);
}

void FortBuilder::Frame() {
    switch (state) {
        case kBuilderRunning: RunningFrame(*this); break;
        case kBuilderFileDialog:
            // The panel goes on under the dialog (which draws itself whole
            // over it every frame): a page of the flip chain still holding
            // the frame before the dialog opened, the tooltip of the button
            // that opened it among it, is painted over.
            DrawPanel(*this, BuilderFort());
            if (TheFileDialog) TheFileDialog->Frame();
            GuiMouseCapture = 1;
            break;
        case kBuilderLeaveRequested: state = kBuilderLeaving; break;
        default: LeavingFrame(*this); break;
    }
}

int32_t FortBuilder::HitTest(int32_t x, int32_t y) {
    control = ControlUnderPointer(MaskLayoutOf(art.get()), x, y);
    GuiMouseCapture = 0;
    if (liveTest[0]) return 0;
    if (CurrentModalBox || IsBuilderControl(control) || control == kControlPanel) {
        GuiMouseCapture = 1;
        return 3;
    }
    return 0;
}

}  // namespace velmora

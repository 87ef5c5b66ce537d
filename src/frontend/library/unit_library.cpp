#include "frontend/library/unit_library.h"

#include <algorithm>
#include <string>

#include "frontend/front_end_state.h"
#include "game/unit_data.h"
#include "gui/art/art_block.h"
#include "gui/dialog/modal_box.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_display.h"
#include "platform/base/clock.h"
#include "platform/file/find_data_file.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"

namespace velmora {

UnitLibrary* TheUnitLibrary = nullptr;

namespace {

constexpr int kLibraryScreen = 8;
constexpr int kMaskLabel = 45;
constexpr int kGrowSteps = 10;
constexpr float kGrowDivisor = 5.0f;
constexpr uint8_t kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36, kKeyUp = 38, kKeyDown = 40;
constexpr int32_t kArrowSize = 16;
const char* const kArtFolders[3] = {".\\rdata", ".\\data", nullptr};

// The category of each tab control 2..8.
constexpr int kTabCategory[7] = {kLibraryNew, kLibraryAll, kLibraryAttack, kLibraryDefense,
                                 kLibraryEnergy, kLibraryMovement, kLibraryVuvezi};

int32_t ScreenWidth() { return GuiScreenWidth ? GuiScreenWidth : 640; }
int32_t ScreenHeight() { return GuiScreenHeight ? GuiScreenHeight : 480; }

void Click() { GameSound().PlaySoundKey(0); }

}  // namespace

UnitLibraryServices& TheUnitLibraryServices() {
    static UnitLibraryServices services;
    return services;
}

UnitLibrary::UnitLibrary(int32_t openMode) : mode(openMode) {
    ArtBlock block;
    if (block.Open(FindDataFile("rdata\\Library.blk", kArtFolders, nullptr).c_str()) && kMaskLabel < block.EntryCount())
        mask = LoadMartMask(kMaskLabel, &block);
    block.Release();
    BuildLibraryLists(UnitTypeAt(0), kUnitTypeCount, mode, CurrentMission, &lists);
    // The list box: whole lines between the heading and y 406.
    listBox.left = 435;
    listBox.top = 293 + 2 * kLibraryLineHeight;
    listBox.right = 629;
    lines = std::max(1, (406 - listBox.top) / kLibraryLineHeight);
    listBox.bottom = listBox.top + lines * kLibraryLineHeight;
    upArrow = {622 - kArrowSize, listBox.top, 622, listBox.top + kArrowSize};
    downArrow = {622 - kArrowSize, listBox.bottom - kArrowSize, 622, listBox.bottom};
    for (int c = 0; c < kLibraryCategories; ++c) {
        selected[c] = lists.count[c] > 0 ? 0 : -1;
        pointed[c] = -1;
        first[c] = 0;
    }
    UnitLibraryState kept;
    if (KeptUnitLibraryState && KeptUnitLibraryState->valid) kept = *KeptUnitLibraryState;
    else kept.current = -1, std::copy(std::begin(selected), std::end(selected), kept.selected);
    const UnitLibraryState fit = FitLibraryChoice(kept, lists, mode);
    std::copy(std::begin(fit.selected), std::end(fit.selected), selected);
    std::copy(std::begin(fit.first), std::end(fit.first), first);
    current = fit.current;
    state = kLibraryOpening;
}

UnitLibrary::~UnitLibrary() {
    if (TheUnitLibrary == this) TheUnitLibrary = nullptr;
}

uint8_t UnitLibrary::ControlAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= ScreenWidth() || y >= ScreenHeight()) return kLibraryControlNone;
    if (returnButton.Contains(x, y)) return kLibraryControlReturn;
    if (!mask || mask->bytesPerPixel != 1) return kLibraryControlNone;
    const int32_t mx = x - int32_t(mask->hotX), my = y - int32_t(mask->hotY);
    if (mx < 0 || my < 0 || mx >= int32_t(mask->width) || my >= int32_t(mask->height)) return kLibraryControlNone;
    const uint8_t v = mask->pixels[size_t(my) * mask->width + size_t(mx)];
    return v <= kLibraryControlReturn ? v : uint8_t(kLibraryControlNone);
}

bool UnitLibrary::UpEnabled() const { return current >= 0 && first[current] > 0; }

bool UnitLibrary::DownEnabled() const { return current >= 0 && first[current] + lines < lists.count[current]; }

void UnitLibrary::Scroll(int32_t by) {
    if (current < 0) return;
    const int32_t last = std::max(0, lists.count[current] - lines);
    first[current] = std::clamp(first[current] + by, 0, last);
}

void UnitLibrary::Select(int32_t category) {
    if (category < 0 || category >= kLibraryCategories) return;
    if (category == kLibraryNew && mode == 0) return;
    current = category;
    redraws = 0;
}

void UnitLibrary::Update() {
    if (current >= 0) pointed[current] = -1;
    tooltip = nullptr;
    if (current >= 0) {
        if (UpEnabled() && IsKeyPressed(kKeyUp)) Scroll(-1);
        if (UpEnabled() && IsKeyPressed(kKeyPageUp)) Scroll(-lines);
        if (DownEnabled() && IsKeyPressed(kKeyDown)) Scroll(1);
        if (DownEnabled() && IsKeyPressed(kKeyPageDown)) Scroll(lines);
        if (IsKeyPressed(kKeyEnd)) Scroll(lists.count[current]);
        if (IsKeyPressed(kKeyHome)) Scroll(-lists.count[current]);
    }
    const uint32_t now = NowMs();
    const bool clicked = GetLeftClick(nullptr, nullptr, nullptr) != 0;
    if (clicked) clickTime = now, held = true;
    if (!IsLeftButtonDown()) held = repeating = false;
    else if (held && now - clickTime > kLibraryRepeatMs) repeating = true;

    const int32_t x = GetMouseX(), y = GetMouseY();
    if (control == kLibraryControlList) {
        const bool onUp = upArrow.Contains(x, y) && UpEnabled();
        const bool onDown = downArrow.Contains(x, y) && DownEnabled();
        if (onUp || onDown) {
            GuiSelectCursor(1);
            if (clicked) Click();
            if (clicked || repeating) Scroll(onUp ? -1 : 1);
        } else if (current >= 0 && listBox.Contains(x, y) && x < upArrow.left) {
            const int32_t entry = first[current] + (y - listBox.top) / kLibraryLineHeight;
            if (entry < lists.count[current]) {
                pointed[current] = entry;
                if (clicked) {
                    Click();
                    selected[current] = entry;
                    redraws = 0;
                }
            }
        }
    } else if (control >= kLibraryControlNewTab && control < kLibraryControlReturn) {
        const int category = kTabCategory[control - kLibraryControlNewTab];
        if (category != kLibraryNew || mode == 1) {
            tooltip = LibraryTabTooltip(category);
            GuiSelectCursor(1);
            if (clicked) Click(), Select(category);
        }
    } else if (control == kLibraryControlReturn) {
        tooltip = mode == 0 ? "Return to Main Menu" : "Return to Chronicle Device";
        GuiSelectCursor(1);
        if (clicked) Click(), state = kLibraryLeaveRequested;
    }
}

void UnitLibrary::Leave() {
    tooltip = nullptr;
    UnitLibraryServices& s = TheUnitLibraryServices();
    if (mode == 0) {
        if (s.backToMainMenu) s.backToMainMenu();
        if (s.selectShellScreen) s.selectShellScreen(0);
    } else {
        GameKind = 1;
        SetupGameFlag = NetworkGameFlag = TrainingFlag = 0;
        if (s.backToChronicle) s.backToChronicle();
        if (s.selectShellScreen) s.selectShellScreen(1);
    }
    if (KeptUnitLibraryState) {
        std::copy(std::begin(selected), std::end(selected), KeptUnitLibraryState->selected);
        std::copy(std::begin(first), std::end(first), KeptUnitLibraryState->first);
        KeptUnitLibraryState->current = current;
        KeptUnitLibraryState->valid = 1;
    }
}

void UnitLibrary::Frame() {
    switch (state) {
        case kLibraryOpening: {
            const float mx = float(GetMouseX()), my = float(GetMouseY());
            rect[0] = rect[1] = mx;
            rect[2] = rect[3] = my;
            // Each step a fifth of the way: the rectangle, clamped to the
            // screen, is full well before the tenth.
            grow[0] = mx / kGrowDivisor, grow[1] = (float(ScreenWidth()) - mx) / kGrowDivisor;
            grow[2] = my / kGrowDivisor, grow[3] = (float(ScreenHeight()) - my) / kGrowDivisor;
            growStep = 0;
            state = kLibraryGrowing;
            break;
        }
        case kLibraryGrowing:
            rect[0] = std::max(0.0f, rect[0] - grow[0]);
            rect[1] = std::min(float(ScreenWidth()), rect[1] + grow[1]);
            rect[2] = std::max(0.0f, rect[2] - grow[2]);
            rect[3] = std::min(float(ScreenHeight()), rect[3] + grow[3]);
            if (++growStep >= kGrowSteps) state = kLibraryRunning;
            break;
        case kLibraryRunning:
            control = ControlAt(GetMouseX(), GetMouseY());
            ++redraws;
            if (!CurrentModalBox) Update();
            break;
        case kLibraryLeaveRequested: state = kLibraryLeaving; break;
        default:
            Leave();
            delete this;
            return;
    }
}

void OpenUnitLibrary(int32_t mode) {
    if (TheUnitLibraryServices().selectShellScreen) TheUnitLibraryServices().selectShellScreen(kLibraryScreen);
    if (!TheUnitLibrary) TheUnitLibrary = new UnitLibrary(mode);
}

}  // namespace velmora

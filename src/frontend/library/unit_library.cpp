/*
 * Runs the full-screen unit browser as a state machine stepped by each call of Frame. The
 * constructor loads the art and builds the lists, a growing rectangle opens the screen, and
 * running frames then find the control under the pointer, let Update act on it, and draw. The
 * category in current picks the row used in the lists, selected, pointed and first, so a change of
 * it goes with LoadPicture and a reset of redraws. Leaving takes further frames: Leave hands
 * control back and keeps the choice, then the object deletes itself. TheUnitLibrary points to the
 * open screen.
 */
#include "frontend/library/unit_library.h"

#include <algorithm>
#include <string>

#include "frontend/front_end_state.h"
#include "frontend/library/library_art.h"
#include "frontend/options_handlers.h"
#include "frontend/shell_screen.h"
#include "game/unit_data.h"
#include "gui/art/art_block.h"
#include "gui/dialog/modal_box.h"
#include "gui/surface/dirty_rects.h"
#include "gui/surface/quick_surface.h"
#include "gui/text/tooltip_box.h"
#include "platform/base/link_registry.h"
#include "platform/base/run_log.h"
#include "platform/file/file_system.h"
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
constexpr int kDescriptionPage = 4;
constexpr int kDirtyCapacity = 10;
constexpr int kGrowSteps = 10;
constexpr float kGrowDivisor = 5.0f;
constexpr uint8_t kKeyPageUp = 33, kKeyPageDown = 34, kKeyEnd = 35, kKeyHome = 36, kKeyUp = 38, kKeyDown = 40;
constexpr int32_t kArrowSize = 16;
const char* const kTextFolders[3] = {".\\rdata", ".\\data", nullptr};

// The category of each tab control 2..8.
constexpr int kControlTabCategory[7] = {kLibraryNew, kLibraryAll, kLibraryAttack, kLibraryDefense,
                                 kLibraryEnergy, kLibraryMovement, kLibraryVuvezi};

int32_t ScreenWidth() { return GuiScreenWidth ? GuiScreenWidth : 640; }
int32_t ScreenHeight() { return GuiScreenHeight ? GuiScreenHeight : 480; }

void Click() { GameSound().PlaySoundKey(0); }

bool Readable(const std::string& path) {
    FileSystem* files = GameFileSystem();
    GameFile* file = files ? files->OpenFile(path.c_str(), "rb", __FILE__, __LINE__) : nullptr;
    if (!file) return false;
    files->CloseFile(&file);
    return true;
}

// The unit table from the unit data file when the file is there; a table
// already loaded (or set up by a test) stays otherwise.
void ReadUnitDataIfPresent() {
    const std::string path = FindDataFile(kUnitDataFileName, nullptr, nullptr);
    FileSystem* files = GameFileSystem();
    GameFile* file = files ? files->OpenFile(path.c_str(), "rb", __FILE__, __LINE__) : nullptr;
    if (!file) return;
    char message[256];
    ReadUnitDataFile(*file, path.c_str(), message, sizeof message);
    files->CloseFile(&file);
}

}  // namespace

UnitLibraryServices& TheUnitLibraryServices() {
    static UnitLibraryServices services;
    return services;
}

namespace {
const LinkTableRegistration kUnitLibraryServicesLinkTable("UnitLibraryServices", [] {
    const UnitLibraryServices initial = UnitLibraryServices{};
    return LinkSlotList{VELMORA_LINK_SLOT(TheUnitLibraryServices(), initial, selectShellScreen),
                        VELMORA_LINK_SLOT(TheUnitLibraryServices(), initial, backToMainMenu),
                        VELMORA_LINK_SLOT(TheUnitLibraryServices(), initial, backToChronicle)};
});
}  // namespace

// The order matters: the unit table is read before the lists are built, because their entries
// point into that table, and the kept choice is fitted only once the list counts are known.
UnitLibrary::UnitLibrary(int32_t openMode) : mode(openMode) {
    GuiSelectCursor(2);
    art_ = LoadLibraryArt(mode);
    mask = std::move(art_->mask);
    if (GuiBackSurface) work_ = QuickSurfCreate(ScreenWidth(), ScreenHeight());
    dirty_ = std::make_unique<DirtyTable>(kDirtyCapacity);
    ReadUnitDataIfPresent();
    if (Readable(FindDataFile("rdata\\scrub.bin", kTextFolders, nullptr))) descriptions_ = LoadScrubStringLists(kDescriptionPage);
    BuildLibraryLists(UnitTypeAt(0), kUnitTypeCount, mode, CurrentMission, &lists);
    // The list box: whole lines between the heading and y 406.
    listBox.left = 435;
    // Two lines are left for the heading, so the top is 293 + 28 = 321. Then (406 - 321) / 14
    // gives 6 whole lines and the bottom lands at 321 + 84 = 405.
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
    // Without a kept state, current -1 makes FitLibraryChoice pick the mode's default tab, while
    // the first entry of each filled list stays selected.
    if (KeptUnitLibraryState && KeptUnitLibraryState->valid) kept = *KeptUnitLibraryState;
    else kept.current = -1, std::copy(std::begin(selected), std::end(selected), kept.selected);
    const UnitLibraryState fit = FitLibraryChoice(kept, lists, mode);
    std::copy(std::begin(fit.selected), std::end(fit.selected), selected);
    std::copy(std::begin(fit.first), std::end(fit.first), first);
    current = fit.current;
    LoadPicture();
    state = kLibraryOpening;
}

// The global is cleared only when it points here, so that OpenUnitLibrary can create the next
// screen. The work surface is released by hand; the unique_ptr members free themselves.
UnitLibrary::~UnitLibrary() {
    if (TheUnitLibrary == this) TheUnitLibrary = nullptr;
    FreeScrubStringLists(descriptions_);
    if (work_) work_->Release();
}

const UnitType* UnitLibrary::SelectedType() const {
    if (current < 0 || current >= kLibraryCategories) return nullptr;
    const int32_t s = selected[current];
    return s >= 0 && s < lists.count[current] ? lists.entries[current][s] : nullptr;
}

const char* UnitLibrary::Description(int kind) const {
    const LibraryPicture p = LibraryPictureOf(kind, LibraryPictureNumbers(), kLibraryPictureCount);
    return p.block ? ScrubString(descriptions_, 0, p.label) : nullptr;
}

void UnitLibrary::LoadPicture() {
    const UnitType* type = SelectedType();
    const int32_t kind = type ? type->unitClass : -1;
    // The picture is cached by unit class. A class whose picture failed to load leaves picture
    // null, so the next call tries it again.
    if (kind == pictureKind && (picture || kind < 0)) return;
    pictureKind = kind;
    picture = kind >= 0 ? LoadLibraryPicture(kind) : nullptr;
}

uint8_t UnitLibrary::ControlAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= ScreenWidth() || y >= ScreenHeight()) return kLibraryControlNone;
    if (returnButton.Contains(x, y)) return kLibraryControlReturn;
    if (!mask || mask->bytesPerPixel != 1) return kLibraryControlNone;
    // The hot spot shifts the mask on the screen: with hotX 10, screen x 50 reads mask column 40.
    const int32_t mx = x - int32_t(mask->hotX), my = y - int32_t(mask->hotY);
    if (mx < 0 || my < 0 || mx >= int32_t(mask->width) || my >= int32_t(mask->height)) return kLibraryControlNone;
    const uint8_t v = mask->pixels[size_t(my) * mask->width + size_t(mx)];
    return v <= kLibraryControlReturn ? v : uint8_t(kLibraryControlNone);
}

bool UnitLibrary::UpEnabled() const { return current >= 0 && first[current] > 0; }

bool UnitLibrary::DownEnabled() const { return current >= 0 && first[current] + lines < lists.count[current]; }

void UnitLibrary::Scroll(int32_t by) {
    if (current < 0) return;
    // A list shorter than the page gives 0. Callers may ask for too much: with 10 entries and 6
    // lines, End at row 2 asks for row 12 and gets 4.
    const int32_t last = std::max(0, lists.count[current] - lines);
    first[current] = std::clamp(first[current] + by, 0, last);
}

void UnitLibrary::Select(int32_t category) {
    if (category < 0 || category >= kLibraryCategories) return;
    if (category == kLibraryNew && mode == 0) return;
    current = category;
    LoadPicture();
    // Zero makes Frame draw the whole screen again, on each flip page.
    redraws = 0;
}

// Expects control to be set for this frame. What was pointed at is cleared first, so a highlight
// or tooltip vanishes as soon as the pointer leaves it.
void UnitLibrary::Update() {
    if (current >= 0) pointed[current] = -1;
    tooltip = nullptr;
    pointedImage_ = nullptr;
    pointedMirror_ = false;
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
    // Only a click sets held, and letting go clears it. After more than 250 ms of holding,
    // repeating scrolls a line each frame over an arrow; the unsigned difference stays right when
    // the clock wraps.
    if (clicked) clickTime = now, held = true;
    if (!IsLeftButtonDown()) held = repeating = false;
    else if (held && now - clickTime > kLibraryRepeatMs) repeating = true;

    const int32_t x = GetMouseX(), y = GetMouseY();
    if (control == kLibraryControlList) {
        const bool onUp = upArrow.Contains(x, y) && UpEnabled();
        const bool onDown = downArrow.Contains(x, y) && DownEnabled();
        if (onUp || onDown) {
            GuiSelectCursor(1);
            pointedImage_ = &art_->arrowPointed;
            pointedX_ = onUp ? upArrow.left : downArrow.left;
            pointedY_ = onUp ? upArrow.top : downArrow.top;
            pointedMirror_ = onDown;
            if (clicked) Click();
            if (clicked || repeating) Scroll(onUp ? -1 : 1);
        } else if (current >= 0 && listBox.Contains(x, y) && x < upArrow.left) {
            // At y 350 with the top at 321, 29 / 14 gives row 2 of the page, which is added to the
            // first visible entry.
            const int32_t entry = first[current] + (y - listBox.top) / kLibraryLineHeight;
            // A short list leaves rows below its last entry, which must not be selectable.
            if (entry < lists.count[current]) {
                pointed[current] = entry;
                if (clicked) {
                    Click();
                    selected[current] = entry;
                    LoadPicture();
                    redraws = 0;
                }
            }
        }
    } else if (control >= kLibraryControlNewTab && control < kLibraryControlReturn) {
        const int category = kControlTabCategory[control - kLibraryControlNewTab];
        if (category != kLibraryNew || mode == 1) {
            tooltip = LibraryTabTooltip(category);
            GuiSelectCursor(1);
            pointedImage_ = &art_->tabs[1][control - kLibraryControlNewTab];
            pointedX_ = pointedY_ = -1;
            if (clicked) Click(), Select(category);
        }
    } else if (control == kLibraryControlReturn) {
        tooltip = mode == 0 ? "Return to Main Menu" : "Return to Chronicle Device";
        GuiSelectCursor(1);
        pointedImage_ = &art_->returnPointed;
        pointedX_ = pointedY_ = -1;
        // Only the state changes here, so this frame is still drawn; the next one moves to leaving
        // and the one after calls Leave.
        if (clicked) Click(), state = kLibraryLeaveRequested;
    }
}

// The return hook runs before the shell's screen is set, and the choice is saved last, while this
// object still exists. Frame deletes it right after.
void UnitLibrary::Leave() {
    tooltip = nullptr;
    CloseOptionTooltip();
    UnitLibraryServices& s = TheUnitLibraryServices();
    if (mode == 0) {
        if (s.backToMainMenu) s.backToMainMenu();
        ShellScreenId = 0;
        if (s.selectShellScreen) s.selectShellScreen(0);
    } else {
        GameKind = 1;
        SetupGameFlag = NetworkGameFlag = TrainingGameFlag = 0;
        if (s.backToChronicle) s.backToChronicle();
        ShellScreenId = 1;
        if (s.selectShellScreen) s.selectShellScreen(1);
    }
    if (KeptUnitLibraryState) {
        std::copy(std::begin(selected), std::end(selected), KeptUnitLibraryState->selected);
        std::copy(std::begin(first), std::end(first), KeptUnitLibraryState->first);
        KeptUnitLibraryState->current = current;
        KeptUnitLibraryState->valid = 1;
    }
}

// The call that ends the screen deletes this object, so callers must not use their pointer
// afterwards without checking TheUnitLibrary.
void UnitLibrary::Frame() {
    switch (state) {
        case kLibraryOpening: {
            const float mx = float(GetMouseX()), my = float(GetMouseY());
            // The rectangle starts with no size at the pointer; the order is left, right, top,
            // bottom, so x fills the first pair and y the second.
            rect[0] = rect[1] = mx;
            rect[2] = rect[3] = my;
            // Each step a fifth of the way: the rectangle, clamped to the
            // screen, is full well before the tenth.
            grow[0] = mx / kGrowDivisor, grow[1] = (float(ScreenWidth()) - mx) / kGrowDivisor;
            grow[2] = my / kGrowDivisor, grow[3] = (float(ScreenHeight()) - my) / kGrowDivisor;
            growStep = 0;
            DrawBackdrop();
            state = kLibraryGrowing;
            break;
        }
        case kLibraryGrowing:
            // With the pointer at x 100 on a 640 screen the edges move 20 left and 108 right a
            // step, reaching 0 and 640 after five; the clamps hold them there.
            rect[0] = std::max(0.0f, rect[0] - grow[0]);
            rect[1] = std::min(float(ScreenWidth()), rect[1] + grow[1]);
            rect[2] = std::max(0.0f, rect[2] - grow[2]);
            rect[3] = std::min(float(ScreenHeight()), rect[3] + grow[3]);
            if (++growStep >= kGrowSteps) {
                rect[0] = rect[2] = 0.0f;
                rect[1] = float(ScreenWidth()), rect[3] = float(ScreenHeight());
                state = kLibraryRunning;
                redraws = 0;
                // Opened whole: a player driven from outside waits for it.
                RunLog("library_open");
            }
            DrawOpening();
            break;
        case kLibraryRunning:
            // Must come before any drawing of this frame: it restores the areas marked dirty
            // earlier from the work surface.
            if (work_ && GuiBackSurface) FlushCurrentPage(*dirty_, work_);
            control = ControlAt(GetMouseX(), GetMouseY());
            // Each flip page needs its own full drawing: with two pages it runs at redraws 0 and
            // 1, then stops until something resets the count.
            if (redraws < std::max(FlipPageCount, 1)) DrawFull(GuiBackSurface);
            ++redraws;
            // An open modal box stops input here while the screen goes on being drawn.
            if (!CurrentModalBox) Update();
            // The count was just raised to at least 1, so 0 can only mean that Update asked for a
            // redraw.
            if (redraws == 0) {
                // A new tab or a new selection: everything again, at once.
                DrawFull(GuiBackSurface);
                ++redraws;
            }
            DrawPointed(GuiBackSurface);
            DrawList(GuiBackSurface);
            // The control's tooltip is drawn last; the work surface puts its
            // area back next frame.
            ShowOptionTooltip(CurrentModalBox ? nullptr : tooltip);
            if (const TooltipBox* box = OptionTooltip()) MarkDirty(box->rect);
            break;
        case kLibraryLeaveRequested: state = kLibraryLeaving; break;
        // Takes kLibraryLeaving. The return matters, as no member may be touched after the delete.
        default:
            Leave();
            delete this;
            return;
    }
}

void OpenUnitLibrary(int32_t mode) {
    ShellScreenId = kLibraryScreen;
    if (TheUnitLibraryServices().selectShellScreen) TheUnitLibraryServices().selectShellScreen(kLibraryScreen);
    // A library already open is kept with its own mode, and the argument is then ignored.
    if (!TheUnitLibrary) TheUnitLibrary = new UnitLibrary(mode);
}

}  // namespace velmora

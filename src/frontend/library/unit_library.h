// The unit library screen: the unit types by category with the selected
// type's details, opened from the main menu (mode 0) or the career pages
// (mode 1), animated open from the pointer, and left with its choice kept
// in UnitLibraryState for the next visit.
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/library/unit_library_lists.h"
#include "gui/art/mart_image.h"
#include "host/display/surface.h"
#include "gui/menu/scrub_string_lists.h"

namespace velmora {

struct LibraryArt;
class DirtyTable;
class GuiImage;
class Surface;

// States.
enum : uint8_t {
    kLibraryLeaving = 0,
    kLibraryOpening = 1,
    kLibraryGrowing = 2,
    kLibraryRunning = 3,
    kLibraryLeaveRequested = 4,
};

// Controls: the control mask's values (9 also inside the return button).
enum : uint8_t {
    kLibraryControlNone = 0,
    kLibraryControlList = 1,
    kLibraryControlNewTab = 2,   // 2..8: New, All, Attack, Defense, Energy, Movement, VuveziDuzi
    kLibraryControlReturn = 9,
};

inline constexpr uint32_t kLibraryRepeatMs = 250;
inline constexpr int32_t kLibraryLineHeight = 14;

struct LibraryBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// What the library asks of screens it cannot reach: the main menu's redraw
// and the chronicle device's return. The library sets the shell's screen
// itself (8 when opened, 0 the main menu, 1 the chronicle device) and tells
// selectShellScreen too when it is set.
struct UnitLibraryServices {
    void (*selectShellScreen)(int32_t screen) = nullptr;
    void (*backToMainMenu)() = nullptr;
    void (*backToChronicle)() = nullptr;
};
UnitLibraryServices& TheUnitLibraryServices();

class UnitLibrary {
public:
    // Builds the lists from the loaded unit table and restores the kept
    // choice (fitted to these lists) when it is valid.
    explicit UnitLibrary(int32_t mode);
    ~UnitLibrary();
    UnitLibrary(const UnitLibrary&) = delete;
    UnitLibrary& operator=(const UnitLibrary&) = delete;

    void Frame();

    // The control at a point: the return button's rectangle, else the mask.
    uint8_t ControlAt(int32_t x, int32_t y) const;
    int32_t LinesPerPage() const { return lines; }
    // The selected type of the current category (null: none).
    const UnitType* SelectedType() const;
    // The description of a kind: the string of its picture number in the
    // list page's first list (null: none).
    const char* Description(int kind) const;
    bool UpEnabled() const;
    bool DownEnabled() const;

    int32_t mode;
    LibraryLists lists;
    int32_t selected[kLibraryCategories] = {};
    int32_t pointed[kLibraryCategories] = {};
    int32_t first[kLibraryCategories] = {};
    int32_t current = -1;
    int32_t lines = 0;
    uint32_t clickTime = 0;
    bool held = false;
    bool repeating = false;
    uint8_t state = kLibraryOpening;
    uint8_t control = kLibraryControlNone;
    int32_t growStep = 0;
    float rect[4] = {};   // left, right, top, bottom while opening
    float grow[4] = {};
    int32_t redraws = 0;
    const char* tooltip = nullptr;
    LibraryBox listBox;
    LibraryBox upArrow;
    LibraryBox downArrow;
    LibraryBox returnButton{20, 440, 130, 472};
    std::unique_ptr<MartImage> mask;
    // The picture of the selected type (null: none) and its kind.
    std::unique_ptr<GuiImage> picture;
    int32_t pictureKind = -1;

private:
    void Update();
    void Scroll(int32_t by);
    void Leave();
    void Select(int32_t category);
    void LoadPicture();
    // Drawing (library_draw.cpp): the backdrop into the work surface, the
    // opening, the selected tabs and the details on full redraws, the
    // pointed-at image and the list every running frame.
    void DrawBackdrop();
    void DrawOpening();
    void DrawFull(Surface* target);
    void DrawDetails(Surface* target);
    void DrawPointed(Surface* target);
    void DrawList(Surface* target);
    void MarkDirty(const DisplayRect& r);

    std::unique_ptr<LibraryArt> art_;
    ScrubStringPage descriptions_ = nullptr;
    Surface* work_ = nullptr;
    std::unique_ptr<DirtyTable> dirty_;
    // The image the update chose to show under the pointer (null: none),
    // drawn at its place, or at (x, y) for an arrow.
    const GuiImage* pointedImage_ = nullptr;
    int32_t pointedX_ = -1, pointedY_ = -1;
    bool pointedMirror_ = false;
};

// The open library (null when none); Open creates it when missing and
// makes it the shell's screen 8.
extern UnitLibrary* TheUnitLibrary;
void OpenUnitLibrary(int32_t mode);

}  // namespace velmora

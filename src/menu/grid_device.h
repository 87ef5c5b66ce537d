// GridDevice: the animated panel the menu screens are shown in. It grows
// a framed panel out of the pointer, slides two pairs of doors apart to
// show the page, lets the player work the page's elements and the pop-up
// editors, slides the doors shut to change pages or to close, and hands
// control back. The shell runs it as one of its screens; a game runs its
// own through RunGridDeviceInGame.
#pragma once

#include <cstdint>

#include "gui/art/gui_image.h"
#include "gui/art/surface_holder.h"
#include "gui/surface/dirty_table.h"
#include "host/display/surface.h"

namespace velmora {

class ArtBlock;
class GridItem;
class GridPopupList;
class GridTextEntry;
class GridConfirm;
class MenuElement;
struct MenuScreen;

// States of GridDevice::Frame.
enum : uint8_t {
    kGridFinish = 0,
    kGridBuild = 1,
    kGridOpening = 2,
    kGridDoorsOpening = 3,
    kGridRunning = 4,
    kGridFileDialog = 5,
    kGridDoorsClosing = 6,
    kGridClosed = 7,
};

inline constexpr int kGridSteps = 10;           // opening frames and door steps
inline constexpr uint8_t kGridResultClose = 4;  // pending result: close
inline constexpr uint16_t kGridFillRgb = 0x0405;

// Sounds of PlayGridSound.
enum : int { kGridSoundClick = 0, kGridSoundRefuse = 1, kGridSoundDoor = 2 };

// The art's image labels: frame bars, doors, frame parts and list pieces.
inline constexpr int32_t kGridLabelTopBar = 1;
inline constexpr int32_t kGridLabelSideBar = 3;
inline constexpr int32_t kGridLabelSideDoor = 19;
inline constexpr int32_t kGridLabelTopDoor = 21;
inline constexpr int32_t kGridLabelListCorner = 5;
inline constexpr int32_t kGridLabelListTopEdge = 15;
inline constexpr int32_t kGridLabelListSideEdge = 17;
inline constexpr int32_t kGridLabelArrow = 23;
inline constexpr int32_t kGridLabelSpares[4] = {27, 25, 29, 31};
inline constexpr int32_t kGridLabelParts[4] = {7, 9, 11, 13};

class GridDevice {
public:
    GridDevice();
    ~GridDevice();
    GridDevice(const GridDevice&) = delete;
    GridDevice& operator=(const GridDevice&) = delete;

    // Loads the frame, door and list art from the grid art block (the
    // block the shell or the game start opened); makes the content surface.
    void LoadArt();
    // One frame of the state machine.
    void Frame();
    // Draws the screen of the screen index onto the surface.
    void DrawScreen(Surface* surface);
    // Composes the whole panel and copies it to the back surface (the file
    // dialog's frame).
    void DrawPanel();
    // The panel filled with the fill colour and a 2-pixel black edge.
    void Clear();
    // Anchors an item to its element inside the inner rectangle.
    void PlaceGridItem(MenuElement* element, GridItem* item);
    // Redraws the page onto the content surface and copies it into the
    // panel (a -2 click result, an item's end, a redraw request).
    void RedrawPage();
    // The item creation routines: the item pushed on the item stack.
    GridPopupList* CreateGridPopupList(MenuElement* element);
    GridTextEntry* CreateGridTextEntry(MenuElement* element);
    GridConfirm* CreateGridConfirm(MenuElement* element, int code);
    // Removes and deletes the newest item.
    void PopGridItem();

    // The frame's width (the side bar), used by list boxes.
    int32_t FrameWidth() const { return frameBorderX; }
    int32_t ArrowHeight() const { return pieces[5].height; }
    bool InGame() const;
    bool ItemOpen() const { return items != nullptr; }

    uint8_t artLoaded = 0;
    uint8_t state = kGridFinish;
    uint8_t redrawRequest = 0;
    int8_t screenIndex = 0;
    int32_t pendingResult = -1;
    uint8_t doorSound = 0;
    int16_t panelWidth = 0;
    int16_t panelHeight = 0;
    int16_t doorStep = 0;
    uint16_t fillColour = 0;
    int32_t pageCopies = 0;
    int32_t openingFrame = 0;
    float doorStepX = 0, doorStepY = 0;
    float doorOffsetX = 0, doorOffsetY = 0;
    float openingStep[4] = {};  // left, right, top, bottom
    float opening[4] = {};
    DisplayRect panel;       // on the screen
    DisplayRect panelOwn;    // {0, 0, width, height}
    DisplayRect innerOwn;    // inside the frame, relative to the panel
    DisplayRect inner;       // the same on the screen
    int32_t frameBorderX = 0;
    int32_t frameBorderY = 0;
    MenuScreen* screen = nullptr;
    MenuElement* hovered = nullptr;
    MenuElement* highlighted = nullptr;
    MenuElement* previousHighlight[2] = {};
    Surface* panelSurface = nullptr;
    Surface* contentSurface = nullptr;
    // 0 top bar, 1 side bar, 2 list corner, 3 list top edge, 4 list side
    // edge, 5 arrow, 6..9 spares.
    SurfaceHolder pieces[10];
    // 0..7 frame parts, 8..9 side doors, 10..11 top and bottom doors.
    GuiImage images[12];
    GridItem* items = nullptr;
    DirtyTable dirty{5};
    // The shell's screen id, set to the main menu (0) when the device
    // finishes in the front end (null: not run by the shell).
    int32_t* shellScreen = nullptr;
    // Whether this device holds a pause of the game clock.
    uint8_t pauseHeld = 0;

private:
    void Finish();
    void Build();
    void Opening();
    void DoorsOpening();
    void Running();
    void DoorsClosing();
    void Closed();
    void Interact();
    void ComposePanel(bool doors);
    void DrawFrame(Surface* target);
    void DrawDoors(Surface* target);
    void CopyPanelToBack();
    void CopyItemsToBack();
    void EndPause();
    void SetUpPanel();
    // A rectangle of the panel's own coordinates on the panel surface (the
    // game's interface surface is screen-sized: the panel lies at its
    // place there).
    DisplayRect OnPanel(const DisplayRect& r) const;
    void Fill(Surface* surface, const DisplayRect* rect, uint32_t colour, const char* failure);
    bool ownsPanel_ = false;
    ArtBlock* block_ = nullptr;
};

// The device in force (the shell's or the game's); null when none.
extern GridDevice* TheGridDevice;
// Set by start-up and the shell; cleared by the options handler that
// leaves a network game. Page clicks only act while it is set.
extern uint8_t MenuInputFlag;

// The page a menu button or command opens: the options of where the
// program is (screen 1 in the front end, the in-game menu's screen 10 in a
// game), or the screen of that index.
inline constexpr int32_t kGridDeviceOptionsPage = -1;
inline constexpr int8_t kFrontEndOptionsScreen = 1;
inline constexpr int8_t kInGameMenuScreen = 10;
// Opens the device in force on the page: it builds itself on its next
// frame; in the front end the shell runs it, in a game the in-game menu
// panel is marked open. Nothing happens without a device.
void OpenGridDevicePage(int32_t page);

// In the front end plays the shell bank's key kind; in a game kind 0, 1
// and 2 play 156, 157 and 160; other kinds nothing.
void PlayGridSound(int kind);

}  // namespace velmora

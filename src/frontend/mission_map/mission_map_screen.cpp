/*
 * Works out the mission map's layout, its scale for the current valley and the art that the
 * drawing code uses. SelectValley refreshes the layout, then turns the mission's table row into a
 * valley, a text list, a goal count and map factors. WorldToMap, LoadPicture and CollectLabels
 * read those values, so the valley has to be selected first; SelectValleyArt keeps that order and
 * resets the scrolling. LoadFrontEndArt adds the backdrop pieces, work surfaces and dirty table
 * for the front end. Both art paths share mapArt, which stays open until the destructor.
 */
#include "frontend/mission_map/mission_map_screen.h"

#include <algorithm>
#include <cmath>

#include "frontend/front_end_state.h"
#include "game/mission_table.h"
#include "gui/surface/dirty_table.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/gui_fatal.h"
#include "gui/surface/pixel_convert.h"
#include "gui/surface/quick_surface.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"
#include "platform/file/find_data_file.h"
#include "world/valley_map_scale.h"
#include "world/world_loading.h"

namespace velmora {

MissionMapScreen* TheMissionMapScreen = nullptr;

namespace {

constexpr const char* kMapArtName = "rdata\\MapHi16.blk";

// Loose or packed in the archive: the file layer finds either.
bool OpenMapArt(ArtBlock& art) {
    // Lets LoadPicture and LoadFrontEndArt both ask for the art in either order, without opening
    // it twice.
    if (art.IsOpen()) return true;
    const char* const folders[] = {".\\rdata", ".\\data", nullptr};
    return art.Open(FindDataFile(kMapArtName, folders, nullptr).c_str());
}

// The moving parts drawn in a frame are eight at most.
constexpr int32_t kMapDirtyCapacity = 10;

// The order is that of the backdrop array: the backdrop, the goals plate, buttons 1 and 2, then
// the up and down arrows.
constexpr int32_t kBackdropLabels[6] = {1, 5, 3, 7, 11, 9};
// The text strip is this many text-panel heights long.
constexpr int kStripPanels = 6;

// Each edge is scaled and truncated by itself, so rectangles that share an edge still meet. At a
// scale of 1.25 an edge at 101 moves to 126.
DisplayRect ScaleRect(const DisplayRect& r, float sx, float sy) {
    return DisplayRect{int32_t(float(r.left) * sx), int32_t(float(r.top) * sy), int32_t(float(r.right) * sx),
                       int32_t(float(r.bottom) * sy)};
}

// A 5-5-5 marker colour as the display's pixel; the palette index in 8 bits.
uint32_t MarkerColour(uint16_t rgb555, uint8_t index) {
    return GuiPixelDepth == 8 ? index : MapRgbToPixel(rgb555);
}

}  // namespace

// Valleys 5 and 12 share a picture, and a number outside 0 to 12 gets the picture of valley 10.
int32_t ValleyPictureLabel(int32_t valley) {
    static constexpr int32_t kLabels[13] = {13, 25, 29, 15, 33, 21, 23, 35, 17, 31, 19, 27, 21};
    if (valley < 0 || valley >= 13) return 19;
    return kLabels[valley];
}

MissionMapScreen::MissionMapScreen() {
    ComputeLayout();
    // The colours are converted once, here, so GuiPixelDepth must be set before the screen is
    // made.
    markerColours[0] = MarkerColour(0x7C00, 1);    // red
    markerColours[1] = MarkerColour(0x7FE0, 126);  // yellow
    markerColours[2] = MarkerColour(0x03FF, 73);   // cyan
}

MissionMapScreen::~MissionMapScreen() {
    StopSound();
    FreeWorkSurfaces();
    FreeScrubStringLists(ownTexts_);
    mapArt.Release();
}

// Clearing the pointers allows repeated calls, and makes DrawTextStrip create a new strip at the
// next opening.
void MissionMapScreen::FreeWorkSurfaces() {
    for (Surface*& s : work) {
        if (s) s->Release();
        s = nullptr;
    }
    if (textStrip) textStrip->Release();
    textStrip = nullptr;
}

void MissionMapScreen::ComputeLayout() {
    const bool half = GuiScreenWidth == 320 && GuiScreenHeight == 240;
    // The base rectangles are for 640 by 480; a width of 800 gives 1.25. A size of zero leaves
    // them unscaled.
    const float sx = GuiScreenWidth ? float(GuiScreenWidth) / 640.0f : 1.0f;
    const float sy = GuiScreenHeight ? float(GuiScreenHeight) / 480.0f : 1.0f;
    mapRect = ScaleRect(kMapRect, sx, sy);
    goalsRect = ScaleRect(kGoalsRect, sx, sy);
    textRect = ScaleRect(kTextRect, sx, sy);
    if (half || GuiScreenHeight == 400) {
        fonts[0] = 16, fonts[1] = 17, fonts[2] = 18, fonts[3] = 11;
    } else {
        // By index: headings and title, plain text, achieved goals, hovered goal.
        fonts[0] = 10, fonts[1] = 11, fonts[2] = 12, fonts[3] = 10;
    }
    // The scroll buttons sit in the text panel's right edge, 2 pixels in.
    const int32_t side = std::max<int32_t>(8, (textRect.bottom - textRect.top) / 2 - 3);
    scrollUpRect = {textRect.right - 2 - side, textRect.top + 2, textRect.right - 2, textRect.top + 2 + side};
    scrollDownRect = {textRect.right - 2 - side, textRect.bottom - 2 - side, textRect.right - 2, textRect.bottom - 2};
}

void MissionMapScreen::SelectValley() {
    ComputeLayout();
    MissionTableRow row;
    // A mission without a table row still gets a map, that of the fallback valley, with no goals.
    if (!GetMissionTableRow(CurrentMission, &row)) row = MissionTableRow{kFallbackValley, 0, 0.0f, 0, 0, 0};
    valley = row.world;
    routeMission = row.scriptNumber;
    textList = row.runningNumber;
    // goalRows has three entries, so the table's value must not exceed that.
    goalCount = std::clamp(row.lastValue, 0, 3);
    const ValleyMapScale& v = ValleyMapScaleOf(valley);
    scaleX = float(GuiScreenWidth ? GuiScreenWidth : 640) * v.scaleX * 0.0015625f;
    scaleY = float(GuiScreenHeight ? GuiScreenHeight : 480) * v.scaleY * (1.0f / 480.0f);
    factorX = scaleX * kMapWorldScale;
    factorY = scaleY * kMapWorldScale;
    // World units per map pixel times 256, truncated: a factor of 0.5 gives 512. The test avoids a
    // division by zero.
    stepX = factorX > 0.0f ? int32_t(256.0f / factorX) : 0;
    stepY = factorY > 0.0f ? int32_t(256.0f / factorY) : 0;
    originX = v.originX;
    originY = v.originY;
}

// The result counts from the map rectangle's corner, so callers add mapRect. The valley's origin
// falls on the map's centre, and z is subtracted because screen rows grow downwards. With factorX
// 0.5, x 200, a scaled origin of 60 and a map 300 wide, mapX is 100 - 60 + 150 = 190.
void MissionMapScreen::WorldToMap(float x, float z, int32_t* mapX, int32_t* mapY) const {
    *mapX = int32_t(factorX * x) - int32_t(originX * scaleX) + MapWidth() / 2;
    *mapY = int32_t(originY * scaleY) - int32_t(factorY * z) + MapHeight() / 2;
}

void MissionMapScreen::LoadPicture() {
    // Dropped first, so that a failed load leaves no picture of another valley; the drawing code
    // tests picture.surface.
    picture.Reset();
    if (!OpenMapArt(mapArt)) return;
    if (!picture.CreateFromImage(ValleyPictureLabel(valley), &mapArt, 0)) return;
    // Centred in the map rectangle; a larger picture starts at its corner.
    pictureX = mapRect.left + std::max(0, (MapWidth() - picture.width) / 2);
    pictureY = mapRect.top + std::max(0, (MapHeight() - picture.height) / 2);
}

void MissionMapScreen::CollectLabels() {
    // Slots that stay cleared have an empty name, which LabelBox skips.
    for (NamedPoint& p : labels) p = NamedPoint{};
    FindLinkPointLabels(valley, routeMission, labels, kMapLabelCount);
}

void MissionMapScreen::SelectValleyArt() {
    SelectValley();
    // The front end may not have loaded the mission texts' page.
    if (!ScrubStringLists[2] && !ownTexts_) ownTexts_ = LoadScrubStringLists(2);
    LoadPicture();
    scroll[0] = scroll[1] = 0.0f;
    scrollPixels[0] = scrollPixels[1] = 0;
    scrollFinished = 0;
    hover = lastHover = 0;
    hoveredGoal = -1;
    for (int i = 0; i < 3; ++i) {
        cursorX[i] = int16_t(GuiScreenWidth / 2);
        cursorY[i] = int16_t(GuiScreenHeight / 2);
    }
    CollectLabels();
}

// Returns 0 as soon as a piece or surface cannot be made.
int MissionMapScreen::LoadFrontEndArt() {
    if (!OpenMapArt(mapArt)) {
        GuiFatalError("Cannot open %s", kMapArtName);
        return 0;
    }
    for (int i = 0; i < 6; ++i)
        if (!backdrop[i].CreateFromImage(kBackdropLabels[i], &mapArt, 0)) return 0;
    // The old surfaces are released before their pointers are overwritten below.
    FreeWorkSurfaces();
    const int count = FlipPageCount >= 2 ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        work[i] = QuickSurfCreate(GuiScreenWidth, GuiScreenHeight);
        if (!work[i]) return 0;
        SurfaceFill(work[i], nullptr, KeyPixel);
    }
    dirty = std::make_unique<DirtyTable>(kMapDirtyCapacity);
    return 1;
}

// The shared text page comes before the screen's own copy. Callers test for null, as a mission may
// lack an entry.
const char* MissionMapScreen::MissionText(int entry) const {
    const ScrubStringPage page = ScrubStringLists[2] ? ScrubStringLists[2] : ownTexts_;
    return ScrubString(page, textList, entry);
}

const char* MissionMapScreen::HeadingText() const {
    const ScrubStringPage page = ScrubStringLists[2] ? ScrubStringLists[2] : ownTexts_;
    return ScrubString(page, 0, 0);
}

}  // namespace velmora

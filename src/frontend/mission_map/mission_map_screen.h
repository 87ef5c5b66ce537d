// MissionMapScreen: the map of the mission's valley with the valley's
// place labels, the mission's goals and its briefing text. In the front
// end (shell screen 6) it is reached from the career pages or the set-up
// screen and starts the mission or goes back; inside a game the same
// object shows the valley with the fortresses and shades what the radar
// has not yet covered.
//
// The explored area is a PointChain of the map's rows holding what is
// still covered: BuildRoutePoints makes every row fully covered, each
// stamp of the radar disc uncovers its rows' spans, and the in-game map
// shades what the chain still holds.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "gui/art/art_block.h"
#include "gui/art/surface_holder.h"
#include "gui/menu/scrub_string_lists.h"
#include "gui/point_chain.h"
#include "gui/text/tooltip_box.h"
#include "host/display/surface.h"
#include "world/layer_file.h"

namespace velmora {

class DirtyTable;

// The valley picture's art-block entry of a valley number (any other: 19).
int32_t ValleyPictureLabel(int32_t valley);

// Layout rectangles at 640 x 480 {left, top, right, bottom}.
inline constexpr DisplayRect kMapRect{15, 70, 388, 335};
inline constexpr DisplayRect kGoalsRect{421, 75, 619, 248};
inline constexpr DisplayRect kTextRect{26, 370, 377, 430};
inline constexpr int kMapLabelCount = 20;
// The world-to-map factor is the scale times the radar map's pixels per
// world unit.
inline constexpr float kMapWorldScale = 0.05375f;
// The first disc is built for this radar range.
inline constexpr int32_t kFirstDiscRange = 800;
// Frames the opening zoom takes.
inline constexpr int kZoomSteps = 10;
// The briefing text moves this many pixels a frame.
inline constexpr float kTextScrollStep = 0.2f;

// Hover bits.
enum : uint8_t {
    kMapHoverButton1 = 1,
    kMapHoverButton2 = 2,
    kMapHoverScrollUp = 4,
    kMapHoverScrollDown = 8,
};

class MissionMapScreen {
public:
    // Inside a game (no work surfaces); LoadFrontEndArt adds what the front
    // end needs.
    MissionMapScreen();
    ~MissionMapScreen();
    MissionMapScreen(const MissionMapScreen&) = delete;
    MissionMapScreen& operator=(const MissionMapScreen&) = delete;

    // The front end's backdrop, buttons and work surfaces (1; 0 after a
    // fatal report when the art cannot be read).
    int LoadFrontEndArt();
    // Entering from the career pages: the valley of CurrentMission, its
    // picture centred in the map, the scales, the labels.
    void SelectValleyArt();
    // The valley, scales and layout of CurrentMission without loading art.
    void SelectValley();
    // Shell screen 6.
    void Frame();
    // The in-game panel.
    void FrameInGame();
    void Open();
    // Stops the map's sound and lets it go.
    void StopSound();
    // An empty explored area: every map row fully covered.
    void BuildRoutePoints();
    // The followed fortress is at (x, z): stamp the radar disc there when
    // the map position or the radar range changed.
    void AddTrackPoint(float x, float z);

    // A world point as map pixels (relative to the map rectangle).
    void WorldToMap(float x, float z, int32_t* mapX, int32_t* mapY) const;
    // Where a label of the map is drawn: its point on the screen and its
    // framed box beside the point, as its first character places it,
    // inside the map (false: no label, or its point off the map).
    bool LabelBox(const NamedPoint& label, DisplayRect* box, int32_t* pointX, int32_t* pointY) const;
    // The disc for a radar range (radius bounded by the map's size).
    void RebuildDisc(int32_t range);
    int32_t MapWidth() const { return mapRect.right - mapRect.left; }
    int32_t MapHeight() const { return mapRect.bottom - mapRect.top; }

    // ---- state ----
    uint8_t open = 0;              // the in-game panel is shown / the front-end map is running
    uint8_t openedCompletely = 0;  // the opening zoom is over
    uint8_t scrollFinished = 0;    // the briefing text's end is shown
    int32_t openedFrom = 1;        // 1 career pages, 11 set-up screen
    uint8_t startFlag = 0;         // the next frame starts the opening
    int32_t openFrames = 0;
    uint8_t inGameArtTried = 0;
    int32_t pageCounter = 0;
    // The voice of the sound the map's opening plays (0: none), stopped
    // when the map's screen is left and when the map goes.
    uint32_t soundVoice = 0;

    int32_t valley = 0;
    int32_t routeMission = 0;
    int32_t textList = 0;
    int32_t goalCount = 0;
    float scaleX = 1.0f, scaleY = 1.0f;    // map scales
    float factorX = 0.0f, factorY = 0.0f;  // map pixels per world unit
    int32_t stepX = 0, stepY = 0;          // 8.8 world units per map pixel
    float originX = 0.0f, originY = 0.0f;

    float scroll[2] = {};      // briefing text positions
    int32_t scrollPixels[2] = {};
    int32_t textHeight = 0;    // used height of the text strip
    int32_t textLineStep = 0;  // what a scroll button moves
    int32_t briefingTop = 0;   // where the briefing's first line starts, under the title
    // Where the text comes to rest at its end: the first line edge (the
    // title's, or a briefing line's) at or past the point where the end
    // shows, so no line rests cut in half at the panel's top.
    int32_t BriefingRestTop() const;

    uint8_t hover = 0;
    uint8_t lastHover = 0;
    int32_t hoveredGoal = -1;

    int32_t lastStampX = INT32_MIN, lastStampY = INT32_MIN;
    int32_t discRange = -1;
    int32_t discRadius = -1;
    int32_t discSide = 0;
    std::vector<uint8_t> disc;  // discSide x discSide, 1 inside
    // Each disc row's first and last column inside (-1, -1: none), so a
    // stamp does not scan the disc's pixels.
    std::vector<std::pair<int32_t, int32_t>> discRows;

    int16_t cursorX[3] = {}, cursorY[3] = {};
    // The two tracking fields (the tracked nav point and fortress), reset
    // when the game's selection tree goes.
    int32_t tracking[2] = {0, 0};
    // What the radar has not yet covered, one row per map pixel row (null
    // until the route is built); saved games keep it.
    std::unique_ptr<PointChain> points;
    NamedPoint labels[kMapLabelCount];

    // ---- layout at the GUI size ----
    DisplayRect mapRect, goalsRect, textRect;
    DisplayRect scrollUpRect, scrollDownRect;
    DisplayRect goalRows[3];
    int32_t pictureX = 0, pictureY = 0;  // the valley picture's corner on the screen
    int fonts[4] = {10, 11, 12, 10};     // heading, goal, achieved goal, hovered goal

    ArtBlock mapArt;
    SurfaceHolder backdrop[6];  // labels 1, 5, 3, 7, 11, 9
    SurfaceHolder picture;
    TooltipBox tooltip;
    int32_t tooltipFor = -1;
    // work[0] the opening's picture, work[1] the backdrop alone: what the
    // dirty table puts back under the parts drawn over it.
    Surface* work[3] = {};
    // The rectangles of the moving parts drawn on each flip page, put back
    // from the backdrop before the page is drawn again (front end only).
    std::unique_ptr<DirtyTable> dirty;
    Surface* textStrip = nullptr;
    uint32_t markerColours[3] = {};

private:
    void ComputeLayout();
    // Button 2 ("Go Back to Previous Screen") is there only in the front
    // end, opened from the career pages.
    bool Button2Shown(bool inGame) const;
    // Closes the in-game panel: the game takes the mouse afresh.
    void ReturnToGame();
    void LoadPicture();
    void CollectLabels();
    const char* MissionText(int entry) const;
    const char* HeadingText() const;
    void RunButtons(bool inGame);
    void DrawOpened(Surface* target);
    // The parts that stay while the map is open.
    void DrawBackdrop(Surface* target);
    // The valley with its labels, the goals, the text, the highlights, the
    // scroll buttons and the tooltip; each one's rectangle goes to `marks`
    // when given.
    void DrawMoving(Surface* target, DirtyTable* marks);
    void ScrollText();
    void DrawOpening(Surface* target);
    void DrawGoals(Surface* target, bool inGame);
    void DrawLabels(Surface* target);
    void DrawMarker(Surface* target, int32_t x, int32_t y, int32_t size, uint32_t colour);
    void DrawTextStrip();
    void DrawTooltip(Surface* target, bool inGame);
    void ShadeCovered(Surface* target);
    void DrawDisc(Surface* target);
    void DrawForts(Surface* target);
    void StampDisc(int32_t mapX, int32_t mapY);
    void FreeWorkSurfaces();

    ScrubStringPage ownTexts_ = nullptr;
};

extern MissionMapScreen* TheMissionMapScreen;

}  // namespace velmora

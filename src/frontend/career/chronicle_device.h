// ChronicleDevice: shell screen 1, the briefing pages of the current
// career mission shown page by page (pictures and word-wrapped text laid
// out by the page programs of "rdata\scrub.bin"), leading on to the
// mission map, back to the main menu or to the unit library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/career/career_records.h"
#include "gui/art/art_block.h"
#include "gui/art/mart_image.h"
#include "gui/art/surface_holder.h"
#include "gui/text/tooltip_box.h"
#include "host/display/surface.h"

namespace velmora {

// The page slides between these x positions, 30 pixels a frame.
inline constexpr int32_t kSlideLeft = -15;
inline constexpr int32_t kSlideRight = 390;
inline constexpr int32_t kTurnStep = -30;
inline constexpr uint32_t kHighlightBlinkMs = 500;
inline constexpr int kPageFont = 5;
inline constexpr int kZoneCount = 5;
// The backdrop's and the highlights' entries of cart.blk: backdrop 21,
// then return 4, back 6, forward 8, play 10, library 12, and the dimmed
// back and forward arrows 16 and 14 (the arrows blink between the two
// pairs); 2, 18 and 20 are loaded with them.
inline constexpr int32_t kCartLabels[11] = {21, 4, 6, 8, 2, 10, 12, 16, 14, 18, 20};

struct PictureRegion {
    int32_t left, right, top, bottom, id;
};

class ChronicleDevice {
public:
    // Loads cart.blk's art and zone mask and makes the page surfaces.
    ChronicleDevice();
    ~ChronicleDevice();
    ChronicleDevice(const ChronicleDevice&) = delete;
    ChronicleDevice& operator=(const ChronicleDevice&) = delete;

    // Shell screen 1.
    void Frame();
    // Reads scrub.bin and selects CurrentMission's record. 1; 0 after a
    // fatal report.
    int LoadMissionPages();
    // Runs the current page's program onto the surface. 1; 0 after a fatal
    // report (the page stays as far as it was drawn).
    int DrawPage(Surface* surface);

    // The zone under a screen point: the mask byte, 0 outside the mask or
    // above 5.
    int ZoneAt(int32_t x, int32_t y) const;
    Surface* FrontPage() const { return pages_[front]; }

    int32_t mission = -1;
    int32_t page = 0;
    int32_t pageCount = 0;
    uint8_t state = 1;
    int32_t result = 0;
    uint8_t startFlag = 0;
    uint8_t zone = 0;
    uint8_t lastZone = 0;
    uint8_t turning = 0;
    int32_t turnStep = kTurnStep;
    int front = 0;
    int32_t slide = kSlideRight;
    DisplayRect openRect;
    int32_t openStep = 32;
    int32_t backdropPages = 0;
    uint32_t nextBlinkMs = 0;
    uint8_t blinkOn = 0;
    std::string narration;
    uint32_t narrationBytes = 0;
    std::vector<PictureRegion> regions;
    uint8_t entryOpen = 0;  // the mission-number entry

private:
    void Open();
    void DrawScreen(Surface* target);
    void HandleZones();
    void RunMissionEntry();
    void StartTurn(int newPage);
    int Fatal(const char* format, ...);
    int DrawPicture(Surface* surface, const PageCommand& c);
    int DrawTextBlock(Surface* surface, const PageCommand& c);
    void Finish();

    ArtBlock art_;
    SurfaceHolder holders_[11];
    std::unique_ptr<MartImage> mask_;
    Surface* pages_[2] = {};
    Surface* work_ = nullptr;
    std::vector<uint8_t> scrub_;
    CareerRecord record_;
    TooltipBox tooltip_;
    int tooltipZone_ = 0;
};

extern ChronicleDevice* TheChronicleDevice;

// The tooltip of a zone (1..5), null for 0.
const char* ChronicleZoneTip(int zone);

}  // namespace velmora

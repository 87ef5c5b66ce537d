/*
 * Builds and frees the briefing screen's resources, loads the mission's record, maps screen points
 * to zones and hands over to the next screen. RestartChronicleDevice makes the single device on
 * first use and flags it to open at its next Frame. Pages can be drawn once LoadMissionPages has
 * filled the record; when the player leaves, Finish follows the result that the zones set.
 */
#include "frontend/career/chronicle_device.h"

#include "platform/file/read_whole_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "frontend/career/chronicle_start.h"
#include "frontend/front_end_cursor_shape.h"
#include "frontend/front_end_state.h"
#include "frontend/library/unit_library.h"
#include "frontend/main_menu.h"
#include "frontend/main_menu_reset.h"
#include "frontend/mission_map/mission_map_screen.h"
#include "frontend/shell_state.h"
#include "frontend/title_screen.h"
#include "frontend/shell_screen.h"
#include "gui/surface/gui_display.h"
#include "gui/surface/gui_fatal.h"
#include "gui/surface/quick_surface.h"
#include "gui/surface/surface_fill.h"
#include "platform/base/clock.h"
#include "platform/file/file_system.h"
#include "platform/file/find_data_file.h"
#include "platform/file/game_file.h"

namespace velmora {

ChronicleDevice* TheChronicleDevice = nullptr;

namespace {

constexpr const char* kCartName = "rdata\\cart.blk";
// Loose or packed in the archive: the file layer finds either.
const char* const kDataFolders[] = {".\\rdata", ".\\data", nullptr};

}  // namespace

const char* ChronicleZoneTip(int zone) {
    // Zone 5 opens the unit library, and says so.
    static const char* const kTips[6] = {nullptr, "Return to Main Menu", "Back", "Forward", "Play Game",
                                         "Unit Library"};
    return zone >= 1 && zone <= 5 ? kTips[zone] : nullptr;
}

void RestartChronicleDevice() {
    if (!TheChronicleDevice) TheChronicleDevice = new ChronicleDevice;
    TheChronicleDevice->startFlag = 1;
    TheChronicleDevice->state = 1;
}

ChronicleDevice::ChronicleDevice() {
    SelectFrontEndCursor(3);
    if (!art_.Open(FindDataFile(kCartName, kDataFolders, nullptr).c_str())) {
        GuiFatalError("Cannot open %s", kCartName);
    } else {
        // The drawing code uses positions in kCartLabels, not the labels: holders_[0] is the
        // backdrop, label 21. Reordering that array would change what is drawn.
        for (int i = 0; i < 11; ++i) holders_[i].CreateFromImage(kCartLabels[i], &art_, 0);
        mask_ = LoadMartMask(0, &art_);
    }
    for (Surface*& s : pages_) {
        // The pages start in the key colour, which the colour-keyed copy skips, so the backdrop
        // shows wherever nothing was drawn.
        s = QuickSurfCreate(GuiScreenWidth, GuiScreenHeight);
        if (s) SurfaceFill(s, nullptr, KeyPixel);
    }
    work_ = QuickSurfCreate(GuiScreenWidth, GuiScreenHeight);
    if (work_) SurfaceFill(work_, nullptr, KeyPixel);
}

ChronicleDevice::~ChronicleDevice() {
    for (Surface* s : pages_)
        if (s) s->Release();
    if (work_) work_->Release();
    art_.Release();
    if (TheChronicleDevice == this) TheChronicleDevice = nullptr;
}

// Returns 0 so that a caller can report and fail in one return statement.
int ChronicleDevice::Fatal(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign in it is not taken as a format again.
    GuiFatalError("%s", text);
    return 0;
}

int ChronicleDevice::LoadMissionPages() {
    // The value is read as signed 16 bits: 65535 becomes -1, which ReadCareerRecord refuses.
    mission = int32_t(int16_t(CurrentMission));
    // The old record is dropped before reading, so a failed load leaves pageCount at 0 instead of
    // the previous mission's pages.
    scrub_.clear();
    record_ = CareerRecord{};
    pageCount = 0;
    page = 0;
    const std::string path = FindDataFile("rdata\\scrub.bin", kDataFolders, nullptr);
    if (!ReadWholeFile(path, &scrub_, "Chronicle")) return Fatal("Cannot find data\\SCRUB.BIN");
    std::string error;
    if (!ReadCareerRecord(scrub_.data(), scrub_.size(), mission, &record_, &error))
        return Fatal("Bad career record of mission %d: %s", mission, error.c_str());
    pageCount = int32_t(record_.pageCount);
    return 1;
}

int ChronicleDevice::ZoneAt(int32_t x, int32_t y) const {
    if (!mask_) return 0;
    // The mask's hot spot is its place on the screen: with hotX 10, screen x 25 is mask column 15.
    const int32_t mx = x - int32_t(mask_->hotX), my = y - int32_t(mask_->hotY);
    if (mx < 0 || my < 0 || mx >= int32_t(mask_->width) || my >= int32_t(mask_->height)) return 0;
    const uint8_t z = mask_->pixels[size_t(my) * mask_->width + size_t(mx)];
    return z <= kZoneCount ? z : 0;
}

void ChronicleDevice::Finish() {
    tooltip_.Free();
    tooltipZone_ = 0;
    // HandleZones sets 6 for the mission map, 8 for the library and 0 for the main menu.
    switch (result) {
        case 6:
            if (!TheMissionMapScreen) TheMissionMapScreen = new MissionMapScreen;
            TheMissionMapScreen->openedFrom = 1;
            TheMissionMapScreen->SelectValleyArt();
            TheMissionMapScreen->startFlag = 1;
            ShellScreenId = 6;
            break;
        case 8:
            // The library of the career's mission; it selects screen 8.
            OpenUnitLibrary(1);
            break;
        default:
            if (TheTitleScreen) TheTitleScreen->Finish();
            ResetMainMenu();
            // Frame drew this picture when it began leaving for the menu; drawing it again here
            // gives the next frame the same picture.
            DrawMainMenuPicture(GuiBackSurface);
            ShellScreenId = 0;
            break;
    }
}

}  // namespace velmora

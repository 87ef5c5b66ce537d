/*
 * Finds, wraps, scrolls and draws the selected mission's briefing. The text is looked up and
 * wrapped anew on each call, so the only state kept between frames is the screen's
 * briefingFirstLine. Scrolling and drawing share the same wrapped lines and visible-line count,
 * which keeps the last scroll position in step with what the box can show.
 */
#include "frontend/setup/setup_briefing.h"

#include <algorithm>

#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_text_fields.h"
#include "game/mission_table.h"
#include "gui/menu/scrub_string_lists.h"
#include "gui/surface/pixel_convert.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"

namespace velmora {

namespace {

// The mission texts' page of the string lists.
constexpr int kMissionTextPage = 2;
constexpr int32_t kMargin = 3;
constexpr uint32_t kBriefingBack = 0x0421;

// Also leaves the set-up font selected, which the wrapping and drawing that follow rely on. 0
// means that there is no usable font.
int32_t LineHeight() {
    if (!TheFontManager || TheFontManager->SelectFont(kSetupTextFont) != 0) return 0;
    return TheFontManager->LineHeight();
}

}  // namespace

const char* SetupBriefingText(const SetupScreen& s) {
    if (s.valley >= uint32_t(kValleyCount) || s.NoMissions()) return nullptr;
    const uint32_t index = s.selectedMission[s.valley];
    if (index >= s.missionCount[s.valley] || s.missions[index].number < 0) return nullptr;
    MissionTableRow row;
    if (!GetMissionTableRow(uint16_t(s.missions[index].number), &row)) return nullptr;
    // The goal count is held to 0 to 3, so the entry read lies between 4 and 7; a count of 2 reads
    // entry 6.
    const int32_t goals = std::clamp(row.lastValue, 0, 3);
    return ScrubString(ScrubStringLists[kMissionTextPage], row.runningNumber, goals + 4);
}

std::vector<std::string> SetupBriefingLines(const SetupScreen& s) {
    const char* text = SetupBriefingText(s);
    if (!text || LineHeight() <= 0) return {};
    const int32_t width = kSetupBriefingBox.right - kSetupBriefingBox.left - 2 * kMargin;
    return TheFontManager->WrapText(text, width);
}

int32_t SetupBriefingVisibleLines() {
    const int32_t h = LineHeight();
    // The box leaves 340 - 260 - 6 = 74 pixels for text, so a line height of 12 gives 6 lines.
    return h > 0 ? std::max(1, (kSetupBriefingBox.bottom - kSetupBriefingBox.top - 2 * kMargin) / h) : 1;
}

void ScrollSetupBriefing(SetupScreen* s, int32_t step) {
    if (!s) return;
    const int32_t lines = int32_t(SetupBriefingLines(*s).size());
    // With 10 lines and 6 visible the last first line is 4; a text that fits entirely gives 0 and
    // cannot scroll.
    const int32_t last = std::max(0, lines - SetupBriefingVisibleLines());
    s->briefingFirstLine = std::clamp(s->briefingFirstLine + step, 0, last);
    s->redrawCounter = 0;
}

void DrawSetupBriefing(const SetupScreen& s, Surface* target) {
    DisplayRect box = kSetupBriefingBox;
    // Filled before the text is looked up, so a mission without a briefing leaves an empty box and
    // not the previous text.
    SurfaceFill(target, &box, MapRgbToPixel(kBriefingBack));
    const std::vector<std::string> lines = SetupBriefingLines(s);
    const int32_t h = LineHeight();
    if (lines.empty() || h <= 0) return;
    const int32_t first = std::clamp(s.briefingFirstLine, 0, int32_t(lines.size()) - 1);
    const int32_t shown = SetupBriefingVisibleLines();
    for (int32_t i = 0; i < shown && first + i < int32_t(lines.size()); ++i)
        TheFontManager->DrawText(lines[size_t(first + i)].c_str(), target, box.left + kMargin,
                                 box.top + kMargin + i * h);
}

}  // namespace velmora

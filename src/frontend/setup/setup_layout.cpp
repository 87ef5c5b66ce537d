/*
 * Answers hit tests from the same rectangles that SetupControlRect hands out: SetupControlAt tries
 * the controls one by one and returns the first that holds the point, slot controls first, then
 * the game's, then the single-player ones. Slot controls move down by kSlotPitch per slot; the
 * others have fixed places and are asked for with slot -1.
 */
#include "frontend/setup/setup_layout.h"

#include "frontend/setup/setup_screen.h"

namespace velmora {

namespace {

// Right and bottom edges lie outside, so touching controls never share a point: x 600 belongs to
// the mission list's scroll arrows, not to the list that ends there.
bool Inside(const DisplayRect& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

DisplayRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return DisplayRect{l, t, r, b}; }

}  // namespace

DisplayRect SetupControlRect(SetupControl control, int32_t slot) {
    // Slot 2 gives 78 + 75 * 2 = 228, so its fortress line starts at 253. The -1 of controls
    // without a slot counts as 0, and their rectangles don't use top.
    const int32_t top = 78 + kSlotPitch * (slot < 0 ? 0 : slot);
    switch (control) {
    case kControlName: return Rect(60, top, 200, top + 18);
    case kControlTeam: return Rect(204, top, 300, top + 18);
    case kControlPlayerType: return Rect(262, top + 25, 350, top + 43);
    case kControlReady: return Rect(330, top, 350, top + 18);
    case kControlFortClass: return Rect(60, top + 25, 140, top + 43);
    case kControlFort: return Rect(144, top + 25, 260, top + 43);
    case kControlChat: return Rect(364, top, 615, top + 62);
    case kControlValley: return Rect(57, 390, 220, 408);
    case kControlMission: return Rect(56, 413, 220, 431);
    case kControlBriefing: return Rect(56, 436, 220, 454);
    case kControlObjective: return Rect(226, 390, 400, 408);
    case kControlResources: return Rect(420, 390, 600, 408);
    case kControlSkill: return Rect(420, 413, 600, 431);
    case kControlRegeneration: return Rect(420, 436, 600, 454);
    case kControlTeamColour: return Rect(40, top, 56, top + 18);
    case kControlReturn: return Rect(40, 458, 240, 478);
    case kControlPlay: return Rect(440, 458, 600, 478);
    case kControlMissionList: return Rect(364, 99, 600, 223);
    case kControlMissionUp: return Rect(600, 99, 615, 114);
    case kControlMissionDown: return Rect(600, 208, 615, 223);
    case kControlBriefingUp: return Rect(600, 260, 615, 275);
    case kControlBriefingDown: return Rect(600, 325, 615, 340);
    // An empty rectangle: Inside finds no point in it.
    default: return Rect(0, 0, 0, 0);
    }
}

SetupHit SetupControlAt(const SetupScreen& s, int32_t x, int32_t y) {
    SetupHit hit;
    static constexpr SetupControl kSlotControls[] = {kControlName,       kControlTeam, kControlFortClass,
                                                     kControlFort,       kControlReady, kControlPlayerType,
                                                     kControlTeamColour, kControlChat};
    for (int32_t k = 0; k < kSetupSlotCount; ++k)
        for (SetupControl c : kSlotControls) {
            // The single-player mission list and briefing arrows share their place with the chat
            // boxes: slot 0's chat covers y 78 to 139 and the list starts at 99. Without this skip
            // the chat would take their hits.
            if (c == kControlChat && s.singlePlayer) continue;
            if (Inside(SetupControlRect(c, k), x, y)) return SetupHit{c, k, -1};
        }
    static constexpr SetupControl kGame[] = {kControlValley,    kControlMission, kControlBriefing,
                                             kControlObjective, kControlResources, kControlSkill,
                                             kControlRegeneration, kControlReturn, kControlPlay};
    for (SetupControl c : kGame)
        if (Inside(SetupControlRect(c, -1), x, y)) return SetupHit{c, -1, -1};
    if (s.singlePlayer) {
        for (SetupControl c : {kControlMissionUp, kControlMissionDown, kControlBriefingUp, kControlBriefingDown})
            if (Inside(SetupControlRect(c, -1), x, y)) return SetupHit{c, -1, -1};
        const DisplayRect list = SetupControlRect(kControlMissionList, -1);
        // The row counts from the top of the box: y 130 gives (130 - 99) / 15 = 2, the third row.
        if (Inside(list, x, y)) return SetupHit{kControlMissionList, -1, (y - list.top) / kMissionRowHeight};
    }
    return hit;
}

// Controls without a case, such as the chat and the scroll arrows, give null, so a caller must
// check before using the text.
const char* SetupTooltip(SetupControl control) {
    switch (control) {
    case kControlName: return "Name";
    case kControlTeam: return "Team";
    case kControlFortClass: return "Fortress Class";
    case kControlFort: return "Fortress";
    case kControlReady: return "Ready";
    case kControlPlayerType: return "Player Type";
    case kControlMission: return "Mission";
    case kControlObjective: return "Objective";
    case kControlValley: return "Valley";
    case kControlBriefing: return "Mission Briefing";
    case kControlResources: return "Resources";
    case kControlSkill: return "Skill Level";
    case kControlRegeneration: return "Regeneration";
    case kControlTeamColour: return "Team Color";
    case kControlReturn: return "Return to Throne Room";
    case kControlPlay: return "Play Game";
    default: return nullptr;
    }
}

}  // namespace velmora

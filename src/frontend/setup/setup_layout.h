// Where the set-up screen's controls lie on the 640 x 480 page, and which
// control a point is on.
#pragma once

#include <cstdint>

#include "host/display/surface.h"

namespace velmora {

class SetupScreen;

enum SetupControl : int32_t {
    kControlNone = 0,
    // per slot (the slot is given beside)
    kControlName,
    kControlTeam,
    kControlFortClass,
    kControlFort,
    kControlReady,
    kControlPlayerType,
    kControlChat,
    // game
    kControlMission,
    kControlObjective,
    kControlValley,
    kControlBriefing,
    kControlResources,
    kControlSkill,
    kControlRegeneration,
    kControlTeamColour,
    kControlReturn,
    kControlPlay,
    kControlMissionList,
    kControlMissionUp,
    kControlMissionDown,
    kControlBriefingUp,
    kControlBriefingDown,
};

struct SetupHit {
    SetupControl control = kControlNone;
    int32_t slot = -1;
    int32_t row = -1;  // the mission list's row
};

// The rectangle of a control (of a slot: slot 0..3).
DisplayRect SetupControlRect(SetupControl control, int32_t slot);
// The control under a point of the page; per-slot and single-player-only
// controls count only where the screen shows them.
SetupHit SetupControlAt(const SetupScreen& screen, int32_t x, int32_t y);
// The tooltip text of a control.
const char* SetupTooltip(SetupControl control);

// Rows of the mission list box and of a pick list.
inline constexpr int32_t kMissionListRows = 8;
inline constexpr int32_t kMissionRowHeight = 15;
inline constexpr int32_t kPickRowHeight = 14;
inline constexpr int32_t kPickWidth = 170;
// The fortress line of a slot: (144, 103 + 75 * slot).
inline constexpr int32_t kSlotPitch = 75;

}  // namespace velmora

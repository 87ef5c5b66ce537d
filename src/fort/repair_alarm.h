// The repair command of the player's fortress (the R key and the REPAIR
// button): puts units into the repair queue or takes them out of it.
//
// A unit is marked when the player selected or hovered it; it is waiting
// when its needs-repair state flag is set (the unit pass shares the repair
// pool among the waiting units and clears the flag at full hit points); it
// needs repair when it is the fortress's own unit below its type's maximum
// hit points, or a unit another fortress owns (those are taken apart by the
// repair). Without marks the command works on every unit that needs repair;
// with marks, on the marked ones.
#pragma once

namespace velmora {

struct Fort;

// The repair alarm sound, played when waiting units are taken out of the
// queue.
inline constexpr int kRepairAlarmSound = 207;

// 1. No unit marked: when some unit needs repair and is not waiting, every
//    unit that needs repair starts waiting; otherwise every unit stops
//    waiting, with the alarm when any was. The finished count becomes 0.
// 2. Some unit marked: when a marked unit that needs repair is not yet
//    waiting, every such unit starts waiting and the finished count becomes
//    0; otherwise the marked units stop waiting, the finished count becomes
//    the number of unmarked units still waiting, and the alarm sounds when
//    that count changed.
void UpdateRepairAlarm(Fort* fort);

}  // namespace velmora

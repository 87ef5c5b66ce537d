// Alert levels and hostility between owners.
//
// Least version until alerts, attackers and teams are built: the alert
// table raises the fortress's alert timer, and hostility compares the teams
// of the two owner ids.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

// The alert level each alert kind raises to.
inline constexpr int kAlertKindCount = 5;
extern const uint32_t AlertLevelTable[kAlertKindCount];

// alert = max(alert, AlertLevelTable[kind]); a kind outside the table does nothing.
void RaiseFortAlert(Fort* fort, int kind);
// Contact kind 1 raises table entry 0, kinds 2 and 3 entry 1.
void RaiseContactAlert(Fort* fort, int contactKind);

// The team of an owner id: 255 none (-1), bit 0x10 the low four bits, else
// the player slot's team.
int32_t OwnerTeam(uint8_t owner);
// True when the teams of the two owner ids differ.
bool IsHostile(uint8_t ownerA, uint8_t ownerB);

}  // namespace velmora

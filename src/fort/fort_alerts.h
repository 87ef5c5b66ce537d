// The fortress's bookkeeping of conflict: which owners are hostile to each
// other, how alarmed a fortress is, what its AI script can see and pick as
// a target, and the self-destruct countdown.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
class ScriptVM;

// The team of an owner id: -1 for none (255, or a player slot beyond the
// four statistics records), the low four bits for an id with bit 0x10,
// else the player's team byte of the statistics (the slot itself while
// there are no statistics).
int32_t OwnerTeam(uint8_t owner);
// The one test of hostility: the two teams differ.
bool IsHostile(uint8_t ownerA, uint8_t ownerB);

// Alert levels by alert kind (0..4).
inline constexpr int kAlertKindCount = 5;
inline constexpr uint32_t AlertLevelTable[kAlertKindCount] = {120, 120, 300, 2000, 150};
// alert = max(alert, table[kind]); a kind outside the table does nothing.
void RaiseFortAlert(Fort* fort, int kind);
// Contact kind 1 raises entry 0; kinds 2 and 3 (fortress and world
// contact) entry 1.
void RaiseContactAlert(Fort* fort, int contactKind);

// What a fortress can see: factors for a target straight ahead, beside and
// behind, by view profile (rows 0..9; others are clamped).
inline constexpr float ViewProfileTable[10][3] = {
    {1.0f, 1.0f, 1.0f}, {1.0f, 0.75f, 0.5f}, {1.0f, 0.5f, 0.25f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f},
    {0.8f, 0.7f, 0.65f}, {0.6f, 0.55f, 0.5f}, {0.45f, 0.4f, 0.4f}, {0.4f, 0.4f, 0.4f}, {0.3f, 0.2f, 0.1f}};
// The factor at a bearing (0..pi from the heading), interpolated.
float ViewProfileFactor(int32_t profile, float bearing);

// The target options word: bits 0..3 the view profile, bit 0x10 the line
// of sight is tested. The view range is the target distance.
inline constexpr int32_t kTargetProfileMask = 0xF;
inline constexpr int32_t kTargetLineOfSight = 0x10;

// Whether the fortress sees the target (planar distance out, may be null).
bool IsFortTargetVisible(const Fort* fort, const Fort* target, float* distance);
bool IsPointTargetVisible(const Fort* fort, const float point[3], float* distance);
// The nearest resource object whose type's group flags meet the mask and
// that the fortress sees: stored in the machine's first moving-object slot;
// its distance, or 0 when none.
float FindNearestResourceObject(const Fort* fort, ScriptVM* vm, uint32_t kindMask);

// Each tick for a fortress simulated here whose self-destruct runs: beeps
// once a second for 8 s, four times a second for 2 s more, then removes the
// command unit.
void UpdateSelfDestruct(Fort* fort);

}  // namespace velmora

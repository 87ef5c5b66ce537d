// Fortress against fortress: each tick every pair of colliding fortresses
// (one of them simulated here) is tested in the horizontal plane by their
// outlines; a pair that crosses gets a contact segment and normal, an
// impulse on velocity and turn, a push apart, contact damage on the hexes
// along the contact, a sound and, for a remote partner, a notice to its
// owner.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;

// Outlines crossing at this many points at most are taken into account.
inline constexpr int32_t kMaxOutlineCrossings = 10;
// The cooldowns of the builder and of unit placement after any contact.
inline constexpr int32_t kContactCooldownTicks = 150;

void CheckFortressCollisions();
// 1 when the outlines of a and b cross (the contact segment is then set in
// both).
int TestFortPair(Fort* a, Fort* b);
// Lists the edges (0..3) of a quadrilateral that may meet the box
// {min x, min z, max x, max z}; their count.
int32_t FindQuadEdgesInBox(const float quad[4][2], const float box[4], int32_t edges[4]);
// The contact segment of two clipped outlines: 1, or 0 when no edges cross.
int IntersectFortOutlines(Fort* a, Fort* b);
// Impulse, push, damage, sound, network notice and cooldowns.
void RespondToFortCollision(Fort* a, Fort* b);

// The response's numbers.
// How far each fortress is pushed back from the contact, and the turn
// after a contact as a multiple of its maximum turn rate.
inline constexpr float kContactPush = 0.2f;
inline constexpr float kContactTurnLimit = 4.0f;
// Contact damage is counted in units of this (the damage after the share
// is divided by it, plus one); a heavy rammer deals this many times more.
inline constexpr float kContactDamageUnit = 0.08366667f;
inline constexpr int32_t kHeavyRamFactor = 100;
// Up to this much damage to the first fortress the contact sounds light.
inline constexpr int32_t kLightContactDamage = 400;

// The speeds after the impulse for an approach speed w and a tangential
// speed vt: the first fortress's normal speed, the second's normal speed,
// and the second's tangential speed held within friction x w.
struct FortContactSpeeds {
    float normalA = 0.0f;
    float normalB = 0.0f;
    float tangentB = 0.0f;
};
FortContactSpeeds ContactSpeeds(float massA, float massB, float approach, float tangent, float restitution,
                                float friction);
// A damage d after the share q (at most 1) of the hit points it may take.
int32_t SharedContactDamage(int32_t damage, float share);
// The contact's sound by the first fortress's damage: 16 when light, else
// 23, or 17 when either fortress has kind flag 0x10.
int ContactSound(int32_t damageA, bool heavy);

}  // namespace velmora

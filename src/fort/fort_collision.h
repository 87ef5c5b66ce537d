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

}  // namespace velmora

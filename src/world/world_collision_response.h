// Fortress against the world: each tick every fortress simulated here is
// tested against the tall mountain and ore shapes of its sector and
// against every jump gate; where its outline crosses them it gets a
// contact segment and normal, bounces off the world (a body a thousand
// times heavier, at rest), takes contact damage along the contact and
// plays an impact sound.
#pragma once

namespace velmora {

struct Fort;

void CheckFortressWorldCollisions();
// The contact segment and normal from the world contact list.
void ComputeWorldContact(Fort* fort);
void RespondToWorldCollision(Fort* fort);

}  // namespace velmora

// The armed structures: silos and flak silos shoot at the nearest hostile
// fortress in range, lava vents throw lava round themselves and animate
// while the view is near. Each kind's weapon is the first projectile type
// of its kind, looked up once.
#pragma once

#include <cstdint>

#include "unit/world_structures.h"

namespace velmora {

// The ProjType kinds of the three weapons.
inline constexpr int kSiloWeaponKind = 26;
inline constexpr int kFlakSiloWeaponKind = 9;
inline constexpr int kLavaVentWeaponKind = 27;

// The first ProjType row of the kind (0 when none has it), looked up once
// per program for each of the three weapon kinds.
int32_t StructureWeapon(int kind);
// Forgets the looked-up weapons (after the projectile table was replaced).
void ForgetStructureWeapons();
// A random whole number of animation steps below 1.0; 0 for a step of 0
// or above 1, which has no whole number of them.
float RandomAnimationPhase(float step);

class Silo : public WorldStructure {
public:
    explicit Silo(WorldObject* object);
    // Reload, shot count and range from the object's type parameters (0:
    // 5000 ms, unlimited, 300); no smoke; scans at once.
    void Reset() override;
    // The smoke, then a shot when one is due.
    void Update() override;
    // The nearest fortress of another team below the range (rescanned each
    // second, dropped when it leaves the game or the range), with a spread
    // by its size.
    int ChooseAimPoint(float out[3]) override;
    // One shot from 10 above the silo, and its muzzle flash.
    void Fire(const float aim[3]) override;

protected:
    Silo(WorldObject* object, int weaponKind);
};

class FlakSilo : public Silo {
public:
    explicit FlakSilo(WorldObject* object);
};

class LavaVent : public Silo {
public:
    // Fires every 3000 ms from a random start, animation at a random phase.
    explicit LavaVent(WorldObject* object);
    // At a clock resync a vent keeps its own reload, range and unlimited
    // shots and its place in the firing round (its first shot's delay from
    // now), so that vents never fall into step; only its smoke is cleared.
    void Reset() override;
    // The vent's per-frame step is its animation.
    void UpdateSmoke() override { Animate(); }
    // The animation phase advances while the view is within range.
    void Animate();
    // A random point within 4 of the vent on the ground.
    int ChooseAimPoint(float out[3]) override;
    // A blob of lava thrown at the point at speed 2.
    void Fire(const float aim[3]) override;
    // The delay of its first shot (0..2999 ms), drawn at construction.
    uint32_t firstShotDelay = 0;
};

}  // namespace velmora

// A player's hands, headless, for the games the career and the training
// tests play: the arrow keys through the keyboard's hook (the fortress
// turns, flies on, slows down), the tree's rows and jewels pressed as a
// click presses them, B through the hook and a click on a free hex of the
// fortress in build mode, the pointer held on an enemy fortress. Each call
// acts for one frame; the frame itself is the caller's.
#pragma once

#include <cstdint>

#include "support/fort/player_hand.h"

namespace velmora {
struct Fort;
struct FortUnit;
}

namespace velmora::test {

class CareerPilot {
public:
    CareerPilot();
    ~CareerPilot();

    // Steers the followed fortress towards (x, z), stopping `standoff`
    // short of it: the turn keys while it is off the bearing, the forward
    // key while it is far, the back key to slow down near.
    void FlyTowards(const Fort& fort, float x, float z, float standoff);
    // Holds the followed fortress at (x, z) with its bow turned towards
    // (faceX, faceZ): away from the place it flies back first (FlyTowards);
    // there the turn keys bring it round to the point while the forward and
    // back keys keep it stopped.
    void HoldFacing(const Fort& fort, float x, float z, float faceX, float faceZ);
    // Lets every key go.
    void LetGo();

    // Gives every cannon of the fortress without it the red jewel (AUTO
    // TARGET ATTACK): its row in the tree pressed, then the jewel. The
    // number of cannons given it now.
    int JewelEveryGun(Fort& fort);

    // One step of building a unit of build class `buildClass`: B (build
    // mode), the type's row in the building list, a click on a free hex of
    // the fortress the view shows valid for it, B again. True once a
    // placement was ordered.
    bool BuildUnitOfClass(Fort& fort, int buildClass);
    // The frame's steps of building taken so far (0 while none is under way).
    int buildStep = 0;
    // B when the view is in build mode (the mode ends). True while it was.
    bool LeaveBuildMode();
    // I: the fortress's build queue (the units it lost, waiting to be built
    // again) switched off, or on again.
    void SwitchBuildQueue();

    // The pointer: a cannon clicked, then the pointer on the target's
    // command unit with the left button held while the cannon can fire
    // there. True while the button is held.
    bool FireAt(Fort& fort, Fort& target);
    // The same with the pointer (dx, dy) pixels away from where the
    // target's command unit shows: beside it, a shot that misses.
    bool FireBeside(Fort& fort, Fort& target, int32_t dx, int32_t dy);
    void ReleaseFire();

    // The missile battery fired as a player fires it, over two frames: its
    // row in the tree pressed (the battery selected), then Space. True on
    // the frame Space goes down (with the frame's messages). Only a charged battery is worth it: the
    // caller waits for the charge.
    bool FireBattery(Fort& fort, FortUnit& battery);
    // Whether the battery's row was pressed and Space is still to come.
    bool batteryAimed = false;

    // The keyboard's snapshot of the frame (before the simulation).
    static void SnapshotKeys();
    // The keys pressed for this frame alone (Space), sent after the
    // snapshot as the program's messages arrive.
    void SendQueuedKeys();

private:
    void Hold(uint32_t key, bool down);
    void Tap(uint32_t key);
    bool held_[256] = {};
    uint32_t tapped_ = 0;
    uint32_t queued_ = 0;
    // The pointer's hand: the gun clicked, the target held on.
    PlayerHand hand_;
    bool gunClicked_ = false;
};

// The nearest deposit with something left to the point, and its place.
bool NearestDeposit(float x, float z, float* depositX, float* depositZ);

}  // namespace velmora::test

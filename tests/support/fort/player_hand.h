#pragma once

#include <cstdint>
#include <functional>

namespace velmora {

struct Fort;
struct FortUnit;

namespace test {

// Whether the fortress still carries the unit.
bool FortHasUnit(const Fort* fort, const FortUnit* unit);

// The player's hand as the program takes it: frames run as the program
// runs them (the keyboard's snapshot, then the simulation, whose view
// update moves the camera), the pointer put where a unit shows on screen,
// the left button and the view's turn keys (E, W, held through the
// keyboard's hook). What it holds is let go however the test ends.
class PlayerHand {
public:
    PlayerHand();
    ~PlayerHand();
    PlayerHand(const PlayerHand&) = delete;
    PlayerHand& operator=(const PlayerHand&) = delete;

    // A frame; `keys` runs where the program's message pump delivers the
    // keys, after the frame's keyboard snapshot.
    void Frame(const std::function<void()>& keys = {});
    // Ctrl held and A pressed in one frame, let go in the next.
    void SelectAll();
    // The pointer where the unit shows for this frame's camera (as the
    // run's state dump reports the towers), and the view's pick of it.
    void PointAt(Fort* fort, FortUnit* unit);
    void Click();
    // A frame with the pointer kept on the unit: the view turned to keep it
    // in the picture, and the button pressed (and held from then on) once
    // the pointer shows the armed crosshair. False when the unit went in
    // the frame. Without `follow` the pointer stays where it was put last
    // (a player's hand catches up with what moved only now and then).
    bool HoldOn(Fort* fort, FortUnit* unit, bool follow = true);
    // HoldOn's hand within a frame the caller runs itself: the pointer on
    // the unit, the view turned, the button pressed once armed.
    void KeepOn(Fort* fort, FortUnit* unit, bool follow = true);
    // The button let go and the view's turn key with it.
    void LetGo();

    uint32_t ms;
    int32_t at[2] = {};
    // Pixels KeepOn adds to where the unit shows: a hand that aims beside
    // the unit (a shot that misses), nothing by default.
    int32_t offset[2] = {};
    bool pressed = false;

private:
    // `at` where the unit shows for this frame's camera.
    void Locate(Fort* fort, FortUnit* unit);
    void Turn(uint32_t key);
    uint32_t held_ = 0;
};

}  // namespace test
}  // namespace velmora

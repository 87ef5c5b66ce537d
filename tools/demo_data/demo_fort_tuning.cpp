#include "demo_fort_tuning.h"
#include "demo_economy.h"

#include "support/gamedata_writer.h"

namespace velmora::demo {

namespace {

// A fortress without engines flies at a quarter of its top speed: about
// 1.5 a tick, so the two computer fortresses meet in the middle of the
// valley within twenty seconds, and stops within about thirty; a turn of
// the whole fortress takes about seven seconds. The mass terms lower thrust, speed and turning of a heavy
// fortress by a tenth at most.
constexpr DemoTuningWord kWords[] = {
    // Hexes: mass, costs (crystal, ore, rock), hit points, build delays.
    {0x00, 1.0f}, {0x04, 2.0f},
    {0x08, kDemoHexCost.crystal}, {0x0C, kDemoHexCost.ore}, {0x10, kDemoHexCost.rock},
    {0x14, kDemoFortifiedHexCost.crystal}, {0x18, kDemoFortifiedHexCost.ore}, {0x1C, kDemoFortifiedHexCost.rock},
    // Resource drop levels of crystal, ore and rock, rising; the third is
    // what a drop is saved up to. The dearer a resource, the smaller its
    // pieces: a crystal or rock hill sheds as often as an ore hill.
    {56, 5.0f}, {60, 12.0f}, {64, 25.0f}, {68, 50.0f},
    {72, 10.0f}, {76, 25.0f}, {80, 50.0f}, {84, 100.0f},
    {88, 2.0f}, {92, 5.0f}, {96, 10.0f}, {100, 20.0f},
    {0x68, 200.0f}, {0x6C, 400.0f},
    {0x70, 30.0f}, {0x74, 60.0f},
    // Thrust: base, reverse factor, mass terms of speed and thrust, power
    // terms of speed and thrust, dead band, top speed, damping divisors
    // (forward, lateral) and the lateral turning term.
    {0x78, 0.3f}, {0x7C, 0.5f}, {0x80, 0.1f}, {0x84, 0.1f}, {0x88, 0.5f}, {0x8C, 1.0f},
    {0x90, 0.02f}, {0x94, 6.0f}, {0x98, 1.0f}, {0x9C, 0.5f}, {0xA0, 1.0f},
    // Turning: acceleration, mass terms of rate and acceleration, power
    // terms of rate and acceleration, threshold, top rate, damping divisor.
    {0xA4, 0.004f}, {0xA8, 0.1f}, {0xAC, 0.1f}, {0xB0, 1.0f}, {0xB4, 1.0f},
    {0xB8, 0.0005f}, {0xBC, 0.03f}, {0xC0, 1.0f},
    // Tilt: gain, damping, spring, limit of pitch and of roll.
    {0xC8, 0.05f}, {0xCC, 0.1f}, {0xD0, 0.002f}, {0xD4, 0.15f},
    {0xD8, 0.05f}, {0xDC, 0.1f}, {0xE0, 0.002f}, {0xE4, 0.15f},
    // Bumps of fortresses against fortresses and against the world:
    // restitution, friction, contact damage, unit share, lever.
    {0xE8, 0.4f}, {0xEC, 0.5f}, {0xF0, 2.0f}, {0xF4, 0.5f}, {0xF8, 0.5f},
    {0x100, 0.3f}, {0x108, 2.0f}, {0x10C, 0.5f}, {0x110, 0.5f},
    // The flight height.
    {412, kDemoFlightHeight},
    // Keeping clear: of fortresses (squared reach, clearance, two
    // capability factors, angular factor), heading tolerances (urgent,
    // normal), terrain edge widening, braking and sweep width, of
    // projectiles, and the two half-widths of a dodge.
    {0x1D4, 22500.0f}, {0x1D8, 1.2f}, {0x1DC, 1.0f}, {0x1E0, 1.0f}, {0x1E4, 1.0f},
    {0x1F0, 0.3f}, {0x1F4, 1.0f}, {0x1F8, 0.15f}, {0x1FC, 1.0f}, {0x200, 1.0f},
    {0x204, 3600.0f}, {0x208, 1.0f}, {0x20C, 1.0f}, {0x210, 1.0f}, {0x214, 1.0f},
    {0x218, 0.8f}, {0x21C, 0.4f},
};

}  // namespace

const DemoTuningWord* DemoTuningWords(size_t* count) {
    *count = sizeof kWords / sizeof kWords[0];
    return kWords;
}

void SetDemoFortTuning(test::GameDataWriter& data) {
    for (const DemoTuningWord& w : kWords) data.SetTuningF32(w.offset, w.value);
}

}  // namespace velmora::demo

// The built-in records of the family-B animation actions, by variant.
#include "unit/action_variant_b.h"

namespace velmora {

// part, end mode, drive selector, select selector, base, lower, upper,
// rest A, rest B, no-select-signal flag.
const SignalStepperRecord ActionVariantB[kSignalStepperVariants] = {
    {1, 1, 7, 8, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 1},        // 0 constant spin
    {1, 1, 0, 5, 0.0f, 0.0f, 1000.0f, 0.0f, 1000.0f, 0},     // 1 spins with the charge flow
    {2, 3, 4, 6, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 0},        // 2 swings with the energy level
    {3, 0, 9, 14, 0.0f, 0.0f, 1000.0f, 0.0f, 500.0f, 0},     // 3 rises while ready
    {1, 1, 3, 8, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 0},        // 4 turns with the generation
    {4, 2, 1, 5, 0.0f, 100.0f, 900.0f, 100.0f, 900.0f, 0},   // 5 bounces with the demand
    {5, 4, 17, 8, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 1},       // 6 sweeps while objects are near
    {1, 1, 10, 8, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 1},       // 7 turns at the model scale
    {2, 0, 15, 22, 0.0f, 0.0f, 1000.0f, 0.0f, 1000.0f, 0},   // 8 opens as the store fills
    {6, 1, 7, 5, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 0},        // 9
    {1, 1, 20, 6, 0.0f, 0.0f, 1000.0f, 250.0f, 0.0f, 0},     // 10 ore-driven
    {3, 3, 2, 8, 0.0f, 0.0f, 750.0f, 0.0f, 0.0f, 1},         // 11
    {7, 1, 0, 21, 0.0f, 0.0f, 1000.0f, 0.0f, 1000.0f, 0},    // 12 follows the shield
    {8, 1, 19, 8, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 1},       // 13 stock gauge
    {1, 1, 16, 5, 0.0f, 0.0f, 1000.0f, 0.0f, 1000.0f, 0},    // 14
    {2, 2, 7, 8, 500.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 1},      // 15 constant bounce from the middle
    {4, 1, 18, 8, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 1},       // 16
    {5, 0, 12, 11, 0.0f, 0.0f, 1000.0f, 0.0f, 1000.0f, 0},   // 17
    {9, 1, 4, 13, 0.0f, 0.0f, 1000.0f, 0.0f, 500.0f, 0},     // 18
    {10, 1, 7, 14, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 0},      // 19
    {11, 3, 9, 8, 0.0f, 200.0f, 800.0f, 200.0f, 0.0f, 1},    // 20
    {12, 1, 0, 8, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 1},       // 21
    {13, 1, 1, 8, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 1},       // 22
    {16, 1, 7, 8, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 1},       // 23
};

// part, selector, lower, upper.
const SignalFollowerRecord kSignalFollowerVariantTable[kSignalFollowerVariants] = {
    {1, 4, 0.0f, 1000.0f},  {2, 5, 0.0f, 1000.0f},   {3, 9, 0.0f, 1000.0f},  {4, 15, 0.0f, 1000.0f},
    {5, 7, 0.0f, 1000.0f},  {1, 14, 0.0f, 1000.0f},  {6, 16, 0.0f, 1000.0f}, {2, 19, 0.0f, 1000.0f},
    {3, 0, 0.0f, 500.0f},   {4, 21, 0.0f, 1000.0f},  {7, 22, 0.0f, 1000.0f}, {8, 17, 0.0f, 1000.0f},
    {9, 6, 0.0f, 1000.0f},  {10, 13, 0.0f, 1000.0f}, {3, 4, 0.0f, 1000.0f},  {11, 9, 250.0f, 750.0f},
};

// selector, effect kind, remote flag.
const SignalTriggerRecord kSignalTriggerVariantTable[kSignalTriggerVariants] = {
    {12, 18, -1}, {11, 4, 0},  {5, 19, 0},   {12, 0, 0},   {6, 11, -1}, {5, 12, -1},
    {14, 13, -1}, {21, 14, -1}, {12, 20, -1}, {11, 17, -1}, {9, 15, -1}, {22, 5, 0},
};

// source, count, destinations, modes.
const PartLinkRecord kPartLinkVariantTable[kPartLinkVariants] = {
    {1, 1, {2, -1, -1, -1}, {0, 0, 0, 0}}, {1, 2, {2, 3, -1, -1}, {0, 1, 0, 0}},
    {2, 1, {4, -1, -1, -1}, {1, 0, 0, 0}}, {1, 4, {2, 3, 4, 5}, {0, 1, 0, 1}},
    {3, 2, {5, 6, -1, -1}, {0, 0, 0, 0}},  {4, 3, {1, 2, 3, -1}, {1, 1, 1, 0}},
    {5, 1, {16, -1, -1, -1}, {0, 0, 0, 0}}, {6, 2, {7, 8, -1, -1}, {1, 0, 0, 0}},
};

}  // namespace velmora

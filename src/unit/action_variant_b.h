// The per-variant records of the family-B animation actions: the signal
// stepper (ActionVariantB), the signal follower, the signal trigger and
// the part link. Part values and limits are in model units (1000 stands
// for 1.0 on an ordinary model) and are multiplied by the model scale and
// limited to 1.0 when a routine uses them. A variant outside a table is
// treated as none (the action does nothing).
#pragma once

#include <cstdint>

namespace velmora {

struct SignalStepperRecord {
    int8_t part;
    int8_t endMode;
    int8_t driveSelector;
    int8_t selectSelector;
    float base;
    float lower;
    float upper;
    float restA;
    float restB;
    uint8_t noSelectSignal;
};

struct SignalFollowerRecord {
    int8_t part;
    int8_t selector;
    float lower;
    float upper;
};

struct SignalTriggerRecord {
    int8_t selector;
    int8_t effect;      // ApplyUnitEffect kind 0..20
    int8_t remoteFlag;  // -1: copies elsewhere do not apply the effect
};

struct PartLinkRecord {
    int8_t source;
    int8_t count;  // 1..4
    int8_t destinations[4];
    uint8_t modes[4];  // 0 copy, 1 mirror (1 - value)
};

inline constexpr int kSignalStepperVariants = 24;
inline constexpr int kSignalFollowerVariants = 16;
inline constexpr int kSignalTriggerVariants = 12;
inline constexpr int kPartLinkVariants = 8;
inline constexpr int kFollowerWatchVariant = 14;  // watches part 2 and flips

extern const SignalStepperRecord ActionVariantB[kSignalStepperVariants];
extern const SignalFollowerRecord kSignalFollowerVariantTable[kSignalFollowerVariants];
extern const SignalTriggerRecord kSignalTriggerVariantTable[kSignalTriggerVariants];
extern const PartLinkRecord kPartLinkVariantTable[kPartLinkVariants];

}  // namespace velmora

// The per-variant records of the family-B engines, the shield, the
// thruster, the repair aid and the automatic fire. Part values and limits
// are in model units (1000 stands for 1.0 on an ordinary model) and are
// multiplied by the model scale and limited to 1.0 when a routine uses
// them; rates are taken as they are.
#pragma once

#include <cstdint>

namespace velmora {

struct EngineRecord {
    int8_t partA;
    float rateA;
    float lowerA;
    float upperA;
    float restA;
    float rateB;
    int8_t partB;  // -1 none
    int8_t endModeB;
    float lowerB;
    float upperB;
    float restB;
};

struct ShieldRecord {
    int8_t part;
    float onValue;
    float offValue;
    uint32_t holdTicks;
};

struct ThrusterRecord {
    int8_t nozzlePart;
    int8_t flamePart;
    uint32_t spare;
    float flameLower;
    float flameUpper;
    float flameRest;
    float flameRate;
    float angleOffset;
    uint8_t reverse;
    int8_t glowPart;
    float glowOn;
    float glowRest;
};

struct RepairAidRecord {
    int8_t part;
    float lower;
    float upper;
    float rest;
    uint32_t weightKind;  // 0 feeds the third repair weight, 1 the first, 2 the second
};

struct AutoFireRecord {
    int8_t part;
    int8_t spare;
};

inline constexpr int kEngineVariants = 4;
inline constexpr int kShieldVariants = 3;
inline constexpr int kThrusterVariants = 3;
inline constexpr int kRepairAidVariants = 3;
inline constexpr int kAutoFireVariants = 21;
inline constexpr int kAutoFireLatchVariant = 20;  // the latch follows signal 20

extern const EngineRecord kEngineVariantTable[kEngineVariants];
extern const ShieldRecord kShieldVariantTable[kShieldVariants];
extern const ThrusterRecord kThrusterVariantTable[kThrusterVariants];
extern const RepairAidRecord kRepairAidVariantTable[kRepairAidVariants];
extern const AutoFireRecord kAutoFireVariantTable[kAutoFireVariants];

}  // namespace velmora

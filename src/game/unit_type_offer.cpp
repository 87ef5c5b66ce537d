#include "game/unit_type_offer.h"

#include <cmath>

#include "game/unit_type.h"
#include "platform/base/trunc_to_int.h"

namespace velmora {

namespace {

constexpr int kFirstCommandKind = 8;
constexpr int kLastCommandKind = 12;
constexpr int kFirstStructureKind = 120;
constexpr int kLastStructureKind = 125;
constexpr int kFirstUnlistedClass = 6;
constexpr float kHighestBuildLevel = 1e6f;
// A fraction of a level counts as a step up.
constexpr float kFractionStepsUp = 0.999f;

}  // namespace

bool IsOfferedUnitType(const UnitType& type) {
    const int kind = type.unitClass;
    if (!type.buildable) return false;
    if (kind >= kFirstCommandKind && kind <= kLastCommandKind) return false;
    if (kind >= kFirstStructureKind && kind <= kLastStructureKind) return false;
    return (type.category & 7) < kFirstUnlistedClass;
}

bool TechLevelBuilds(float fortTechLevel, const UnitType& type) { return fortTechLevel > type.techLevel; }

bool TechLevelLists(float listTechLimit, const UnitType& type) { return type.techLevel <= listTechLimit; }

int32_t UnitTypeBuildLevel(const UnitType& type) {
    const float t = type.techLevel;
    // A value no level reaches (the types kept from every list carry
    // 11 and more) is shown held to a size an int holds; not a number as 0.
    if (t != t) return 0;
    if (t >= kHighestBuildLevel) return int32_t(kHighestBuildLevel);
    // Fortress levels start at 1.
    if (t < 0.0f) return 1;
    return int32_t(std::floor(t)) + 1;
}

int32_t FortWholeTechLevel(float techLevel) { return SaturateToInt(techLevel + kFractionStepsUp); }

}  // namespace velmora

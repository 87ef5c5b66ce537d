/*
 * Turns a unit type's statistics into numbered text fields and counts how many of them apply. Each
 * request goes through ValueOf, which picks the source by field number (the type itself, its stat
 * block or its weapon's projectile) and decides whether the field applies. The format and label
 * tables are indexed by that same number and must stay in step with it. kUnitFieldList gives a
 * separate order, which the info panel's paging counts through.
 */
#include "gameui/hud/unit_type_fields.h"

#include <cstdio>

#include "game/proj_type.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "game/unit_type_offer.h"

namespace velmora {

// Entry 16, the range, takes two numbers and the others one, matching the arguments
// FormatUnitTypeField passes. The values are of type long, hence %ld.
const char* const kUnitFieldFormats[kUnitTypeFieldCount] = {
    "%ld", "%ld", "%ld", "%ld", "%ld", "%ld", "%ld", "%ld", "%ld", "%ld", "%ld",
    "%ld", "%ld", "%ld", "%ld", "%ld", "%ld-%ld", "%ld", "%ld", "%ld", "%ld", "%ld",
};

const char* const kUnitFieldLongLabels[kUnitTypeFieldCount] = {
    "TECH LEVEL-",       "COST ROCK-",        "COST ORE-",        "COST CRYSTAL",
    "HIT POINTS-",       "ATTACK DAMAGE-",    "SHIELD STRENGTH-", "REPAIR VALUE-",
    "THRUST VALUE-",     "ROTATION VALUE-",   "ACTION ENERGY-",   "ENERGY DEMAND-",
    "ENERGY SUPPLY-",    "ENERGY CAPACITY-",  "ENERGY THRESHOLD-", "ATTACK DELAY-",
    "ATTACK RANGE",      "ATTACK ANGLE-",     "PROJECTILE DAMAGE-", "PROJECTILE SPEED-",
    "PROJECTILE TYPE-",  "PROJECTILE TIMEOUT-",
};

const char* const kUnitFieldShortLabels[kUnitTypeFieldCount] = {
    "TECH-",    "ROCK-",    "ORE-",      "CRYSTAL-",   "HIT POINTS-", "DAMAGE-", "SHIELD-", "REPAIR-",
    "THRUST-",  "ROTATION-", "ACTION-",  "DEMAND-",    "SUPPLY-",     "CAPACITY-", "THRESHOLD-", "DELAY-",
    "RANGE--%d", "ANGLE-",  "DAMAGE-",   "SPEED-",     "TYPE-",       "TIMEOUT-",
};

// Positions here are not field numbers: position 5 holds field 6, and field 5 comes at position
// 12. Fields 20 and 21 are not listed, so CountUnitTypeFields does not count them.
const uint8_t kUnitFieldList[kUnitFieldListLength + 1] = {0,  1,  2,  3, 4,  6,  7,  8,  9,  11, 12,
                                                          13, 5,  16, 17, 15, 10, 14, 18, 19, kUnitFieldListEnd};

namespace {

// Stat-block words of fields 5-15, the two range words, then field 17.
constexpr int kStatRangeMin = 11, kStatRangeMax = 12, kStatAngle = 13;
constexpr int kFirstProjectileField = 18;

// The projectile record of the type's weapon; null when it has none or its
// index lies outside the table.
const ProjType* WeaponProjectile(const UnitType& type) {
    if (type.weaponProjType == 0 || type.weaponProjType >= kProjTypeCount) return nullptr;
    return ProjTypeAt(type.weaponProjType);
}

// The projectile fields are the record's words 18-21 (bytes 72-87), which
// the record holds as floats.
long ProjectileWord(const ProjType& proj, int n) { return long(proj.anim[1 + (n - kFirstProjectileField)]); }

// The defaults describe a field that does not apply; second is filled only for the range.
struct FieldValue {
    bool applies = false;
    long first = 0;
    long second = 0;
};

// Expects n from 0 to 21; both callers check this first. Fields 0 to 4 apply even when zero, while
// later ones are dropped at zero. Floats lose their fraction, so 99.9 hit points give 99.
FieldValue ValueOf(const UnitType& type, int n) {
    FieldValue v;
    if (n <= 4) {
        v.applies = true;
        switch (n) {
            case 0: v.first = long(UnitTypeBuildLevel(type)); break;
            case 1: v.first = long(type.cost[kCostRock]); break;
            case 2: v.first = long(type.cost[kCostOre]); break;
            case 3: v.first = long(type.cost[kCostCrystal]); break;
            default: v.first = long(type.maxHitPoints); break;
        }
        return v;
    }
    if (n <= 15) {
        // Field 5 reads word 0 and field 15 reads word 10.
        v.first = type.statBlock[n - 5];
        v.applies = v.first != 0;
        return v;
    }
    if (n == kUnitFieldRange) {
        v.first = type.statBlock[kStatRangeMin];
        v.second = type.statBlock[kStatRangeMax];
        // One zero end is enough to drop the range.
        v.applies = v.first != 0 && v.second != 0;
        return v;
    }
    if (n == 17) {
        v.first = type.statBlock[kStatAngle];
        v.applies = v.first != 0;
        return v;
    }
    const ProjType* proj = WeaponProjectile(type);
    if (!proj) return v;
    v.first = ProjectileWord(*proj, n);
    // Tested after the fraction is cut, so 0.6 counts as zero and the field does not apply. Field
    // 18 reads anim[1] and field 21 reads anim[4].
    v.applies = v.first != 0;
    return v;
}

}  // namespace

bool UnitTypeFieldApplies(const UnitType& type, int n) {
    // Numbers outside the table count as applying, in step with FormatUnitTypeField, which returns
    // 1 for them with empty text.
    if (n < 0 || n >= kUnitTypeFieldCount) return true;
    return ValueOf(type, n).applies;
}

int FormatUnitTypeField(const UnitType& type, int n, char* out, size_t outSize,
                        const char* const formats[kUnitTypeFieldCount]) {
    // Emptied first, so the caller has a valid string on the early returns too. With a null buffer
    // or zero size the function only tells whether the field applies.
    if (out && outSize) out[0] = '\0';
    if (n < 0 || n >= kUnitTypeFieldCount) return 1;
    const FieldValue v = ValueOf(type, n);
    if (!v.applies) return 0;
    if (out && outSize) {
        if (n == kUnitFieldRange)
            std::snprintf(out, outSize, formats[n], v.first, v.second);
        else
            std::snprintf(out, outSize, formats[n], v.first);
    }
    return 1;
}

int CountUnitTypeFields(const UnitType& type, int start) {
    // start is a position in kUnitFieldList. A negative one counts from the beginning, and one
    // past the end gives 0.
    if (start < 0) start = 0;
    int count = 0;
    for (int i = start; i < kUnitFieldListLength && kUnitFieldList[i] != kUnitFieldListEnd; ++i)
        if (UnitTypeFieldApplies(type, kUnitFieldList[i])) ++count;
    return count;
}

}  // namespace velmora

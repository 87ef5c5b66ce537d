// The unit type record: one per buildable or placeable unit kind, read
// from the unit data file and shared read-only by every subsystem.
//
// 616 bytes on disk. Every byte range that some routine reads has one
// field here; where two readers give the same bytes different names, the
// field carries one name and its comment lists the readers. Ranges nobody
// reads are kept as bytes so that the record round-trips.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

class ByteReader;

inline constexpr size_t kUnitTypeSize = 616;
inline constexpr int kUnitTypeCount = 126;

struct UnitType {
    // +0, +4, +8: offsets into the unit data file's string block (resolved
    // by UnitTypeName); the third is the 8-character short name kept in
    // fortress design files.
    uint32_t nameOffset[3];
    float techLevel;                // +12: offered only to a fortress of greater tech level
    float cost[3];                  // +16, +20, +24: crystal, ore, rock
    float salvage[3];               // +28, +32, +36: dropped when the unit is lost
    float maxHitPoints;             // +40
    float repairRate;               // +44
    float repairCostFactor;         // +48
    int16_t bodyFootprint;          // +52: body footprint index 0..153
    // +54: the sound key a click on the unit plays. The record names no
    // place for it; the i16 after the footprint index is the reading chosen
    // (the only halfword the record leaves unread).
    int16_t selectSound;
    float constructionValue;        // +56: copied into the unit at construction
    uint8_t facingClass;            // +60: index of its allowed-facing mask
    uint8_t sideBits;               // +61: sides it is not offered to
    uint8_t category;               // +62: bits 3.. balance class, bits 0..2 build class
    uint8_t buildable;              // +63: 0 = never offered for building
    uint8_t unread64[4];
    float buildTime;                // +68
    // +72: the unit class (6 absorbs hits, 8..12 command units, 48 shield
    // class) read by the fortress code, and the model index into the unit
    // model table read by the renderer: the same value.
    int16_t unitClass;
    uint8_t unread74[14];
    float contactFactor;            // +88
    float armour[4];                // +92..+104: damage kinds 1, 2, 3, 4
    float mass;                     // +108
    // +112..+167: the stat block shown by the interface's type fields:
    // attack damage, shield strength, repair, thrust, rotation, action
    // energy, energy demand, supply, capacity, threshold, attack delay,
    // attack range minimum and maximum, attack angle.
    int32_t statBlock[14];
    uint8_t unread168[8];
    uint32_t footprint[4];          // +176..+191: footprint bits
    uint8_t unread192[16];
    float modelOffset[3];           // +208, +212, +216
    // +220: the model's yaw / facing offset added when the type is drawn.
    float modelAngleOffset;
    // +224: the model scale (renderer) and the range factor (unit code:
    // reach = strength x factor): the same value.
    float scaleRangeFactor;
    uint32_t weaponFlags;           // +228: 0x400000 | 0x800000 fire on command; 0x2000000 state flag 2
    uint8_t unread232[3];
    uint8_t buildHook;              // +235: 1-based build / restore hook (0 none)
    int8_t partTableRow;            // +236
    uint8_t unread237[3];
    // +240..+319: single values and (healthy, damaged) pairs. The balance
    // reads the healthy values at +240, +256 and +272.
    float energyCapacity[2];        // +240
    float energyFillOnComplete;     // +248
    float energyFillImmediate;      // +252
    float chargeRate[2];            // +256
    float demandRate[2];            // +264
    float generation[2];            // +272
    float outputLimit[2];           // +280
    float pair288[2];               // +288
    float upkeep[2];                // +296
    // +304..+319: type-specific values. [0]/[1] are the command range
    // pair (command units; [0] is also the build radius), the shield drain
    // and hit countdown (shield type) or reach and tool length (ground
    // drill); [2]/[3] the pair at +312, the drill's energy per tick and
    // its take amount (a u32 at +316, see TypeParamBits).
    float typeParams[4];
    struct FamilyBEntry {
        uint8_t action;             // 1-based action index, 0 none
        int8_t variant;
    };
    FamilyBEntry familyB[6];        // +320..+331
    float familyBParams[6][4];      // +332..+427
    float reloadTime[2];            // +428
    // +436: energy per shot (pair) and the full-energy value (its first
    // word): the same bytes.
    float energyPerShot[2];
    float aimAngleOffset;           // +444
    float pair448[2];               // +448
    float arc[3][2];                // +456, +464, +472
    float pair480[2];               // +480
    float firingRange[2];           // +488
    uint8_t unread496[4];
    // +500: strength (pair); the largest healthy value over all types also
    // sets the camera's attack ranges at load.
    float strength[2];
    float reachFactorOuter;         // +508
    float reachFactor;              // +512
    float accuracy[2];              // +516
    // +524, +528: the line-of-fire test's cone and distance factors; +524
    // is also the friend-safety factor of the triggers.
    float friendSafety;             // +524
    float lineOfFireDistance;       // +528
    float familyAParams[4];         // +532..+547
    // +548: the spare-friends switch of the triggers and the line-of-fire
    // mode of the turret: the same byte.
    uint8_t spareFriends;
    uint8_t huntsObjects;           // +549: the turret may hunt hostile structures
    uint8_t familyAAction;          // +550: 1-based start routine, 0 none
    int8_t familyAVariant;          // +551
    uint8_t weaponProjType;         // +552: ProjType row of its weapon (0 none)
    // +553: the area footprint (unit code) and the shield-effect row
    // (0..27); each reader bounds it to its own table.
    uint8_t areaFootprint;
    uint8_t unread554[4];
    uint8_t removalHook;            // +558: 1-based second destroy hook (0 none)
    uint8_t unread559[57];

    // The u32 view of typeParams[3] (the drill's take amount).
    uint32_t TypeParamBits(int index) const;
};

// Reads one record (616 bytes) field by field; false on a short read.
bool ReadUnitType(ByteReader& reader, UnitType* out);

}  // namespace velmora

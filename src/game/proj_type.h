// The projectile / effect type record: one per kind of moving object.
//
// 156 bytes on disk, read field by field; unread ranges kept as bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

class ByteReader;

inline constexpr size_t kProjTypeSize = 156;
inline constexpr int kProjTypeCount = 114;

struct ProjType {
    // +0: the record's own row index, set by the loader whatever the file
    // holds. Unsigned: the table has 114 rows.
    uint8_t index;
    int8_t kind;                    // +1: 5 decoy, 26 beam / structure weapon, 60 attachable...
    uint8_t category;               // +2: 5 and 12 missiles
    int8_t aimMode;                 // +3
    uint32_t groupFlags;            // +4: bits 16..19 resource group...
    int16_t lifetime;               // +8: ticks, 0 unlimited (the lifetime flag)
    int8_t motionKind;              // +10: 1..12, how the object moves (0 straight)
    uint8_t unread11;
    float damage;                   // +12
    int8_t damageKind;              // +16: 1..4
    uint8_t dodge;                  // +17
    uint8_t unread18[2];
    float radius;                   // +20
    float dodgeSpeedFactor;         // +24
    float pull;                     // +28
    float rise;                     // +32
    float climb;                    // +36
    float gravity;                  // +40
    float seekSpeed;                // +44
    float minFlightTime;            // +48
    float loft;                     // +52
    int8_t targetHexChoice;         // +56
    uint8_t unread57[3];
    float targetHexReach;           // +60
    int8_t animMode;                // +64
    int8_t animSlot;                // +65
    uint8_t unread66[2];
    float anim[5];                  // +68..+84: rate, start, low, high, end
    int8_t animRepeats;             // +88
    uint8_t unread89[3];
    uint32_t objectFlags;           // +92
    // +96..+99: impact effect types 1..4; the first is also the row of
    // its trail.
    int8_t impactEffect[4];
    float launchOffset[3];          // +100, +104, +108
    uint16_t launchSound;           // +112: 65535 none
    uint8_t unread114[2];
    int8_t effectKind;              // +116: the area flag, effect kind 1..7
    uint8_t unread117;
    int16_t effectUnitType;         // +118
    float effectValue;              // +120
    float effectDamage;             // +124
    uint32_t fortCheckPeriod;       // +128
    uint32_t worldCheckPeriod;      // +132
    uint32_t pullPeriod;            // +136
    uint8_t unread140[16];
};

// The effect kind (+116) of a type whose hit pushes the struck fortress.
inline constexpr int8_t kProjEffectPush = 6;

bool ReadProjType(ByteReader& reader, ProjType* out);

}  // namespace velmora

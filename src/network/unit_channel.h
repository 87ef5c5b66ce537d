// The replication channels of a fortress unit: eight slots, one per action
// slot, that the unit's action routines set on the owner and read on the
// copies (quantised values, event counters, one-shot flags), and the
// bit-packed unit state that carries them in an object state update.
//
// The block exists only in a network game (Create does nothing without
// one); every operation ignores a unit without a block and a slot outside
// 0..7.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

struct FortUnit;

inline constexpr int32_t kUnitChannelSlots = 8;
inline constexpr size_t kUnitStateMaxBytes = 96;
inline constexpr uint32_t kUnitStateMaxBits = kUnitStateMaxBytes * 8;

enum UnitChannelKind : int32_t {
    kChannelUnused = -1,
    kChannelFloats = 0,    // two floats, by the width table
    kChannelEvents = 2,    // event counter: sent and taken
    kChannelField = 4,     // a float 0..1 of the unit, 8 bits
    kChannelValueFlags = 5,  // (bits << 8) | count: a quantised float and up to 8 flags
    kChannelFlagSet = 6,   // up to 8 flags
    kChannelValueByte = 7,   // bits: a quantised float and a byte
};

// {bits, mode} of a two-float channel, by its parameter 0..8.
struct ChannelWidth {
    int8_t bits;
    int8_t mode;
};
inline constexpr ChannelWidth kChannelWidths[9] = {{8, 1}, {8, 0}, {8, -1}, {1, 1}, {1, 0},
                                                   {1, -1}, {0, 1}, {0, 0}, {0, -1}};

struct UnitChannelSlot {
    int32_t kind = kChannelUnused;
    int32_t parameter = 0;
    uint8_t changed = 0;
    float value = 0.0f;   // the float (kinds 0, 4, 5, 7)
    uint8_t sent = 0;     // kind 2: events raised on the owner
    uint8_t taken = 0;    // kind 2: events the copy has read
    float second = 0.0f;  // kind 0: the second float
    uint8_t bits = 0;     // kinds 5, 6: the flags; kind 7: the byte
};

struct UnitChannelBlock {
    UnitChannelSlot slots[kUnitChannelSlots];
};

struct UnitChannel {
    static void Create(FortUnit* unit);
    static void Destroy(FortUnit* unit);
    // Declares a slot's channel: kind and parameter (clamped to the kind's
    // range; kinds 1, 3 and above 7 leave the slot unused), values and the
    // changed flag cleared. Kind 4 copies the unit's field at once.
    static void SetInt(FortUnit* unit, int32_t slot, int32_t kind, int32_t parameter);
    // Stores the values by kind and marks the slot changed. values: kind 0
    // two floats; kind 2 one (1.0 raises an event, on the owner only);
    // kind 4 the field's value; kinds 5 and 6 the float (when the channel
    // has bits) then one value per flag (non-zero sets it); kind 7 the float
    // (when it has bits) then the byte. Null values store nothing.
    static void SetFloats(FortUnit* unit, int32_t slot, const float* values);
    // Reads by kind and clears the changed flag (kinds 5 and 6 also clear
    // the flags read; kind 2 yields 1.0 once per event). 1 when the slot was
    // read, 0 without a block, for a slot outside 0..7 or an unused slot.
    static int Get(FortUnit* unit, int32_t slot, float* values);
    static bool Changed(const FortUnit* unit, int32_t slot);
    // The slot, or null (no block, index outside 0..7).
    static UnitChannelSlot* Slot(FortUnit* unit, int32_t slot);
};

// Quantising v (clamped to 0..1) to `bits` bits (0..31) and back.
uint32_t QuantiseUnit(float v, int bits);
float DequantiseUnit(uint32_t code, int bits);

// The hit-point code 0..12 of a unit (twelfths of its maximum; a maximum of
// 0 gives 0).
uint32_t HitPointCode(float hitPoints, float maxHitPoints);

// The owner's state of the unit into `out` (a cleared buffer of at least
// kUnitStateMaxBytes): the length in bytes. Flags of kinds 5 and 6 are
// cleared as they are written.
size_t PackUnitState(FortUnit* unit, uint8_t* out);
// The mirror on a copy. false when the data ran out before the last slot
// (what was read before stays applied).
bool UnpackUnitState(FortUnit* unit, const uint8_t* data, size_t length);

}  // namespace velmora

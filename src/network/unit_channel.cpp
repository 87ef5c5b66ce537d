/*
 * Holds a unit's channel slots and packs them, with its hit points and disable marks, into a bit
 * stream. SetInt gives a slot its kind and parameter, SetFloats stores values on the sending side,
 * PackUnitState writes them, UnpackUnitState reads them on the other machine and Get hands them
 * out there. Neither kind nor parameter goes on the wire, so both machines must set up their slots
 * alike, or every later bit is misread.
 */
#include "network/unit_channel.h"

#include <algorithm>
#include <cmath>

#include "game/unit_type.h"
#include "network/bit_stream.h"
#include "network/net_game.h"
#include "unit/fort_unit.h"
#include "unit/unit_actions.h"

namespace velmora {

namespace {

constexpr int kHitPointSteps = 12;
constexpr int kMaxQuantBits = 31;
constexpr int kMaxFlags = 8;

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kUnitChannelSlots; }

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }

// The channel's quantised bits and flag count (kinds 5, 6, 7).
int ValueBits(const UnitChannelSlot& s) {
    // The parameter packs both counts: 0x0503 means a 5-bit value and 3 flags.
    if (s.kind == kChannelValueFlags) return (s.parameter >> 8) & 0xFF;
    if (s.kind == kChannelValueByte) return s.parameter;
    return 0;
}
int FlagCount(const UnitChannelSlot& s) {
    if (s.kind == kChannelValueFlags) return s.parameter & 0xFF;
    if (s.kind == kChannelFlagSet) return s.parameter;
    return 0;
}

float FieldOf(const FortUnit* unit, int32_t index) {
    return index >= 0 && index < kUnitPartValueCount ? unit->partValues[index] : 0.0f;
}

float MaxHitPoints(const FortUnit* unit) { return unit->type ? unit->type->maxHitPoints : 0.0f; }

// ---- kind 0 on the wire ----

void WriteTwoFloats(BitStream& out, const UnitChannelSlot& s) {
    const ChannelWidth w = kChannelWidths[Clamp(s.parameter, 0, 8)];
    const bool flag = s.second == 1.0f;
    if (w.bits >= 2) {
        if (w.mode < 1) {
            out.Write(QuantiseUnit(s.value, w.bits), w.bits);
            return;
        }
        // Value and flag share one code here. Codes 0 to max - 2 mean a value above zero, and the
        // top two mean zero with or without the flag. With 4 bits, 0.5 becomes 7 of 14 and goes as
        // 6; zero goes as 14 with the flag and 15 without. The flag is lost when the value is not
        // zero.
        const uint32_t max = (1u << w.bits) - 1;
        const double m = double(max - 1);
        const double v = std::clamp(double(s.value), 0.0, 1.0);
        const uint32_t code = uint32_t(v * m + 0.5);
        out.Write(code != 0 ? code - 1 : max - (flag ? 1u : 0u), w.bits);
        return;
    }
    // The flag goes before the value bit, and ReadTwoFloats takes them in that order.
    if (w.mode == 1) out.WriteBit(flag ? 1u : 0u);
    if (w.bits == 1) out.WriteBit(s.value == 1.0f ? 1u : 0u);
}

void ReadTwoFloats(BitStream& in, UnitChannelSlot& s) {
    const ChannelWidth w = kChannelWidths[Clamp(s.parameter, 0, 8)];
    if (w.bits >= 2 && w.mode == 1) {
        const uint32_t max = (1u << w.bits) - 1;
        const uint32_t c = in.Read(w.bits);
        // Undoes the shift by one: with 4 bits, code 6 gives 7 / 14 = 0.5.
        if (c <= max - 2) {
            s.value = float(double(c + 1) / double(max - 1));
            s.second = 0.0f;
        } else {
            s.value = 0.0f;
            s.second = c == max - 1 ? 1.0f : 0.0f;
        }
        return;
    }
    if (w.bits >= 2) s.value = DequantiseUnit(in.Read(w.bits), w.bits);
    if (w.mode == 1) s.second = in.ReadBit() ? 1.0f : 0.0f;
    if (w.bits == 1) s.value = in.ReadBit() ? 1.0f : 0.0f;
    // A width below 1 sends nothing; the constant comes from the table itself, so 0 gives 0 and -1
    // gives 1. The same holds for the mode in the next line.
    if (w.bits < 1) s.value = float(std::abs(w.bits));
    if (w.mode < 1) s.second = float(std::abs(w.mode));
}

void WriteSlot(BitStream& out, UnitChannelSlot& s) {
    switch (s.kind) {
        case kChannelFloats: WriteTwoFloats(out, s); break;
        // The running count goes out instead of the event itself, so a later state still tells of
        // an event whose own message was lost.
        case kChannelEvents: out.Write(s.sent, 8); break;
        case kChannelField: out.Write(QuantiseUnit(s.value, 8), 8); break;
        case kChannelValueFlags:
        case kChannelFlagSet: {
            const int bits = ValueBits(s);
            if (bits > 0) out.Write(QuantiseUnit(s.value, bits), bits);
            const int count = FlagCount(s);
            out.Write(s.bits, count);
            // Flags are one-shot: those just written are cleared, so that the next state does not
            // repeat them. With 3 flags, bits 0 to 2 are cleared and the rest kept. The byte of
            // kChannelValueByte is not cleared and goes out in each state.
            s.bits = uint8_t(count >= 8 ? 0 : s.bits & ~((1u << count) - 1));
            break;
        }
        case kChannelValueByte: {
            const int bits = ValueBits(s);
            if (bits > 0) out.Write(QuantiseUnit(s.value, bits), bits);
            out.Write(s.bits, 8);
            break;
        }
        default: break;
    }
}

void ReadSlot(BitStream& in, UnitChannelSlot& s) {
    switch (s.kind) {
        case kChannelFloats: ReadTwoFloats(in, s); break;
        case kChannelEvents: s.sent = uint8_t(in.Read(8)); break;
        case kChannelField: s.value = DequantiseUnit(in.Read(8), 8); break;
        case kChannelValueFlags:
        case kChannelFlagSet: {
            const int bits = ValueBits(s);
            if (bits > 0) s.value = DequantiseUnit(in.Read(bits), bits);
            const int count = FlagCount(s);
            const uint32_t mask = count >= 8 ? 0xFFu : (1u << count) - 1;
            // The received flags replace the low count bits; bits above them stay as they were.
            s.bits = uint8_t((s.bits & ~mask) | (in.Read(count) & mask));
            break;
        }
        case kChannelValueByte: {
            const int bits = ValueBits(s);
            if (bits > 0) s.value = DequantiseUnit(in.Read(bits), bits);
            s.bits = uint8_t(in.Read(8));
            break;
        }
        default: return;
    }
    // Marks the slot as changed even if the values read equal the old ones; Get clears the mark.
    s.changed = 1;
}

}  // namespace

// Maps 0..1 onto the whole numbers 0 to 2^bits - 1, rounding to the nearest: 0.5 in 8 bits is
// 127.5 and becomes 128. Values outside the range are held to its ends, and 0 bits give code 0.
uint32_t QuantiseUnit(float v, int bits) {
    bits = Clamp(bits, 0, kMaxQuantBits);
    const double max = double((uint64_t(1) << bits) - 1);
    double x = double(v);
    if (!(x >= 0.0)) x = 0.0;  // NaN too
    if (x > 1.0) x = 1.0;
    return uint32_t(uint64_t(x * max + 0.5));
}

float DequantiseUnit(uint32_t code, int bits) {
    bits = Clamp(bits, 0, kMaxQuantBits);
    const uint64_t max = (uint64_t(1) << bits) - 1;
    // A code above the maximum counts as 1.0, and a width of 0 bits gives 0 without dividing.
    return max ? float(double(std::min<uint64_t>(code, max)) / double(max)) : 0.0f;
}

uint32_t HitPointCode(float hitPoints, float maxHitPoints) {
    if (!(maxHitPoints > 0.0f)) return 0;
    double r = double(hitPoints) / double(maxHitPoints);
    if (!(r >= 0.0)) r = 0.0;
    // The ratio is capped at 2 before the conversion so that a huge or infinite one cannot
    // overflow the integer. Then 50 of 100 gives 6, and anything over full ends at 12.
    const uint32_t code = uint32_t(uint64_t(std::min(r, 2.0) * kHitPointSteps + 0.5));
    return std::min<uint32_t>(code, kHitPointSteps);
}

void UnitChannel::Create(FortUnit* unit) {
    // Outside a network game the unit keeps no block, and the other methods then do nothing. A
    // second call keeps the existing block.
    if (!unit || unit->channels || !TheNetGame) return;
    unit->channels = new UnitChannelBlock;
}

void UnitChannel::Destroy(FortUnit* unit) {
    if (!unit) return;
    // The unit owns its block. Clearing the pointer makes a repeated call harmless and lets Create
    // start again.
    delete unit->channels;
    unit->channels = nullptr;
}

UnitChannelSlot* UnitChannel::Slot(FortUnit* unit, int32_t slot) {
    if (!unit || !unit->channels || !ValidSlot(slot)) return nullptr;
    return &unit->channels->slots[slot];
}

bool UnitChannel::Changed(const FortUnit* unit, int32_t slot) {
    return unit && unit->channels && ValidSlot(slot) && unit->channels->slots[slot].changed != 0;
}

// Sets the slot up from scratch: old values, counts and marks are dropped before the new kind is
// known. The kind is stored last, so an unknown one leaves the slot unused.
void UnitChannel::SetInt(FortUnit* unit, int32_t slot, int32_t kind, int32_t parameter) {
    UnitChannelSlot* s = Slot(unit, slot);
    if (!s) return;
    *s = UnitChannelSlot{};
    switch (kind) {
        case kChannelFloats: s->parameter = Clamp(parameter, 0, 8); break;
        case kChannelEvents: s->parameter = parameter; break;
        case kChannelField:
            s->parameter = Clamp(parameter, 0, kUnitPartValueCount - 1);
            s->value = FieldOf(unit, s->parameter);
            break;
        case kChannelValueFlags:
            // Each half is clamped by itself: 0x2809 asks for 40 bits and 9 flags and is kept as
            // 0x1F08, 31 bits and 8 flags.
            s->parameter = Clamp((parameter >> 8) & 0xFFFFFF, 0, kMaxQuantBits) << 8 | Clamp(parameter & 0xFF, 0, kMaxFlags);
            break;
        case kChannelFlagSet: s->parameter = Clamp(parameter, 0, kMaxFlags); break;
        case kChannelValueByte: s->parameter = Clamp(parameter, 0, kMaxQuantBits); break;
        default: return;  // the slot stays unused
    }
    s->kind = kind;
}

void UnitChannel::SetFloats(FortUnit* unit, int32_t slot, const float* values) {
    UnitChannelSlot* s = Slot(unit, slot);
    if (!s || s->kind == kChannelUnused || !values) return;
    s->changed = 1;
    switch (s->kind) {
        case kChannelFloats:
            s->value = values[0];
            s->second = values[1];
            break;
        case kChannelEvents:
            // Only the unit's own machine counts events; elsewhere the count comes from the wire
            // and must not be raised here.
            if (unit->local && values[0] == 1.0f) ++s->sent;
            break;
        case kChannelField: s->value = values[0]; break;
        case kChannelValueFlags:
        case kChannelFlagSet: {
            int k = 0;
            if (ValueBits(*s) > 0) s->value = values[k++];
            // Flags are only added: a zero leaves an earlier flag set until it is packed or read.
            // The caller's array holds the value first, if the slot has one, then one float for
            // each flag.
            for (int i = 0; i < FlagCount(*s); ++i)
                if (values[k++] != 0.0f) s->bits = uint8_t(s->bits | (1u << i));
            break;
        }
        case kChannelValueByte: {
            int k = 0;
            if (ValueBits(*s) > 0) s->value = values[k++];
            const float b = values[k];
            // The fraction is dropped, so 12.9 is stored as 12; NaN or a number outside 0 to 255
            // is stored as 0.
            s->bits = uint8_t(b >= 0.0f && b < 256.0f ? int(b) : 0);
            break;
        }
        default: break;
    }
}

int UnitChannel::Get(FortUnit* unit, int32_t slot, float* values) {
    UnitChannelSlot* s = Slot(unit, slot);
    if (!s || s->kind == kChannelUnused) return 0;
    // Cleared even when values is null, so such a call uses up the change mark but leaves events
    // and flags waiting.
    s->changed = 0;
    if (!values) return 1;
    switch (s->kind) {
        case kChannelFloats:
            values[0] = s->value;
            values[1] = s->second;
            break;
        case kChannelEvents:
            // Each call hands out one event: with 3 sent and 1 taken, two calls give 1 and the
            // third gives 0. The test is for inequality because the count on the wire goes from
            // 255 back to 0.
            if (s->sent != s->taken) {
                ++s->taken;
                values[0] = 1.0f;
            } else {
                values[0] = 0.0f;
            }
            break;
        case kChannelField: values[0] = s->value; break;
        case kChannelValueFlags:
        case kChannelFlagSet: {
            int k = 0;
            if (ValueBits(*s) > 0) values[k++] = s->value;
            const int count = FlagCount(*s);
            for (int i = 0; i < count; ++i) values[k++] = (s->bits >> i) & 1u ? 1.0f : 0.0f;
            // Reading takes the flags just as packing does, so whichever comes first gets them.
            s->bits = uint8_t(count >= 8 ? 0 : s->bits & ~((1u << count) - 1));
            break;
        }
        case kChannelValueByte: {
            int k = 0;
            if (ValueBits(*s) > 0) values[k++] = s->value;
            values[k] = float(s->bits);
            break;
        }
        default: break;
    }
    return 1;
}

// The order is fixed and UnpackUnitState repeats it: 4 bits of hit points, one bit for each
// disable countdown, the changed mark of the family A slot, then the slots in turn.
size_t PackUnitState(FortUnit* unit, uint8_t* out) {
    if (!unit || !out) return 0;
    BitStream bits(out, kUnitStateMaxBytes, 0, true);
    bits.SetLimit(kUnitStateMaxBits);
    bits.Write(HitPointCode(unit->hitPoints, MaxHitPoints(unit)), 4);
    for (uint32_t timer : unit->disableCountdowns) bits.WriteBit(timer != 0 ? 1u : 0u);
    bits.WriteBit(UnitChannel::Changed(unit, kFamilyASlot) ? 1u : 0u);
    if (unit->channels)
        for (UnitChannelSlot& s : unit->channels->slots) WriteSlot(bits, s);
    return bits.BytesUsed();
}

bool UnpackUnitState(FortUnit* unit, const uint8_t* data, size_t length) {
    if (!unit || !data) return false;
    BitStream bits(data, std::min(length, kUnitStateMaxBytes));
    const uint32_t code = std::min<uint32_t>(bits.Read(4), kHitPointSteps);
    if (bits.Overrun()) return false;
    unit->hitPoints = float(code) * MaxHitPoints(unit) / float(kHitPointSteps);
    // Only whether a countdown runs is sent, so the receiver holds 1 or 0 and not the time left.
    for (uint32_t& timer : unit->disableCountdowns) timer = bits.ReadBit();
    const bool slot7 = bits.ReadBit() != 0;
    if (bits.Overrun()) return false;
    // The action starts only if none is running in that slot, since the mark may come again in the
    // next state. The unit's current slot and state are set before the start.
    if (slot7 && !unit->actionUpdate[kFamilyASlot] && unit->type && unit->type->familyAAction != 0) {
        unit->actionSlot = kFamilyASlot;
        unit->actionState = unit->slotStates[kFamilyASlot];
        StartFamilyAAction(unit->type->familyAAction, unit, unit->type->familyAVariant, unit->type->familyAParams, 0);
    }
    if (unit->channels)
        for (UnitChannelSlot& s : unit->channels->slots) {
            // Read into a copy so that a message ending within a slot leaves that slot as it was.
            // Hit points, countdowns and earlier slots already applied stay, even though the
            // result is false.
            UnitChannelSlot read = s;
            ReadSlot(bits, read);
            if (bits.Overrun()) return false;
            s = read;
        }
    return true;
}

}  // namespace velmora

/*
 * Builds message payloads as flat byte vectors by appending fields through a few small helpers.
 * Numbers go out lowest byte first with no alignment gaps, so the order of the calls is the
 * layout, and moving one call shifts each field after it. Fortress events start from a shared head
 * of two words, while the other messages write their own leading fields. Values are not checked
 * against each other, and Padded and Cut can then spoil the length of a finished payload.
 */
#include "support/game_message_writer.h"

#include <cstring>

namespace velmora::testing {
namespace {

void Put8(Payload& b, uint32_t v) { b.push_back(uint8_t(v)); }
// Only the low 16 bits are kept: 0x1234 goes out as 34 12, and 0x51234 gives the same two bytes.
void Put16(Payload& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Payload& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// Sends the float's bit pattern, not a converted number: 1.0f is 0x3F800000 and goes out as 00 00
// 80 3F.
void PutF(Payload& b, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(b, v);
}
// Appends exactly field bytes, whatever the text's length, so later offsets hold. For a field of
// 48, a text of 60 characters gives 47 and a zero, or 48 and no zero when raw. Unless raw, field
// must be at least 1, since field - 1 would wrap at 0.
void PutText(Payload& b, const std::string& text, size_t field, bool raw) {
    const size_t n = raw ? std::min(text.size(), field) : std::min(text.size(), field - 1);
    for (size_t i = 0; i < field; ++i) b.push_back(i < n ? uint8_t(text[i]) : 0);
}
Payload Head(uint32_t fortId, uint32_t serial) {
    Payload b;
    Put32(b, fortId);
    Put32(b, serial);
    return b;
}

}  // namespace

// The two names take 80 bytes and the five words after them 20, so ownId is byte 100. Being a
// single byte, it leaves style and the three ids behind it unaligned, from offset 101 to the end
// at 117.
Payload FortAnnounce(const FortAnnounceFields& f) {
    Payload b;
    PutText(b, f.name, 48, f.rawNames);
    PutText(b, f.secondName, 32, f.rawNames);
    PutF(b, f.x);
    PutF(b, f.z);
    PutF(b, f.heading);
    Put32(b, f.team);
    Put32(b, f.flags);
    Put8(b, f.ownId);
    PutF(b, f.style);
    Put32(b, f.netId);
    Put32(b, f.firstUnitId);
    Put32(b, f.unitEnd);
    return b;
}

Payload HexSetEvent(uint32_t fortId, uint32_t serial, uint32_t x, uint32_t y, uint32_t cellValue) {
    Payload b = Head(fortId, serial);
    Put32(b, x);
    Put32(b, y);
    Put32(b, cellValue);
    return b;
}

// The count is not taken from the pairs, so the two may disagree: count 5 with two pairs gives 13
// bytes whose ninth says 5.
Payload HexBatchEvent(uint32_t fortId, uint32_t serial, uint8_t count,
                      const std::vector<std::pair<uint8_t, uint8_t>>& pairs) {
    Payload b = Head(fortId, serial);
    Put8(b, count);
    for (auto [x, y] : pairs) {
        Put8(b, x);
        Put8(b, y);
    }
    return b;
}

// The two closing zero bytes bring the payload to 20 bytes; they belong to its length although no
// argument fills them.
Payload HexHealthEvent(uint32_t fortId, uint32_t serial, uint32_t x, uint32_t y, uint8_t one, uint8_t crater) {
    Payload b = Head(fortId, serial);
    Put32(b, x);
    Put32(b, y);
    Put8(b, one);
    Put8(b, crater);
    Put16(b, 0);
    return b;
}

Payload FortUpdateEvent(uint32_t fortId, uint32_t serial) { return Head(fortId, serial); }

// The three 16-bit fields at the end make this 30 bytes, with no filler up to 32.
Payload UnitBuiltEvent(uint32_t fortId, uint32_t serial, uint32_t ownerId, uint32_t unitId, uint32_t x, uint32_t y,
                       uint16_t facing, uint16_t type, uint16_t flag) {
    Payload b = Head(fortId, serial);
    Put32(b, ownerId);
    Put32(b, unitId);
    Put32(b, x);
    Put32(b, y);
    Put16(b, facing);
    Put16(b, type);
    Put16(b, flag);
    return b;
}

Payload UnitDestroyedEvent(uint32_t fortId, uint32_t serial, uint32_t unitId) {
    Payload b = Head(fortId, serial);
    Put32(b, unitId);
    return b;
}

Payload UnitDamageStateEvent(uint32_t fortId, uint32_t serial, uint32_t unitId, uint8_t state) {
    Payload b = Head(fortId, serial);
    Put32(b, unitId);
    Put8(b, state);
    return b;
}

// The serial is fixed at 0. The two single bytes after projectileId sit at offsets 24 and 25,
// which puts sourceFort at 26.
Payload HexDamageEvent(uint32_t fortId, uint32_t x, uint32_t y, float damage, uint32_t projectileId, uint8_t kind,
                       uint8_t ownerByte, uint32_t sourceFort) {
    Payload b = Head(fortId, 0);
    Put32(b, x);
    Put32(b, y);
    PutF(b, damage);
    Put32(b, projectileId);
    Put8(b, kind);
    Put8(b, ownerByte);
    Put32(b, sourceFort);
    return b;
}

Payload FortIncomeEvent(uint32_t fortId, uint32_t kind, float amount) {
    Payload b = Head(fortId, 0);
    Put32(b, kind);
    PutF(b, amount);
    return b;
}

Payload FortRemovedEvent(uint32_t fortId, uint32_t serial) { return Head(fortId, serial); }

Payload LaunchEvent(uint32_t fortId, uint32_t serial, uint32_t objectId, float x, float y, float z, uint8_t kind) {
    Payload b = Head(fortId, serial);
    Put32(b, objectId);
    PutF(b, x);
    PutF(b, y);
    PutF(b, z);
    Put8(b, kind);
    return b;
}

// Shares LaunchEvent's 25-byte layout with the serial set to 0, so a change to the launch fields
// changes this message too.
Payload HexEffectEvent(uint32_t fortId, uint32_t objectId, float x, float y, float z, uint8_t kind) {
    return LaunchEvent(fortId, 0, objectId, x, y, z, kind);
}

Payload UnitPlantEvent(uint32_t fortId, uint32_t plantingFortId, uint32_t x, uint32_t y, uint32_t unitType) {
    Payload b = Head(fortId, 0);
    Put32(b, plantingFortId);
    Put32(b, x);
    Put32(b, y);
    Put32(b, unitType);
    return b;
}

// The value starts at offset 2, right behind the two single bytes, for 6 bytes in all.
Payload StatPayload(uint8_t row, uint8_t offset, uint32_t value) {
    Payload b{row, offset};
    Put32(b, value);
    return b;
}

// The braces matter: they list two bytes, so row 2 and value 8 give 02 08. Parentheses would ask
// for two copies of 8.
Payload RowValuePayload(uint8_t row, uint8_t value) { return Payload{row, value}; }

Payload WorldSelectionPayload(uint32_t marker, uint32_t world, uint32_t night, uint32_t players) {
    Payload b;
    Put32(b, marker);
    Put32(b, world);
    Put32(b, night);
    Put32(b, players);
    return b;
}

Payload WordPayload(uint32_t value) {
    Payload b;
    Put32(b, value);
    return b;
}

// The [5] in the parameter does not enforce a length, as the array arrives as a pointer; the
// caller must supply five readable words.
Payload ScriptPayload(const uint32_t words[5]) {
    Payload b;
    for (int i = 0; i < 5; ++i) Put32(b, words[i]);
    return b;
}

// The choice goes out at whatever length it is given, so a wrong length can be written simply by
// passing one.
Payload SetupChoicePayload(uint32_t serial, const std::vector<uint8_t>& choice) {
    Payload b;
    Put32(b, serial);
    for (uint8_t byte : choice) Put8(b, byte);  // (an insert here trips a false overread warning at -O2)
    return b;
}

// Serial, row and 125 copies of fill make 130 bytes.
Payload SetupBlockPayload(uint32_t serial, uint8_t row, uint8_t fill) {
    Payload b;
    Put32(b, serial);
    Put8(b, row);
    b.insert(b.end(), 125, fill);
    return b;
}

// Unlike PutText, this neither cuts nor fills the text, so the payload's length follows it: "abc"
// gives 9 bytes with its NUL and 8 without, where only the end of the payload marks the end of the
// text.
Payload SetupTextPayload(uint32_t serial, uint8_t row, const std::string& text, bool withNul) {
    Payload b;
    Put32(b, serial);
    Put8(b, row);
    b.insert(b.end(), text.begin(), text.end());
    if (withNul) b.push_back(0);
    return b;
}

Payload StructureNoticePayload(uint32_t kind, uint32_t number, uint32_t netId) {
    Payload b;
    Put32(b, kind);
    Put32(b, number);
    Put32(b, netId);
    return b;
}

Payload CameraFocusPayload(uint8_t row, float x, float z) {
    // Braces again: one byte holding row, not row zero bytes.
    Payload b{row};
    PutF(b, x);
    PutF(b, z);
    return b;
}

// The 16-bit id puts x at offset 2, and the whole is 14 bytes.
Payload SoundPayload(uint16_t soundId, float x, float y, float z) {
    Payload b;
    Put16(b, soundId);
    PutF(b, x);
    PutF(b, y);
    PutF(b, z);
    return b;
}

Payload HealthStatePayload(uint32_t netId, uint32_t serial, uint8_t destroyed, float hitPoints, float smoke, float look) {
    Payload b;
    Put32(b, netId);
    Put32(b, serial);
    Put8(b, destroyed);
    PutF(b, hitPoints);
    PutF(b, smoke);
    PutF(b, look);
    return b;
}

// The count byte at offset 25 is the list's size cut to 8 bits, while all ids are still written:
// 255 is the longest list it can describe, and 256 ids would go out behind a count of 0.
Payload FortUnitListPayload(uint32_t fortId, uint32_t x, uint32_t y, float damage, float level, uint32_t shotId,
                            uint8_t kind, const std::vector<uint32_t>& unitIds) {
    Payload b;
    Put32(b, fortId);
    Put32(b, x);
    Put32(b, y);
    PutF(b, damage);
    PutF(b, level);
    Put32(b, shotId);
    Put8(b, kind);
    Put8(b, uint8_t(unitIds.size()));
    for (uint32_t id : unitIds) Put32(b, id);
    return b;
}

Payload FortShieldHitPayload(uint32_t fortId, float amount, uint32_t objectId) {
    Payload b;
    Put32(b, fortId);
    PutF(b, amount);
    Put32(b, objectId);
    return b;
}

Payload FortPushPayload(uint32_t fortId, float dx, float dz) {
    Payload b;
    Put32(b, fortId);
    PutF(b, dx);
    PutF(b, dz);
    return b;
}

// hits keeps its two's complement bits through the cast, so -1 goes out as FF FF FF FF.
Payload FortCollisionPayload(uint32_t fortId, uint32_t otherId, uint8_t side, const float points[4], int32_t hits) {
    Payload b;
    Put32(b, fortId);
    Put32(b, otherId);
    Put8(b, side);
    for (int k = 0; k < 4; ++k) PutF(b, points[k]);
    Put32(b, uint32_t(hits));
    return b;
}

Payload HealthDamagePayload(uint32_t netId, float x, float y, float z, float amount) {
    Payload b;
    Put32(b, netId);
    PutF(b, x);
    PutF(b, y);
    PutF(b, z);
    PutF(b, amount);
    return b;
}

Payload StructureStatePayload(uint32_t netId, uint32_t sequence, int32_t state, float hitPoints) {
    Payload b;
    Put32(b, netId);
    Put32(b, sequence);
    Put32(b, uint32_t(state));
    PutF(b, hitPoints);
    return b;
}

Payload StructureEventPayload(uint32_t netId, uint32_t a, uint32_t c, uint32_t d, uint32_t value) {
    Payload b;
    Put32(b, netId);
    Put32(b, a);
    Put32(b, c);
    Put32(b, d);
    Put32(b, value);
    return b;
}

// The single proximity byte puts state at offset 9 and ends the payload at 13 bytes.
Payload GateStatePayload(uint32_t netId, uint32_t sequence, uint8_t proximity, int32_t state) {
    Payload b;
    Put32(b, netId);
    Put32(b, sequence);
    Put8(b, proximity);
    Put32(b, uint32_t(state));
    return b;
}

// Works on its own copy, so a caller can derive several bad lengths from one good payload. The
// filler is non-zero, which tells it apart from the zeros that fill short names.
Payload Padded(Payload p, size_t extra) {
    p.insert(p.end(), extra, uint8_t(0x5A));
    return p;
}

// Cutting as much as there is or more gives an empty payload: 20 bytes less 25 is 0. Without the
// test the unsigned subtraction would wrap to a huge size.
Payload Cut(Payload p, size_t fewer) {
    p.resize(p.size() > fewer ? p.size() - fewer : 0);
    return p;
}

}  // namespace velmora::testing

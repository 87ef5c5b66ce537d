// Writes the payloads of the game messages byte by byte, independently of
// the code under test: the fortress events, the full-fortress record, the
// statistics, ready and start-of-game messages, script messages. Fields are
// written as given, so that malformed payloads can be made too. Shared by
// the tests and the fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::testing {

using Payload = std::vector<uint8_t>;

// The full-fortress record (117 bytes); names are cut to their fields
// (47 / 31 characters) unless `rawNames` asks for the bytes as given
// (no NUL is added when a name fills its field).
struct FortAnnounceFields {
    std::string name;
    std::string secondName;
    float x = 0.0f, z = 0.0f, heading = 0.0f;
    uint32_t team = 0;
    uint32_t flags = 0;
    uint8_t ownId = 0;
    float style = 0.0f;
    uint32_t netId = 0;
    uint32_t firstUnitId = 0;
    uint32_t unitEnd = 0;
    bool rawNames = false;
};
Payload FortAnnounce(const FortAnnounceFields& f);

// The fortress events: fortress id and serial first.
Payload HexSetEvent(uint32_t fortId, uint32_t serial, uint32_t x, uint32_t y, uint32_t cellValue);
// count: the count byte as written (its pairs follow as given).
Payload HexBatchEvent(uint32_t fortId, uint32_t serial, uint8_t count,
                      const std::vector<std::pair<uint8_t, uint8_t>>& pairs);
Payload HexHealthEvent(uint32_t fortId, uint32_t serial, uint32_t x, uint32_t y, uint8_t one, uint8_t crater);
Payload FortUpdateEvent(uint32_t fortId, uint32_t serial);
Payload UnitBuiltEvent(uint32_t fortId, uint32_t serial, uint32_t ownerId, uint32_t unitId, uint32_t x, uint32_t y,
                       uint16_t facing, uint16_t type, uint16_t flag);
Payload UnitDestroyedEvent(uint32_t fortId, uint32_t serial, uint32_t unitId);
Payload UnitDamageStateEvent(uint32_t fortId, uint32_t serial, uint32_t unitId, uint8_t state);
Payload HexDamageEvent(uint32_t fortId, uint32_t x, uint32_t y, float damage, uint32_t projectileId, uint8_t kind,
                       uint8_t ownerByte, uint32_t sourceFort);
Payload FortIncomeEvent(uint32_t fortId, uint32_t kind, float amount);
Payload FortRemovedEvent(uint32_t fortId, uint32_t serial);
Payload LaunchEvent(uint32_t fortId, uint32_t serial, uint32_t objectId, float x, float y, float z, uint8_t kind);
// To the owner (serial 0): an effect over a hex (the shot's id, the point in
// the fortress's frame, the effect's type) and a unit planted by a shot.
Payload HexEffectEvent(uint32_t fortId, uint32_t objectId, float x, float y, float z, uint8_t kind);
Payload UnitPlantEvent(uint32_t fortId, uint32_t plantingFortId, uint32_t x, uint32_t y, uint32_t unitType);

// Statistics (60..63): row, byte offset, value.
Payload StatPayload(uint8_t row, uint8_t offset, uint32_t value);
// Ready (59) and ready check (12): row byte, value.
Payload RowValuePayload(uint8_t row, uint8_t value);
Payload WorldSelectionPayload(uint32_t marker, uint32_t world, uint32_t night, uint32_t players);
Payload WordPayload(uint32_t value);
Payload ScriptPayload(const uint32_t words[5]);

// Set-up messages: choice (55: serial, 8 bytes), block (56: serial, row,
// 125 bytes), text (57: serial, row, text and, when asked, its NUL), flag
// (58: a word, see WordPayload).
Payload SetupChoicePayload(uint32_t serial, const std::vector<uint8_t>& choice);
Payload SetupBlockPayload(uint32_t serial, uint8_t row, uint8_t fill);
Payload SetupTextPayload(uint32_t serial, uint8_t row, const std::string& text, bool withNul = true);
// Structure notice (13): kind, object number, NetId.
Payload StructureNoticePayload(uint32_t kind, uint32_t number, uint32_t netId);
// Camera focus (14) and sound (15).
Payload CameraFocusPayload(uint8_t row, float x, float z);
Payload SoundPayload(uint16_t soundId, float x, float y, float z);

// A health controller's state (64) and a gate's state (69).
Payload HealthStatePayload(uint32_t netId, uint32_t serial, uint8_t destroyed, float hitPoints, float smoke, float look);
Payload GateStatePayload(uint32_t netId, uint32_t sequence, uint8_t proximity, int32_t state);

// The fortress notices to a fortress's owner: a hit its units' shields
// took (16: cell, damage, level, shot id and kind, unit ids), a hit on its
// fortress-wide shield (17), a push (18), a collision (19).
Payload FortUnitListPayload(uint32_t fortId, uint32_t x, uint32_t y, float damage, float level, uint32_t shotId,
                            uint8_t kind, const std::vector<uint32_t>& unitIds);
Payload FortShieldHitPayload(uint32_t fortId, float amount, uint32_t objectId);
Payload FortPushPayload(uint32_t fortId, float dx, float dz);
Payload FortCollisionPayload(uint32_t fortId, uint32_t otherId, uint8_t side, const float points[4], int32_t hits);
// The health and structure hits to an owner (65, 66: id, point, amount),
// a structure's state (67: id, sequence, state, hit points) and event
// (68: id, three words, value), the game end (70: a word, see WordPayload).
Payload HealthDamagePayload(uint32_t netId, float x, float y, float z, float amount);
Payload StructureStatePayload(uint32_t netId, uint32_t sequence, int32_t state, float hitPoints);
Payload StructureEventPayload(uint32_t netId, uint32_t a, uint32_t b, uint32_t c, uint32_t value);

// Appends bytes (to make payloads too long).
Payload Padded(Payload p, size_t extra);
// Cuts the last bytes (to make payloads too short).
Payload Cut(Payload p, size_t fewer);

}  // namespace velmora::testing

// Seeds of fuzz_game_messages: a selector byte (the message's position in
// the target's list; the top bit sends a fortress notice to the fortress in
// play) and a payload from the tests' game message writer.
#include "fuzz_support.h"
#include "support/game_message_writer.h"

namespace {
// The payload is a by-value copy, so the selector can be inserted in front of it without touching
// the caller's data. A seed is therefore one byte longer than its payload, and the payload's own
// bytes start at offset 1. With(1, ...) begins with 0x01, and With(20 | 0x80, ...) begins with
// 0x94.
std::vector<uint8_t> With(uint8_t selector, std::vector<uint8_t> payload) {
    payload.insert(payload.begin(), selector);
    return payload;
}
}  // namespace

int main(int argc, char** argv) {
    using namespace velmora::testing;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    const uint32_t words[5] = {1, 2, 3, 4, 5};
    // Selectors 0 to 26 each occur once without the top bit, in rising order. They are positions
    // in the target's list, so an entry inserted or moved there shifts the numbers here as well;
    // otherwise a payload reaches the wrong message.
    seeds.Add("world_selection", With(0, WorldSelectionPayload(1, 3, 1, 4)));
    seeds.Add("game_state", With(1, WordPayload(2)));
    seeds.Add("ready_check_all", With(2, RowValuePayload(0xFF, 1)));
    seeds.Add("script", With(3, ScriptPayload(words)));
    seeds.Add("ready_host", With(4, RowValuePayload(0xFF, 0)));
    seeds.Add("stat_set", With(5, StatPayload(1, 12, 99)));
    seeds.Add("stat_add_last", With(6, StatPayload(3, 176, 1)));
    seeds.Add("team_set_last", With(7, StatPayload(2, 72, 5)));
    // Same layout as the seed above, with 74 in place of 72 as the offset.
    seeds.Add("team_add_bad_offset", With(8, StatPayload(2, 74, 5)));
    seeds.Add("structure_notice", With(9, StructureNoticePayload(4, 2, 0x10000003u)));
    seeds.Add("camera_focus", With(10, CameraFocusPayload(1, 100.0f, -20.0f)));
    seeds.Add("sound", With(11, SoundPayload(12, 1.0f, 2.0f, 3.0f)));
    seeds.Add("setup_choice", With(12, SetupChoicePayload(3, {1, 2, 3, 4, 5, 6, 7, 1})));
    seeds.Add("setup_block", With(13, SetupBlockPayload(4, 2, 0x33)));
    seeds.Add("setup_text", With(14, SetupTextPayload(5, 1, "Name")));
    seeds.Add("setup_flag", With(15, WordPayload(9)));
    seeds.Add("health_state", With(16, HealthStatePayload(0x77, 2, 1, 20.0f, 0.5f, 1.0f)));
    seeds.Add("gate_state", With(17, GateStatePayload(0x78, 3, 1, 2)));
    // Shared by both fort_collision seeds, so their points are identical.
    const float points[4] = {-20.0f, 8.0f, 6.0f, 30.0f};
    seeds.Add("fort_unit_list", With(18, FortUnitListPayload(0x1, 17, 16, 12.0f, 0.0f, 0x10000004u, 3, {2, 3})));
    seeds.Add("fort_shield_hit", With(19, FortShieldHitPayload(0x1, 30.0f, 0x10000004u)));
    seeds.Add("fort_push", With(20, FortPushPayload(0x1, 1.5f, -2.0f)));
    seeds.Add("fort_collision", With(21, FortCollisionPayload(0x1, 0x10000001u, 1, points, 40)));
    // From here three seeds repeat selectors 20, 18 and 21 with the top bit set, giving 0x94, 0x92
    // and 0x95. They pass 0 as first argument where the plain seeds pass 0x1. This push also uses
    // far larger values, 1e5 and -1e5 against 1.5 and -2.
    seeds.Add("fort_push_in_play", With(20 | 0x80, FortPushPayload(0, 1e5f, -1e5f)));
    // The list at the end is empty here, while the plain seed carries two entries.
    seeds.Add("fort_unit_list_in_play", With(18 | 0x80, FortUnitListPayload(0, 17, 16, 12.0f, 0.0f, 0, 3, {})));
    seeds.Add("fort_collision_in_play", With(21 | 0x80, FortCollisionPayload(0, 0x10000001u, 1, points, 40)));
    seeds.Add("health_damage", With(22, HealthDamagePayload(0x51, 1.0f, 2.0f, 3.0f, 20.0f)));
    // The payload equals the one above, so the two seeds differ in the selector byte alone.
    seeds.Add("health_damage_second", With(23, HealthDamagePayload(0x51, 1.0f, 2.0f, 3.0f, 20.0f)));
    seeds.Add("structure_state", With(24, StructureStatePayload(0x52, 5, 3, 0.0f)));
    seeds.Add("structure_event", With(25, StructureEventPayload(0x52, 1, 2, 3, 4)));
    seeds.Add("game_end", With(26, WordPayload(1)));
    return seeds.Finish();
}

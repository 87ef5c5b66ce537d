// Seeds of fuzz_game_messages: a selector byte (the message's position in
// the target's list) and a payload from the tests' game message writer.
#include "fuzz_support.h"
#include "support/game_message_writer.h"

namespace {
std::vector<uint8_t> With(uint8_t selector, std::vector<uint8_t> payload) {
    payload.insert(payload.begin(), selector);
    return payload;
}
}  // namespace

int main(int argc, char** argv) {
    using namespace velmora::testing;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    const uint32_t words[5] = {1, 2, 3, 4, 5};
    seeds.Add("world_selection", With(0, WorldSelectionPayload(1, 3, 1, 4)));
    seeds.Add("game_state", With(1, WordPayload(2)));
    seeds.Add("ready_check_all", With(2, RowValuePayload(0xFF, 1)));
    seeds.Add("script", With(3, ScriptPayload(words)));
    seeds.Add("ready_host", With(4, RowValuePayload(0xFF, 0)));
    seeds.Add("stat_set", With(5, StatPayload(1, 12, 99)));
    seeds.Add("stat_add_last", With(6, StatPayload(3, 176, 1)));
    seeds.Add("team_set_last", With(7, StatPayload(2, 72, 5)));
    seeds.Add("team_add_bad_offset", With(8, StatPayload(2, 74, 5)));
    return seeds.Finish();
}

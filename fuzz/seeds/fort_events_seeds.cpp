// Seeds of fuzz_fort_events: chains of {selector, length, payload} with
// payloads from the tests' game message writer (selector = index - 28).
#include "fuzz_support.h"
#include "support/game_message_writer.h"

namespace {
// whose: 0 the payload's own fortress id, 1 the owned fortress, 2 the copy,
// 3 the owned one with one of its objects (see the target).
void Append(std::vector<uint8_t>& chain, int index, const std::vector<uint8_t>& payload, int whose = 0) {
    chain.push_back(uint8_t((index - 28) | (whose << 6)));
    chain.push_back(uint8_t(payload.size()));
    chain.insert(chain.end(), payload.begin(), payload.end());
}
}  // namespace

int main(int argc, char** argv) {
    using namespace velmora::testing;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    const uint32_t id = 0x20000001u;
    std::vector<uint8_t> ordered;
    Append(ordered, 29, HexSetEvent(id, 2, 5, 5, 2));
    Append(ordered, 30, HexBatchEvent(id, 1, 2, {{5, 5}, {6, 5}}));
    Append(ordered, 31, HexHealthEvent(id, 3, 5, 5, 1, 1));
    Append(ordered, 33, UnitBuiltEvent(id, 4, id, id + 9, 4, 4, 1, 1, 1));
    Append(ordered, 34, UnitDestroyedEvent(id, 5, id + 9));
    Append(ordered, 35, UnitDamageStateEvent(id, 6, id + 9, 2));
    seeds.Add("ordered_events", ordered);
    std::vector<uint8_t> unordered;
    Append(unordered, 36, HexDamageEvent(id, 5, 5, 30.0f, 7, 3, 1, 0x10000001u));
    Append(unordered, 41, FortIncomeEvent(id, 0x20000, 4.0f));
    Append(unordered, 48, LaunchEvent(id, 1, 0x20000044u, 1, 2, 3, 5));
    Append(unordered, 43, FortRemovedEvent(id, 2));
    seeds.Add("unordered_events", unordered);
    // The rows that make objects and units, on the fortresses in play.
    std::vector<uint8_t> objects;
    Append(objects, 40, HexEffectEvent(0, 0, 1.0f, 0.5f, -2.0f, 4), 1);
    Append(objects, 42, UnitPlantEvent(0, 0x20000001u, 17, 16, 1), 1);
    Append(objects, 42, UnitPlantEvent(0, 0, 16, 17, 25), 1);
    Append(objects, 48, LaunchEvent(0, 0, 0x10000077u, 1.0f, 2.0f, 3.0f, 4), 2);
    Append(objects, 48, LaunchEvent(0, 1, 0x10000078u, -1.0f, 0.0f, 3.0f, 1), 2);
    Append(objects, 49, {0, 0, 0, 0, 2, 0, 0, 0, 0x77, 0, 0, 0x10}, 2);
    Append(objects, 40, HexEffectEvent(0, 0, 0.0f, 1.0f, 0.0f, 3), 3);
    Append(objects, 49, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 3);
    seeds.Add("object_events", objects);
    FortAnnounceFields f;
    f.name = "keep";
    f.netId = 0x30000001u;
    f.firstUnitId = 0x30000002u;
    f.unitEnd = 0x30000004u;
    std::vector<uint8_t> announce;
    Append(announce, 28, FortAnnounce(f));
    Append(announce, 29, HexSetEvent(0x30000001u, 1, 3, 3, 3));
    seeds.Add("announce_then_event", announce);
    return seeds.Finish();
}

// Seeds of fuzz_superseding_state: records {flags, milliseconds, u16
// length, wire message} from the tests' shared message writers: a burst of
// one deposit's health states (reliable, each newer) to all while the
// service refuses some sends as busy, fortress states among them, a health
// state older than the one waiting, one of the wrong length, and an
// acknowledgement.
#include "fuzz_support.h"
#include "support/game_message_writer.h"
#include "support/net_message_writer.h"

namespace {

using velmora::testing::Bytes;

// The wire byte of message 64 (a health state), sequenced.
constexpr uint8_t kHealthWire = 0x48 | 0x80;

Bytes Record(uint8_t flags, uint8_t ms, const Bytes& message) {
    Bytes out = {flags, ms, uint8_t(message.size()), uint8_t(message.size() >> 8)};
    out.insert(out.end(), message.begin(), message.end());
    return out;
}

Bytes Health(uint32_t id, uint32_t serial, uint32_t sequence = 1) {
    return velmora::testing::NetSequencedMessage(kHealthWire & 0x7F, sequence,
                                                 velmora::testing::HealthStatePayload(id, serial, 0, 50.0f, 1.0f, 0.5f));
}

Bytes Fort(uint32_t id, uint32_t time) {
    velmora::testing::NetObjectStateFields f;
    f.netId = id;
    f.time = time;
    const float motion[8] = {};
    return velmora::testing::NetMessage(
        velmora::testing::kNetObjectStateType,
        velmora::testing::NetObjectState(f, velmora::testing::NetFortStateData(10.0f, 20.0f, 0.5f, motion, 3)));
}

void Append(Bytes* to, const Bytes& more) { to->insert(to->end(), more.begin(), more.end()); }

}  // namespace

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    Bytes burst;
    for (uint32_t serial = 1; serial <= 12; ++serial) {
        Append(&burst, Record(uint8_t(1 | (serial % 3 == 0 ? 8 : 0)), 15, Health(0x51, serial)));
        if (serial % 2 == 0) Append(&burst, Record(uint8_t(serial % 4 == 0 ? 8 : 0), 10, Fort(0x3F, serial * 100)));
    }
    seeds.Add("health_burst", burst);
    Bytes older;
    Append(&older, Record(1 | 8, 0, Health(0x51, 9)));
    Append(&older, Record(1 | 8, 0, Health(0x51, 4)));
    Append(&older, Record(1 | 2, 5, Health(0x52, 1)));
    seeds.Add("older_health", older);
    Bytes odd;
    Bytes longHealth = Health(0x51, 3);
    longHealth.push_back(0);
    Append(&odd, Record(1, 0, longHealth));
    Append(&odd, Record(1, 0, velmora::testing::NetAck(7)));
    Append(&odd, Record(0 | 8, 20, Fort(0x3F, 5)));
    Append(&odd, Record(0, 20, Fort(0x3F, 4)));
    seeds.Add("odd", odd);
    return seeds.Finish();
}

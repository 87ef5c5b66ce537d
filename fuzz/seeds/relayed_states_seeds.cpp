// Seeds of fuzz_relayed_states: a waiting relay and a newer one (a 16-bit
// length, then the two datagrams), from the tests' shared message writer:
// bundles with states of the same fortress and shot, single messages, a
// unit's state, an acknowledgement, a damaged bundle.
#include "fuzz_support.h"
#include "support/net_message_writer.h"

namespace {

using velmora::testing::Bytes;

Bytes State(uint8_t kind, uint32_t id, uint32_t time) {
    velmora::testing::NetObjectStateFields f;
    f.kind = kind;
    f.netId = id;
    f.time = time;
    return velmora::testing::NetMessage(velmora::testing::kNetObjectStateType,
                                        velmora::testing::NetObjectState(f, Bytes(kind == 0 ? 45 : kind == 1 ? 12 : 33, 7)));
}

Bytes Pair(const Bytes& older, const Bytes& newer) {
    Bytes out = {uint8_t(older.size()), uint8_t(older.size() >> 8)};
    out.insert(out.end(), older.begin(), older.end());
    out.insert(out.end(), newer.begin(), newer.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmora::testing;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    const Bytes fortOld = State(0, 0x10000001, 100), fortNew = State(0, 0x10000001, 200);
    const Bytes shotOld = State(2, 0x10000005, 100), shotNew = State(2, 0x10000005, 300);
    seeds.Add("bundles", Pair(NetBundle({{fortOld}, {NetAck(3)}, {shotOld}}), NetBundle({{shotNew}, {fortNew}})));
    seeds.Add("singles", Pair(fortOld, fortNew));
    seeds.Add("older_state_arriving", Pair(NetBundle({{fortNew}}), NetBundle({{fortOld}, {NetAck(4)}})));
    seeds.Add("units", Pair(NetBundle({{State(1, 9, 1)}}), NetBundle({{State(1, 9, 2)}})));
    seeds.Add("damaged", Pair(NetBundle({{fortOld, 90}}), NetBundle({{fortNew}}, 5)));
    return seeds.Finish();
}

// Seeds of fuzz_traffic_tally: a destination byte, then a datagram as the
// send side hands it to the service: a plain message, an object update,
// bundles (whole, empty, with a damaged entry length or count), from the
// tests' shared message writer.
#include "fuzz_support.h"
#include "support/net_message_writer.h"

int main(int argc, char** argv) {
    using namespace velmora::testing;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    auto to = [](uint8_t destination, const Bytes& datagram) {
        Bytes out{destination};
        out.insert(out.end(), datagram.begin(), datagram.end());
        return out;
    };
    const Bytes chat = NetMessage(0x22, {1, 2, 3});
    const float motion[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    NetObjectStateFields unit;
    unit.netId = 0x01000005;
    unit.kind = 1;
    const Bytes update = NetSequencedMessage(
        kNetObjectStateType, 0x10000002, NetObjectState(unit, NetFortStateData(1, 2, 0.5f, motion, 0)));
    seeds.Add("message", to(0, chat));
    seeds.Add("update", to(3, update));
    seeds.Add("bundle", to(2, NetBundle({{chat}, {update}, {NetAck(7)}})));
    seeds.Add("bundle_empty", to(1, NetBundle({})));
    seeds.Add("bundle_bad_length", to(4, NetBundle({{chat, 2}, {update}})));
    seeds.Add("bundle_long_length", to(5, NetBundle({{chat, 400}})));
    seeds.Add("bundle_bad_count", to(9, NetBundle({{chat}}, 9)));
    seeds.Add("bundle_negative_count", to(0, NetBundle({{chat}, {update}}, -1)));
    return seeds.Finish();
}

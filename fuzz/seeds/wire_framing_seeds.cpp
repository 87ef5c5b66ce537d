// Seeds of fuzz_wire_framing: bundles (plain, sequenced, empty, damaged),
// acks and multi-acks, from the tests' shared message writer.
#include "fuzz_support.h"
#include "support/net_message_writer.h"

int main(int argc, char** argv) {
    using namespace velmora::testing;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    const Bytes plain = NetMessage(0x22, {1, 2, 3});
    const Bytes sequenced = NetSequencedMessage(0x22, 0x10000001, {4, 5});
    seeds.Add("bundle", NetBundle({{plain}, {sequenced}, {NetAck(7)}}));
    seeds.Add("bundle_empty", NetBundle({}));
    seeds.Add("bundle_bad_length", NetBundle({{plain, 2}, {sequenced}}));
    seeds.Add("bundle_bad_count", NetBundle({{plain}}, 9));
    seeds.Add("message_sequenced", sequenced);
    seeds.Add("ack", NetAck(0x20000005));
    seeds.Add("multi_ack", NetMultiAck({1, 2, 3, 4}));
    seeds.Add("multi_ack_full", NetMultiAck(std::vector<uint32_t>(16, 9)));
    return seeds.Finish();
}

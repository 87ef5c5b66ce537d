// Seeds of fuzz_file_transfer: a whole transfer of three chunks into
// CFD\CFF1 as (sender, message, length, payload) steps, and a refused
// name, from the tests' shared message writer.
#include "fuzz_support.h"
#include "support/net_message_writer.h"

namespace {
using velmora::testing::Bytes;
void Step(Bytes& out, uint8_t from, uint8_t message, const Bytes& payload) {
    out.push_back(from);
    out.push_back(message);
    out.push_back(uint8_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
}
}  // namespace

int main(int argc, char** argv) {
    using namespace velmora::testing;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    Bytes whole;
    Step(whole, 1, 0, NetFileStart(0x10000001, "CFD\\CFF1", 250, 100, uint16_t(250 * 7)));
    Step(whole, 1, 2, NetFileChunk(0x10000001, 0, Bytes(100, 7)));
    Step(whole, 1, 2, NetFileChunk(0x10000001, 2, Bytes(50, 7)));
    Step(whole, 1, 2, NetFileChunk(0x10000001, 1, Bytes(100, 7)));
    Step(whole, 2, 1, NetFileReply(0x00000001, 1));
    Step(whole, 2, 3, NetFileReply(0x00000001, 0));
    seeds.Add("transfer", whole);
    Bytes refused;
    Step(refused, 3, 0, NetFileStart(5, "..\\evil", 10, 100, 0));
    Step(refused, 3, 2, NetFileChunk(5, 0, Bytes(10)));
    seeds.Add("refused", refused);
    return seeds.Finish();
}

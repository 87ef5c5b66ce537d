// Seeds of fuzz_net_session: a host and a client receiving bundles, acks,
// the player table's messages and the service's system messages.
#include "fuzz_support.h"
#include "host/net/system_messages.h"
#include "support/net_message_writer.h"

namespace {

using velmora::testing::Bytes;

// The header is four bytes: sender, step and the message size, low byte first. A message of 300
// bytes has the size bytes 0x2C and 0x01. The size must stay below 65536, and records follow each
// other without padding, so a wrong size would shift all later ones.
void Record(Bytes& out, uint8_t sender, uint8_t step, const Bytes& message) {
    out.push_back(sender);
    out.push_back(step);
    out.push_back(uint8_t(message.size()));
    out.push_back(uint8_t(message.size() >> 8));
    out.insert(out.end(), message.begin(), message.end());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmora;
    using namespace velmora::testing;
    fuzz::SeedFolder seeds(argc, argv);
    // The first of a run of sequence numbers, 0x10000001. The later sequenced messages in the host
    // seed use alice + 1 to alice + 3 in the order they are recorded.
    const uint32_t alice = (1u << 28) + 1;
    const Bytes game = NetSequencedMessage(0x3E, alice, Bytes(20, 1));

    Bytes host{0};
    Record(host, 2, 5, game);
    // The very same message again, so its sequence number arrives a second time.
    Record(host, 2, 5, game);
    // One record holding three messages: the next sequenced one, a single ack and an ack of
    // several numbers.
    Record(host, 2, 10, NetBundle({{NetSequencedMessage(0x3E, alice + 1, Bytes(20, 2))}, {NetAck(1)}, {NetMultiAck({2, 3})}}));
    Record(host, 2, 1, NetSequencedMessage(kNetPlayerDataType, alice + 2, NetPlayerData(1, 1, 2, 3)));
    Record(host, 2, 1, NetSequencedMessage(kNetPlayerNameType, alice + 3, NetPlayerName(1, 1, "Alicia")));
    Record(host, 3, 1, NetMessage(0x04, Bytes{0x4B}));
    Record(host, 0, 1, WriteDestroyMessage(1, 0x103));
    Record(host, 0, 1, WriteCreateMessage(1, 0x105, 4, "Dave", "Dave"));
    seeds.Add("host", host);

    Bytes client{1};
    // The third table entry is empty, with id 0 and no name, between filled ones. The table is
    // sent with number 2, and the bundle after it goes on with 3.
    Record(client, 1, 5,
           NetSequencedMessage(kNetPlayerTableType, 2,
                               NetPlayerTable(2, 4, 3, {{0x101, "Host"}, {0x102, "Me"}, {0, ""}, {0x104, "C"}})));
    Record(client, 1, 5, NetBundle({{NetSequencedMessage(0x3E, 3, Bytes(20, 4))}, {NetMessage(0x04, Bytes{0x4B})}}));
    Record(client, 0, 1, WriteSessionLostMessage());
    // 0x101 is the id that the table above gives to the player named Host, and this comes after
    // the session-lost message.
    Record(client, 0, 1, WriteDestroyMessage(1, 0x101));
    seeds.Add("client", client);

    Bytes unbundled{2};
    Record(unbundled, 4, 250, NetSequencedMessage(0x3E, (3u << 28) + 1, Bytes(20, 5)));
    // This seed's second message is a bundle, whereas the first one stands alone.
    Record(unbundled, 4, 250, NetBundle({{NetMessage(0x3E, Bytes(3, 6))}}, 5));
    seeds.Add("unbundled", unbundled);
    return seeds.Finish();
}

// Seeds of fuzz_session_service: as host, a machine connecting, saying
// hello, making its player, sending to the host's player and to everyone,
// leaving its player, and a search probe, then dropping; as client, the
// host's deliveries, roster changes, its player's leaving and the removal
// of this machine's player. Frames come from the service's own writers.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/net/service_frames.h"

namespace {

using namespace velmora;

const Guid kApplication{0x5EED1234u, 0x11, 0x22, {1, 2, 3, 4, 5, 6, 7, 8}};

class Script {
public:
    explicit Script(bool client) { bytes_.push_back(client ? 1 : 0); }
    // kind: 0 connected, 1 dropped, 2 guaranteed, 3 unguaranteed, 4 probe, 5 send.
    Script& Event(uint8_t kind, uint8_t link, const std::vector<uint8_t>& data = {}) {
        bytes_.push_back(uint8_t(kind | ((link - 1) << 3)));
        bytes_.push_back(0);
        bytes_.push_back(uint8_t(data.size()));
        bytes_.push_back(uint8_t(data.size() >> 8));
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    const std::vector<uint8_t> hello = Text("hello everyone");
    Script host(false);
    host.Event(0, 2)
        .Event(2, 2, WriteHelloFrame(kApplication, 288))
        .Event(2, 2, WriteCreateFrame("Guest", "Guest of the host"))
        .Event(2, 2, WriteDataFrame(0x101, hello.data(), hello.size()))
        .Event(3, 2, WriteDataFrame(0, hello.data(), hello.size()))
        .Event(0, 3)
        .Event(2, 3, WriteHelloFrame(kApplication, 0))
        .Event(2, 3, WriteCreateFrame("Third", ""))
        .Event(5, 1, Text("from the host"))
        .Event(4, 4, WriteProbeFrame(kApplication))
        .Event(2, 2, WriteDestroyOwnFrame(0x102))
        .Event(1, 3);
    seeds.Add("host.bin", host.Bytes());

    Script client(true);
    client.Event(2, 1, WriteDeliverFrame(0x101, 0x102, hello.data(), hello.size()))
        .Event(3, 1, WriteDeliverFrame(0x101, 0, hello.data(), hello.size()))
        .Event(2, 1, WriteRosterAddFrame(RosterEntry{0x103, false, "Other", "Other player"}))
        .Event(2, 1, WriteRosterAddFrame(RosterEntry{0x104, true, "Group", ""}))
        .Event(5, 1, Text("from the client"))
        .Event(2, 1, WriteRosterRemoveFrame(0x103))
        .Event(2, 1, WriteRemovedFrame())
        .Event(2, 1, WriteRosterRemoveFrame(0x101))
        .Event(1, 1);
    seeds.Add("client.bin", client.Bytes());
    return seeds.Finish();
}

// Seeds of fuzz_service_datagram: every kind of service datagram, and the
// three system messages.
#include "fuzz_support.h"
#include "host/net/service_frames.h"
#include "host/net/system_messages.h"
#include "support/net_message_writer.h"

// Calls the frame and message writers once each, apart from the sample values they share, and adds
// every result as a seed. One session record feeds the hello, welcome, probe and answer frames, so
// the application they name agrees.
int main(int argc, char** argv) {
    using namespace velmora;
    fuzz::SeedFolder seeds(argc, argv);
    const SessionInfo s = velmora::testing::SampleSessionInfo();
    // Both data and deliver carry these same five bytes; sizeof gives the right length only while
    // this stays an array and not a pointer.
    const uint8_t payload[5] = {0x86, 1, 0, 3, 0};
    seeds.Add("hello", WriteHelloFrame(s.application, 288));
    seeds.Add("welcome", WriteWelcomeFrame(s, 288));
    seeds.Add("refuse", WriteRefuseFrame(DPERR_ACCESSDENIED));
    seeds.Add("create", WriteCreateFrame("Alice", "Alice Long"));
    // Player 0x103 is created here and is the one destroy_own names later; 0x104 likewise links
    // the two roster frames.
    seeds.Add("created", WriteCreatedFrame(DP_OK, 0x103));
    seeds.Add("roster_add", WriteRosterAddFrame(RosterEntry{0x104, false, "Bob", "Bob"}));
    seeds.Add("roster_remove", WriteRosterRemoveFrame(0x104));
    seeds.Add("data", WriteDataFrame(0x101, payload, sizeof payload));
    seeds.Add("deliver", WriteDeliverFrame(0x102, 0, payload, sizeof payload));
    seeds.Add("removed", WriteRemovedFrame());
    seeds.Add("destroy_own", WriteDestroyOwnFrame(0x103));
    seeds.Add("probe", WriteProbeFrame(s.application));
    seeds.Add("answer", WriteAnswerFrame(s));
    seeds.Add("system_create", WriteCreateMessage(1, 0x105, 3, "Alice", "Alice L"));
    seeds.Add("system_destroy", WriteDestroyMessage(1, 0x105));
    seeds.Add("system_lost", WriteSessionLostMessage());
    return seeds.Finish();
}

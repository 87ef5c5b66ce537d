// One service object used from three threads at once (sending, receiving and
// searching) while its own service thread runs: run under ThreadSanitizer
// too (build-tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/net/net_service_config.h"
#include "session_test_support.h"

namespace velmora {
namespace {

using namespace velmora::testing;

// The client is the object under load, used by the three threads started below, while the test's
// own thread plays the host. Each of the 1000 messages must travel to the host and back.
TEST(ServiceThreadsTest, SendReceiveAndSearchRunAtOnce) {
    NetServiceConfig config;
    config.searchPortBase = FreeUdpPorts(2);
    config.searchPortCount = 2;
    config.loopbackOnly = true;
    config.defaultSearchMs = 100;
    // The settings are not tied to one service object, so they are in place before either is
    // created, and the defaults are put back at the end for later tests.
    SetNetServiceConfig(config);
    Event hostEvent, clientEvent;
    IDirectPlay2* host = CreateService(kTcpProviderGuid);
    IDirectPlay2* client = CreateService(kTcpProviderGuid);
    DPID hostId = 0, clientId = 0;
    ASSERT_EQ(HostSession(host, "Threads", &hostId, &hostEvent), DP_OK);
    auto found = FindSessions(client, nullptr, 1000);
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(JoinSession(client, found[0], &clientId, &clientEvent, "Client"), DP_OK);
    ReceiveUntil(host, AtLeast(1));

    constexpr uint32_t kCount = 1000;
    std::atomic<bool> received{false};
    std::atomic<uint32_t> searches{0}, echoes{0};
    std::thread sender([&] {
        for (uint32_t i = 0; i < kCount; ++i) {
            // The first two bytes hold the message number, low byte first: number 999 is sent as
            // 231, 3, 0, 1.
            const uint8_t m[4] = {uint8_t(i), uint8_t(i >> 8), 0, 1};
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // A busy service is asked again every millisecond, up to ten seconds for each message.
            // Any other result ends the retries.
            while (client->Send(clientId, hostId, DPSEND_GUARANTEED, m, 4) == DPERR_BUSY &&
                   std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::thread receiver([&] {
        auto got = ReceiveUntil(client, AtLeast(kCount), 20000);
        echoes = uint32_t(got.size());
        received = true;
    });
    std::thread searcher([&] {
        // The receiver sets the flag even when it runs out of time, so this loop ends in both
        // cases.
        while (!received) {
            FindSessions(client);
            ++searches;
        }
    });
    // The host echoes what it gets.
    uint32_t echoed = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (echoed < kCount && std::chrono::steady_clock::now() < end) {
        for (const Received& m : Drain(host)) {
            // The client's joining also puts system messages in the host's queue; those must not
            // be echoed or counted.
            if (m.from != clientId) continue;
            while (host->Send(hostId, clientId, DPSEND_GUARANTEED, m.data.data(), uint32_t(m.data.size())) ==
                   DPERR_BUSY)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++echoed;
        }
        // The wait is short so that the loop keeps coming back to check its deadline.
        hostEvent.Wait(5);
    }
    // The threads hold references to locals and use the client, so all must end before the counts
    // are read and the client is released.
    sender.join();
    receiver.join();
    searcher.join();
    EXPECT_EQ(echoed, kCount);
    EXPECT_EQ(echoes.load(), kCount);
    EXPECT_GT(searches.load(), 0u);
    client->Release();
    host->Release();
    SetNetServiceConfig(NetServiceConfig{});
}

}  // namespace
}  // namespace velmora

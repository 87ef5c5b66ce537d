// The bad link a run asks for: VELMORA_NET_FAULTS read into the session
// service's fault settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host/net/fault_injector.h"
#include "host/net/net_service_config.h"

namespace velmora {
namespace {

TEST(FaultSettingsText, EachKeySetsItsFieldAndFaultsAreNamed) {
    FaultSettings f;
    std::string error;
    ASSERT_TRUE(ParseFaultSettings("raw=5,delay=80,jitter=40,dup=1,reorder=2,loss=3,seed=7,cut=900", &f, &error))
        << error;
    EXPECT_EQ(f.rawLossPercent, 5u);
    EXPECT_EQ(f.delayMs, 80u);
    EXPECT_EQ(f.jitterMs, 40u);
    EXPECT_EQ(f.duplicatePercent, 1u);
    EXPECT_EQ(f.reorderPercent, 2u);
    EXPECT_EQ(f.lossPercent, 3u);
    EXPECT_EQ(f.seed, 7u);
    EXPECT_EQ(f.disconnectAfter, 900u);

    struct Bad {
        const char* text;
        const char* named;
    };
    const Bad bad[] = {
        {"loss=5,speed=3", "speed=3"},   {"loss", "loss"},          {"loss=", "whole number"},
        {"loss=-1", "whole number"},     {"loss=5x", "whole number"}, {"loss=101", "at most 100"},
        {"delay=10001", "at most 10000"}, {"loss=1,loss=2", "twice"}, {"delay=10,jitter=20", "jitter"},
        {"seed=99999999999", "whole number"},
    };
    for (const Bad& b : bad) {
        FaultSettings kept;
        kept.lossPercent = 9;
        error.clear();
        EXPECT_FALSE(ParseFaultSettings(b.text, &kept, &error)) << b.text;
        EXPECT_NE(error.find(b.named), std::string::npos) << b.text << ": " << error;
        EXPECT_EQ(kept.lossPercent, 9u) << b.text;  // nothing half-applied
        EXPECT_EQ(kept.delayMs, 0u) << b.text;
    }
}

TEST(FaultSettingsText, TheEnvironmentReachesTheServiceSettingsAndABadOneIsIgnored) {
    setenv("VELMORA_NET_FAULTS", "raw=5,delay=80,jitter=40", 1);
    FaultSettings f = NetServiceConfigFromEnvironment().faults;
    EXPECT_EQ(f.rawLossPercent, 5u);
    EXPECT_EQ(f.delayMs, 80u);
    EXPECT_TRUE(f.Any());
    setenv("VELMORA_NET_FAULTS", "raw=500", 1);
    EXPECT_FALSE(NetServiceConfigFromEnvironment().faults.Any());
    unsetenv("VELMORA_NET_FAULTS");
}

// A run changes its link's faults by frame: each change reads over the
// faults in force, a bad one changes nothing, and each good one is counted
// so that service objects already made take it up.
TEST(FaultSettingsText, ChangesReadOverTheFaultsInForce) {
    NetServiceConfig config;
    config.faults.rawLossPercent = 5;
    config.faults.delayMs = 80;
    SetNetServiceConfig(config);
    const uint32_t before = LinkFaultsGeneration();
    std::string error;
    ASSERT_TRUE(ChangeLinkFaults("raw=20,dead=1", &error)) << error;
    EXPECT_EQ(LinkFaultsGeneration(), before + 1);
    FaultSettings f = GetNetServiceConfig().faults;
    EXPECT_EQ(f.rawLossPercent, 20u);
    EXPECT_EQ(f.delayMs, 80u);
    EXPECT_EQ(f.dead, 1u);
    EXPECT_FALSE(ChangeLinkFaults("dead=2", &error));
    EXPECT_NE(error.find("at most 1"), std::string::npos) << error;
    EXPECT_EQ(LinkFaultsGeneration(), before + 1);
    EXPECT_EQ(GetNetServiceConfig().faults.dead, 1u);
    ASSERT_TRUE(ChangeLinkFaults("raw=5,dead=0", &error)) << error;
    f = GetNetServiceConfig().faults;
    EXPECT_EQ(f.rawLossPercent, 5u);
    EXPECT_EQ(f.dead, 0u);
    SetNetServiceConfig(NetServiceConfig{});
}

// A dead link loses every datagram both ways and counts them; mended, the
// other faults draw on as before.
TEST(FaultInjectorDead, ADeadLinkLosesEverythingUntilMended) {
    FaultSettings f;
    f.seed = 4;
    FaultInjector injector(f);
    EXPECT_FALSE(injector.Silence());
    EXPECT_FALSE(injector.RawLoss());
    f.dead = 1;
    injector.Change(f);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(injector.Silence());
        EXPECT_TRUE(injector.RawLoss());
    }
    EXPECT_EQ(injector.Counted().silenced, 20u);
    EXPECT_EQ(injector.Counted().raw, 0u);
    f.dead = 0;
    injector.Change(f);
    EXPECT_FALSE(injector.Silence());
    EXPECT_FALSE(injector.RawLoss());
    EXPECT_EQ(injector.Counted().silenced, 20u);
}

TEST(FaultInjectorDelay, JitterSpreadsDelaysOverTheWholeRangeAndRepeatsForASeed) {
    FaultSettings f;
    f.delayMs = 80;
    f.jitterMs = 40;
    f.seed = 3;
    FaultInjector a(f), b(f);
    uint32_t low = 1000, high = 0;
    for (int i = 0; i < 2000; ++i) {
        const uint32_t d = a.NextDelayMs();
        EXPECT_EQ(d, b.NextDelayMs());
        low = std::min(low, d);
        high = std::max(high, d);
    }
    EXPECT_EQ(low, 40u);
    EXPECT_EQ(high, 120u);
    f.jitterMs = 0;
    FaultInjector fixed(f);
    EXPECT_EQ(fixed.NextDelayMs(), 80u);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The counts a run reports are the fates the injector dealt: every
// datagram once, each fault under its own name, the cut only past its
// count, and a raw loss only where one was drawn.
TEST(FaultInjectorCounts, EachFateDealtIsCountedOnceUnderItsName) {
    FaultSettings s;
    s.lossPercent = 20;
    s.duplicatePercent = 10;
    s.reorderPercent = 10;
    s.disconnectAfter = 900;
    s.rawLossPercent = 30;
    s.seed = 5;
    FaultInjector injector(s);
    FaultInjector::Counts dealt;
    for (int i = 0; i < 1000; ++i) {
        ++dealt.datagrams;
        switch (injector.Next(uint32_t(i % 2))) {
            case FaultInjector::Fate::kDrop: ++dealt.dropped; break;
            case FaultInjector::Fate::kDuplicate: ++dealt.duplicated; break;
            case FaultInjector::Fate::kHold: ++dealt.held; break;
            case FaultInjector::Fate::kCut: ++dealt.cut; break;
            case FaultInjector::Fate::kSend: break;
        }
    }
    for (int i = 0; i < 1000; ++i)
        if (injector.RawLoss()) ++dealt.raw;
    const FaultInjector::Counts& c = injector.Counted();
    EXPECT_EQ(c.datagrams, 1000u);
    EXPECT_EQ(c.dropped, dealt.dropped);
    EXPECT_EQ(c.duplicated, dealt.duplicated);
    EXPECT_EQ(c.held, dealt.held);
    EXPECT_EQ(c.raw, dealt.raw);
    // Two links of 500 sends each never pass 900.
    EXPECT_EQ(c.cut, 0u);
    EXPECT_GT(c.dropped, 100u);
    EXPECT_LT(c.dropped, 300u);
    EXPECT_GT(c.raw, 200u);
    EXPECT_LT(c.raw, 400u);
}

}  // namespace
}  // namespace velmora

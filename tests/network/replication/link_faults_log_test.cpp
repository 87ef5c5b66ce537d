// What a bad link cost shows in the run log while the game runs: each
// state dump has, beside the session's figures, the faults the machine's
// service object has injected so far, and the counts grow from dump to
// dump; the service object writes its last line as it closes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "net_machines.h"
#include "network/net_game_object.h"
#include "platform/base/run_log.h"

namespace velmora {
namespace {

using namespace velmora::test;

std::vector<std::string> LinesStartingWith(const std::string& path, const std::string& start) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(start, 0) == 0) lines.push_back(line);
    return lines;
}

uint32_t DatagramsOf(const std::string& line) {
    const size_t at = line.find("\tdatagrams=");
    return at == std::string::npos ? 0u : uint32_t(std::stoul(line.substr(at + 11)));
}

TEST(LinkFaultsLog, EachDumpHasTheFaultsInjectedSoFarBesideTheSessionFigures) {
    const std::string path = ::testing::TempDir() + "link_faults_run.log";
    std::remove(path.c_str());
    SetRunLogPath(path);
    {
        FaultSettings faults;
        faults.seed = 17;
        faults.lossPercent = 20;
        NetMachines m(2, faults);
        ASSERT_TRUE(m.ready);
        const uint8_t payload[4] = {1, 2, 3, 4};
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 30; ++i) {
                m.Use(0);
                NetSend(m.Session(0), m.Session(0)->Players().GroupMask(2), GetWireType(14), payload, sizeof payload,
                        false, nullptr);
                m.net.PumpAll();
            }
            m.games[0]->LogSessionFigures(round == 0 ? "first" : "second");
        }
        // Both dumps were written while the session was open.
        const std::vector<std::string> faults0 = LinesStartingWith(path, "faults\t");
        ASSERT_EQ(faults0.size(), 2u);
        EXPECT_EQ(faults0[0].rfind("faults\tfirst\tdatagrams=", 0), 0u) << faults0[0];
        EXPECT_EQ(faults0[1].rfind("faults\tsecond\tdatagrams=", 0), 0u) << faults0[1];
        EXPECT_GT(DatagramsOf(faults0[0]), 0u);
        EXPECT_GT(DatagramsOf(faults0[1]), DatagramsOf(faults0[0]));
        EXPECT_NE(faults0[1].find("\tdropped="), std::string::npos);
        EXPECT_EQ(LinesStartingWith(path, "session\tfirst\t").size(), 1u);
        EXPECT_EQ(LinesStartingWith(path, "session\tsecond\t").size(), 1u);
    }
    SetRunLogPath("");
    // Closing wrote each machine's last line, without a dump's name.
    size_t closing = 0;
    for (const std::string& line : LinesStartingWith(path, "faults\t"))
        closing += line.rfind("faults\tdatagrams=", 0) == 0;
    EXPECT_EQ(closing, 2u);
}

}  // namespace
}  // namespace velmora

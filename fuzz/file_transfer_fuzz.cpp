// File-transfer messages (50-53) as a host's session meets them from three
// joined players: starts, replies, chunks and results of any length and
// content, in any order. The receiver writes only its fortress files, below
// a scratch folder; nothing it accepts may lie outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "fake_host_session.h"
#include "fuzz_support.h"
#include "network/fake_direct_play.h"
#include "network/file_transfer.h"
#include "network/handler_list.h"
#include "network/net_game.h"
#include "network/net_session.h"
#include "network/replication_handlers.h"
#include "network/wire_type_table.h"
#include "platform/base/clock.h"
#include "platform/file/file_system.h"
#include "support/net_message_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    static bool mounted = [] {
        std::filesystem::create_directories(std::filesystem::path(fuzz::ScratchFolder()) / "CFD");
        return FileSystem::Create(fuzz::ScratchFolder()) != nullptr;
    }();
    if (!mounted) return 0;
    if (!TheNetGame) TheNetGame = CreateNetGame();
    ManualClock clock(70000);
    SetClock(&clock);
    {
        testing::FakeDirectPlay dp;
        auto* handlers = new HandlerList;
        AddReplicationHandlers(handlers);
        const std::unique_ptr<NetSession> session = fuzz::OpenHostOfThree(dp, &clock, handlers);
        size_t at = 0;
        while (at + 3 <= size) {
            const DPID from = 0x101 + (data[at] & 3);
            const uint8_t wire = uint8_t(GetWireType(50 + (data[at + 1] & 3)) & 0x7F);
            size_t length = data[at + 2];
            at += 3;
            if (length > size - at) length = size - at;
            dp.Deliver(from, testing::NetMessage(wire, std::vector<uint8_t>(data + at, data + at + length)));
            at += length;
            NetPump(session.get());
            clock.Advance(40);
        }
    }
    SetClock(nullptr);
    return 0;
}

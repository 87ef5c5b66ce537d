// The network game's own messages (the world choice, the game state, the
// ready check) as they arrive, in any order and of any length, on a host
// with its session. Whatever arrives, the wait state is the last state a
// message of exactly its size carried, and a stored world selection never
// changes.
//
// Input: one flags byte (bit 0: client), then records {u8 message (0: world
// choice, 1: game state, 2: ready check), u8 length, length bytes}.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "network/fake_direct_play.h"
#include "network/game_message_handlers.h"
#include "network/net_game_messages.h"
#include "network/net_game_object.h"
#include "network/net_session.h"
#include "platform/base/byte_io.h"
#include "platform/base/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    if (size < 1) return 0;
    ManualClock clock(70000);
    SetClock(&clock);
    {
        velmora::testing::FakeDirectPlay dp;
        const bool client = data[0] & 1;
        dp.localId = client ? 0x102 : 0x101;
        auto* session = new HostingNetSession(&dp, nullptr, &clock, NetSession::ReceiveMode::kInline);
        DPSESSIONDESC2 desc;
        if (!session->Open(desc, !client, "Me", "Me")) std::abort();
        NetGame game;
        game.gameClock = &clock;
        game.session = session;
        BindNetGameSession(&game, session);
        std::unique_ptr<NetMessageHandler> handlers[3] = {
            std::unique_ptr<NetMessageHandler>(MakeWorldSelectionHandler()),
            std::unique_ptr<NetMessageHandler>(MakeGameStateHandler()),
            std::unique_ptr<NetMessageHandler>(MakeReadyCheckHandler()),
        };
        int32_t expectedState = game.waitState;
        WorldSelection firstWorld;
        bool worldStored = false;
        size_t at = 1;
        const uint32_t from = 0x101;
        while (at + 2 <= size) {
            const uint8_t which = data[at] % 3;
            size_t length = data[at + 1];
            at += 2;
            if (length > size - at) length = size - at;
            // A copy of exactly the message's bytes, so that reading past
            // them is caught.
            std::unique_ptr<uint8_t[]> message(new uint8_t[length ? length : 1]);
            if (length) std::memcpy(message.get(), data + at, length);
            at += length;
            handlers[which]->Handle(session, &from, &from, 0, message.get(), length);
            // Only a message of exactly its size is taken.
            if (which == 1 && length == 4) expectedState = int32_t(LoadU32LE(message.get()));
            if (game.waitState != expectedState) std::abort();
            // The first whole world choice that names a world is kept.
            if (which == 0 && length == 16 && LoadU32LE(message.get()) != 0 && !worldStored) {
                worldStored = true;
                firstWorld = game.world;
            }
            if (worldStored && std::memcmp(&firstWorld, &game.world, sizeof firstWorld) != 0) std::abort();
        }
        game.CloseSession(false);
    }
    SetClock(nullptr);
    return 0;
}

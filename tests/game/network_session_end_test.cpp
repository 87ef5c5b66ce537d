// The end of a game in a network session: the session lives on (back to
// the set-up), but nothing of the ended game's fortresses stays in it.
#include <gtest/gtest.h>

#include "app/game_session.h"
#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "game/session_fixture.h"
#include "network/fort_replicator.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_game_object.h"
#include "network/net_object_map.h"
#include "network/net_object_registry.h"

namespace velmora {
namespace {

using test::SessionTest;

TEST_F(SessionTest, TheEndOfANetworkGameLeavesTheSessionNoSenderOrIdOfItsFortresses) {
    TheNetGame = CreateNetGame();
    for (int game = 0; game < 2; ++game) {
        ASSERT_EQ(StartGameSession(0), 1) << game;
        Fort* fort = TheFortFreeList.first;
        ASSERT_NE(fort, nullptr);
        FortSpec spec;
        spec.flags = kFortPresent;
        ASSERT_EQ(fort->InitFortFromSpec(spec, 0, 0), 1);
        const uint32_t id = fort->networkId;
        ASSERT_NE(id, 0u);
        ASSERT_EQ(NetObjects(TheNetGame)->Lookup(id), fort);
        ASSERT_NE(NetGameRegistry(TheNetGame)->Find(id), nullptr);
        ShutdownGameSession();
        // An event of the ended game that arrives now finds no sender bound
        // to the freed fortress pool.
        EXPECT_EQ(NetObjects(TheNetGame)->Lookup(id), nullptr) << game;
        EXPECT_EQ(NetGameRegistry(TheNetGame)->Find(id), nullptr) << game;
    }
    CloseNetGame(&TheNetGame);
}

}  // namespace
}  // namespace velmora

// Fortress events through the registry: the input is a chain of messages
// {u8 selector, u8 length, length bytes} fed to a started registry.
//
// The selector's low five bits choose the index (28 + n % 22); its top bits
// choose whose fortress id the payload names: 0 the bytes as given (one
// more id is registered without a fortress in play, so only the checks, the
// ordered apply and the held lists run), 1 a fortress this machine owns,
// 2 a copy of another machine's fortress, 3 the owned one with the id of one
// of its moving objects at offset 8 (where 40, 48 and 49 carry an object). The fortresses are real: the effects, launches and planted
// units of the events run on them. Every message must be refused, applied
// or held without reading past its bytes, and leave the game's own
// invariants holding (game_invariants.h): every fortress and object inside
// the world, and a save of the game its scan accepts.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fort/fort.h"
#include "game_invariants.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "network/fort_event_layout.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_object_registry.h"
#include "platform/base/byte_io.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/moving_object.h"

namespace {

// The fortress game, made once for the run.
velmora::test::FortGameFixture& Game() {
    static velmora::test::FortGameFixture* game = [] {
        auto* g = new velmora::test::FortGameFixture;
        velmora::test::InstallSmallProjTable();
        for (int row = 0; row < velmora::kProjTypeCount; ++row) {
            velmora::ProjType& p = *velmora::ProjTypeAt(row);
            p.fortCheckPeriod = p.worldCheckPeriod = p.pullPeriod = 32;
        }
        return g;
    }();
    return *game;
}

// A fortress with a crew unit and a fortified hex, in play on this machine.
velmora::Fort* Bring(uint8_t ownId) {
    return Game().BringIntoPlay({". o o #", " o u o"}, 15, 16, velmora::kFortPresent | velmora::kFortDrawn, ownId);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game();
    velmora::NetGame* game = velmora::CreateNetGame();
    velmora::TheNetGame = game;
    velmora::CreateMovingObjectPools();
    velmora::NetObjectRegistry* registry = velmora::NetGameRegistry(game);
    velmora::FlushPendingNetMessages(game, 1);
    registry->Register(nullptr, 0x20000001u);
    velmora::Fort* owned = Bring(0);
    velmora::Fort* copy = Bring(1);
    if (!owned || !copy) __builtin_trap();
    // The second fortress stands for another machine's: it only applies.
    copy->authoritative = 0;
    size_t at = 0;
    while (at + 2 <= size) {
        const velmora::MessageIndex index = velmora::kFortAnnounceIndex + (data[at] & 31) % 22;
        const int whose = data[at] >> 6;
        const size_t length = data[at + 1];
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        std::vector<uint8_t> payload(data + at, data + at + take);
        at += take;
        if (payload.size() >= 4 && whose != 0)
            velmora::StoreU32LE(payload.data(), whose == 2 ? copy->networkId : owned->networkId);
        if (payload.size() >= 12 && whose == 3 && owned->activeObjects.head)
            velmora::StoreU32LE(payload.data() + 8, owned->activeObjects.head->networkId);
        const int r = velmora::RegistryApplyOrHold(registry, index, payload.data(), payload.size());
        if (r != 0 && r != 1) __builtin_trap();
        velmora::fuzz::CheckGameInvariants("a fortress event");
    }
    for (velmora::Fort* f = velmora::TheFortList.first; f;) f = f->ResetFort();
    velmora::TheNetGame = nullptr;
    velmora::CloseNetGame(&game);
    for (int n = 0; n < velmora::kMovingObjectListCount; ++n) {
        velmora::FreeMovingObjectPool(velmora::MovingObjectRegistries[n]);
        velmora::DestroyGrowArrayHolder(&velmora::MovingObjectRegistries[n]);
        velmora::ActiveObjects[n] = velmora::FreeObjects[n] = velmora::MovingObjectList{};
    }
    return 0;
}

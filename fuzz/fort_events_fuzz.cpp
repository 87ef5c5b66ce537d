// Fortress events through the registry: the input is a chain of messages
// {u8 selector, u8 length, length bytes} fed to a started registry in which
// one fortress id is registered (without a fortress in play, so only the
// checks, the ordered apply and the held lists run). Every message must be
// refused, applied or held without reading past its bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "network/fort_event_layout.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_object_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmora::NetGame* game = velmora::CreateNetGame();
    velmora::TheNetGame = game;
    velmora::NetObjectRegistry* registry = velmora::NetGameRegistry(game);
    registry->Register(nullptr, 0x20000001u);
    registry->ReplayPending();
    size_t at = 0;
    while (at + 2 <= size) {
        const velmora::MessageIndex index = velmora::kFortAnnounceIndex + data[at] % 22;
        const size_t length = data[at + 1];
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        std::vector<uint8_t> payload(data + at, data + at + take);
        at += take;
        const int r = velmora::RegistryApplyOrHold(registry, index, payload.data(), payload.size());
        if (r != 0 && r != 1) __builtin_trap();
    }
    velmora::TheNetGame = nullptr;
    velmora::CloseNetGame(&game);
    return 0;
}

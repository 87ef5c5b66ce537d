// Object state updates (message 8) as a receiver meets them: the update is
// checked and filed in a store, then taken by a copy of a fortress and by a
// copy of a unit whose channels use every kind; the bytes also go straight
// into the unit-state unpacker.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/unit_type.h"
#include "network/fort_net.h"
#include "network/net_game.h"
#include "network/object_state_handler.h"
#include "network/object_state_message.h"
#include "network/object_state_store.h"
#include "network/object_state_updates.h"
#include "network/unit_channel.h"
#include "unit/fort_unit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    if (!TheNetGame) TheNetGame = CreateNetGame();
    static UnitType type{};
    type.maxHitPoints = 100.0f;
    ObjectStateStore store(&TheGameClock);
    TheObjectStateStore = &store;

    FortUnit unit;
    unit.type = &type;
    unit.local = 0;
    UnitChannel::Create(&unit);
    const int32_t kinds[8][2] = {{0, 0}, {0, 3}, {2, 0}, {4, 1}, {5, (31 << 8) | 8}, {6, 8}, {7, 31}, {0, 8}};
    for (int s = 0; s < 8; ++s) UnitChannel::SetInt(&unit, s, kinds[s][0], kinds[s][1]);
    UnpackUnitState(&unit, data, size);

    ObjectStateHeader h;
    const uint8_t* body = nullptr;
    const bool valid = ReadObjectState(data, size, &h, &body);
    if (FileObjectState(data, size) != (valid ? 1 : 0)) std::abort();
    if (valid) {
        if (h.length > size - kObjectStateHeaderSize) std::abort();
        FortList active, free;
        Fort fort(&active, &free);
        fort.authoritative = 0;
        fort.networkId = h.netId;
        SmoothRemoteFortMotion(&fort, 0);
        unit.netId = h.netId;
        TakeFortUnitNetState(&unit);
    }
    UnitChannel::Destroy(&unit);
    TheObjectStateStore = nullptr;
    return 0;
}

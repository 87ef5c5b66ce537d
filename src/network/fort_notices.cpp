#include "network/fort_notices.h"

#include <cmath>

#include "fort/flight_bounds.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "fort/fort_alerts.h"
#include "fort/fort_collision.h"
#include "fort/hex_damage.h"
#include "fort/hex_geometry.h"
#include "game/game_limits.h"
#include "network/fort_event_layout.h"
#include "network/fort_net.h"
#include "network/game_message_table.h"
#include "network/live_fort_unit.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_object_map.h"
#include "network/net_object_registry.h"
#include "network/net_session.h"
#include "network/remote_shot.h"
#include "platform/base/byte_io.h"
#include "platform/base/trace.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"

namespace velmora {

namespace {

// The most damage one contact of two fortresses does: every hex's hit
// points and every unit's together (its hit count is that sum).
constexpr int32_t kMostContactDamage =
    int32_t(kFortCellCount) * int32_t(kHexHitPointsMask) + kFortUnitCapacity * int32_t(kMostUnitHitPoints);

int Refuse(MessageIndex index, size_t length) {
    Trace("Fortress notice %d of %zu bytes refused.\n", index, length);
    return 0;
}

// The shot that caused the notice is gone on the sender's side: here it is
// taken out at the next step of the objects.
void MarkForRemoval(uint32_t netId) {
    if (MovingObject* o = FindNetMovingObject(netId)) o->dead = 1;
}

class FortNoticeHandler final : public NetMessageHandler {
public:
    int Handle(NetSession* session, const uint32_t*, const uint32_t*, uint32_t wireType, const uint8_t* data,
               size_t length) override {
        const MessageIndex index = WireIndex(wireType);
        // The game of the session, or the current one when it owns the
        // session (several games share a process in tests).
        NetGame* game = NetGameOfSession(session);
        if (!game && TheNetGame && NetGameSession(TheNetGame) == session) game = TheNetGame;
        if (!game || !data || length < 4) return Refuse(index, length);
        // Only the owner changes its fortress; a notice for a copy (or for
        // no fortress) fails.
        Fort* fort = NetGameRegistry(game)->FindFort(LoadU32LE(data));
        if (!fort || !fort->authoritative) return Refuse(index, length);
        switch (index) {
            case kFortUnitListIndex: return UnitList(fort, data, length);
            case kFortShieldHitIndex: return ShieldHit(fort, data, length);
            case kFortPushIndex: return Push(fort, data, length);
            case kFortCollisionIndex: return Collision(fort, data, length);
            default: return Refuse(index, length);
        }
    }

private:
    static int UnitList(Fort* fort, const uint8_t* data, size_t length) {
        if (length < kFortUnitListFixedSize) return Refuse(kFortUnitListIndex, length);
        const size_t n = data[25];
        if (length != kFortUnitListFixedSize + 4 * n) return Refuse(kFortUnitListIndex, length);
        const uint32_t x = LoadU32LE(data + 4), y = LoadU32LE(data + 8);
        const float damage = LoadF32LE(data + 12), level = LoadF32LE(data + 16);
        if (x >= 32 || y >= 32 || !std::isfinite(damage) || !std::isfinite(level) || data[24] >= kWireProjKindCount)
            return Refuse(kFortUnitListIndex, length);
        FortUnit* listed[255];
        for (size_t i = 0; i < n; ++i)
            if (!(listed[i] = LiveFortUnitByNetId(fort, LoadU32LE(data + kFortUnitListFixedSize + 4 * i))))
                return Refuse(kFortUnitListIndex, length);
        // The units the sender saw in the shot's band are the ones whose
        // shields take the hit here.
        ForEachFortUnit(fort, [](FortUnit* unit) { unit->shield.hit = 0; });
        for (size_t i = 0; i < n; ++i) listed[i]->shield.hit = 1;
        // The shields take the hit of the shot's type (the message names no
        // owner and no firing fortress).
        const uint32_t shotId = LoadU32LE(data + 20);
        RemoteShot shot(shotId != 0 || data[24] != 0 ? data[24] : -1, 0xFF, nullptr, shotId);
        AbsorbHexHit(fort, HexPos{x, y}, damage, level, shot.Get(), nullptr);
        MarkForRemoval(shotId);
        return 1;
    }

    static int ShieldHit(Fort* fort, const uint8_t* data, size_t length) {
        if (length != 12) return Refuse(kFortShieldHitIndex, length);
        const float amount = LoadF32LE(data + 4);
        if (!std::isfinite(amount)) return Refuse(kFortShieldHitIndex, length);
        AbsorbFortHit(fort, amount, nullptr, nullptr);
        MarkForRemoval(LoadU32LE(data + 8));
        return 1;
    }

    static int Push(Fort* fort, const uint8_t* data, size_t length) {
        if (length != 12) return Refuse(kFortPushIndex, length);
        // A push is a speed a shot's hit gives the fortress for a while: none
        // when no shot of the loaded types pushes, else no faster than the
        // fastest fortress flies; with the pushes before it that still run,
        // no faster either, however many a machine sends.
        const float dx = LoadF32LE(data + 4), dz = LoadF32LE(data + 8);
        const float most = MostFortPush();
        if (!(std::hypot(dx, dz) <= most)) return Refuse(kFortPushIndex, length);
        if (fort->timers[0] == 0) fort->tick.push[0] = fort->tick.push[1] = 0.0f;
        fort->timers[0] = kRemotePushTicks;
        fort->tick.push[0] += dx;
        fort->tick.push[1] += dz;
        HoldVelocityWithin(fort->tick.push[0], fort->tick.push[1], most);
        return 1;
    }

    static int Collision(Fort* fort, const uint8_t* data, size_t length) {
        if (length != kFortCollisionSize) return Refuse(kFortCollisionIndex, length);
        const uint8_t attacker = data[8];
        float points[4];
        for (int k = 0; k < 4; ++k) points[k] = LoadF32LE(data + 9 + 4 * k);
        // Points of the fortress's own frame, where the two outlines met: no
        // farther out than any place of the world.
        for (float p : points)
            if (!WithinBound(p, kMostCoordinate)) return Refuse(kFortCollisionIndex, length);
        if (!IsSideCode(attacker)) return Refuse(kFortCollisionIndex, length);
        const int32_t hits = LoadI32LE(data + 25);
        if (hits < 0 || hits > kMostContactDamage) return Refuse(kFortCollisionIndex, length);
        fort->contact.segment[0][0] = points[0], fort->contact.segment[0][1] = points[1];
        fort->contact.segment[1][0] = points[2], fort->contact.segment[1][1] = points[3];
        fort->MarkContactHexes(2, 1);
        fort->contact.contactDamage = hits != 0 ? hits : 1;
        if (fort->contact.total == 0) fort->contact.total = 1;
        fort->ApplyContactDamage(2, attacker);
        fort->builderCooldown = fort->placementCooldown = kContactCooldownTicks;
        return 1;
    }
};

}  // namespace

NetMessageHandler* MakeFortNoticeHandler() { return new FortNoticeHandler; }

bool IsSideCode(uint8_t code) { return code < 4 || (code >= 16 && code < 32) || code == 255; }

int SendFortCollisionMessage(NetGame* game, const FortCollisionNotice& notice) {
    NetSession* session = NetGameSession(game);
    if (!session || notice.netIdB == 0) return 1;
    uint8_t p[kFortCollisionSize];
    StoreU32LE(p, notice.netIdB);
    StoreU32LE(p + 4, notice.netIdA);
    p[8] = notice.playerA;
    for (int k = 0; k < 4; ++k) StoreF32LE(p + 9 + 4 * k, notice.contactPoints[k]);
    StoreI32LE(p + 25, notice.contactDamage);
    const PlayerMask owner = RowLevelMask(int32_t(notice.netIdB >> kNetIdRowShift), 2);
    return NetSend(session, owner, GetWireType(kFortCollisionIndex), p, sizeof p, true, nullptr);
}

MovingObject* FindNetMovingObject(uint32_t netId) {
    if (netId == 0) return nullptr;
    // The object this machine bound to the id (another object may carry the
    // same id without being this machine's: several games share a process
    // in tests).
    NetObjectMap* map = TheNetGame ? NetObjects(TheNetGame) : nullptr;
    const void* bound = map ? map->Lookup(netId) : nullptr;
    if (map && !bound) return nullptr;
    auto matches = [&](const MovingObject* o) { return o->networkId == netId && (!map || o == bound); };
    for (const MovingObjectList& list : ActiveObjects)
        for (MovingObject* o = list.head; o; o = o->next)
            if (matches(o)) return o;
    // The fortresses' own objects.
    for (Fort* f = TheFortList.first; f; f = f->next)
        for (MovingObject* o = f->activeObjects.head; o; o = o->next)
            if (matches(o)) return o;
    return nullptr;
}

}  // namespace velmora

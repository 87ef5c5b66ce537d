// The network sender of a fortress and the fortress's network identity.
//
// Least version until networking is built: there is no network game in
// single player, the replicator sends nothing, and every fortress is
// simulated here. Tests derive from FortReplicator to record the sends.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"

namespace velmora {

struct Fort;
struct FortUnit;
struct FortSpec;

inline constexpr int kHexBatchCapacity = 126;

class FortReplicator {
public:
    virtual ~FortReplicator() = default;

    // Hex events: sent before the hex changes.
    virtual void SendHexSet(HexPos pos, int kind) { (void)pos, (void)kind; }
    // b = 0: a crater healed; b = 1: a hex cratered.
    virtual void SendHexHealth(HexPos pos, int one, int b) { (void)pos, (void)one, (void)b; }
    // The batch of hexes emptied by one hex loss.
    virtual void OpenHexBatch() {}
    virtual void AddHexToBatch(HexPos pos) { (void)pos; }
    virtual void FlushHexBatch(int forced) { (void)forced; }
    virtual void SendHexDamage(int messageIndex, HexPos pos, float damage, int projectile) {
        (void)messageIndex, (void)pos, (void)damage, (void)projectile;
    }
    virtual void SendHexEffect(uint32_t netId, int effectType, float x, float y, float z) {
        (void)netId, (void)effectType, (void)x, (void)y, (void)z;
    }
    virtual void SendFortUpdate() {}
    // A hit on a cell that shields took (all: nothing was left of it).
    virtual void SendFortUnitList(HexPos pos, float damage, float level, int projectile, int all) {
        (void)pos, (void)damage, (void)level, (void)projectile, (void)all;
    }
    // A hit the fortress-wide shield took.
    virtual void SendFortNotice17(float damage, int projectile) { (void)damage, (void)projectile; }
    // A push of the fortress: timer and velocity (x, z).
    virtual void SendFortNotice18(int timer, float vx, float vz) { (void)timer, (void)vx, (void)vz; }
    virtual void SendCollisionHit(uint32_t resourceBits, float amount) { (void)resourceBits, (void)amount; }
    virtual void SendCollisionPush(Fort* firingFort, HexPos pos, int unitType) {
        (void)firingFort, (void)pos, (void)unitType;
    }
    virtual void SendLaunch(uint32_t netId, int projTypeIndex, float x, float y, float z) {
        (void)netId, (void)projTypeIndex, (void)x, (void)y, (void)z;
    }
    virtual void SendUnitBuilt(FortUnit* unit) { (void)unit; }
    virtual void SendUnitDamageState(FortUnit* unit) { (void)unit; }
    virtual void SendUnitDestroyed(FortUnit* unit) { (void)unit; }

    // Switched on by AnnounceFort in a network game.
    bool switchedOn = false;
};

// Whether a network game runs (a NetGame exists).
bool IsNetworkGame();

// Network identity of a fortress. RegisterFortNet decides whether this
// machine simulates the fortress (always, without a network game) and gives
// it its replicator.
void RegisterFortNet(Fort* fort, int32_t value1, int32_t value2);
void MakeFortNetRef(Fort* fort, uint32_t* reference);
void AnnounceFort(Fort* fort, const FortSpec* spec, uint32_t reference);
void UnregisterFortNet(Fort* fort);
// The Fort's next serial (returned and advanced).
uint32_t NextNetSerial(Fort* fort);

}  // namespace velmora

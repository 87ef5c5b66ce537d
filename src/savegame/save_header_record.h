// The 68-byte record of a saved game's header chunk: the game's identity
// (bytes 0..6, compared by a load with the running game), the object
// counts, the tree roots and the interface's world-object slots as ids
// (65535: none), the tree's marked item, the game time, the current view
// and the fog mode.
#pragma once

#include <cstdint>

#include "platform/base/byte_io.h"
#include "savegame/save_ref_resolver.h"

namespace velmora {

inline constexpr int kSaveTreeRootCount = 6;
inline constexpr int kSaveObjectSlotCount = 8;
inline constexpr int kSaveIdentitySize = 7;

struct SaveHeaderRecord {
    uint8_t world = 0;
    uint8_t missionScript = 0;
    uint8_t mission = 0;       // low byte of the current mission
    uint8_t gameSetting = 0;
    uint8_t gameKind = 0;
    uint8_t networkGame = 0;
    uint8_t setupGame = 0;
    uint8_t fortCount = 0;
    uint16_t unitCount = 0;
    uint16_t objectCount = 0;
    uint16_t worldObjectCount = 0;
    uint16_t treeItemCount = 0;
    uint16_t treeRoots[kSaveTreeRootCount] = {kNoSaveId, kNoSaveId, kNoSaveId, kNoSaveId, kNoSaveId, kNoSaveId};
    uint16_t objectSlots[kSaveObjectSlotCount] = {kNoSaveId, kNoSaveId, kNoSaveId, kNoSaveId,
                                                   kNoSaveId, kNoSaveId, kNoSaveId, kNoSaveId};
    int16_t slotStates[kSaveObjectSlotCount] = {};
    int16_t markedItem = 0;
    uint32_t gameTime = 0;
    uint8_t view = 0;
    uint8_t fogMode = 0;

    // The game's CurrentMission: the stored low byte, sign-extended.
    uint16_t Mission() const { return uint16_t(int16_t(int8_t(mission))); }
    // The identity bytes 0..6 in file order.
    void Identity(uint8_t out[kSaveIdentitySize]) const;
    // False when an identity byte, the view or the fog mode is outside
    // what a game can have (a damaged or foreign file).
    bool Plausible() const;

    void Write(ByteWriter& out) const;
    static SaveHeaderRecord Read(ByteReader& in);
};

bool operator==(const SaveHeaderRecord& a, const SaveHeaderRecord& b);

}  // namespace velmora

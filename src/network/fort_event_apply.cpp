// The copy's side of the fortress events: the size of each payload and
// what each event does to the copy of the fortress.
#include <cmath>

#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "fort/fort_resources.h"
#include "fort/hex_damage.h"
#include "fort/hex_grid_rules.h"
#include "fort/hex_neighbours.h"
#include "game/unit_data.h"
#include "network/fort_notices.h"
#include "network/live_fort_unit.h"
#include "network/fort_object_events.h"
#include "network/fort_replicator.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_object_map.h"
#include "network/net_object_registry.h"
#include "network/remote_shot.h"
#include "platform/base/byte_io.h"
#include "platform/base/trace.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"

namespace velmora {

// These sizes include the 8-byte header. A unit built, for example, is 8 + 22: two ids, two
// position words and three 16-bit values. ApplyEvent reads at fixed offsets on the strength of
// them, so a changed layout must be changed here too.
size_t FortEventSize(MessageIndex index) {
    switch (index) {
        case kFortAnnounceIndex: return kFortAnnounceSize;
        case kHexSetIndex: return 20;
        case kHexBatchIndex: return kHexBatchHeaderSize;
        case kHexHealthIndex: return 20;
        case kFortUpdateIndex: return 8;
        case kUnitBuiltIndex: return 30;
        case kUnitDestroyedIndex: return 12;
        case kUnitDamageStateIndex: return 13;
        case kHexDamageIndex:
        case kHexDamageIndex + 1:
        case kHexDamageIndex + 2: return 30;
        case kIgnoredFortEventIndex: return 8;
        case kHexEffectIndex: return 25;
        case kFortIncomeIndex: return 16;
        case kUnitPlantIndex: return 24;
        case kFortRemovedIndex: return 8;
        case kLaunchIndex: return 25;
        case kObjectReleasedIndex: return 12;
        default: return 0;
    }
}

// The batch count is read only once the 9 header bytes are known to be there. A count byte of 0x83
// means 3 pairs with the forced bit set, so the length must be 9 + 2 * 3 = 15; a count of 127 is
// refused.
bool FortEventLengthValid(MessageIndex index, const uint8_t* data, size_t length) {
    const size_t size = FortEventSize(index);
    if (size == 0 || !data) return false;
    if (index != kHexBatchIndex) return length == size;
    if (length < kHexBatchHeaderSize) return false;
    const size_t count = data[8] & ~kHexBatchForcedBit;
    return count <= size_t(kHexBatchCapacity) && length == kHexBatchHeaderSize + 2 * count;
}

namespace {

// A hex position from two wire words; false outside the 32 x 32 grid.
bool WirePos(const uint8_t* data, HexPos* pos) {
    // Unsigned words make one comparison enough: a negative coordinate arrives as a huge number
    // and fails it. The position is written only on success.
    const uint32_t x = LoadU32LE(data), y = LoadU32LE(data + 4);
    if (x >= 32 || y >= 32) return false;
    *pos = HexPos{x, y};
    return true;
}

int Refuse(MessageIndex index, uint32_t id) {
    Trace("Fortress event %d for fortress %u refused.\n", index, id);
    return 0;
}

}  // namespace

// Checks an event in full before changing the fortress, and returns 1 when it was applied and 0
// when it was refused or no fortress is attached. The length check must stay first, since every
// load below relies on it.
int FortReplicator::ApplyEvent(MessageIndex index, const uint8_t* data, size_t length) {
    if (!FortEventLengthValid(index, data, length)) return Refuse(index, netId);
    // Counted before the event itself is judged, so an ordered event advances the serial even when
    // it is then refused or there is no fortress to apply it to. Serial 0 marks an unordered event
    // and leaves the count alone.
    if (LoadU32LE(data + 4) != 0) ++serial;
    Fort* f = fort;
    if (!f) return 0;
    const uint8_t* rest = data + kFortEventHeaderSize;
    HexPos pos;
    switch (index) {
        case kHexSetIndex: {
            // A hex built or fortified as the owner builds one: kind 2 or 3,
            // where the grid the game runs may hold it (the owner's own
            // placement rules never set one elsewhere).
            const uint32_t kind = LoadU32LE(rest + 8);
            // WirePos comes first because it fills in the position that HexMayBeSet then tests.
            if (!WirePos(rest, &pos) || (kind != 2 && kind != 3) || !HexMayBeSet(f->hexGrid, pos))
                return Refuse(index, netId);
            f->SetFortHex(pos, int(kind), 1);
            return 1;
        }
        case kHexBatchIndex: {
            const int count = data[8] & ~kHexBatchForcedBit;
            const uint8_t* pairs = data + kHexBatchHeaderSize;
            // All pairs are checked before the first hex is emptied, so a bad batch leaves the
            // grid untouched rather than half applied.
            for (int i = 0; i < count; ++i)
                if (pairs[2 * i] >= 32 || pairs[2 * i + 1] >= 32) return Refuse(index, netId);
            for (int i = 0; i < count; ++i) {
                const HexPos at{pairs[2 * i], pairs[2 * i + 1]};
                f->EmptyFortHex(at);
                UpdateHexNeighbours(f, at);
            }
            // Whatever the lost hexes cut off from the core fell away with
            // them on the owner's side (it comes in this batch or the next):
            // here it falls at once, so that the copy's grid is always one
            // the game runs.
            bool joined[kFortCellCount];
            // Worked out once, after the whole batch is gone, so a hex held up only by others in
            // the batch counts as cut off.
            HexesJoinedToCore(f->hexGrid, joined);
            for (int i = 0; i < kFortCellCount; ++i) {
                if (!(f->hexGrid[i] & kHexPresent) || joined[i]) continue;
                // The grid is stored by x first: with 32 cells to a side, index 70 is x 2, y 6.
                const HexPos at{uint32_t(i / kFortGridSize), uint32_t(i % kFortGridSize)};
                f->EmptyFortHex(at);
                UpdateHexNeighbours(f, at);
            }
            // Only marks the rebuild as due, while the fortress update event calls RebuildFort at
            // once.
            f->rebuildPending = 1;
            return 1;
        }
        case kHexHealthIndex: {
            // The byte after the position must be 1; the one after that sets the crater flag, or
            // clears it when 0.
            if (!WirePos(rest, &pos) || rest[8] != 1) return Refuse(index, netId);
            if (rest[9] == 0)
                f->Cell(pos) &= ~kHexCrater;
            else
                f->Cell(pos) |= kHexCrater;
            f->rebuildPending = 1;
            return 1;
        }
        case kFortUpdateIndex:
            RebuildFort(f, 1, 1);
            return 1;
        case kUnitBuiltIndex: {
            const uint32_t ownerId = LoadU32LE(rest), unitId = LoadU32LE(rest + 4);
            const uint16_t facing = LoadU16LE(rest + 16), type = LoadU16LE(rest + 18), flag = LoadU16LE(rest + 20);
            // A unit may belong to another fortress than the one it stands on, in which case the
            // owner is looked up in the registry. An owner that is not found refuses the event.
            Fort* owner = ownerId == netId ? f : NetGameRegistry(TheNetGame) ? NetGameRegistry(TheNetGame)->FindFort(ownerId) : nullptr;
            // The unit id must be nonzero and not yet in use by a live unit of this fortress, so a
            // repeated event does not build a second unit under the same id.
            if (!WirePos(rest + 8, &pos) || facing >= kWireFacingCount || type >= kWireUnitTypeCount || !owner ||
                unitId == 0 || LiveFortUnitByNetId(f, unitId))
                return Refuse(index, netId);
            const UnitType* unitType = UnitTypeAt(type);
            if (!unitType) return Refuse(index, netId);
            auto* unit = new FortUnit;
            // When the build fails the unit is still owned here and has to be deleted.
            if (!BuildFortUnit(unit, f, owner, &pos, facing, unitType, flag ? 1 : 0, nullptr)) {
                delete unit;
                return Refuse(index, netId);
            }
            // The owner's id is what the destroyed and damage state events look the unit up by, so
            // without it they would be refused.
            unit->netId = unitId;
            if (NetObjectMap* map = NetObjects(TheNetGame)) map->Insert(unitId, unit);
            return 1;
        }
        case kUnitDestroyedIndex: {
            FortUnit* unit = LiveFortUnitByNetId(f, LoadU32LE(rest));
            if (!unit) return Refuse(index, netId);
            DiscardFortUnit(unit);
            return 1;
        }
        case kUnitDamageStateIndex: {
            FortUnit* unit = LiveFortUnitByNetId(f, LoadU32LE(rest));
            if (!unit) return Refuse(index, netId);
            // The old state has to be saved before it is overwritten: going from 1 to 2 leaves
            // previous 1 and current 2.
            unit->previousDamageState = unit->damageState;
            unit->damageState = rest[4];
            return 1;
        }
        case kHexDamageIndex:
        case kHexDamageIndex + 1:
        case kHexDamageIndex + 2: {
            // {x, y, damage, shot id, shot type, owner byte, firing fortress}:
            // the hit lands as the shot would have landed it here.
            const float damage = LoadF32LE(rest + 8);
            const uint32_t shotId = LoadU32LE(rest + 12), firingId = LoadU32LE(rest + 18);
            const uint8_t shooter = rest[17];
            // Damage is taken only by the authoritative fortress; a copy without authority refuses
            // it. The finite check keeps a NaN or an infinity out of the damage sums.
            if (!f->authoritative || !WirePos(rest, &pos) || rest[16] >= kWireProjKindCount ||
                !std::isfinite(damage) || !IsSideCode(shooter))
                return Refuse(index, netId);
            NetObjectRegistry* registry = NetGameRegistry(TheNetGame);
            // The firing fortress may be this one, another from the registry, or null. An unknown
            // id does not refuse the hit, which then lands without a firing fortress.
            Fort* firing = firingId == netId ? f : registry && firingId ? registry->FindFort(firingId) : nullptr;
            // No shot was written as id 0, type 0, owner 255.
            const bool noShot = shotId == 0 && rest[16] == 0 && shooter == 0xFF;
            // Stands in for the shot during this call only. Kind -1 tells it that no shot was
            // behind the damage; all three values must match for that, since type 0 alone is also
            // a valid kind.
            RemoteShot shot(noShot ? -1 : rest[16], shooter, firing, shotId);
            if (index == kHexDamageIndex)
                ApplyHexDamage(f, pos, damage, shot.Get());
            else if (index == kHexDamageIndex + 1)
                DamageHexCellAt(f, pos, damage, shot.Get());
            else
                DamageHexCell(f, pos, damage, shot.Get());
            // The shot ended in this hit on the machine that saw it.
            if (MovingObject* seen = FindNetMovingObject(shotId)) seen->dead = 1;
            return 1;
        }
        case kIgnoredFortEventIndex:
            return 1;
        case kFortIncomeIndex: {
            const uint32_t kind = LoadU32LE(rest);
            const float amount = LoadF32LE(rest + 4);
            // Only the three known resources are taken, and a NaN amount is refused because it
            // would stay in the stored total for good.
            if ((kind != kResourceCrystal && kind != kResourceOre && kind != kResourceRock) || !std::isfinite(amount))
                return Refuse(index, netId);
            AddFortResource(f, kind, amount);
            return 1;
        }
        case kFortRemovedIndex:
            // Only marks the fortress, so it still exists when this call returns.
            f->pendingRemoval = 1;
            return 1;
        case kHexEffectIndex:
            // The routines in this and the next two cases do their own checks on the payload;
            // false from one of them is traced as a refusal.
            return ApplyHexEffectEvent(f, rest) ? 1 : Refuse(index, netId);
        case kLaunchIndex:
            return ApplyLaunchEvent(f, rest) ? 1 : Refuse(index, netId);
        case kUnitPlantIndex:
            return ApplyUnitPlantEvent(f, netId, rest) ? 1 : Refuse(index, netId);
        case kObjectReleasedIndex: {
            // The released object is found by its network id alone, not through this fortress.
            MovingObject* o = FindNetMovingObject(LoadU32LE(rest));
            if (!o) return Refuse(index, netId);
            // On a list: released now; otherwise the next step takes it out.
            if (o->active)
                o->Release();
            else
                o->dead = 1;
            return 1;
        }
        // Fortress announcements end here as well: their index has a size and passes the length
        // check, but they are not applied as an event.
        default:
            return Refuse(index, netId);
    }
}

}  // namespace velmora

// The unreliable state updates of fortresses, moving objects and fortress
// units, beyond the calls the fortress and unit code already make through
// fort_net.h (SendFortMotion, SmoothRemoteFortMotion, BindUnitNet,
// SendUnitMotion, ApplyUnitNetState, RegisterFortUnitNet,
// SendFortUnitState).
//
// Owners send when their object's timer is due and somebody is addressed;
// nothing is sent without a network game, without a session or while the
// game holds state updates (NetHoldFlag). Copies take their updates from
// the game's ObjectStateStore once per tick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

struct Fort;
struct FortUnit;
struct MovingObject;

// A moving object leaves the network: its id leaves the object map; a
// remote object drops its store record; a local one tells the others with
// a removal notice at the destination of a full update.
void ReleaseUnitNet(MovingObject* object);

// The unit's received states, unpacked in time order and taken from the
// store; the number unpacked. A copy takes them first in its own update
// (FortUnit::Update), which then grows, smokes and runs its channel
// routines as the owner's unit does.
int32_t TakeFortUnitNetState(FortUnit* unit);

// Makes a remote moving object for every store record not yet taken up
// (last-use tick 0) whose state entry names an object that does not exist;
// the making is the record's first use. The number made.
int32_t CreateRemoteObjectsFromStore();
// Releases the remote moving objects whose store records went (ids, as a
// purge reports them); one launched since, with no record yet, stays. The
// number released.
int32_t ReleaseRemoteObjectsOf(const std::vector<uint32_t>& ids);

// The 45 bytes of a fortress's state and their application to a copy.
void WriteFortState(const Fort* fort, uint8_t out[45]);
void ApplyFortState(Fort* fort, const uint8_t data[45]);
// The 33, 34 or 53 bytes of a moving object's state; the length.
size_t WriteMovingObjectState(const MovingObject* object, uint8_t* out);
void ApplyMovingObjectState(MovingObject* object, uint16_t typeWord, const uint8_t* data, size_t length);

}  // namespace velmora

/*
 * Takes received object state updates from the wire into the store. OnReceive first stamps the
 * arrival time into the raw bytes; Handle then passes the message to FileObjectState, which checks
 * it and copies it into an entry under the object's id. The stamp comes from an atomic that Tick
 * refreshes from the game clock, so it is as old as the last Tick.
 */
#include "network/object_state_handler.h"

#include <atomic>
#include <cstring>

#include "game/game_clock.h"
#include "network/object_state_message.h"
#include "network/object_state_store.h"
#include "platform/base/byte_io.h"
#include "platform/base/trace.h"

namespace velmora {

namespace {
constexpr uint32_t kDefaultTickLength = 32;
std::atomic<uint32_t> g_publishedTime{0};
}  // namespace

uint32_t StateGameTime() {
    // A clock with no tick length yet counts 32 ms a tick, so time still advances: 100 ticks give
    // 3200.
    const uint32_t length = TheGameClock.tickLength ? TheGameClock.tickLength : kDefaultTickLength;
    return TheGameClock.tickCounter * length;
}

void PublishStateGameTime(uint32_t time) { g_publishedTime.store(time, std::memory_order_release); }
uint32_t PublishedStateGameTime() { return g_publishedTime.load(std::memory_order_acquire); }

int FileObjectState(const uint8_t* payload, size_t length) {
    ObjectStateStore* store = TheObjectStateStore;
    ObjectStateHeader h;
    const uint8_t* data = nullptr;
    if (!store) return 0;
    if (!ReadObjectState(payload, length, &h, &data)) {
        Trace("Object state update of %zu bytes refused.\n", length);
        return 0;
    }
    ObjectStateRecord* record = store->FindOrMake(h.netId);
    ObjectStateEntry* e = store->NewEntry();
    if (!record || !e) return 0;
    e->kind = h.kind;
    e->subKind = h.subKind;
    e->typeWord = h.typeWord;
    e->time = h.time;
    e->receiveTime = h.receiveTime;
    e->length = h.length;
    // ReadObjectState has held the length to at most 96 and to the bytes present; a removal has
    // none, so nothing is copied.
    if (h.length) std::memcpy(e->data, data, h.length);
    store->File(record, e);
    return 1;
}

ObjectStateHandler::ObjectStateHandler() { hookFlags = kHasTick | kHasReceiveHook; }

int ObjectStateHandler::Handle(NetSession*, const uint32_t*, const uint32_t*, uint32_t, const uint8_t* data,
                               size_t length) {
    return FileObjectState(data, length);
}

void ObjectStateHandler::Tick(NetSession*) { PublishStateGameTime(StateGameTime()); }

void ObjectStateHandler::OnReceive(NetSession*, const uint32_t*, const uint32_t*, uint32_t, uint8_t* data,
                                   size_t length) {
    // The stamp fills bytes 4 to 7, so at least 8 must be present. Shorter messages pass unstamped
    // and are refused later for lacking a full header.
    if (data && length >= kObjectStateReceiveTimeOffset + 4)
        StoreU32LE(data + kObjectStateReceiveTimeOffset, PublishedStateGameTime());
}

NetMessageHandler* MakeObjectStateHandler() { return new ObjectStateHandler; }

}  // namespace velmora

// The receiver of object state updates (message 8): files each update
// under its object's id in the game's ObjectStateStore, where the object's
// own update code takes it.
//
// The receive time of an update is written on arrival by the handler's
// receive hook, which may run on the receive thread: it reads the game time
// the main thread last published (an atomic), never the game clock itself.
#pragma once

#include <cstdint>

#include "network/net_message_handler.h"

namespace velmora {

class ObjectStateHandler final : public NetMessageHandler {
public:
    ObjectStateHandler();
    int Handle(NetSession* session, const uint32_t* fromPlayerId, const uint32_t* toPlayerId, uint32_t wireType,
               const uint8_t* data, size_t length) override;
    // Publishes the game time for the receive hook (main thread, each pump).
    void Tick(NetSession* session) override;
    void OnReceive(NetSession* session, const uint32_t* fromPlayerId, const uint32_t* toPlayerId,
                   uint32_t wireType, uint8_t* data, size_t length) override;
};

NetMessageHandler* MakeObjectStateHandler();

// The game time of object states (ms): the game clock's ticks times the
// tick length.
uint32_t StateGameTime();
// What the receive hook stamps on arriving updates.
void PublishStateGameTime(uint32_t time);
uint32_t PublishedStateGameTime();

// Files one received update (checked as ReadObjectState does) in the store
// of the running game; 0 when dropped.
int FileObjectState(const uint8_t* payload, size_t length);

}  // namespace velmora

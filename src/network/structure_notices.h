// Message 13: the owner of a world structure, health controller or jump
// gate tells every machine the object's NetId. A notice waits in a list
// until an object of its kind accepts it (one may not exist yet); the list
// is offered to the objects at most every 100 ms.
#pragma once

#include <cstdint>
#include <vector>

#include "network/message_index.h"
#include "network/net_message_handler.h"

namespace velmora {

inline constexpr MessageIndex kStructureNoticeIndex = 13;
inline constexpr uint32_t kStructureNoticePeriodMs = 100;
inline constexpr uint32_t kNoticeWorldStructure = 3;
inline constexpr uint32_t kNoticeHealthController = 4;
inline constexpr uint32_t kNoticeJumpGate = 5;

class StructureNoticeList final : public NetMessageHandler {
public:
    StructureNoticeList();
    int Handle(NetSession* session, const uint32_t* from, const uint32_t* to, uint32_t wireType, const uint8_t* data,
               size_t length) override;
    // Offers every waiting notice to the objects of its kind (at most
    // every 100 ms); accepted ones leave the list.
    void Tick(NetSession* session) override;

    struct Notice {
        uint32_t kind = 0;
        uint32_t number = 0;
        uint32_t netId = 0;
    };
    std::vector<Notice> waiting;
    // Passes made over the list.
    uint32_t passes = 0;

private:
    uint32_t lastPass_ = 0;
};

NetMessageHandler* MakeStructureNoticeHandler();

class NetGame;
// Message 13 from an object's owner to every other machine: the object of
// the kind with the number (its row in its list, or a gate's world object
// number) has the id. 1 when sent, 0 without a session or when the send
// failed.
int SendStructureNoticeMessage(NetGame* game, uint32_t kind, uint32_t number, uint32_t netId);

}  // namespace velmora

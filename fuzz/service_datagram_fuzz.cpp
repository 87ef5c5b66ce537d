// The session service's datagrams: join handshake, roster updates, relays
// and the search's answers, as a machine receives them from anyone; and the
// system messages a game reads back. Whatever parses must write back to the
// same bytes it was read from (for the kinds whose layout is canonical).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/net/service_frames.h"
#include "host/net/system_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    ServiceFrame frame;
    if (ReadServiceFrame(data, size, 1200, &frame)) {
        std::vector<uint8_t> again;
        switch (frame.kind) {
        case FrameKind::kDeliver:
            again = WriteDeliverFrame(frame.from, frame.to, frame.payload, frame.payloadLength);
            break;
        case FrameKind::kData:
            again = WriteDataFrame(frame.to, frame.payload, frame.payloadLength);
            break;
        case FrameKind::kAnswer:
            again = WriteAnswerFrame(frame.session);
            break;
        // (A link speed not told, or beyond the fastest, reads as 0.)
        case FrameKind::kHello:
            if (frame.hundredBaud) again = WriteHelloFrame(frame.application, frame.hundredBaud);
            break;
        case FrameKind::kWelcome:
            if (frame.hundredBaud) again = WriteWelcomeFrame(frame.session, frame.hundredBaud);
            break;
        default:
            break;
        }
        if (!again.empty() && (again.size() > size || std::memcmp(again.data(), data, again.size()) != 0)) std::abort();
    }
    SystemMessage message;
    ReadSystemMessage(data, size, &message);
    return 0;
}

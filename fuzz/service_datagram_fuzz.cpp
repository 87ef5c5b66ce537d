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
        // (A link speed not told, or beyond the fastest, reads as 0; one
        // below the slowest link the game offers as that link's.)
        case FrameKind::kHello:
            if (frame.hundredBaud) again = WriteHelloFrame(frame.application, frame.hundredBaud);
            break;
        case FrameKind::kWelcome:
            if (frame.hundredBaud) again = WriteWelcomeFrame(frame.session, frame.hundredBaud);
            break;
        default:
            break;
        }
        size_t same = again.size();
        if (frame.kind == FrameKind::kHello || frame.kind == FrameKind::kWelcome) {
            if (frame.hundredBaud && (frame.hundredBaud < kLeastLinkHundredBaud || frame.hundredBaud > kMostLinkHundredBaud))
                std::abort();
            // The speed read as the slowest link's may have been stated
            // slower: the bytes before it are the same, and what was
            // stated no faster.
            if (frame.hundredBaud == kLeastLinkHundredBaud) {
                if (again.size() < 4 || again.size() > size) std::abort();
                same = again.size() - 4;
                uint32_t stated = 0;
                for (int i = 0; i < 4; ++i) stated |= uint32_t(data[same + size_t(i)]) << (8 * i);
                if (stated == 0 || stated > kLeastLinkHundredBaud) std::abort();
            }
        }
        if (!again.empty() && (again.size() > size || std::memcmp(again.data(), data, same) != 0)) std::abort();
    }
    SystemMessage message;
    ReadSystemMessage(data, size, &message);
    return 0;
}

// The mouse event as the view input hands it to the selection tree: six
// bytes, the event code first, a zero byte, then the screen x and y as
// little-endian 16-bit values. The view input writes it with
// WriteTreeEvent; the scroll bars and every item read it through
// ReadTreeEvent, so writer and readers share the one layout.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

inline constexpr size_t kTreeEventSize = 6;

// Event codes the tree acts on (the view input's left press and release,
// and the order a maintained-unit entry takes).
inline constexpr uint8_t kTreeEventPress = 0x11;
inline constexpr uint8_t kTreeEventRelease = 0x12;
inline constexpr uint8_t kTreeEventOrder = 0x14;

struct TreeEvent {
    uint8_t code = 0;
    int32_t x = 0;
    int32_t y = 0;
};

void WriteTreeEvent(uint8_t code, int32_t x, int32_t y, uint8_t out[kTreeEventSize]);
TreeEvent ReadTreeEvent(const uint8_t* event);

}  // namespace velmora

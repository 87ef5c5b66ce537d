// Re-entering the career pages (the mission map's "back" button): the
// device opens again at its next frame.
#pragma once

namespace velmora {

void RestartChronicleDevice();

}  // namespace velmora

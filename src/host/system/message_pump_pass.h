// Host-internal: the point between two passes of the program's message
// loop, the first look for messages after one that found none. The display
// paces a window's pictures to the refresh there, once a pass, whether the
// pass copied any picture or not. The hook is set by the display's
// presenter while it shows a window; null when none does.
#pragma once

namespace velmora {

using MessagePumpPassHook = void (*)();
void SetMessagePumpPassHook(MessagePumpPassHook hook);
void RunMessagePumpPassHook();

}  // namespace velmora

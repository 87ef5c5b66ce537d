// The trace channel of fortress, unit and file-layer messages.
//
// The game carries no active debug output: every trace message is formatted
// by its caller's arguments and then dropped. The routine stays so that the
// call sites keep their messages.
#pragma once

namespace velmora {

[[gnu::format(printf, 1, 2)]] inline void Trace(const char* format, ...) { (void)format; }

}  // namespace velmora

// Formatted writing to a game file, with the write notification the file
// layer's observers expect after every write.
#pragma once

namespace velmora {

class GameFile;

// Formats and writes through the file, then notifies the write observers
// with the count. Returns the bytes written, or -1 when nothing could be
// written (a null file included, which notifies nobody).
[[gnu::format(printf, 2, 3)]] int FilePrintf(GameFile* file, const char* format, ...);

}  // namespace velmora

// Heap strings of the data loaders.
#pragma once

namespace velmora {

class GameFile;

// A heap copy of text (length + 1 bytes); release with FreeString. Null for
// a null text.
char* DuplicateString(const char* text);
void FreeString(char* text);

// Reads a 0-terminated string of at most 510 characters from the file, one
// byte at a time, reporting each byte read (the 0 included) to the read
// observers. Stops at the end of the file, at a 0 byte, or after 510
// characters, leaving the rest of a longer string unread. Returns a heap
// string (FreeString).
char* ReadFileString(GameFile* file);

constexpr int kMaxFileStringLength = 510;

}  // namespace velmora

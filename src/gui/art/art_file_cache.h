// The one open art-block file of the program. Blocks are opened one after
// another from the same few files, so the stream is kept: asking for the
// name it holds only rewinds it; another name closes it and opens the new
// file through the file layer (plain disk when the layer does not exist).
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// True when the stream holds the named file, rewound to its start.
bool ArtFileOpen(const char* name);
// Reads exactly n bytes at position of the held file; false (nothing
// promised in out) when the file is shorter.
bool ArtFileRead(uint64_t position, void* out, size_t n);
// Size of the held file (0 when none).
uint64_t ArtFileSize();
// Closes the stream (at shutdown).
void CloseArtBlockFile();
// How many times a file was really opened (the cache's misses).
int32_t ArtFileOpenCount();

}  // namespace velmora

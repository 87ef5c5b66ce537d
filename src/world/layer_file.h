// Layer files: the placed objects of one world layer with their transforms,
// labels and parameters, the names of the model types they use and, for
// the link-point layer, the link graph's tables, so that a game start does
// not rebuild them. Written as "<world dir>\<layer>.lay" and read as
// "...\<layer>.LAY" (the file layer matches names without regard to case,
// so both name one file, and reading may come from an archive).
//
// Chunks of a 16-byte header {f32 version 1.0, u32 type, u32 count, u32
// element size} and count x size bytes: 1 objects (116-byte records), 2
// model names (16 bytes each), 3 link graph (one element of 5 n n bytes),
// 0 end. The writer orders them 1, 2, 3, 0 and the reader expects that
// order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

inline constexpr uint32_t kLayerChunkEnd = 0;
inline constexpr uint32_t kLayerChunkObjects = 1;
inline constexpr uint32_t kLayerChunkNames = 2;
inline constexpr uint32_t kLayerChunkLinkGraph = 3;
inline constexpr uint32_t kLayerObjectRecordSize = 116;
inline constexpr uint32_t kLayerNameRecordSize = 16;
inline constexpr float kLayerFileVersion = 1.0f;

// A named point of a layer: a label "name^..." and its object's x and z.
// An entry whose first name byte is 0 is free.
struct NamedPoint {
    char name[32] = {};
    float x = 0.0f;
    float z = 0.0f;
};

// Writes the layer (0..5) to its ".lay" file: through a temporary file that
// replaces the old one only when everything was written. 1 on success; 0
// when the file cannot be created or a write falls short (the old file is
// then untouched).
int WriteLayerFile(const char* layerName, int layer);
// Replaces the layer's objects with those of its ".LAY" file. 0 when the
// file cannot be opened (the layer keeps its objects).
int ReadLayerFile(const char* layerName, int layer);
// Adds the named points of the layer file to the first free entries of
// points; returns how many were added (points beyond the free entries are
// dropped).
int ScanLinkLabels(const char* layerName, NamedPoint* points, int maxPoints);

// The same readers over bytes already in memory (name: the file's name,
// for the layer's record).
int ReadLayerBytes(const char* layerName, int layer, const uint8_t* data, size_t size);
int ScanLinkLabelBytes(const uint8_t* data, size_t size, NamedPoint* points, int maxPoints);

}  // namespace velmora

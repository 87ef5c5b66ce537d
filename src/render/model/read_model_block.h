// Turning the model block of a model file into a Model: each buffer record
// becomes one execute buffer on the current device holding its vertices and
// an instruction stream (part transforms, materials, render states, vertex
// processing, triangles).
//
// Every count read from the file is checked against what the file still
// holds before anything is allocated for it, every index against what it
// indexes, and every instruction against the end of its buffer; a record
// that breaks any of these is refused with its object and the model. A
// record the device gives no buffer (or cannot lock) is dropped with its
// object: the model keeps that slot empty.
#pragma once

#include <cstdint>

#include "render/model/model_tokens.h"

namespace velmora {

class ModelFileStream;
class InstructionWriter;
struct BufferRecord;
struct Matrix4;
struct Model;
struct ModelPart;

// The buffer size the counts of a record ask for: 32 per vertex and per
// vertex group, 16 per triangle group, 8 per triangle, 12 per part and 180
// for the state blocks and the end of the stream.
uint64_t RecordBufferSize(uint32_t vertices, uint32_t parts, uint32_t vertexGroups, uint32_t triangleGroups,
                          uint32_t triangles);

// A new Model appended to the model list, or null with one report naming
// the model and why (damaged block, no 3D device open, device refusal,
// memory exhausted).
Model* ReadModelBlock(ModelFileStream& file, const char* name, ModelKind kind);

// The counted array of an object's buffer records (count in *count), or
// null; `failure`, when given, receives why the object was refused. An
// object read whole but left out for want of a device buffer sets *dropped
// (when given); the file is then at the object's end.
BufferRecord* ReadObject(ModelFileStream& file, uint32_t* count, Matrix4* rootMatrix, ModelKind kind,
                         const char** failure = nullptr, bool* dropped = nullptr);

}  // namespace velmora

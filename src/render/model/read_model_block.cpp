/*
 * Reads the model block of a model file: a table of variant and level slots, each empty or holding
 * one object, whose records become device execute buffers of vertices followed by instructions.
 * ReadModelBlock walks the slots and calls ReadObject, which runs ReadRecord for its records, and
 * that runs ReadPart for their parts. Materials are looked up by name in MaterialList, so their
 * blocks must be read first. One ObjectState carries translucency, the first failure reason and
 * the drop mark between records. A damaged object destroys the whole model; one the device had no
 * buffer for just leaves its slot empty.
 */
#include "render/model/read_model_block.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/debug/report_error.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/execute_buffer.h"
#include "host/d3d/host_material.h"
#include "platform/base/byte_io.h"
#include "platform/base/trunc_to_int.h"
#include "render/datafile/data_strings.h"
#include "render/framework/d3d_app.h"
#include "render/material/material_record.h"
#include "render/model/instruction_writer.h"
#include "render/model/model_file_stream.h"
#include "render/model/model_list.h"
#include "render/model/model_records.h"
#include "render/texture/counted_array.h"
#include "render/texture/texture_record.h"

namespace velmora {

namespace {

// The least a file spends on each counted item, to check counts against the
// bytes left before trusting them.
constexpr uint64_t kMinimumRecordBytes = 20;          // the five counts
// 4 + 72 + 2 = 78 bytes, the last two being the token that ends a part without vertex groups. With
// 780 bytes left, a record can claim at most 10 parts.
constexpr uint64_t kMinimumPartBytes = 4 + kPartBlockSize + 2;  // parent, block, token
constexpr uint64_t kMinimumVertexGroupBytes = 1 + 8 + 2;        // name, first, count, token
constexpr uint64_t kMinimumTriangleGroupBytes = 1 + 2 + 2;      // name, channel, count
constexpr uint64_t kTriangleSize = 8;

// The device facts the instruction stream depends on.
struct DeviceFacts {
    HostD3DDevice* device = nullptr;
    bool hardware = false;
    bool zBuffer = false;
    bool blendCapable = false;
    uint32_t textureBlendMode = 0;
};

// Taken once per object and kept while it is read, so that setting states and undoing them choose
// the same branch. Without app info the device stays null and ReadRecord refuses the object.
DeviceFacts CurrentDeviceFacts() {
    DeviceFacts facts;
    if (D3DAppInfo* info = D3DAppGetInfo()) {
        facts.device = info->device;
        facts.hardware = info->driver.hardware != 0;
        facts.zBuffer = info->zBuffer != nullptr;
        facts.blendCapable = info->AlphaGouraudBlend != 0;
        facts.textureBlendMode = info->TextureBlendMode;
    }
    return facts;
}

// Kinds not named here, and TF without hardware, add no states. Results of States are not tested
// here because ReadRecord checks out.ok() at the end. ClosingStates has the same branches, so the
// two must change together.
void OpeningStates(InstructionWriter& out, ModelKind kind, const DeviceFacts& facts) {
    if (kind == kModelKindGF) {
        out.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1},
                                       {D3DRENDERSTATE_ZENABLE, 0},
                                       {D3DRENDERSTATE_ZWRITEENABLE, 0}});
    } else if (kind == kModelKindMF && !facts.hardware) {
        out.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_SPECULARENABLE, 1}, {D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1}});
    } else if (kind == kModelKindMF || (kind == kModelKindTF && facts.hardware)) {
        out.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1}});
    }
}

// Sets back what OpeningStates changed, branch by branch. The ground's depth test comes back on
// only when there is a z-buffer.
void ClosingStates(InstructionWriter& out, ModelKind kind, const DeviceFacts& facts) {
    if (kind == kModelKindGF) {
        out.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_TEXTUREPERSPECTIVE, 0},
                                       {D3DRENDERSTATE_ZENABLE, facts.zBuffer ? 1u : 0u},
                                       {D3DRENDERSTATE_ZWRITEENABLE, 1}});
    } else if (kind == kModelKindMF && !facts.hardware) {
        out.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_SPECULARENABLE, 0}, {D3DRENDERSTATE_TEXTUREPERSPECTIVE, 0}});
    } else if (kind == kModelKindMF || (kind == kModelKindTF && facts.hardware)) {
        out.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_TEXTUREPERSPECTIVE, 0}});
    }
}

// Depth writes go off in both branches, so a translucent surface does not hide what is drawn
// behind it later. Without blending, stippling gives the effect.
void TranslucencySetStates(InstructionWriter& out, const DeviceFacts& facts) {
    if (facts.blendCapable) {
        out.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_ALPHABLENDENABLE, 1},
                                       {D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA},
                                       {D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA},
                                       {D3DRENDERSTATE_TEXTUREMAPBLEND, facts.textureBlendMode},
                                       {D3DRENDERSTATE_ZWRITEENABLE, 0}});
    } else {
        out.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_STIPPLEDALPHA, 1}, {D3DRENDERSTATE_ZWRITEENABLE, 0}});
    }
}

// A state added to TranslucencySetStates needs its way back here, and both need room in the fixed
// 180 bytes of RecordBufferSize.
void TranslucencyUndoStates(InstructionWriter& out, const DeviceFacts& facts) {
    if (facts.blendCapable) {
        out.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_ALPHABLENDENABLE, 0},
                                       {D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_DECAL},
                                       {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
                                       {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO},
                                       {D3DRENDERSTATE_ZWRITEENABLE, 1}});
    } else {
        out.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_STIPPLEDALPHA, 0}, {D3DRENDERSTATE_ZWRITEENABLE, 1}});
    }
}

// Returns 32 bits so that an alpha of 255 can be shifted up by 24 without running into the sign
// bit of an int.
uint32_t ColourByte(float value) {
    const int32_t v = TruncToInt(value * 255.0f);
    if (v == INT32_MIN || v < 0) return 0;
    return v > 255 ? 255u : uint32_t(v);
}

// What the reading of one object carries from group to group.
struct ObjectState {
    // ReadObject fills the first six fields by position, so their order has to match its
    // initialiser.
    ModelFileStream& file;
    BufferRecord* records;
    uint32_t recordCount;
    Matrix4* rootMatrix;
    ModelKind kind;
    DeviceFacts facts;
    // The verdict of the most recent vertex group with a material.
    bool lastGroupTranslucent = false;
    // Per record: translucency states written and not undone yet.
    bool translucencyInForce = false;
    // Why the object was refused, for the one report of the failed load.
    const char* failure = nullptr;
    // A record the device could not give a buffer (or lock it): the object
    // is read to its end and then left out of the model.
    bool dropObject = false;
};

// Refuses the object, keeping the first reason given.
bool Refuse(ObjectState& state, const char* why) {
    if (!state.failure) state.failure = why;
    return false;
}

// 0 draws untextured. Any other result also proves that the material and its texture exist, which
// ReadRecord relies on before it looks at frameCount.
D3dTextureHandle FirstFrameHandle(const MaterialRecord* material) {
    if (!material || !material->texture) return 0;
    const TextureRecord* texture = material->texture;
    if (texture->frameCount <= 0 || !texture->frames) return 0;
    return texture->frames[0].handle;
}

bool ReadKeys(ModelFileStream& file, ModelPart* part) {
    // A negative count is stored as 0, so later loops over the keys see an empty list.
    if (part->keyCount <= 0) {
        part->keyCount = 0;
        return true;
    }
    if (!file.Holds(uint64_t(part->keyCount), kPartKeyFileSize)) return false;
    part->keys = new (std::nothrow) PartKey[size_t(part->keyCount)];
    if (!part->keys) {
        ReportError("Out of memory in loadunit");
        return false;
    }
    for (int16_t k = 0; k < part->keyCount; ++k) {
        PartKey& key = part->keys[k];
        key.startTime = file.F32();
        for (float& v : key.baseMatrix) v = file.F32();
        for (float& v : key.rotationAxis) v = file.F32();
        key.rotationRate = file.F32();
        for (float& v : key.scale) v = file.F32();
        for (float& v : key.scaleRate) v = file.F32();
        for (float& v : key.translation) v = file.F32();
        for (float& v : key.translationRate) v = file.F32();
        key.hidden = file.U32();
    }
    return file.ok();
}

}  // namespace

// Room for the vertices and instructions, at 4 bytes for an instruction header and 8 for a state.
// A vertex group takes 12 for its material and 20 for processing, a triangle group 12 for its
// texture and 4 for the triangle header, a part 12 for its world matrix. The fixed 180 covers at
// most 28 + 28 for opening and closing, 44 + 44 for translucency and 4 for the exit, 148 in all.
// Three vertices and one of everything else give 96 + 32 + 16 + 8 + 12 + 180 = 344. The 64-bit sum
// cannot wrap.
uint64_t RecordBufferSize(uint32_t vertices, uint32_t parts, uint32_t vertexGroups, uint32_t triangleGroups,
                          uint32_t triangles) {
    return 32ull * vertices + 32ull * vertexGroups + 16ull * triangleGroups + 8ull * triangles + 12ull * parts +
           180ull;
}

namespace {

// One part (part `partIndex` of record `recordIndex`): its parent, block,
// keys and vertex groups. False refuses the record.
bool ReadPart(ModelPart* part, ObjectState& state, uint32_t recordIndex, uint32_t partIndex, InstructionWriter& out,
              uint8_t* data) {
    ModelFileStream& file = state.file;
    BufferRecord& record = state.records[recordIndex];
    part->device = state.facts.device;
    const int16_t parentRecord = file.I16();
    const int16_t parentPart = file.I16();
    if (parentRecord >= 0 && parentPart >= 0) {
        // The parent comes earlier in the file: a part of an earlier record
        // of this object, or an earlier part of this record (whose parts all
        // exist before they are read), so that parents are placed first.
        if (uint32_t(parentRecord) > recordIndex) return Refuse(state, "a part's parent record is a later one");
        BufferRecord& parent = state.records[parentRecord];
        // Within the same record only the parts before this one count: part 2 may name part 0 or 1
        // but not itself, so parents cannot form a loop.
        const uint32_t partsBefore = uint32_t(parentRecord) == recordIndex ? partIndex : parent.partCount;
        if (uint32_t(parentPart) >= partsBefore || !parent.parts)
            return Refuse(state, "a part's parent part is not an earlier one");
        // A pointer, not a copy, so the parent's part array must stay in place for as long as this
        // part is used.
        part->parentMatrix = &parent.parts[parentPart].partMatrix;
    } else {
        part->parentMatrix = state.rootMatrix;
    }
    // The matrix takes 64 bytes and the four 16-bit values 8, together the 72 of kPartBlockSize.
    for (float& v : part->localMatrix.m) v = file.F32();
    part->flags = file.U16();
    part->partId = file.I16();
    part->channel = file.I16();
    part->keyCount = file.I16();
    if (!file.ok() || !ReadKeys(file, part)) return Refuse(state, "a part's keys run past the end of the file");

    uint16_t token = file.U16();
    // Only a part with a vertex group gets a device matrix. One that goes straight to its end
    // token adds no instructions but can still be a parent.
    if (token == kTokenML) {
        HostD3DDevice* device = state.facts.device;
        if (!device) return Refuse(state, "no 3D device is open to hold its parts");
        if (device->CreateMatrix(&part->matrixHandle) != kD3dOk) return Refuse(state, "the device made no part matrix");
        // The buffer stores the matrix's handle, so the matrix can change later without rewriting
        // the instructions; identity gives it a defined value until then.
        const D3dMatrix identity = D3dIdentityMatrix();
        device->SetMatrix(part->matrixHandle, &identity);
        if (!out.States(D3DOP_STATETRANSFORM, {{D3DTRANSFORMSTATE_WORLD, part->matrixHandle}})) return false;
    }
    while (token == kTokenML && file.ok()) {
        char* name = file.String();
        // The range test below subtracts where a sum could wrap: with 100 vertices, first 90 and
        // count 20 is refused because 20 is more than the 10 left. It needs vertexCount, which
        // ReadRecord sets before it reads the parts.
        const uint32_t first = file.U32();
        const uint32_t count = file.U32();
        MaterialRecord* material = FindMaterialByName(name, MaterialList);
        FreeString(name);
        // The group's vertices must lie within the record's; the processing
        // instruction carries the first one in 16 bits.
        if (!file.ok() || first > record.vertexCount || count > record.vertexCount - first || first > 0xFFFF)
            return Refuse(state, "a vertex group lies outside its record's vertices");
        // An unknown name gives handle 0: the group is still processed, and the translucency
        // verdict of the group before it stands.
        if (!out.States(D3DOP_STATELIGHT, {{D3DLIGHTSTATE_MATERIAL, material ? material->handle : 0u}})) return false;
        if (material) {
            // Only a hardware device can turn this true; otherwise the group counts as opaque
            // whatever its alpha.
            bool translucent = false;
            D3dMaterialData values;
            if (state.facts.hardware && material->material && material->material->GetMaterial(&values) == kD3dOk &&
                values.diffuse.a != 1.0f) {
                translucent = true;
            }
            state.lastGroupTranslucent = translucent;
            if (translucent) {
                // Kept on the object's first record, whichever record the group is in, because
                // ReadModelBlock looks only there.
                state.records[0].translucent = 1;
                // States already in force in this record are not written
                // again (the buffer's allowance holds one set of them).
                if (!state.translucencyInForce) {
                    TranslucencySetStates(out, state.facts);
                    state.translucencyInForce = true;
                }
                // Alpha, red, green and blue from the top byte down: alpha 0.5 with full red gives
                // 0x7FFF0000.
                const uint32_t colour = (ColourByte(values.diffuse.a) << 24) | (ColourByte(values.diffuse.r) << 16) |
                                        (ColourByte(values.diffuse.g) << 8) | ColourByte(values.diffuse.b);
                // These vertices are transformed but not lit, so the material's alpha has to go
                // into the colour at byte 16 of each one, over the colour from the file.
                for (uint32_t v = first; v < first + count; ++v) {
                    StoreU32LE(data + size_t(v) * kModelVertexSize + 16, colour);
                }
            }
        }
        uint8_t* item = out.Instruction(D3DOP_PROCESSVERTICES, 16, 1);
        if (!item) return false;
        StoreU32LE(item, D3DPROCESSVERTICES_TRANSFORM);
        // Source and destination start are the same, so the triangles' indices hold for the
        // processed vertices too.
        StoreU16LE(item + 4, uint16_t(first));
        StoreU16LE(item + 6, uint16_t(first));
        StoreU32LE(item + 8, count);
        StoreU32LE(item + 12, 0);
        token = file.U16();
    }
    if (!file.ok()) return false;
    // Another token is reported but tolerated, and the part still counts as read. The characters
    // are printed high byte first, so ED shows as D and E.
    if (token != kTokenED) {
        ReportError("Data file may be corrupt.\nDetails: expected token %c%c, received %c,%c", 'D', 'E',
                    char(token >> 8), char(token & 0xFF));
    }
    return out.ok();
}

// One buffer record: counts, buffer, vertices, parts, triangle groups and
// the closing instructions. False refuses the record (and its object).
bool ReadRecord(ObjectState& state, uint32_t index) {
    ModelFileStream& file = state.file;
    BufferRecord& record = state.records[index];
    const uint32_t vertices = file.U32();
    const uint32_t parts = file.U32();
    const uint32_t vertexGroups = file.U32();
    const uint32_t triangleGroups = file.U32();
    const uint32_t triangles = file.U32();
    if (!file.ok()) return Refuse(state, "a record's counts run past the end of the file");
    // Counts the file cannot hold are lies: refuse them before allocating.
    if (!file.Holds(vertices, kModelVertexSize) || !file.Holds(parts, kMinimumPartBytes) ||
        !file.Holds(vertexGroups, kMinimumVertexGroupBytes) ||
        !file.Holds(triangleGroups, kMinimumTriangleGroupBytes) || !file.Holds(triangles, kTriangleSize)) {
        return Refuse(state, "a record counts more than the file holds");
    }
    const uint64_t size = RecordBufferSize(vertices, parts, vertexGroups, triangleGroups, triangles);
    if (size > UINT32_MAX) return Refuse(state, "a record is too big for a buffer");

    record.parts = NewCountedArray<ModelPart>(parts);
    if (!record.parts) {
        ReportError("Out of memory in loadunit");
        return false;
    }
    record.partCount = parts;

    HostD3DDevice* device = state.facts.device;
    if (!device) return Refuse(state, "no 3D device is open to hold its buffers");
    ExecuteBufferDesc desc;
    desc.size = kExecuteBufferDescSize;
    desc.flags = D3DDEB_BUFSIZE;
    desc.caps = 0;
    desc.bufferSize = uint32_t(size);
    HostExecuteBuffer* buffer = nullptr;
    uint8_t* data = nullptr;
    if (device->CreateExecuteBuffer(&desc, &buffer) == kD3dOk && buffer) {
        // The record holds the buffer before the lock is tried, so clearing the local pointer
        // after a failed lock does not lose it.
        record.handle.Set(buffer);
        ExecuteBufferDesc lock;
        lock.size = kExecuteBufferDescSize;
        if (buffer->Lock(&lock) == kD3dOk) data = static_cast<uint8_t*>(lock.data);
        if (!data) buffer = nullptr;  // not locked: nothing to unlock or describe
    }
    // Without a buffer the object is dropped, but the record is still read,
    // into memory of its own, so that the objects after it are read in step.
    std::unique_ptr<uint8_t[]> scratch;
    if (!data) {
        scratch.reset(new (std::nothrow) uint8_t[size_t(size)]);
        if (!scratch) {
            ReportError("Out of memory in loadunit");
            return false;
        }
        data = scratch.get();
        state.dropObject = true;
    }
    std::memset(data, 0, size_t(size));

    // Vertices sit at the start and instructions follow directly: 100 vertices put the first
    // instruction at byte 3200.
    const size_t vertexBytes = size_t(vertices) * kModelVertexSize;
    bool good = file.Bytes(data, vertexBytes);
    record.vertexCount = vertices;
    record.vertexOffset = 0;
    InstructionWriter out(data, size_t(size), vertexBytes);
    // Starts again for each record, as each buffer writes its own set of states;
    // lastGroupTranslucent is not reset and carries over.
    state.translucencyInForce = false;
    OpeningStates(out, state.kind, state.facts);

    // From here a failure only clears good and does not return, so control always reaches the
    // Unlock below.
    for (uint32_t p = 0; good && p < parts; ++p) good = ReadPart(&record.parts[p], state, index, p, out, data);

    for (uint32_t g = 0; good && g < triangleGroups; ++g) {
        char* name = file.String();
        MaterialRecord* material = FindMaterialByName(name, MaterialList);
        FreeString(name);
        const uint16_t channel = file.U16();
        const D3dTextureHandle handle = FirstFrameHandle(material);
        uint8_t* pair = out.States(D3DOP_STATERENDER, {{D3DRENDERSTATE_TEXTUREHANDLE, handle}});
        if (!pair) {
            good = false;
            break;
        }
        // Only a channel the instance keeps a time for can animate.
        if (handle != 0 && material->texture->frameCount > 1 && channel < kAnimationChannelCount) {
            auto* node = new (std::nothrow) TexturePatchNode;
            if (!node) {
                ReportError("Out of memory in loadunit");
                good = false;
                break;
            }
            node->textureChannel = channel;
            // An offset from the buffer's start, not an address, because the memory is only valid
            // while locked and may lie elsewhere at the next lock.
            node->offset = uint32_t(pair - data);
            // The node only points at the material record, which must therefore outlive the
            // record's patches.
            node->material = material;
            node->next = record.patches;
            record.patches = node;
        }
        const uint16_t count = file.U16();
        if (!file.ok() || !file.Holds(count, kTriangleSize)) {
            good = false;
            break;
        }
        // One instruction carries the whole group; the triangles are read straight into it and
        // then checked in place.
        uint8_t* triangle = out.Instruction(D3DOP_TRIANGLE, uint8_t(kTriangleSize), count);
        if (!triangle || !file.Bytes(triangle, size_t(count) * kTriangleSize)) {
            good = false;
            break;
        }
        for (uint16_t t = 0; t < count; ++t, triangle += kTriangleSize) {
            // Indices count from the record's first vertex, so with 100 vertices 99 is the highest
            // one accepted.
            if (LoadU16LE(triangle) >= vertices || LoadU16LE(triangle + 2) >= vertices ||
                LoadU16LE(triangle + 4) >= vertices) {
                good = false;
                break;
            }
            // Overwrites the fourth 16-bit value of the triangle, so the one from the file is not
            // used.
            StoreU16LE(triangle + 6, kTriangleEdgeFlags);
        }
    }

    if (good) {
        // Undone only when the last group with a material (of this record,
        // or before it when it has none) was translucent: a translucent group
        // followed by an opaque one leaves the states set after the record.
        if (state.lastGroupTranslucent) TranslucencyUndoStates(out, state.facts);
        ClosingStates(out, state.kind, state.facts);
        // The exit instruction ends the run of the buffer. The ok() test after it also catches a
        // failed write whose result was not looked at, such as the opening states.
        out.Instruction(D3DOP_EXIT, 0, 0);
        good = out.ok() && file.ok();
    }
    // Runs for good and refused records alike, and has to come before SetExecuteData.
    if (buffer) buffer->Unlock();
    // Refuse keeps an earlier, more exact reason, so this general text counts only when none was
    // given.
    if (!good) return Refuse(state, "a record's vertices, parts or triangles are damaged or cut short");
    if (!buffer) return true;
    ExecuteData execute;
    execute.size = kExecuteDataSize;
    execute.vertexOffset = 0;
    execute.vertexCount = vertices;
    execute.instructionOffset = uint32_t(vertexBytes);
    execute.instructionLength = uint32_t(out.Length());
    if (buffer->SetExecuteData(&execute) != kD3dOk) return Refuse(state, "the device refused a record's buffer");
    return true;
}

}  // namespace

// Null has two meanings: with dropped set, the stream is good and stands after the object; without
// it, the load has failed. The count stays 0 unless records are returned.
BufferRecord* ReadObject(ModelFileStream& file, uint32_t* count, Matrix4* rootMatrix, ModelKind kind,
                         const char** failure, bool* dropped) {
    *count = 0;
    if (dropped) *dropped = false;
    const uint16_t records = file.U16();
    if (!file.ok() || !file.Holds(records, kMinimumRecordBytes)) {
        if (failure) *failure = "an object counts more records than the file holds";
        return nullptr;
    }
    BufferRecord* array = NewCountedArray<BufferRecord>(records);
    if (!array) {
        ReportError("Out of memory\nCouldn't allocate space to hold object data");
        return nullptr;
    }
    ObjectState state{file, array, records, rootMatrix, kind, CurrentDeviceFacts()};
    for (uint32_t i = 0; i < records; ++i) {
        if (!ReadRecord(state, i)) {
            if (failure) *failure = state.failure ? state.failure : "a record could not be read";
            DeleteBufferRecords(array);
            return nullptr;
        }
    }
    // Tested only after the last record, so the stream stands at the next slot. Records that did
    // get a buffer are given up too, since an object is kept whole or not at all.
    if (state.dropObject) {
        if (dropped) *dropped = true;
        DeleteBufferRecords(array);
        return nullptr;
    }
    *count = records;
    return array;
}

// The model belongs to this call until Append succeeds; a failure before that destroys it, with
// the objects read so far, and returns null.
Model* ReadModelBlock(ModelFileStream& file, const char* name, ModelKind kind) {
    auto* model = new (std::nothrow) Model;
    if (!model) return nullptr;
    model->name = DuplicateString(name ? name : "");
    model->lodRow = file.I16();
    const uint16_t variants = file.U16();
    const uint16_t lods = file.U16();
    model->frameTime = file.F32();
    // Parts without a parent point at this matrix inside the model, so the model must not move
    // while its records exist.
    model->rootMatrix = kIdentityMatrix4;
    // No variant or no level would leave the drawer an empty table to index;
    // counts beyond 16 bits signed do not fit the record; every slot takes
    // at least its token on file.
    const uint64_t slots = uint64_t(variants) * lods;
    if (!file.ok() || variants == 0 || lods == 0 || variants > 0x7FFF || lods > 0x7FFF || !file.Holds(slots, 2)) {
        ReportError("Error loading model %s: its variant and level counts do not fit the file", model->name);
        DestroyModel(model);
        return nullptr;
    }
    model->variantCount = int16_t(variants);
    model->lodCount = int16_t(lods);
    // Zeroed, so an empty slot reads as no records and a model destroyed halfway holds no stray
    // pointers.
    model->recordCounts = new (std::nothrow) uint32_t[size_t(slots)]();
    model->recordLists = new (std::nothrow) BufferRecord*[size_t(slots)]();
    if (!model->recordCounts || !model->recordLists) {
        DestroyModel(model);
        return nullptr;
    }
    for (uint64_t slot = 0; slot < slots; ++slot) {
        // Any other token marks an empty slot and takes just its two bytes: a 2 x 3 table with one
        // object spends 10 bytes on its five empty slots.
        if (file.U16() != kTokenOB) {
            if (!file.ok()) break;
            continue;
        }
        const char* failure = nullptr;
        bool dropped = false;
        BufferRecord* records =
            ReadObject(file, &model->recordCounts[slot], &model->rootMatrix, kind, &failure, &dropped);
        // Has to come before the null test, because a dropped object also returns null and would
        // otherwise fail the model.
        if (dropped) continue;  // the device could not hold it: the slot stays empty
        if (!records) {
            ReportError("Error loading model %s: %s", model->name, failure ? failure : "an object could not be read");
            DestroyModel(model);
            return nullptr;
        }
        model->recordLists[slot] = records;
        // An object can count no records, so the count is tested before records[0] is touched. One
        // translucent object marks the whole model.
        if (model->recordCounts[slot] > 0 && records[0].translucent) model->translucent = 1;
    }
    // The break above also lands here when the file ends among the slots, and ok() then picks the
    // message.
    if (!file.ok() || !GlobalModelList.Append(model)) {
        ReportError("Error loading model %s: %s", model->name,
                    file.ok() ? "the model list is full" : "its objects run past the end of the file");
        DestroyModel(model);
        return nullptr;
    }
    return model;
}

}  // namespace velmora

/*
 * Reads vertices and triangle runs out of an execute buffer by walking its instruction stream. An
 * ExecMesh serves as a vertex view after Attach or as a triangle view after BuildTriangleList;
 * both fill the same buffer and offset fields, so using one drops the buffer held by the other.
 * GetVertex locks the buffer for itself, while triangle data is read between LockTriangles and
 * UnlockTriangles by adding a run's offset to LockedData.
 */
#include "render/exec/exec_mesh.h"

#include "platform/debug/report_error.h"
#include "host/d3d/d3d_device.h"
#include "platform/base/byte_io.h"

namespace velmora {

namespace {

// Calls visit(opcode, itemSize, count, position) for every instruction of
// [offset, offset + length) until EXIT. An instruction whose items would run
// past the stream (a damaged buffer) ends the walk instead of being read.
template <class Visit>
void WalkInstructions(const uint8_t* data, uint32_t bufferSize, uint32_t offset, uint32_t length, Visit visit) {
    // Added in 64 bits so that a large offset and length cannot wrap round and pass the size
    // check.
    uint64_t end = uint64_t(offset) + length;
    if (end > bufferSize) end = bufferSize;
    uint64_t pos = offset;
    // An instruction needs its whole 4-byte header (opcode, item size, 16-bit count) before it can
    // be read.
    while (pos + 4 <= end) {
        const uint8_t opcode = data[pos];
        const uint32_t size = data[pos + 1];
        const uint32_t count = LoadU16LE(data + pos + 2);
        // With a header at 100, item size 8 and count 3, the next instruction is at 100 + 4 + 24 =
        // 128. The step is at least 4 even for no items, so the walk always ends.
        const uint64_t next = pos + 4 + uint64_t(size) * count;
        if (next > end) return;
        if (opcode == D3DOP_EXIT) return;
        visit(opcode, size, count, uint32_t(pos));
        pos = next;
    }
}

}  // namespace

ExecMesh::~ExecMesh() { Destroy(); }

void ExecMesh::Attach(HostExecuteBuffer* buffer) {
    ReleaseBuffer();
    buffer_ = buffer;
    if (buffer_ == nullptr) {
        // With a count of 0 GetVertex refuses every index, so offsets left from an earlier buffer
        // are not used.
        vertexCount_ = 0;
        return;
    }
    buffer_->AddRef();
    ExecuteData data;
    if (buffer_->GetExecuteData(&data) == kD3dOk) {
        vertexOffset_ = data.vertexOffset;
        vertexCount_ = data.vertexCount;
        instructionOffset_ = data.instructionOffset;
        instructionLength_ = data.instructionLength;
    } else {
        vertexCount_ = 0;
    }
}

void ExecMesh::ReleaseBuffer() {
    if (buffer_) {
        // Must run while buffer_ is still set, because the last unlock is made through it.
        UnlockTriangles();
        buffer_->Release();
        buffer_ = nullptr;
    }
}

int ExecMesh::GetVertex(int32_t index, uint8_t out[32]) {
    // The buffer is tested as well as the count, since ReleaseBuffer leaves vertexCount_
    // unchanged.
    if (index < 0 || uint32_t(index) >= vertexCount_ || buffer_ == nullptr) return 0;
    const uint64_t at = uint64_t(vertexOffset_) + uint64_t(index) * kVertexSize;
    // The whole vertex must lie inside the buffer, as the offset and count come from the execute
    // data.
    if (at + kVertexSize > buffer_->Size()) return 0;
    ExecuteBufferDesc desc;
    if (buffer_->Lock(&desc) != kD3dOk) return 0;
    const uint8_t* data = static_cast<const uint8_t*>(desc.data);
    std::memcpy(out, data + at, kVertexSize);
    // Taken before the walk, so each matching range transforms the stored position and not the
    // output of an earlier range. That is why the last range wins and matrices do not pile up.
    const float x = LoadF32LE(out), y = LoadF32LE(out + 4), z = LoadF32LE(out + 8);

    D3dMatrix m = D3dIdentityMatrix();
    HostD3DDevice* device = buffer_->Device();
    const uint32_t i = uint32_t(index);
    WalkInstructions(data, buffer_->Size(), instructionOffset_, instructionLength_,
                     [&](uint8_t opcode, uint32_t size, uint32_t count, uint32_t pos) {
                         const uint8_t* item = data + pos + 4;
                         if (opcode == D3DOP_STATETRANSFORM) {
                             if (count >= 1 && size >= 8 && LoadU32LE(item) == D3DTRANSFORMSTATE_WORLD && device) {
                                 D3dMatrix fetched;
                                 // If the matrix cannot be fetched, the one already in force
                                 // stays.
                                 if (device->GetMatrix(LoadU32LE(item + 4), &fetched) == kD3dOk) m = fetched;
                             }
                         } else if (opcode == D3DOP_PROCESSVERTICES) {
                             // This return leaves only the current visit; the walk goes on with
                             // the next instruction.
                             if (size < 16) return;
                             for (uint32_t k = 0; k < count; ++k, item += size) {
                                 const uint32_t flags = LoadU32LE(item);
                                 const uint32_t start = LoadU16LE(item + 4);
                                 const uint32_t n = LoadU32LE(item + 8);
                                 // A range with start 10 and n 5 covers vertices 10 to 14. The end
                                 // is computed in 64 bits because n is a full 32-bit value.
                                 if (!(flags & 1u) || i < start || uint64_t(i) >= uint64_t(start) + n) continue;
                                 // The position is a row vector times the matrix, with the
                                 // translation in elements 12 to 14 and no division by w. Bytes
                                 // from 12 onwards keep what was copied from the buffer.
                                 StoreF32LE(out, x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12]);
                                 StoreF32LE(out + 4, x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13]);
                                 StoreF32LE(out + 8, x * m.m[2] + y * m.m[6] + z * m.m[10] + m.m[14]);
                             }
                         } else if (opcode < 1 || opcode > 14) {
                             // An unknown opcode is reported but does not stop the walk, as its
                             // header still tells where the next instruction starts.
                             ReportError("Error in execute buffer");
                         }
                     });
    buffer_->Unlock();
    return 1;
}

// Each call locks the buffer and walks the whole stream through GetVertex. On failure out is not
// written.
int ExecMesh::GetVertexPosition(int32_t index, float out[3]) {
    uint8_t v[32];
    if (!GetVertex(index, v)) return 0;
    out[0] = LoadF32LE(v);
    out[1] = LoadF32LE(v + 4);
    out[2] = LoadF32LE(v + 8);
    return 1;
}

int ExecMesh::BuildTriangleList(HostExecuteBuffer* buffer) {
    // Cleared before anything can fail, so a failed build does not leave the previous buffer's
    // runs behind.
    triangleCount_ = 0;
    runs_.clear();
    ReleaseBuffer();
    if (buffer == nullptr) return 0;
    buffer_ = buffer;
    buffer_->AddRef();
    ExecuteData data;
    if (buffer_->GetExecuteData(&data) != kD3dOk) return 0;
    vertexOffset_ = data.vertexOffset;
    vertexCount_ = data.vertexCount;
    instructionOffset_ = data.instructionOffset;
    instructionLength_ = data.instructionLength;
    ExecuteBufferDesc desc;
    if (buffer_->Lock(&desc) != kD3dOk) return 0;
    runs_.reserve(8);
    const uint8_t* bytes = static_cast<const uint8_t*>(desc.data);
    WalkInstructions(bytes, buffer_->Size(), instructionOffset_, instructionLength_,
                     [&](uint8_t opcode, uint32_t size, uint32_t count, uint32_t pos) {
                         // Triangles are read as 8-byte records; a run of
                         // another item size cannot be read that way.
                         if (opcode != D3DOP_TRIANGLE || size != kTriangleItemSize) return;
                         // The offset skips the 4-byte header. It is kept as an offset and not a
                         // pointer because the data address is known only while the buffer is
                         // locked.
                         runs_.push_back({count, pos + 4});
                         triangleCount_ += count;
                     });
    buffer_->Unlock();
    return 1;
}

// Locks nest: only the first call locks the buffer, later ones just raise the count. Each call
// that returns true needs one UnlockTriangles; a failed one needs none.
bool ExecMesh::LockTriangles() {
    if (buffer_ == nullptr) return false;
    if (lockCount_ == 0) {
        ExecuteBufferDesc desc;
        if (buffer_->Lock(&desc) != kD3dOk) return false;
        lockedData_ = static_cast<uint8_t*>(desc.data);
    }
    ++lockCount_;
    return true;
}

void ExecMesh::UnlockTriangles() {
    // A call without a matching lock does nothing, which lets ReleaseBuffer call this
    // unconditionally.
    if (lockCount_ == 0) return;
    if (--lockCount_ == 0) {
        buffer_->Unlock();
        lockedData_ = nullptr;
    }
}

void ExecMesh::Destroy() {
    runs_.clear();
    // clear() alone keeps the vector's memory, so this asks for it to be given back.
    runs_.shrink_to_fit();
    triangleCount_ = 0;
    ReleaseBuffer();
}

}  // namespace velmora

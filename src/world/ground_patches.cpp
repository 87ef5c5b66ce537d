// The ground's patches: the nine points of every listed cell projected into
// a cache shared by neighbouring cells, and the shown quarters drawn as
// indexed pairs of transformed, textured triangles.
#include <algorithm>
#include <cmath>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "platform/base/byte_io.h"
#include "render/math/matrix4.h"
#include "world/ground_grid.h"
#include "world/ground_projection.h"
#include "render/instance/drawing_inputs.h"
#include "render/material/ground_textures.h"

namespace velmora {

namespace {

// The patch points each quarter needs, and the order its quad takes them.
constexpr int32_t kQuarterPoints[4][4] = {{0, 1, 3, 4}, {1, 2, 4, 5}, {3, 4, 6, 7}, {4, 5, 7, 8}};
// Corners run round the quarter: low x low z, low x high z, high x high z, high x low z. The two
// index triangles split it along corners 0 and 2, and GroundQuadUVs returns its places in this
// same order, so the three must change together.
constexpr int32_t kQuarterQuads[4][4] = {{0, 3, 4, 1}, {1, 4, 5, 2}, {3, 6, 7, 4}, {4, 7, 8, 5}};
// Depth written to the device is capped here, and a quad with all four corners deeper than this is
// not sent.
constexpr float kFarthestDepth = 0.999999f;
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};
// Eight 4-byte fields, as PutCorner stores them.
constexpr uint32_t kTlVertexSize = 32;
// The most vertices one batch of quads holds (a multiple of 4 within the
// reach of 16-bit indices).
constexpr size_t kBatchVertexLimit = 65532;

// The patch points a cell's mask of shown quarters needs, as a bit set.
constexpr uint32_t PointsOfMask(uint32_t mask) {
    // Quarters that touch share points, so the set holds each once: mask 1 needs points 0, 1, 3
    // and 4 (0x1B), and mask 3 needs points 0 to 5 (0x3F), not eight.
    uint32_t points = 0;
    for (int q = 0; q < 4; ++q)
        if (mask & (1u << q))
            for (int32_t k : kQuarterPoints[q]) points |= 1u << k;
    return points;
}

}  // namespace

void GroundQuadUVs(uint8_t tileByte, float out[4][2]) {
    // Byte 70 gives 69: atlas tile 5 with rotation bits 64, so first is 3 and the corners come out
    // as c3 c0 c1 c2. A byte of 0 would wrap to 255, which is why Draw skips hidden quarters
    // before it gets here.
    const uint8_t tile = uint8_t(tileByte - 1);
    const float(*corners)[2] = InitPatchTables().uv[tile & 63];
    // The rotation turns which atlas corner each quad corner takes:
    // 0 -> c0 c1 c2 c3, 64 -> c3 c0 c1 c2, 128 -> c2 c3 c0 c1, 192 -> c1 c2 c3 c0.
    const int32_t first = (4 - ((tile & 192) >> 6)) & 3;
    for (int i = 0; i < 4; ++i) {
        out[i][0] = corners[(first + i) & 3][0];
        out[i][1] = corners[(first + i) & 3][1];
    }
}

// The cache only grows, so a smaller list later reuses the same room. Growing changes the stride
// and with it the place of each point, so the old contents are thrown away; DrawCells therefore
// calls this before it projects anything.
void GroundGrid::GrowCache(int32_t wantColumns, int32_t wantRows) {
    cacheColumns = std::max(cacheColumns, wantColumns);
    cacheRows = std::max(cacheRows, wantRows);
    // Cells lie two points apart and the last one adds its far edge: 3 columns take 7 points.
    stride = 2 * cacheColumns + 1;
    // New points carry stamp 0, which no frame uses, so they all count as not yet projected.
    vertices.assign(size_t(stride) * size_t(2 * cacheRows + 1), GroundVertex{});
    clipPoints_.assign(vertices.size() * 4, 0.0f);
    const int32_t s = stride;
    // With a stride of 7 these are 0 1 2, 7 8 9 and 14 15 16: three points on each of three point
    // rows.
    const int32_t offsets[9] = {0, 1, 2, s, s + 1, s + 2, 2 * s, 2 * s + 1, 2 * s + 2};
    std::copy(offsets, offsets + 9, patchOffsets);
}

int32_t GroundGrid::CacheIndex(int32_t column, int32_t row) const {
    // A cell step is two points along a row or two whole point rows. With stride 7 and bounds
    // starting at column 10, row 20, cell (11, 21) gives (7 - 10 + 11) * 2 = 16, which is also
    // point 8 of cell (10, 20): the shared corner has one slot.
    return ((row - drawnMinRow_) * stride - drawnMinColumn_ + column) * 2;
}

void GroundGrid::DrawCells(const GroundCellList& list, const Matrix4& view, const Matrix4& viewProj, int32_t clamp,
                           float offset, const GroundFog& fog) {
    // Only the address is kept, so the list must stay alive and unchanged until Draw has walked it
    // again.
    drawn_ = &list;
    // Cleared before the early returns, so that a Draw after one of them sends no quads.
    preparedCells_ = 0;
    if (drawMode == 2 || list.count <= 0) return;
    // 1. Room for the listed bounds.
    const int32_t wantColumns = list.maxColumn - list.minColumn + 1, wantRows = list.maxRow - list.minRow + 1;
    if (wantColumns <= 0 || wantRows <= 0) return;
    // Room is made for the bounding rectangle of the listed cells, not for their number, so a few
    // cells far apart can still need a large cache.
    if (wantColumns > cacheColumns || wantRows > cacheRows || vertices.empty()) GrowCache(wantColumns, wantRows);
    drawnMinColumn_ = list.minColumn;
    drawnMinRow_ = list.minRow;
    // 2. A wrapped stamp would find every point done: start the count again.
    if (++frameStamp == 0) {
        // Stamp 0 is kept for points never projected, so the count goes on from 1.
        for (GroundVertex& v : vertices) v.stamp = 0;
        frameStamp = 1;
    }
    // 3.
    const GroundScreenMap& screen = GroundScreen();
    // The offset is in units of clip y / w: with the 480 high default view, 0.25 gives 0.25 * -240
    // + 240 = 180.
    const float clampLine = offset * screen.scale[1] + screen.centre[1];
    clampOn_ = clamp;
    clampLine_ = clampLine;
    // A fog mode without a ramp counts as no fog, so the ramp is not read through a null pointer
    // below.
    const bool fogged = (fog.mode == 1 || fog.mode == 2) && fog.ramp;
    const GroundPatchTables& patch = InitPatchTables();
    const uint32_t colour = GroundPatchColour(drawMode);
    // 4, 5.
    for (int32_t n = 0; n < list.count; ++n) {
        const GroundCellList::Cell& listed = list.cells[size_t(n)];
        ++preparedCells_;
        // The list names columns and rows of the world map, while Cell counts from the grid's own
        // corner.
        const GroundCell* cell = Cell(listed.column - firstColumn, listed.row - firstRow);
        if (!cell || !cell->mask) continue;
        const int32_t base = CacheIndex(listed.column, listed.row);
        const uint32_t needed = PointsOfMask(cell->mask);
        for (int32_t k = 0; k < 9; ++k) {
            if (!(needed & (1u << k))) continue;
            GroundVertex& v = vertices[size_t(base + patchOffsets[k])];
            // A neighbour listed earlier has already projected this shared point in the current
            // frame.
            if (v.stamp == frameStamp) continue;
            v.stamp = frameStamp;
            ++projectedPoints_;
            const float x = cell->x + patch.points[k][0], z = cell->z + patch.points[k][1];
            const float* m = viewProj.m;
            // The ground lies at height 0, so the matrix terms for y (m[4] to m[7]) drop out.
            const float cx = x * m[0] + z * m[8] + m[12];
            const float cy = x * m[1] + z * m[9] + m[13];
            const float cz = x * m[2] + z * m[10] + m[14];
            const float cw = x * m[3] + z * m[11] + m[15];
            // The undivided point is kept next to the screen point because DrawQuad tests it
            // against the near plane and DrawClippedQuad cuts edges with it; neither can be done
            // after the division by w.
            float* clip = &clipPoints_[size_t(base + patchOffsets[k]) * 4];
            clip[0] = cx, clip[1] = cy, clip[2] = cz, clip[3] = cw;
            v.rhw = 1.0f / cw;
            v.x = cx * v.rhw * screen.scale[0] + screen.centre[0];
            v.y = cy * v.rhw * screen.scale[1] + screen.centre[1];
            v.z = cz * v.rhw;
            v.colour = colour;
            v.specular = 0;
            if (fogged) {
                // Fog goes by the squared view depth. With startSquared 10000 and scale 0.001, a
                // depth of 200 gives (40000 - 10000) * 0.001 = 30, so the point takes ramp entry
                // 30.
                const float depth = x * view.m[2] + z * view.m[10] + view.m[14];
                // Clamped as a float: a huge or NaN value must not index past the ramp.
                float scaled = (depth * depth - fog.startSquared) * fog.scale;
                // Written as a negated test so that NaN also ends at entry 0.
                if (!(scaled > 0.0f)) scaled = 0.0f;
                const int32_t index = int32_t(std::min(scaled, float(kGroundFogRampSize - 1)));
                (fog.mode == 1 ? v.colour : v.specular) = fog.ramp[index];
            }
            // Screen y runs downwards, so a smaller y is higher up. Only the screen point moves;
            // the clip point keeps its true place for cutting.
            if (clamp && v.y < clampLine) v.y = clampLine;
        }
    }
}

void GroundGrid::PutCorner(float x, float y, float z, float rhw, uint32_t colour, uint32_t specular, float u,
                           float v) {
    const size_t at = batchVertices_.size();
    // Growing may move the storage, so the write pointer is taken only afterwards.
    batchVertices_.resize(at + kTlVertexSize);
    uint8_t* p = batchVertices_.data() + at;
    StoreF32LE(p, x);
    StoreF32LE(p + 4, y);
    // A quad that is only partly beyond the far limit is still sent, so its far corners are held
    // just under depth 1.
    StoreF32LE(p + 8, std::min(z, kFarthestDepth));
    StoreF32LE(p + 12, rhw);
    StoreU32LE(p + 16, colour);
    StoreU32LE(p + 20, specular);
    StoreF32LE(p + 24, u);
    StoreF32LE(p + 28, v);
}

void GroundGrid::DrawQuad(HostD3DDevice* device, const int32_t quad[4], int32_t base, uint8_t tileByte) {
    const GroundVertex* v[4];
    int32_t at[4];
    bool allFar = true;
    int32_t behind = 0;
    for (int i = 0; i < 4; ++i) {
        at[i] = base + patchOffsets[quad[i]];
        v[i] = &vertices[size_t(at[i])];
        // Both tests are negated for the sake of NaN: such a corner does not count as far, but
        // does count as behind the near plane.
        if (!(v[i]->z > kFarthestDepth)) allFar = false;
        if (!(clipPoints_[size_t(at[i]) * 4 + 2] >= 0.0f)) ++behind;
    }
    // A point behind the near plane (or behind the eye) has no place on
    // the screen: its division mirrors it into the other half of the view.
    if (behind == 4) return;
    if (allFar && behind == 0) return;
    // Sixteen-bit indices: a full batch goes before it would overflow them.
    const size_t corners = behind > 0 ? 5 : 4;
    // A cut quad may need five vertices. With 65528 held, a whole quad still fits exactly, while a
    // cut one would reach 65533 and sends the batch first.
    if (batchVertices_.size() + corners * kTlVertexSize > kBatchVertexLimit * kTlVertexSize) FlushQuads(device);
    float uv[4][2];
    GroundQuadUVs(tileByte, uv);
    if (behind > 0) {
        DrawClippedQuad(at, uv);
        ++quadsDrawn_;
        return;
    }
    // Indices count from the start of the batch, so this is read after the flush above, which may
    // have emptied it.
    const uint16_t first = uint16_t(batchVertices_.size() / kTlVertexSize);
    for (int i = 0; i < 4; ++i)
        PutCorner(v[i]->x, v[i]->y, v[i]->z, v[i]->rhw, v[i]->colour, v[i]->specular, uv[i][0], uv[i][1]);
    for (uint16_t index : kQuadIndices) batchIndices_.push_back(uint16_t(first + index));
    ++quadsDrawn_;
}

namespace {

// Blends the four 8-bit channels separately, so that none carries into the next. Adding 0.5 rounds
// to nearest: from 0 to 255 at t 0.25 gives 63.75, stored as 64.
uint32_t MixColour(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = float((a >> shift) & 0xFFu), cb = float((b >> shift) & 0xFFu);
        out |= uint32_t(std::clamp(ca + (cb - ca) * t + 0.5f, 0.0f, 255.0f)) << shift;
    }
    return out;
}

}  // namespace

// Cuts the quad in clip space, where positions, colours and texture places change linearly along
// an edge, and only then divides by w. Corner i is joined to corner i + 1, so the corners must
// arrive in order round the quad.
void GroundGrid::DrawClippedQuad(const int32_t at[4], const float uv[4][2]) {
    struct Corner {
        float clip[4];
        uint32_t colour, specular;
        float u, v;
    };
    Corner in[4];
    for (int i = 0; i < 4; ++i) {
        const GroundVertex& g = vertices[size_t(at[i])];
        const float* c = &clipPoints_[size_t(at[i]) * 4];
        in[i] = Corner{{c[0], c[1], c[2], c[3]}, g.colour, g.specular, uv[i][0], uv[i][1]};
    }
    // The polygon cut by the near plane (clip z = 0): a quad loses one to
    // three corners and gains two, so at most five remain.
    Corner out[5];
    int32_t count = 0;
    for (int i = 0; i < 4; ++i) {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % 4];
        // Each edge gives its start when that is in front, then the crossing point when its ends
        // lie on different sides, which keeps the result in order round the outline.
        const bool aIn = a.clip[2] >= 0.0f, bIn = b.clip[2] >= 0.0f;
        if (aIn && count < 5) out[count++] = a;
        if (aIn != bIn && count < 5) {
            // The ends lie on different sides, so the divisor is not 0. From z 3 to z -1, t is 3 /
            // 4 and the cut lies three quarters of the way along.
            const float t = a.clip[2] / (a.clip[2] - b.clip[2]);
            Corner& m = out[count++];
            for (int k = 0; k < 4; ++k) m.clip[k] = a.clip[k] + (b.clip[k] - a.clip[k]) * t;
            // Set exactly, so rounding cannot leave the new corner slightly behind the plane.
            m.clip[2] = 0.0f;
            m.colour = MixColour(a.colour, b.colour, t);
            m.specular = MixColour(a.specular, b.specular, t);
            m.u = a.u + (b.u - a.u) * t;
            m.v = a.v + (b.v - a.v) * t;
        }
    }
    if (count < 3) return;
    const GroundScreenMap& screen = GroundScreen();
    // Also the mark to which the batch is cut back if a corner turns out to have no place on the
    // screen.
    const uint16_t first = uint16_t(batchVertices_.size() / kTlVertexSize);
    for (int32_t i = 0; i < count; ++i) {
        const Corner& c = out[i];
        if (!(c.clip[3] > 0.0f)) {
            // Only a projection that puts the eye before its near plane gets
            // here: nothing of this quad can be placed.
            batchVertices_.resize(size_t(first) * kTlVertexSize);
            return;
        }
        const float rhw = 1.0f / c.clip[3];
        float y = c.clip[1] * rhw * screen.scale[1] + screen.centre[1];
        // The same clamp as in DrawCells, needed again because these corners are projected afresh
        // from the clip points.
        if (clampOn_ && y < clampLine_) y = clampLine_;
        PutCorner(c.clip[0] * rhw * screen.scale[0] + screen.centre[0], y, c.clip[2] * rhw, rhw, c.colour, c.specular,
                  c.u, c.v);
    }
    // The cut quad is still convex, so a fan from its first corner covers it: five corners give 0
    // 1 2, 0 2 3 and 0 3 4.
    for (int32_t i = 1; i + 1 < count; ++i) {
        batchIndices_.push_back(first);
        batchIndices_.push_back(uint16_t(first + i));
        batchIndices_.push_back(uint16_t(first + i + 1));
    }
}

void GroundGrid::FlushQuads(HostD3DDevice* device) {
    // One call for the whole batch: every call hands the target back, which
    // makes the device wait for its drawing threads, and the quads all share
    // the same states, so drawing them together gives the same picture.
    if (!batchIndices_.empty() &&
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, batchVertices_.data(),
                                     uint32_t(batchVertices_.size() / kTlVertexSize), batchIndices_.data(),
                                     uint32_t(batchIndices_.size()), D3DDP_DONOTUPDATEEXTENTS) == kD3dOk)
        ++batchesDrawn_;
    // Emptied even when the device refuses the call: those quads are dropped, not sent again with
    // the next batch.
    batchVertices_.clear();
    batchIndices_.clear();
}

// Relies on the DrawCells call before it: the list, its bounds and the projected points are all
// read from there.
void GroundGrid::Draw(HostD3DDevice* device, HostViewport*) {
    if (drawMode == 2 || !device) return;
    ++drawCount_;
    if (linearFilter) {
        device->SetRenderState(D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_NEAREST);
        device->SetRenderState(D3DRENDERSTATE_TEXTUREMIN, D3DFILTER_NEAREST);
    }
    device->SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, uint32_t(linearFilter));
    const bool listed = drawn_ && preparedCells_ > 0 && !vertices.empty();
    if (listed) {
        device->SetLightState(D3DLIGHTSTATE_MATERIAL, GroundTextures.materials[drawMode]);
        device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, GroundTextures.textures[drawMode]);
        device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_NEVER);
        // Without depth tests or writes the ground is painted over what is already there and
        // leaves no depth behind, so models drawn later are not tested against it.
        device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
        device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 0);
        for (int32_t n = 0; n < drawn_->count; ++n) {
            const GroundCellList::Cell& c = drawn_->cells[size_t(n)];
            const GroundCell* cell = Cell(c.column - firstColumn, c.row - firstRow);
            if (!cell || !cell->mask) continue;
            const int32_t base = CacheIndex(c.column, c.row);
            for (int q = 0; q < 4; ++q)
                if (cell->tiles[q]) DrawQuad(device, kQuarterQuads[q], base, cell->tiles[q]);
        }
        // The last, partly filled batch must go while the ground's states are still set.
        FlushQuads(device);
    }
    // Fixed values rather than the ones found on entry, set even when no cell was listed.
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
    if (linearFilter) {
        device->SetRenderState(D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_LINEAR);
        device->SetRenderState(D3DRENDERSTATE_TEXTUREMIN, D3DFILTER_LINEAR);
        device->SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, 0);
    }
}

// The values go in one after another without names, so the order is part of the result; it must
// follow whatever DrawCells and Draw come to read.
void GroundGrid::AppendDrawInputs(const GroundCellList& list, DrawingInputs& inputs) const {
    inputs.Add(drawMode);
    // With no ground drawn nothing else matters, so the mode stands alone.
    if (drawMode == 2) return;
    inputs.Add(linearFilter);
    const GroundScreenMap& screen = GroundScreen();
    inputs.Add(screen.centre);
    inputs.Add(screen.scale);
    inputs.Add(GroundPatchColour(drawMode));
    if (drawMode >= 0 && drawMode < 3) {
        inputs.Add(GroundTextures.materials[drawMode]);
        inputs.Add(GroundTextures.textures[drawMode]);
    }
    inputs.Add(firstColumn);
    inputs.Add(firstRow);
    inputs.Add(list.count);
    for (int32_t n = 0; n < list.count; ++n) {
        const GroundCellList::Cell& listed = list.cells[size_t(n)];
        inputs.Add(listed.column);
        inputs.Add(listed.row);
        const GroundCell* cell = Cell(listed.column - firstColumn, listed.row - firstRow);
        // Marks a listed cell that is off the grid, which adds no further values.
        inputs.Add(uint8_t(cell != nullptr));
        if (!cell) continue;
        inputs.Add(cell->x);
        inputs.Add(cell->z);
        inputs.Add(cell->tiles);
        inputs.Add(cell->mask);
    }
}

void GroundGrid::DrawCellRect(HostD3DDevice* device, HostViewport* viewport, const Matrix4& view,
                              const Matrix4& viewProj, const int32_t rect[4]) {
    // The member list is used because drawn_ keeps pointing at it after this returns.
    cellList.Clear();
    // A rectangle wholly off the grid leaves the loops empty; DrawCells then prepares nothing and
    // Draw only sets its states.
    const int32_t c0 = std::max(rect[0], firstColumn), r0 = std::max(rect[1], firstRow);
    const int32_t c1 = std::min(rect[2], endColumn), r1 = std::min(rect[3], endRow);
    for (int32_t r = r0; r < r1; ++r)
        for (int32_t c = c0; c < c1; ++c) cellList.Add(c, r, 1);
    DrawCells(cellList, view, viewProj, 0, 0.0f);
    Draw(device, viewport);
}

void GroundGrid::ResetPatchCache() {
    ++patchCacheResets_;
    // Stamps and positions stay as they are, so a point already projected in this frame is not
    // projected again.
    for (GroundVertex& v : vertices) {
        v.colour = 0xFFFFFFFFu;
        v.specular = 0;
    }
}

const GroundVertex* GroundGrid::PatchVertex(int32_t column, int32_t row, int32_t k) const {
    // Any slot inside the cache is returned, even one not projected this frame because its quarter
    // is hidden; its stamp tells.
    if (!drawn_ || k < 0 || k > 8 || vertices.empty()) return nullptr;
    if (column < drawnMinColumn_ || row < drawnMinRow_ || column - drawnMinColumn_ >= cacheColumns ||
        row - drawnMinRow_ >= cacheRows)
        return nullptr;
    const int32_t at = CacheIndex(column, row) + patchOffsets[k];
    return at >= 0 && size_t(at) < vertices.size() ? &vertices[size_t(at)] : nullptr;
}

}  // namespace velmora

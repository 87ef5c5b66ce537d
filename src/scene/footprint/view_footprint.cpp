#include "scene/footprint/view_footprint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "game/app_state.h"
#include "fort/fort.h"
#include "fort/fort_draw.h"
#include "fort/fort_flags.h"
#include "fort/fort_builder.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "platform/debug/position_key.h"
#include "render/fog/fog_controller.h"
#include "render/framework/d3d_app.h"
#include "render/instance/draw_model_instance.h"
#include "render/instance/drawing_inputs.h"
#include "render/math/view_matrices.h"
#include "scene/shadow/ground_quad.h"
#include "unit/moving_object.h"
#include "unit/moving_object_draw.h"
#include "unit/world_structures.h"
#include "world/cell_objects.h"
#include "world/ground_grid.h"
#include "world/object_cells.h"
#include "world/world_model.h"

namespace velmora {

ViewFootprint TheViewFootprint;
RenderBuckets& SceneRenderBuckets = TheViewFootprint.buckets;
int32_t HideSceneExtras = 0;

namespace {

// The world's sector loading collects its objects by cell into this view
// and builds the view's ground grid over the world square: its tiles, and
// the quarters the mountains hide (an ignored mask is computed again and
// rewritten). 1 when the ground grid was loaded.
int32_t CollectViewCells(const char* groundDirectory, const SectorMap* mountainMap, int32_t alternateView) {
    if (!TheViewFootprint.CollectCellObjects()) return 0;
    GroundGrid& grid = TheViewFootprint.groundGrid;
    const D3DAppInfo* info = D3DAppGetInfo();
    if (!LoadGroundGrid(&grid, groundDirectory, TheViewFootprint.worldRect, alternateView,
                        info ? info->device : nullptr))
        return 0;
    if (mountainMap) grid.ComputeMask(*mountainMap, alternateView);
    return 1;
}

void ResetTheViewFootprint() { TheViewFootprint.Reset(); }
const CellEntry* FindViewCellEntry(int32_t key) { return TheViewFootprint.FindCellEntry(key); }

void UpdateFortDrawingMatrix(Fort* fort) { fort->UpdateRenderTransform(); }

// Lighting is reckoned from the current view's eye.
void DrawFortFromTheView(Fort* fort, HostD3DDevice* device) {
    static const float kNoEye[3] = {0.0f, 0.0f, 0.0f};
    DrawFort(fort, device, CurrentPlayerView ? CurrentPlayerView->eye : kNoEye);
}

}  // namespace

void InstallViewFootprintHooks() {
    TheCellObjectHooks() = {&CollectViewCells, &ResetTheViewFootprint};
    TheViewFootprintLink() = {&SetViewFootprintInputs, &FindViewCellEntry};
}

namespace {
// The frame's buckets draw fortresses through the fortress code (set once
// the view is built, just above), each with its ground shadow, and the
// world's sector loading and the simulation's view reach this view, from
// the moment it is linked in.
[[maybe_unused]] const bool g_viewInstalled = [] {
    TheViewFootprint.buckets.updateFortTransform = &UpdateFortDrawingMatrix;
    TheViewFootprint.buckets.drawFort = &DrawFortFromTheView;
    InstallFortGroundShadow();
    InstallViewFootprintHooks();
    return true;
}();
}  // namespace

namespace {

constexpr float kWorldSquare = 3000.0f;

struct Vec3 {
    float x, y, z;
};

Vec3 Corner(const ViewFootprint& f, float a, float b) {
    const float c[3] = {f.forward[0] * f.forwardFactor, f.forward[1] * f.forwardFactor,
                        f.forward[2] * f.forwardFactor};
    return {c[0] + f.side1[0] * a + f.side2[0] * b, c[1] + f.side1[1] * a + f.side2[1] * b,
            c[2] + f.side1[2] * a + f.side2[2] * b};
}

// The horizontal distance from the camera is clamped to the far distance:
// a ray that meets the ground almost level would put its point millions of
// units away (or at infinity).
void GroundPoint(const ViewFootprint& f, const Vec3& ray, float t, int32_t cell[2]) {
    float dx = t * ray.x, dz = t * ray.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (!(length <= f.farDistance)) {
        if (std::isfinite(length) && length > 0.0f) {
            dx *= f.farDistance / length;
            dz *= f.farDistance / length;
        } else {
            const float h = std::sqrt(ray.x * ray.x + ray.z * ray.z);
            dx = h > 0.0f ? ray.x / h * f.farDistance : 0.0f;
            dz = h > 0.0f ? ray.z / h * f.farDistance : 0.0f;
        }
    }
    ViewFootprint::CellOf(f.cameraX + dx, f.cameraZ + dz, &cell[0], &cell[1]);
}

void FarPoint(const ViewFootprint& f, const Vec3& ray, int32_t cell[2]) {
    ViewFootprint::CellOf(f.cameraX + f.farDistance * ray.x, f.cameraZ + f.farDistance * ray.z, &cell[0],
                          &cell[1]);
}

// The far corner of a footprint triangle on the side edge of the view at
// side factor `a`, one end of which (`corner`) does not meet the ground. On
// a pitched view the edge fans out as it comes down: the ground it shows is
// the line from the ground point of its low end out along its level ray
// (where the edge crosses the horizon), and far out that line lies wider
// than the corner ray, so a triangle spanned by the corner rays misses a
// wedge of visible ground at each side of the view (black slivers at the
// view's edges just below the horizon). The corner is taken on the corner
// ray's far line (as far ahead), as wide as the wider of the corner ray and
// the edge's ground line where it meets that far line. (Near the camera the
// footprint's camera, set back behind the eye, already holds the edge.)
void FarEdgePoint(const ViewFootprint& f, const Vec3& corner, float a, int32_t cell[2]) {
    const Vec3 one = Corner(f, a, f.sideFactor1), two = Corner(f, a, f.sideFactor2);
    const Vec3& low = one.y < two.y ? one : two;
    const Vec3& high = one.y < two.y ? two : one;
    const float fl = std::sqrt(f.forward[0] * f.forward[0] + f.forward[2] * f.forward[2]);
    if (!(low.y < 0.0f) || high.y < 0.0f || !(fl > 0.0f) || !(f.cameraHeight > 0.0f)) {
        FarPoint(f, corner, cell);
        return;
    }
    // Horizontal frame: ahead along the view's forward direction, across to its side.
    const float ax = f.forward[0] / fl, az = f.forward[2] / fl;
    auto ahead = [&](float x, float z) { return x * ax + z * az; };
    auto across = [&](float x, float z) { return x * az - z * ax; };
    const float farAhead = f.farDistance * ahead(corner.x, corner.z);
    const float s = high.y / (high.y - low.y);
    const float levelX = high.x + (low.x - high.x) * s, levelZ = high.z + (low.z - high.z) * s;
    const float t = -f.cameraHeight / low.y;
    const float lowX = t * low.x, lowZ = t * low.z;
    const float levelAhead = ahead(levelX, levelZ), lowAhead = ahead(lowX, lowZ);
    if (!(farAhead > 0.0f) || !(levelAhead > 0.0f) || !(lowAhead < farAhead)) {
        FarPoint(f, corner, cell);
        return;
    }
    const float k = (farAhead - lowAhead) / levelAhead;
    const float lineX = lowX + k * levelX, lineZ = lowZ + k * levelZ;
    // The widest slope across per unit ahead, on this edge's side.
    const float sign = across(levelX, levelZ) < 0.0f ? -1.0f : 1.0f;
    float slope = across(corner.x, corner.z) / ahead(corner.x, corner.z);
    slope = sign * std::max(sign * slope, sign * across(lineX, lineZ) / farAhead);
    const float x = farAhead * ax + farAhead * slope * az, z = farAhead * az - farAhead * slope * ax;
    ViewFootprint::CellOf(f.cameraX + x, f.cameraZ + z, &cell[0], &cell[1]);
}

int32_t KeyOf(int32_t column, int32_t row) { return int32_t((uint32_t(uint16_t(row)) << 16) | uint16_t(column)); }

}  // namespace

void SetViewFootprintInputs(const ViewFootprintInputs& in) { TheViewFootprint.SetCamera(in); }

ViewFootprint::ViewFootprint() = default;
ViewFootprint::~ViewFootprint() = default;

void ViewFootprint::CellOf(float x, float z, int32_t* column, int32_t* row) {
    const uint32_t key = PackPositionKey(x, z);
    *column = PositionKeyCellX(key);
    *row = PositionKeyCellY(key);
}

void ViewFootprint::SetCamera(const ViewFootprintInputs& in) {
    for (int i = 0; i < 3; ++i) {
        forward[i] = in.forward[i];
        side1[i] = in.right[i];
        side2[i] = in.up[i];
    }
    forwardFactor = in.normalised[0];
    sideFactor1 = in.normalised[1];
    sideFactor2 = in.normalised[2];
    cameraX = in.origin[0];
    cameraHeight = in.origin[1];
    cameraZ = in.origin[2];
    farDistance = in.reach[0];
    secondDistance = in.reach[1];
    cellCount = in.rings;
}

int32_t ViewFootprint::Reset() {
    objects.clear();
    objects.shrink_to_fit();
    entries.clear();
    entries.shrink_to_fit();
    stampGrid.clear();
    objectsCollected_ = false;
    groundGrid.FreeRows();
    minColumn = minRow = 32767;
    maxColumn = maxRow = -32768;
    return 1;
}

int32_t ViewFootprint::CollectCellObjects() {
    objects.clear();
    entries.clear();
    objectsCollected_ = false;
    CellOf(-kWorldSquare, -kWorldSquare, &worldRect[0], &worldRect[1]);
    CellOf(kWorldSquare, kWorldSquare, &worldRect[2], &worldRect[3]);
    worldRect[2] += 1;
    worldRect[3] += 1;
    for (int i = 0; i < 4; ++i) worldRectCopy[i] = worldRect[i];
    minColumn = worldRect[0], minRow = worldRect[1], maxColumn = worldRect[2], maxRow = worldRect[3];
    const size_t cells = size_t(worldRect[2] - worldRect[0]) * size_t(worldRect[3] - worldRect[1]);
    try {
        stampGrid.assign(cells, StampCell{});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    frameStamp = 0;
    if (!groundGrid.SetUp(worldRect[0], worldRect[1], worldRect[2], worldRect[3])) return 0;

    std::vector<WorldObject*> gathered;
    gathered.reserve(128);
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(5, &cursor); o; o = NextWorldObject(5, &cursor, o)) gathered.push_back(o);

    std::vector<uint32_t> keys;
    // First pass: one entry per covered cell with its count, kept sorted.
    // A mountain may cover hundreds of cells: it is listed in every one.
    for (WorldObject* o : gathered) {
        const int32_t n = ObjectCellKeys(*o, &keys);
        for (int32_t k = 0; k < n; ++k) {
            if (keys[size_t(k)] == kEmptyCellKey) continue;
            const int32_t key = int32_t(keys[size_t(k)]);
            auto at = std::lower_bound(entries.begin(), entries.end(), key,
                                       [](const CellEntry& e, int32_t v) { return e.key < v; });
            if (at == entries.end() || at->key != key)
                entries.insert(at, CellEntry{key, 1, nullptr});
            else
                ++at->count;
        }
    }
    if (!entries.empty()) std::qsort(entries.data(), entries.size(), sizeof(CellEntry), &CompareCellEntries);
    size_t total = 0;
    for (const CellEntry& e : entries) total += size_t(e.count);
    try {
        objects.assign(total, nullptr);
    } catch (const std::bad_alloc&) {
        entries.clear();
        return 0;
    }
    size_t offset = 0;
    for (CellEntry& e : entries) {
        e.objects = objects.data() + offset;
        offset += size_t(e.count);
        e.count = 0;
    }
    // Second pass: every object into the slice of every cell it covers.
    for (WorldObject* o : gathered) {
        const int32_t n = ObjectCellKeys(*o, &keys);
        for (int32_t k = 0; k < n; ++k) {
            if (keys[size_t(k)] == kEmptyCellKey) continue;
            CellEntry* e = const_cast<CellEntry*>(FindCellEntry(int32_t(keys[size_t(k)])));
            if (e) e->objects[e->count++] = o;
        }
    }
    objectsCollected_ = true;
    return 1;
}

int ViewFootprint::CompareCellEntries(const void* a, const void* b) {
    const int32_t ka = static_cast<const CellEntry*>(a)->key, kb = static_cast<const CellEntry*>(b)->key;
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

const CellEntry* ViewFootprint::FindCellEntry(int32_t key) const {
    int32_t low = 0, high = int32_t(entries.size()) - 1;
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        const int32_t k = entries[size_t(middle)].key;
        if (k == key) return &entries[size_t(middle)];
        if (k < key)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return nullptr;
}

ViewFootprint::StampCell* ViewFootprint::Stamp(int32_t column, int32_t row) {
    if (stampGrid.empty()) return nullptr;
    const int32_t width = worldRect[2] - worldRect[0];
    return &stampGrid[size_t(row - worldRect[1]) * size_t(width) + size_t(column - worldRect[0])];
}

void ViewFootprint::NextFrameStamp() {
    // The stamps are 16 bits wide: on wrapping, every old stamp, the cells'
    // and the world objects', is wiped so that none can match a new frame by
    // accident (an object stamped 65535 frames ago would be skipped as
    // already queued), and 0 is never a frame.
    frameStamp = (frameStamp + 1) & 0xFFFFu;
    if (frameStamp == 0) {
        for (StampCell& cell : stampGrid) cell.stamp = 0;
        for (WorldObject* o : objects)
            if (o) o->sceneStamp = 0;
        frameStamp = 1;
    }
}

void ViewFootprint::ResetLists() {
    for (int32_t i = 0; i < visibleCount; ++i) heads[i] = nullptr;
    nodeCount = 0;
    visibleCount = 0;
    extraCount = 0;
    visMinColumn = visMinRow = 32767;
    visMaxColumn = visMaxRow = -32768;
}

bool ViewFootprint::CoversOnlyFollowedFort() const {
    const bool builderPanels = BuilderFlag && TheFortBuilder && TheFortBuilder->view == 0;
    return builderPanels || PlayerFortParked();
}

void ViewFootprint::PushCellNode(int32_t cell, void* object, int32_t kind) {
    if (nodeCount >= kFootprintNodeCount || cell < 0 || cell >= kFootprintCellCount) return;
    FootprintNode& node = nodes[nodeCount++];
    node.object = object;
    node.kind = kind;
    node.next = heads[cell];
    heads[cell] = &node;
}

namespace {

// Left out of the view: an object its first mark hides, a marker the
// world places only for the game's own use (a fog bank, the wind's
// source, a navigation point: its category hides it), and a deposit worn
// away (its health's broken bit, which the scripts read as its destroyed
// flag): a spent hill is gone, not left standing as it was.
bool LeftOutOfView(const WorldObject& o) {
    return (o.flags & 1u) || o.hidden || (o.structureFlags & kHealthDestroyedFlag);
}

// A worn deposit darkens as it wears, scorched by the drill and the shots
// that strike it: its damage look (0 as built, else 0.25 at the first
// scratch up to 0.7 when about to break) takes up to 60 % of its light.
constexpr float kWornDarkening = 0.6f;
float WornBrightness(const WorldObject& o) {
    if (!(o.damageLook > 0.0f)) return 1.0f;
    return 1.0f - std::min(o.damageLook, 1.0f) * kWornDarkening;
}

}  // namespace

void ViewFootprint::QueueCellObjects(int32_t column, int32_t row, int32_t listIndex) {
    if (!objectsCollected_) return;
    const CellEntry* entry = FindCellEntry(KeyOf(column, row));
    if (!entry) return;
    for (int32_t i = entry->count - 1; i >= 0; --i) {
        WorldObject* o = entry->objects[i];
        if (LeftOutOfView(*o) || o->sceneStamp == frameStamp) continue;
        o->sceneStamp = frameStamp;
        o->instance.brightness = WornBrightness(*o);
        // Drawables past the 32nd are not drawn this frame.
        if (!HideSceneExtras && o->sceneExtra && extraCount < kFootprintExtraCount) extras[extraCount++] = o->sceneExtra;
        PushCellNode(listIndex, &o->instance, kNodeWorldObject);
    }
}

void ViewFootprint::MarkGroundCell(int32_t column, int32_t row) {
    if (groundGrid.drawMode != 2 && groundGrid.Contains(column, row)) groundGrid.cellList.Add(column, row, 1);
}

void ViewFootprint::AddVisibleCell(int32_t column, int32_t row) {
    if (column <= worldRect[0] || column >= worldRect[2] || row <= worldRect[1] || row >= worldRect[3])
        return;
    StampCell* cell = Stamp(column, row);
    if (!cell || cell->stamp == frameStamp || visibleCount >= kFootprintCellCount) return;
    cell->stamp = uint16_t(frameStamp);
    cell->index = uint16_t(visibleCount);
    visMinColumn = std::min(visMinColumn, column);
    visMinRow = std::min(visMinRow, row);
    visMaxColumn = std::max(visMaxColumn, column);
    visMaxRow = std::max(visMaxRow, row);
    const int32_t index = visibleCount++;
    QueueCellObjects(column, row, index);
    MarkGroundCell(column, row);
}

void ViewFootprint::LineWalk::Begin(int32_t c0, int32_t r0, int32_t c1, int32_t r1) {
    column = c0, row = r0, endColumn = c1, endRow = r1;
    const int32_t dc = c1 - c0, dr = r1 - r0;
    stepColumn = dc < 0 ? -1 : 1;
    stepRow = dr < 0 ? -1 : 1;
    const int32_t ac = 2 * std::abs(dc), ar = 2 * std::abs(dr);
    rowMajor = !(ac > ar);
    deltaMajor = rowMajor ? ar : ac;
    deltaMinor = rowMajor ? ac : ar;
    error = deltaMinor - deltaMajor / 2;
    started = false;
    finished = false;
}

bool ViewFootprint::FootprintLineStep(LineWalk* w, int32_t* column, int32_t* row, bool* hasSide,
                                      int32_t* sideColumn, int32_t* sideRow) {
    *hasSide = false;
    if (w->finished) return false;
    if (!w->started) {
        w->started = true;
        *column = w->column, *row = w->row;
        if (w->column == w->endColumn && w->row == w->endRow) w->finished = true;
        return true;
    }
    const int32_t oldColumn = w->column, oldRow = w->row;
    if (w->rowMajor)
        w->row += w->stepRow;
    else
        w->column += w->stepColumn;
    if (w->error >= 0 && w->deltaMinor > 0) {
        if (w->rowMajor)
            w->column += w->stepColumn;
        else
            w->row += w->stepRow;
        w->error -= w->deltaMajor;
        *hasSide = true;
        // The old minor coordinate with the new major one.
        *sideColumn = w->rowMajor ? oldColumn : w->column;
        *sideRow = w->rowMajor ? w->row : oldRow;
    }
    w->error += w->deltaMinor;
    *column = w->column, *row = w->row;
    const bool majorDone = w->rowMajor ? w->row == w->endRow : w->column == w->endColumn;
    if (majorDone) {
        w->finished = true;
        *column = w->endColumn, *row = w->endRow;
        w->column = w->endColumn, w->row = w->endRow;
    }
    return true;
}

void ViewFootprint::WalkBetween(int32_t c0, int32_t r0, int32_t c1, int32_t r1) {
    LineWalk walk;
    walk.Begin(c0, r0, c1, r1);
    int32_t c, r, sc, sr;
    bool side;
    // A walk never takes more steps than its major length.
    for (int guard = 0; guard < 1 << 16 && FootprintLineStep(&walk, &c, &r, &side, &sc, &sr); ++guard) {
        if (side) AddVisibleCell(sc, sr);
        AddVisibleCell(c, r);
    }
}

void ViewFootprint::RasteriseFootprintQuad() {
    if (cellCount < 1) return;
    const int32_t(*k)[2] = cornerCells;
    LineWalk a, b;
    a.Begin(k[0][0], k[0][1], k[1][0], k[1][1]);
    b.Begin(k[2][0], k[2][1], k[3][0], k[3][1]);
    int32_t ac = k[0][0], ar = k[0][1], bc = k[2][0], br = k[2][1];
    int32_t c, r, sc, sr;
    bool side;
    for (int guard = 0; guard < 1 << 16; ++guard) {
        const bool movedA = FootprintLineStep(&a, &c, &r, &side, &sc, &sr);
        if (movedA) ac = c, ar = r;
        const bool movedB = FootprintLineStep(&b, &c, &r, &side, &sc, &sr);
        if (movedB) bc = c, br = r;
        if (!movedA && !movedB) break;
        WalkBetween(ac, ar, bc, br);
    }
    WalkBetween(k[1][0], k[1][1], k[3][0], k[3][1]);
    WalkBetween(k[0][0], k[0][1], k[2][0], k[2][1]);
}

void ViewFootprint::FillFootprintRows(const int32_t (*outline)[2], int count) {
    int32_t top = outline[0][1], bottom = outline[0][1];
    for (int i = 1; i < count; ++i) top = std::min(top, outline[i][1]), bottom = std::max(bottom, outline[i][1]);
    for (int32_t row = top; row <= bottom; ++row) {
        // The outline's widest span along the row (the cells its sides
        // cross, rounded outwards).
        float low = 0.0f, high = 0.0f;
        bool crossed = false;
        for (int i = 0; i < count; ++i) {
            const int32_t* a = outline[i];
            const int32_t* b = outline[(i + 1) % count];
            if (row < std::min(a[1], b[1]) || row > std::max(a[1], b[1])) continue;
            const float x0 = a[1] == b[1] ? float(a[0]) : float(a[0]) + float(row - a[1]) * float(b[0] - a[0]) / float(b[1] - a[1]);
            const float x1 = a[1] == b[1] ? float(b[0]) : x0;
            const float lo = std::min(x0, x1), hi = std::max(x0, x1);
            low = crossed ? std::min(low, lo) : lo;
            high = crossed ? std::max(high, hi) : hi;
            crossed = true;
        }
        if (!crossed) continue;
        for (int32_t column = int32_t(std::floor(low)); column <= int32_t(std::ceil(high)); ++column)
            AddVisibleCell(column, row);
    }
}

void ViewFootprint::RasteriseFootprintTriangle() {
    const int32_t(*k)[2] = cornerCells;
    LineWalk a, b;
    a.Begin(k[0][0], k[0][1], k[1][0], k[1][1]);
    b.Begin(k[0][0], k[0][1], k[2][0], k[2][1]);
    int32_t ac = k[0][0], ar = k[0][1], bc = k[0][0], br = k[0][1];
    int32_t c, r, sc, sr;
    bool side;
    for (int32_t round = 0; round < cellCount; ++round) {
        const bool movedA = FootprintLineStep(&a, &c, &r, &side, &sc, &sr);
        if (movedA) {
            // The thick edge walk: the side cell of a diagonal step too.
            if (side && round > 0) AddVisibleCell(sc, sr);
            ac = c, ar = r;
        }
        const bool movedB = FootprintLineStep(&b, &c, &r, &side, &sc, &sr);
        if (movedB) {
            if (side && round > 0) AddVisibleCell(sc, sr);
            bc = c, br = r;
        }
        if (!movedA && !movedB) break;
        WalkBetween(ac, ar, bc, br);
    }
}

void ViewFootprint::AddFortNode(Fort* fort, const int32_t cells[4][2]) {
    if (nodeCount >= kFootprintNodeCount) return;
    for (int i = 0; i < 4; ++i) {
        const int32_t column = cells[i][0], row = cells[i][1];
        if (column < visMinColumn || column > visMaxColumn || row < visMinRow || row > visMaxRow) continue;
        StampCell* cell = Stamp(column, row);
        if (!cell || cell->stamp != frameStamp) continue;
        PushCellNode(cell->index, fort, kNodeFort);
        return;
    }
}

void ViewFootprint::CollectMovingObjects(MovingObjectList* list) {
    for (MovingObject* o = list ? list->head : nullptr; o; o = o->next) {
        if (nodeCount >= kFootprintNodeCount) return;
        float x = o->position[0], z = o->position[2];
        if (o->parentMatrix) {
            const float* m = o->parentMatrix->m;
            const float px = o->position[0], py = o->position[1], pz = o->position[2];
            x = px * m[0] + py * m[4] + pz * m[8] + m[12];
            z = px * m[2] + py * m[6] + pz * m[10] + m[14];
        }
        int32_t column, row;
        CellOf(x, z, &column, &row);
        if (column < visMinColumn || column > visMaxColumn || row < visMinRow || row > visMaxRow) continue;
        StampCell* cell = Stamp(column, row);
        if (!cell || cell->stamp != frameStamp) continue;
        PushCellNode(cell->index, o, kNodeMovingObject);
    }
}

void ViewFootprint::ComputeViewFootprint() {
    const Vec3 c0 = Corner(*this, sideFactor1, sideFactor1), c1 = Corner(*this, sideFactor1, sideFactor2),
               c2 = Corner(*this, sideFactor2, sideFactor2), c3 = Corner(*this, sideFactor2, sideFactor1);
    const float t0 = -cameraHeight / c0.y, t1 = -cameraHeight / c1.y, t2 = -cameraHeight / c2.y,
                t3 = -cameraHeight / c3.y;
    int32_t camera[2];
    CellOf(cameraX, cameraZ, &camera[0], &camera[1]);
    // A triangle's low corners: the ground points of the view's corners
    // below the horizon, on the side edges of the far corners 1 and 2.
    int32_t lowCells[2][2] = {};
    bool lowCorners = false;
    if (t0 >= 0 && t1 >= 0 && t2 >= 0 && t3 >= 0) {
        footprintCase = 1;
        cornerCount = 4;
        if (t0 <= t1) {
            GroundPoint(*this, c0, t0, cornerCells[0]);
            GroundPoint(*this, c1, t1, cornerCells[1]);
            GroundPoint(*this, c3, t3, cornerCells[2]);
            GroundPoint(*this, c2, t2, cornerCells[3]);
        } else {
            GroundPoint(*this, c1, t1, cornerCells[0]);
            GroundPoint(*this, c0, t0, cornerCells[1]);
            GroundPoint(*this, c2, t2, cornerCells[2]);
            GroundPoint(*this, c3, t3, cornerCells[3]);
        }
    } else if (t1 >= 0 && t2 > 0) {
        footprintCase = 0;
        cornerCount = 3;
        cornerCells[0][0] = camera[0], cornerCells[0][1] = camera[1];
        FarEdgePoint(*this, c0, sideFactor1, cornerCells[1]);
        FarEdgePoint(*this, c3, sideFactor2, cornerCells[2]);
        GroundPoint(*this, c1, t1, lowCells[0]);
        GroundPoint(*this, c2, t2, lowCells[1]);
        lowCorners = true;
    } else if (t0 <= 0 || t3 <= 0) {
        // Above the horizon: the lists are rebuilt from the last corners
        // (nothing at all before the first footprint).
        footprintCase = 2;
    } else {
        footprintCase = 0;
        cornerCount = 3;
        cornerCells[0][0] = camera[0], cornerCells[0][1] = camera[1];
        FarEdgePoint(*this, c1, sideFactor1, cornerCells[1]);
        FarEdgePoint(*this, c2, sideFactor2, cornerCells[2]);
        GroundPoint(*this, c0, t0, lowCells[0]);
        GroundPoint(*this, c3, t3, lowCells[1]);
        lowCorners = true;
    }

    NextFrameStamp();
    ResetLists();
    const bool onlyFollowed = CoversOnlyFollowedFort();
    if (!onlyFollowed) {
        groundGrid.cellList.Clear();
        if (cornerCount == 4)
            RasteriseFootprintQuad();
        else if (cornerCount == 3)
            RasteriseFootprintTriangle();
        // The lock-step walks leave cells inside the footprint unlisted
        // where its two sides take different numbers of steps (a view
        // turned across the cells, whose sides' cells step as unequal
        // staircases) and, for a triangle, where a bottom corner's ground
        // point lies wider than the line out to the far corner on its
        // side: the view showed its black clear colour there, a large dark
        // four-sided shape over the ground in a bottom corner. Every row
        // of the footprint's outline is filled across after the walks
        // (the cells they listed keep their places).
        if (cornerCount == 4) {
            const int32_t outline[4][2] = {{cornerCells[0][0], cornerCells[0][1]},
                                           {cornerCells[1][0], cornerCells[1][1]},
                                           {cornerCells[3][0], cornerCells[3][1]},
                                           {cornerCells[2][0], cornerCells[2][1]}};
            FillFootprintRows(outline, 4);
        } else if (cornerCount == 3 && lowCorners) {
            const int32_t outline[5][2] = {{cornerCells[0][0], cornerCells[0][1]},
                                           {lowCells[0][0], lowCells[0][1]},
                                           {cornerCells[1][0], cornerCells[1][1]},
                                           {cornerCells[2][0], cornerCells[2][1]},
                                           {lowCells[1][0], lowCells[1][1]}};
            FillFootprintRows(outline, 5);
        }
    }

    Fort* followed = FollowedFort();
    // Every fortress in play is queued: one without a deck of its own (a
    // ground base) still shows its units and its objects, DrawFort leaves
    // out only the deck it lacks, and with it the deck's frame, which its
    // units stand in: that is placed here.
    for (Fort* fort = TheFortList.first; fort; fort = fort->next) {
        if (!(fort->effectiveFlags & kFortPresent)) continue;
        if (!(fort->effectiveFlags & kFortDrawn)) fort->UpdateRenderTransform();
        if (!onlyFollowed) {
            if (!(fort->kindFlags & 1u) || (fort->kindFlags & 2u) || fort == followed) {
                const float r = fort->boundingRadius;
                int32_t cells[4][2];
                CellOf(fort->x - r, fort->z - r, &cells[0][0], &cells[0][1]);
                CellOf(fort->x + r, fort->z - r, &cells[1][0], &cells[1][1]);
                CellOf(fort->x - r, fort->z + r, &cells[2][0], &cells[2][1]);
                CellOf(fort->x + r, fort->z + r, &cells[3][0], &cells[3][1]);
                AddFortNode(fort, cells);
            } else {
                fort->UpdateRenderTransform();
            }
        } else if (fort == followed) {
            if (visibleCount == 0) visibleCount = 1;
            PushCellNode(0, fort, kNodeFort);
        }
    }
    if (!onlyFollowed)
        for (MovingObjectList& list : ActiveObjects) CollectMovingObjects(&list);
}

void ViewFootprint::VisibleObjectPass() {
    D3DAppInfo* info = D3DAppGetInfo();
    HostD3DDevice* device = info ? info->device : nullptr;
    HostViewport* viewport = info ? info->viewport : nullptr;
    if (!CoversOnlyFollowedFort()) {
        // The listed cells' points, projected with the horizon the sky
        // found; they take the per-vertex fog the models take.
        FogController& fog = TheFogController;
        GroundFog groundFog;
        if (fog.WritesVertexFog()) groundFog = GroundFog{fog.mode, fog.startSquared, fog.scale, fog.ramp};
        groundGrid.DrawCells(groundGrid.cellList, ViewMatrix, CombinedMatrix, horizonVisible, horizonFraction,
                             groundFog);
        if (fog.fogOnBuffer && !fog.fogOnActive && device) {
            device->Execute(fog.fogOnBuffer, viewport, D3DEXECUTE_UNCLIPPED);
            fog.fogOnActive = 1;
        }
        groundGrid.Draw(device, viewport);
    }
    drawnObjects = 0;
    for (int32_t cell = 0; cell < visibleCount; ++cell)
        for (FootprintNode* node = heads[cell]; node; node = node->next) {
            ++drawnObjects;
            switch (node->kind) {
            case kNodeWorldObject:
                DrawModelInstance(static_cast<ModelInstance*>(node->object), 1, 0);
                break;
            case kNodeMovingObject:
                DrawMovingObject(static_cast<MovingObject*>(node->object), &buckets);
                break;
            case kNodeFort: {
                Fort* fort = static_cast<Fort*>(node->object);
                buckets.AddFort(fort, fort->team);
                DrawFortUnits(fort, &buckets);
                break;
            }
            default:
                break;
            }
        }
    // The ground and the world's objects are drawn; the fortresses, units
    // and shots come after them from the buckets. Seen from a fortress
    // standing still the first part repeats from frame to frame while the
    // battle over it changes.
    if (device) device->EndLayer();
    if (!HideSceneExtras) {
        for (int32_t i = 0; i < extraCount; ++i)
            if (extras[i]) extras[i]->Draw(device, viewport, 1);
        ApplyViewMatrix();
    }
    buckets.DrawAll(device, &CombinedMatrix);
}

void ViewFootprint::AppendDrawInputs(DrawingInputs& inputs) {
    const bool onlyFollowed = CoversOnlyFollowedFort();
    inputs.Add(uint8_t(onlyFollowed));
    if (!onlyFollowed) {
        inputs.Tag(0);  // the ground (no node kind)
        inputs.Add(horizonVisible);
        inputs.Add(horizonFraction);
        groundGrid.AppendDrawInputs(groundGrid.cellList, inputs);
    }
    // The eye the fortresses are lit from (DrawFortFromTheView's).
    static const float kNoEye[3] = {0.0f, 0.0f, 0.0f};
    const float* eye = CurrentPlayerView ? CurrentPlayerView->eye : kNoEye;
    for (int32_t cell = 0; cell < visibleCount; ++cell)
        for (FootprintNode* node = heads[cell]; node; node = node->next) {
            inputs.Tag(uint32_t(node->kind));
            switch (node->kind) {
            case kNodeWorldObject:
                AppendInstanceDrawInputs(*static_cast<ModelInstance*>(node->object), inputs);
                break;
            case kNodeMovingObject:
                AppendMovingObjectDrawInputs(*static_cast<MovingObject*>(node->object), inputs);
                break;
            case kNodeFort: {
                const Fort* fort = static_cast<const Fort*>(node->object);
                inputs.Add(fort->team);
                AppendFortDrawInputs(fort, eye, inputs);
                break;
            }
            default:
                break;
            }
        }
    // Whatever draws itself is not known here: the view is drawn.
    if (!HideSceneExtras && extraCount > 0) inputs.MarkUnrepeatable();
    // What the interface put in the buckets after the last view was drawn
    // (the placement preview, its range markers) is drawn with this one:
    // the view is drawn.
    if (buckets.Holds()) inputs.MarkUnrepeatable();
    inputs.Add(HideSceneExtras);
    inputs.Add(buckets.sortingOn);
    inputs.Add(buckets.textureBlendMode);
    inputs.Add(buckets.drawInstance);
    inputs.Add(buckets.updateFortTransform);
    inputs.Add(buckets.drawFort);
}

void ViewFootprint::PassWithoutDrawing() {
    // VisibleObjectPass's walk, keeping what it does besides drawing: the
    // moving objects' draw matrices and count, each fortress's render
    // transform (all of them first, as the buckets make them) and the
    // view's fortress's selection markers.
    std::vector<Fort*>& forts = keptForts_;
    forts.clear();
    drawnObjects = 0;
    for (int32_t cell = 0; cell < visibleCount; ++cell)
        for (FootprintNode* node = heads[cell]; node; node = node->next) {
            ++drawnObjects;
            if (node->kind == kNodeMovingObject) {
                DrawMovingObject(static_cast<MovingObject*>(node->object), nullptr);
            } else if (node->kind == kNodeFort) {
                Fort* fort = static_cast<Fort*>(node->object);
                forts.push_back(fort);
                for (MovingObject* object = fort->activeObjects.head; object; object = object->next)
                    DrawMovingObject(object, nullptr);
            }
        }
    // The buckets draw the fortresses by team (list 0 for a team past the
    // lists).
    auto list = [](const Fort* fort) { return fort->team < uint32_t(kFortListCount) ? fort->team : 0u; };
    std::stable_sort(forts.begin(), forts.end(), [&list](const Fort* a, const Fort* b) { return list(a) < list(b); });
    for (Fort* fort : forts) fort->UpdateRenderTransform();
    for (Fort* fort : forts) FortDrawBookkeeping(fort);
}

void ConfigureSceneBuckets() {
    // A game starts with nothing to draw: what an earlier game's last frame
    // left in the buckets names instances of its models, freed since.
    SceneRenderBuckets.EmptyAll();
    ConfigureBuckets(SceneRenderBuckets);
}

}  // namespace velmora

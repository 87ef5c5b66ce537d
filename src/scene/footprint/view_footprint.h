// The view footprint: which 64-unit ground cells the camera sees this frame,
// and per visible cell a short list of what stands there (world objects,
// fortresses, moving objects). Built before the scene begins and walked
// first thing inside it, drawing the ground, the lists and then the render
// buckets.
#pragma once

#include <cstdint>
#include <vector>

#include "render/buckets/render_buckets.h"
#include "game/view_footprint_link.h"
#include "world/ground_grid.h"

namespace velmora {

class DrawingInputs;
struct Fort;
struct MovingObject;
struct MovingObjectList;
struct WorldObject;

inline constexpr uint32_t kEmptyCellKey = 0x80008000u;
inline constexpr int32_t kFootprintNodeCount = 128;
inline constexpr int32_t kFootprintCellCount = 400;
inline constexpr int32_t kFootprintExtraCount = 32;

// Node kinds of the per-cell lists.
enum FootprintNodeKind : int32_t { kNodeFort = 1, kNodeMovingObject = 2, kNodeWorldObject = 3 };

struct FootprintNode {
    void* object = nullptr;
    int32_t kind = 0;
    FootprintNode* next = nullptr;
};

// Something drawn after the cell lists by its own operation.
class SceneExtra {
public:
    virtual ~SceneExtra() = default;
    virtual void Draw(HostD3DDevice* device, HostViewport* viewport, int32_t flag) = 0;
};


class ViewFootprint {
public:
    ViewFootprint();
    ~ViewFootprint();
    ViewFootprint(const ViewFootprint&) = delete;
    ViewFootprint& operator=(const ViewFootprint&) = delete;

    // Per world: indexes the world objects (filter kind 5) by cell and sets
    // the ground grid up over the world square. 1, or 0 on a failure.
    int32_t CollectCellObjects();
    // World unload: frees the cell index and the ground grid's rows. 1.
    int32_t Reset();

    void SetCamera(const ViewFootprintInputs& inputs);
    // Once per frame before the scene: the visible cells and their lists.
    void ComputeViewFootprint();
    // Once per frame inside the scene: ground, lists, extras, buckets.
    void VisibleObjectPass();
    // Adds what VisibleObjectPass reads to draw this frame's lists
    // (drawing_inputs.h): the ground's cells, and each world object,
    // moving object and fortress in view in the order they are drawn.
    // What all of them read (the camera, the fog) is the caller's.
    void AppendDrawInputs(DrawingInputs& inputs);
    // In place of VisibleObjectPass in a frame that puts the view's pixels
    // back: what the pass does besides drawing.
    void PassWithoutDrawing();

    const CellEntry* FindCellEntry(int32_t key) const;
    static int CompareCellEntries(const void* a, const void* b);

    // One line-walk step between two cells; see the .cpp.
    struct LineWalk {
        int32_t column = 0, row = 0;       // current cell
        int32_t endColumn = 0, endRow = 0;
        int32_t stepColumn = 0, stepRow = 0;
        int32_t deltaMajor = 0, deltaMinor = 0;  // doubled absolute deltas
        int32_t error = 0;
        bool rowMajor = false;
        bool started = false;
        bool finished = false;
        void Begin(int32_t c0, int32_t r0, int32_t c1, int32_t r1);
    };
    // The next cell of the walk (the start cell first); a diagonal step also
    // yields the side cell (old minor, new major) in *side. False once the
    // end cell has been yielded.
    static bool FootprintLineStep(LineWalk* walk, int32_t* column, int32_t* row, bool* hasSide, int32_t* sideColumn,
                                  int32_t* sideRow);

    // ---- fields, in their order ----
    int32_t minColumn = 32767, minRow = 32767, maxColumn = -32768, maxRow = -32768;
    int32_t worldRect[4] = {};
    int32_t worldRectCopy[4] = {};
    struct StampCell {
        uint16_t stamp = 0;
        uint16_t index = 0;
    };
    std::vector<StampCell> stampGrid;
    std::vector<CellEntry> entries;
    std::vector<WorldObject*> objects;
    // Camera.
    float forward[3] = {0, 0, 1};
    float side1[3] = {1, 0, 0};
    float side2[3] = {0, 1, 0};
    float forwardFactor = 0.70710678f;
    float sideFactor1 = 0.70710678f;
    float sideFactor2 = -0.70710678f;
    float cameraX = 0.0f, cameraHeight = 0.0f, cameraZ = 0.0f;
    float farDistance = 5000.0f / 0.70710678f;
    float secondDistance = (2.0f - 0.92387953f) * (5000.0f / 0.70710678f);
    int32_t cellCount = int32_t((5000.0f / 0.70710678f + 64.0f) / 64.0f);
    int32_t footprintCase = 2;
    int32_t horizonVisible = 0;
    float horizonFraction = 0.0f;
    int32_t visMinColumn = 32767, visMinRow = 32767, visMaxColumn = -32768, visMaxRow = -32768;
    FootprintNode nodes[kFootprintNodeCount];
    int32_t nodeCount = 0;
    FootprintNode* heads[kFootprintCellCount] = {};
    int32_t visibleCount = 0;
    SceneExtra* extras[kFootprintExtraCount] = {};
    int32_t extraCount = 0;
    GroundGrid groundGrid;
    RenderBuckets buckets;

    // The corner cells of the last frame that had a footprint: a frame
    // looking above the horizon rebuilds its lists from them, so that no
    // list of last frame (whose objects may be gone) is walked again.
    int32_t cornerCells[4][2] = {};
    int32_t cornerCount = 0;
    // Frame stamp of the cells and world objects (never 0).
    uint32_t frameStamp = 0;
    int32_t drawnObjects = 0;

    // The cell (column, row) of a world position.
    static void CellOf(float x, float z, int32_t* column, int32_t* row);
    void AddVisibleCell(int32_t column, int32_t row);
    void AddFortNode(Fort* fort, const int32_t cells[4][2]);
    void CollectMovingObjects(MovingObjectList* list);
    void PushCellNode(int32_t cell, void* object, int32_t kind);
    void QueueCellObjects(int32_t column, int32_t row, int32_t listIndex);
    void MarkGroundCell(int32_t column, int32_t row);
    void RasteriseFootprintQuad();
    void RasteriseFootprintTriangle();
    // Lists every cell of every row the outline (count corner cells, in
    // order round it) spans, across its widest span on that row.
    void FillFootprintRows(const int32_t (*outline)[2], int count);

private:
    void NextFrameStamp();
    void ResetLists();
    void WalkBetween(int32_t c0, int32_t r0, int32_t c1, int32_t r1);
    StampCell* Stamp(int32_t column, int32_t row);
    bool CoversOnlyFollowedFort() const;
    bool objectsCollected_ = false;
    std::vector<Fort*> keptForts_;  // PassWithoutDrawing's scratch
};

// The scene's footprint. Global: the camera update, the sector maps, the
// sky and the scene all work on the one object.
extern ViewFootprint TheViewFootprint;
// The scene's render buckets are the footprint's.
extern RenderBuckets& SceneRenderBuckets;
// 1: the extra drawables are neither collected nor drawn.
extern int32_t HideSceneExtras;

// The camera update's hand-over (fills the footprint's camera fields).
void SetViewFootprintInputs(const ViewFootprintInputs& inputs);
// Makes the world's sector loading (world/cell_objects.h) and the
// simulation's view (game/view_footprint_link.h) reach TheViewFootprint.
// Done when the footprint is linked in; the application calls it again at
// start-up.
void InstallViewFootprintHooks();

// Free-function names the sector maps use.
inline int32_t CollectCellObjects() { return TheViewFootprint.CollectCellObjects(); }

}  // namespace velmora

namespace velmora {
// At game start: the scene buckets emptied, their sorting and blend mode
// from the driver.
void ConfigureSceneBuckets();
}  // namespace velmora

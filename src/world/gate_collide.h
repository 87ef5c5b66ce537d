// The jump gate's collision shapes, computed from the gate model's world
// matrix alone: its two posts (16 wide, 10 deep, 36.25 to 52.25 either side
// of the centre line), the threshold across the opening and four tilted
// strut boxes.
#pragma once

#include <cstdint>

#include "world/outline_builder.h"

namespace velmora {

class GateCollide : public MtnCollide {
public:
    using MtnCollide::MtnCollide;

    // A gate has no height grid.
    std::unique_ptr<HeightGrid> BuildHeightGrid(float, float) override { return nullptr; }
    // The two posts as two 4-point outlines at height h.
    int GetOutlines(float h, OutlineList* list, bool simplify) override { return GetPostOutlines(h, list, simplify); }
    int GetPostOutlines(float h, OutlineList* list, bool simplify);
    // Side 0 or 1; 0 for any other side.
    int BuildGatePost(int side, float h, GridPoint out[4]) const;
    // The 62.5 x 7 rectangle across the opening.
    void BuildGateThreshold(float h, GridPoint out[4]) const;

private:
    void Axes(float* rx, float* rz, float* fx, float* fz) const;
};

// Four boxes, each a 4 x 4 matrix and corners (-5, -44, -5) .. (5, 44, 5):
// turned about z by -35 or +35 degrees, moved out 40 along their tilt and
// placed by the gate's world matrix. Returns 4.
int BuildGateStruts(const Matrix4& modelWorld, Matrix4 boxes[4], GridPoint minCorners[4], GridPoint maxCorners[4]);

// (m0, m1) of every row becomes (cos m0 + sin m1, cos m1 - sin m0), the
// angle in degrees.
void RotateMatrixZ(Matrix4& m, float degrees);

}  // namespace velmora

/*
 * Cuts blocked arcs out of a table of free headings and turns what is left into turn and thrust
 * controls. All blocking for a step must be done on one table before ChooseAvoidHeading reads it;
 * a table with no arc in use counts as nothing blocked. The fortress's avoidance state carries the
 * controls saved when a dodge begins over to the call that ends it.
 */
#include "fort/fort_avoidance.h"

#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "fort/fort_tick.h"
#include "game/fort_tuning.h"
#include "game/unit_data.h"
#include "platform/trig/fast_trig.h"

namespace velmora {

namespace {

// Whether angle x lies in the arc from a over w (ends included).
bool InArc(float x, float a, float w, bool strictly) {
    // Offsets are measured forwards from a, so arcs across pi work: with a = 3, w = 1 and x = -3
    // the offset is about 0.28, inside.
    float d = WrappedAngle(x - a);
    if (d < 0.0f) d += kTwoPi;
    return strictly ? (d > 0.0f && d < w) : (d <= w);
}

// The angle from a forwards round the circle to b, in [0, 2 pi).
float TurnsFrom(float a, float b) {
    float d = WrappedAngle(b - a);
    if (d < 0.0f) d += kTwoPi;
    // Adding 2 pi to a tiny negative angle can round to 2 pi itself, which must count as 0.
    return d >= kTwoPi ? 0.0f : d;
}

void RestoreHeld(Fort* fort) {
    FortAvoidance& h = fort->avoidance;
    if (h.holdCounter == 0) return;
    fort->controlBits[1] = h.savedThrust;
    fort->controlBits[0] = h.savedTurn;
    --h.holdCounter;
}

}  // namespace

void BlockArc(float s, float w, FreeArcTable* table) {
    s = WrappedAngle(s);
    const float e = WrappedAngle(s + w);
    bool any = false;
    for (int i = 0; i < FreeArcTable::kSize; ++i) {
        FreeArc& arc = table->arcs[i];
        if (!arc.inUse) continue;
        any = true;
        // Both arcs measured round the circle from each other's start, so
        // that a free arc running on past pi is cut like the others (within
        // -pi..pi this is the plain comparison of the ends).
        const float len = arc.width;
        const float startAfterBlock = TurnsFrom(s, arc.start);  // where the free arc starts within the block
        // The block covers the front of the free arc: a block from 0 to 1 turns a free arc at 0.5
        // of width 2 into one at 1 of width 1.5.
        if (startAfterBlock < w) {
            if (startAfterBlock + len <= w)
                arc.inUse = 0;
            else
                arc = FreeArc{e, startAfterBlock + len - w, 1};
            continue;
        }
        const float blockAfterStart = TurnsFrom(arc.start, s);  // where the block starts within the free arc
        if (blockAfterStart > 0.0f && blockAfterStart < len) {
            if (len <= blockAfterStart + w) {
                arc.width = blockAfterStart;
            } else {
                // The block lies inside the arc and splits it: free 0 to 3 with 1 to 1.5 blocked
                // leaves 0 to 1 here and 1.5 to 3 in a spare slot.
                int free = -1;
                for (int k = 0; k < FreeArcTable::kSize && free < 0; ++k)
                    if (!table->arcs[k].inUse) free = k;
                if (free < 0) return;
                table->arcs[free] = FreeArc{e, len - blockAfterStart - w, 1};
                arc.width = blockAfterStart;
            }
        }
    }
    // The first block on an empty table creates one free arc, everything outside the block.
    if (!any) table->arcs[0] = FreeArc{e, kTwoPi - w, 1};
}

void BlockArcWrapped(float s, float w, FreeArcTable* table) {
    if (!(w > 0.0f)) return;
    s = WrappedAngle(s);
    if (s + w <= kPi) {
        BlockArc(s, w, table);
        return;
    }
    // With s = 3 and w = 1, about 0.14 is blocked up to pi and 0.86 from -pi.
    const float first = kPi - s;
    if (first > 0.0f) BlockArc(s, first, table);
    BlockArc(-kPi, w - first, table);
}

SweepQuad BuildSweepQuad(const Fort& fort, float ticks, float widthFactor) {
    SweepQuad q;
    const float p0[2] = {fort.x, fort.z};
    const float p1[2] = {fort.x + fort.velocityX * ticks, fort.z + fort.velocityZ * ticks};
    // Half the width, and also the overhang at both ends: radius 10, factor 1 and a path of 50
    // give a quad 70 long and 20 wide.
    const float w = fort.boundingRadius * widthFactor;
    float ux = p1[0] - p0[0], uz = p1[1] - p0[1];
    const float len = std::sqrt(ux * ux + uz * uz);
    if (len > 0.0f) {
        ux = ux / len * w, uz = uz / len * w;
    } else {
        // Without movement there is no direction to normalise, so the heading is used; the shifted
        // cosine is its sine.
        ux = FastCos(fort.heading - kHalfPi) * w, uz = FastCos(fort.heading) * w;
    }
    const float lx = -uz, lz = ux;  // a quarter turn to the left
    const float c[4][2] = {{p0[0] - ux + lx, p0[1] - uz + lz},
                           {p1[0] + ux + lx, p1[1] + uz + lz},
                           {p1[0] + ux - lx, p1[1] + uz - lz},
                           {p0[0] - ux - lx, p0[1] - uz - lz}};
    q.box[0] = q.box[1] = 1e30f;
    q.box[2] = q.box[3] = -1e30f;
    for (int i = 0; i < 4; ++i) {
        q.corners[i][0] = c[i][0], q.corners[i][1] = c[i][1];
        q.box[0] = std::min(q.box[0], c[i][0]), q.box[2] = std::max(q.box[2], c[i][0]);
        q.box[1] = std::min(q.box[1], c[i][1]), q.box[3] = std::max(q.box[3], c[i][1]);
    }
    q.centre[0] = p0[0] + (p1[0] - p0[0]) / 2, q.centre[1] = p0[1] + (p1[1] - p0[1]) / 2;
    return q;
}

void ChooseAvoidHeading(Fort* fort, const FreeArcTable& table, bool urgent) {
    const FortTuning& ft = TheFortTuning();
    const float tolerance = urgent ? ft.At(0x1f0) : ft.At(0x1f8);
    const bool backwards = fort->speed < 0.0f;
    const float travel = WrappedAngle(fort->heading + (backwards ? kPi : 0.0f));
    // 1.
    bool any = false, referenceFree = false, travelFree = false;
    float best = kTwoPi, edge = travel;
    for (const FreeArc& arc : table.arcs) {
        if (!arc.inUse) continue;
        any = true;
        if (InArc(fort->travelHeading, arc.start, arc.width, true)) referenceFree = true;
        // Ends count as free here, so a fortress that has reached the edge it was steered to needs
        // no further turn.
        if (InArc(travel, arc.start, arc.width, false)) {
            travelFree = true;
            continue;
        }
        float forward = WrappedAngle(arc.start - travel);
        if (forward < 0.0f) forward += kTwoPi;
        float backward = WrappedAngle(travel - WrappedAngle(arc.start + arc.width));
        if (backward < 0.0f) backward += kTwoPi;
        if (forward < best) best = forward, edge = arc.start;
        if (backward < best) best = backward, edge = WrappedAngle(arc.start + arc.width);
    }
    // 2, 3.
    if (!any || (referenceFree && (!urgent || travelFree))) {
        RestoreHeld(fort);
        return;
    }
    // 4.
    FortAvoidance& h = fort->avoidance;
    // Saved only when a dodge starts, or later steps would store the dodge's own controls. The
    // turn is saved as 0, so restoring it ends the turning.
    if (h.holdCounter == 0) {
        h.savedThrust = fort->controlBits[1];
        h.savedTurn = 0;
        h.holdCounter = 1;
    }
    // 5, 6.
    if (travelFree) {
        fort->controlBits[0] = h.savedTurn;
        fort->controlBits[1] = backwards ? kControlBack : kControlForward;
        return;
    }
    const float d = WrappedAngle(edge - travel);
    fort->controlBits[0] = d > 0.0f ? 2 : 1;
    // Within the tolerance the thrust keeps its direction; farther from the edge it is reversed to
    // brake, so a fortress moving forwards gets kControlBack.
    const bool keep = std::fabs(d) < tolerance;
    fort->controlBits[1] = keep == !backwards ? kControlForward : kControlBack;
}

}  // namespace velmora

/*
 * Fills two fixed global stores: the frame's line queue and the table of timed effects. Sector
 * outlines are built from polar lines, which become points at the flying height and go on to
 * QueueOverlayLine, the one function here that writes to the queue. Nothing here empties the
 * queue, so its reader must set the count back to 0, or later lines are dropped once it is full.
 * An effect slot is free while its lifetime is 0, and adding, ageing and clearing all rest on
 * that.
 */
#include "gameui/overlay/overlay_lines.h"

#include <cmath>

#include "game/unit_data.h"
#include "platform/trig/fast_trig.h"
#include "platform/trig/vector_math.h"

namespace velmora {

OverlayLineList QueuedOverlayLines;
LineEffect LineEffects[kLineEffectCapacity];

namespace {

constexpr float kChordAngle = kPi / 12.0f;  // 15 degrees
constexpr int32_t kMaxLineChords = 24;          // a full circle

float Level() { return TheFortTuning().FlightHeight(); }

// At t = 0 the sine of -pi/2 puts the point at x - d. PolarPoint in polar_line.cpp subtracts the
// same terms, so there the same angle lies on the opposite side of the centre.
void LevelPolarPoint(const float centre[2], float t, float d, float out[3]) {
    out[0] = centre[0] + std::sin(t - kHalfPi) * d;
    out[1] = Level();
    out[2] = centre[1] + std::sin(t) * d;
}

}  // namespace

int QueueOverlayLine(const float from[3], const float to[3], uint8_t colour) {
    OverlayLineList& list = QueuedOverlayLines;
    if (list.count >= kOverlayLineCapacity || !FinitePoint(from) || !FinitePoint(to)) return 0;
    OverlayLine& line = list.lines[list.count++];
    for (int i = 0; i < 3; ++i) {
        line.from[i] = from[i];
        line.to[i] = to[i];
    }
    line.colour = colour;
    return 1;
}

int QueueOverlayLineAtLevel(const float from[2], const float to[2], uint8_t colour) {
    const float a[3] = {from[0], Level(), from[1]};
    const float b[3] = {to[0], Level(), to[1]};
    return QueueOverlayLine(a, b, colour);
}

int QueueOverlayPolarLine(const float centre[2], uint8_t colour, float a, float r, float b, float s) {
    if (QueuedOverlayLines.count >= kOverlayLineCapacity) return 0;
    float p[3], q[3];
    LevelPolarPoint(centre, a, r, p);
    LevelPolarPoint(centre, b, s, q);
    return QueueOverlayLine(p, q, colour);
}

void QueueSectorOutline(const float centre[2], uint8_t colour, float a0, float a1, float inner, float outer) {
    if (!std::isfinite(centre[0]) || !std::isfinite(centre[1]) || !std::isfinite(a0) || !std::isfinite(a1) ||
        !std::isfinite(inner) || !std::isfinite(outer))
        return;
    QueueOverlayPolarLine(centre, colour, a0, inner, a0, outer);
    QueueOverlayPolarLine(centre, colour, a1, inner, a1, outer);
    // Truncation can make chords wider than 15 degrees: an arc of 40 degrees gives 2 chords of 20.
    const float steps = std::fabs(std::trunc((a0 - a1) / kChordAngle));
    // The limit is tested on the float, before a huge count could overflow the cast.
    const int32_t n = steps > float(kMaxLineChords) ? kMaxLineChords : int32_t(steps);
    // Under 15 degrees one chord closes each arc, which also keeps a zero n out of the division
    // below.
    if (n == 0) {
        QueueOverlayPolarLine(centre, colour, a1, inner, a0, inner);
        QueueOverlayPolarLine(centre, colour, a1, outer, a0, outer);
        return;
    }
    const float step = (a1 - a0) / float(n);
    for (int32_t i = 0; i < n; ++i) {
        if (QueuedOverlayLines.count >= kOverlayLineCapacity) return;
        // Each start is worked out from a0, so rounding does not add up along the arc.
        const float t0 = a0 + step * float(i), t1 = t0 + step;
        QueueOverlayPolarLine(centre, colour, t0, inner, t1, inner);
        QueueOverlayPolarLine(centre, colour, t0, outer, t1, outer);
    }
}

void AddLineEffect(const float from[3], const float to[3], int32_t lifetime) {
    if (lifetime <= 0) return;
    int32_t slot = -1;
    for (int32_t i = 0; i < kLineEffectCapacity; ++i)
        if (LineEffects[i].lifetime == 0) {
            slot = i;
            break;
        }
    if (slot < 0) {
        slot = 0;
        for (int32_t i = 1; i < kLineEffectCapacity; ++i)
            if (LineEffects[i].age > LineEffects[slot].age) slot = i;
    }
    LineEffect& e = LineEffects[slot];
    e.age = 0;
    e.lifetime = lifetime;
    for (int i = 0; i < 3; ++i) {
        e.from[i] = from[i];
        e.to[i] = to[i];
    }
}

void ClearLineEffects() {
    for (LineEffect& e : LineEffects) e = LineEffect{};
}

void AgeLineEffects(int32_t ticks) {
    for (LineEffect& e : LineEffects) {
        if (e.lifetime == 0) continue;
        e.age += ticks;
        if (e.age >= e.lifetime) e = LineEffect{};
    }
}

}  // namespace velmora

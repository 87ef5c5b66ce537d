// The world-space overlay lines of one frame, queued by the fortress code
// (ranges, placement outlines) and drawn and emptied by DrawWorldOverlays;
// and the timed line effects the weapons leave, aged in simulation ticks.
#pragma once

#include <cstdint>

namespace velmora {

struct OverlayLine {
    float from[3] = {};
    float to[3] = {};
    uint8_t colour = 0;  // GUI palette index
};

inline constexpr int32_t kOverlayLineCapacity = 256;

// The frame's list (global: filled by any code during the frame, emptied by
// the overlay pass).
struct OverlayLineList {
    OverlayLine lines[kOverlayLineCapacity];
    int32_t count = 0;
};
extern OverlayLineList QueuedOverlayLines;

// Appends a line; dropped when the list is full (or a coordinate is not
// finite). 1 when queued.
int QueueOverlayLine(const float from[3], const float to[3], uint8_t colour);
// The same with both ends at the fortresses' flying height.
int QueueOverlayLineAtLevel(const float from[2], const float to[2], uint8_t colour);
// The line from (angle a, radius r) to (angle b, radius s) around a centre
// {x, z}, at the flying height; a point at angle t, distance d is
// (cx + sin(t - pi/2) d, h, cz + sin(t) d).
int QueueOverlayPolarLine(const float centre[2], uint8_t colour, float a, float r, float b, float s);
// The outline of an annular sector between angles a0 and a1 (radians),
// radii inner and outer: both radial edges and both arcs in 15-degree
// chords (at most 24 per arc). Non-finite input queues nothing.
void QueueSectorOutline(const float centre[2], uint8_t colour, float a0, float a1, float inner, float outer);

// ---- line effects ----

struct LineEffect {
    int32_t age = 0;       // ticks
    int32_t lifetime = 0;  // ticks; 0 = free slot
    float from[3] = {};
    float to[3] = {};
};

inline constexpr int32_t kLineEffectCapacity = 64;
extern LineEffect LineEffects[kLineEffectCapacity];

// Stores a timed line; with every slot in use the oldest (greatest age,
// first of equals) is replaced. A lifetime of 0 or less stores nothing.
void AddLineEffect(const float from[3], const float to[3], int32_t lifetime);
// Frees every slot (game start).
void ClearLineEffects();
// Adds the ticks run to every used slot's age; a slot whose age reaches its
// lifetime is freed.
void AgeLineEffects(int32_t ticks);

}  // namespace velmora

// AI steering: the route distance in a world of 500 colliders and 100 link
// points, and one tick of 16 fortresses steering with route distances on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fort/fort.h"
#include "platform/base/game_random.h"
#include "script/ai_steering.h"
#include "script/script_variables.h"
#include "script/script_vm.h"
#include "world/link_graph.h"
#include "world/steering_obstacles.h"
#include "world/world_model.h"

namespace {

using namespace velmora;

constexpr float kWorldSize = 4000.0f;

float RandomIn(float size) { return float(GameRand() % 10000) / 10000.0f * size - size / 2.0f; }

// Small boxes scattered over the world and a fully joined graph of link
// points (every pair a direct link).
struct World {
    std::unique_ptr<WorldObject[]> points;
    World() {
        GameSrand(7);
        SteeringBoxes.clear();
        for (int i = 0; i < 500; ++i) {
            SteeringBox c;
            c.centre[0] = RandomIn(kWorldSize);
            c.centre[2] = RandomIn(kWorldSize);
            c.halfSize[0] = c.halfSize[2] = 30.0f;
            c.halfSize[1] = 1000.0f;
            SteeringBoxes.push_back(c);
        }
        const uint32_t n = 100;
        points = std::make_unique<WorldObject[]>(n);
        for (uint32_t i = 0; i < n; ++i) {
            points[i].position[0] = RandomIn(kWorldSize);
            points[i].position[2] = RandomIn(kWorldSize);
        }
        LinkGraph = LinkGraphTables{};
        LinkGraph.pointCount = n;
        for (uint32_t i = 0; i < n; ++i) LinkGraph.points.push_back(&points[i]);
        LinkGraph.nextHop.resize(n * n);
        LinkGraph.distance.resize(n * n);
        for (uint32_t d = 0; d < n; ++d) {
            for (uint32_t s = 0; s < n; ++s) {
                LinkGraph.nextHop[d * n + s] = uint8_t(d);
                LinkGraph.distance[d * n + s] =
                    std::hypot(points[d].position[0] - points[s].position[0], points[d].position[2] - points[s].position[2]);
            }
        }
    }
    ~World() {
        LinkGraph = LinkGraphTables{};
        SteeringBoxes.clear();
    }
};

void BM_RouteDistance(benchmark::State& state) {
    World world;
    std::vector<float> ends;
    for (int i = 0; i < 64 * 4; ++i) ends.push_back(RandomIn(kWorldSize));
    size_t i = 0;
    for (auto _ : state) {
        const float* e = &ends[(i++ % 64) * 4];
        benchmark::DoNotOptimize(RouteDistance(e[0], 0.0f, e[1], e[2], 0.0f, e[3]));
    }
}
BENCHMARK(BM_RouteDistance)->Unit(benchmark::kMicrosecond);

// Each fortress measures the route to its waypoint (id 0x7e), steers
// toward it (mode 4) and chooses its turn and thrust, as its AI does in a
// tick with route distances on.
void BM_SixteenFortsSteer(benchmark::State& state) {
    World world;
    FortList active, free;
    std::vector<std::unique_ptr<Fort>> forts;
    std::vector<std::unique_ptr<ScriptVM>> machines;
    ScriptVM mission(nullptr);
    for (int i = 0; i < 16; ++i) {
        forts.push_back(std::make_unique<Fort>(&active, &free));
        Fort* f = forts.back().get();
        f->x = RandomIn(kWorldSize);
        f->z = RandomIn(kWorldSize);
        f->effectiveFlags |= 0x200;
        f->turnAcceleration = 0.01f;
        f->maxTurnRate = 0.1f;
        f->thrustAcceleration = f->thrustDeceleration = 1.0f;
        f->ai.turnGain = f->ai.thrustGain = 1.0f;
        f->ai.routeDistanceFlag = 1;
        f->ai.waypoint[0] = RandomIn(kWorldSize);
        f->ai.waypoint[2] = RandomIn(kWorldSize);
    }
    for (auto _ : state) {
        for (auto& f : forts) {
            mission.currentFort = f.get();
            benchmark::DoNotOptimize(GetScriptVariable(&mission, 0x7e));
            f->ai.routeCountdown = 0;  // plan every tick: the worst case
            SteerTowardPoint(f.get(), 4, f->ai.waypoint, 0.0f);
            ChooseTurnAndThrust(f.get());
        }
    }
    mission.currentFort = nullptr;
}
BENCHMARK(BM_SixteenFortsSteer)->Unit(benchmark::kMicrosecond);

}  // namespace

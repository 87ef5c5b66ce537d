// The script machine: the run loop on an arithmetic-and-branch script, and
// one tick of the mission machine with 16 fortress-AI machines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "fort/fort.h"
#include "script/script_image.h"
#include "script/script_vm.h"
#include "support/script_writer.h"

namespace {

using namespace velmora;
using namespace velmora::test;

std::shared_ptr<ScriptImage> ImageOf(const ScriptAssembler& a) {
    auto image = std::make_shared<ScriptImage>();
    ScriptFile f = a.Build();
    image->code = f.code;
    image->strings.assign(f.strings.begin(), f.strings.end());
    image->path = "bench";
    return image;
}

// A loop of 5 instructions per turn, `turns` turns, then a yield.
ScriptAssembler ArithmeticLoop(int turns) {
    ScriptAssembler a;
    a.Emit("set_i8", {Var(0), I8(0)});
    a.Label("top");
    a.Emit("inc", {Var(0)});
    a.Emit("arith_f32", {Op(2), Id(1), F32(1.0001f)});
    a.Emit("arith_var", {Op(0), Id(2), Var(0)});
    a.Emit("if_var_i16", {Op(5), Var(0), I16(int16_t(turns))});
    a.Emit("jump", {Code("top")});
    a.Emit("yield");
    return a;
}

void BM_RunLoopArithmeticAndBranch(benchmark::State& state) {
    constexpr int kTurns = 1000;
    MissionScriptImage = ImageOf(ArithmeticLoop(kTurns));
    ScriptVM vm(nullptr);
    const int64_t perRun = 1 + 5 * kTurns + 1;
    for (auto _ : state) {
        vm.Restart(0);
        RunScriptTick(&vm);
        benchmark::DoNotOptimize(vm.variables[2]);
    }
    state.SetItemsProcessed(state.iterations() * perRun);
    state.counters["instructions/s"] = benchmark::Counter(double(state.iterations() * perRun), benchmark::Counter::kIsRate);
    MissionScriptImage.reset();
}
BENCHMARK(BM_RunLoopArithmeticAndBranch);

// One tick: the mission machine and 16 AI machines, each running about 300
// instructions (60 turns of the loop) before it yields.
void BM_OneTickMissionAnd16AiMachines(benchmark::State& state) {
    MissionScriptImage = ImageOf(ArithmeticLoop(60));
    AiScriptImage = ImageOf(ArithmeticLoop(60));
    FortList active, free;
    std::vector<std::unique_ptr<Fort>> forts;
    std::vector<std::unique_ptr<ScriptVM>> machines;
    ScriptVM mission(nullptr);
    for (int i = 0; i < 16; ++i) {
        forts.push_back(std::make_unique<Fort>(&active, &free));
        machines.push_back(std::make_unique<ScriptVM>(forts.back().get()));
    }
    for (auto _ : state) {
        mission.Restart(0);
        RunScriptTick(&mission);
        for (auto& m : machines) {
            m->Restart(0);
            RunScriptTick(m.get());
        }
    }
    state.counters["instructions/tick"] = double(17 * (2 + 5 * 60));
    MissionScriptImage.reset();
    AiScriptImage.reset();
}
BENCHMARK(BM_OneTickMissionAnd16AiMachines)->Unit(benchmark::kMicrosecond);

}  // namespace

// Seeds of fuzz_ai_script: fortress-AI scripts of the script assembler.
#include "fuzz_support.h"
#include "support/script_writer.h"

// Assembles two scripts, one that loops and one that runs straight through to a final yield, and
// stores the bytes of each as a seed.
int main(int argc, char** argv) {
    using namespace velmora::test;
    velmora::fuzz::SeedFolder seeds(argc, argv);

    ScriptAssembler steer;
    steer.Label("top").Emit("set_f32", {Var(0x4e), F32(50.0f)}).Emit("steer_waypoint", {U8(4)});
    // The jump leads back to "top", so these commands repeat endlessly, with wait_ai_period run
    // once per pass.
    steer.Emit("choose_turn_thrust").Emit("wait_ai_period").Emit("jump", {Code("top")});
    seeds.Add("steer.bin", steer.Bytes());

    ScriptAssembler targets;
    targets.Emit("copy_unit", {Sel(0), Sel(24)}).Emit("if_unit_null", {Sel(0)}).Emit("yield");
    targets.Emit("dist_fort_fort", {Op(0), Var(1), Sel(0), Sel(2)}).Emit("print_var", {Var(1)}).Emit("yield");
    seeds.Add("targets.bin", targets.Bytes());
    return seeds.Finish();
}

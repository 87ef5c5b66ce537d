// Seeds of fuzz_mission_script: scripts of the script assembler that reach
// every instruction family.
#include "fuzz_support.h"
#include "support/script_writer.h"

int main(int argc, char** argv) {
    using namespace velmora::test;
    velmora::fuzz::SeedFolder seeds(argc, argv);

    ScriptAssembler loop;
    // The jump leads back to a label already placed, so the script repeats from the increment on
    // each pass that reaches the jump.
    loop.Label("top").Emit("inc", {Var(0)}).Emit("if_var_i8", {Op(5), Var(0), I8(10)}).Emit("jump", {Code("top")});
    loop.Emit("print_str_var1", {Str("count"), Var(0)}).Emit("wait_i8", {I8(2)}).Emit("end");
    seeds.Add("loop.bin", loop.Bytes());

    ScriptAssembler calls;
    // Code("sub") is used before its label is placed on the next line, so the assembler has to
    // accept forward references. The switch also names sub itself as a target, which gives a
    // backward one.
    calls.Emit("call", {Code("sub")}).Emit("push_fort", {Sel(28)}).Emit("pop_fort", {Sel(3)}).Emit("yield");
    calls.Label("sub").Emit("switch3", {Var(1), Code("sub"), Code("a"), Code("a")}).Label("a").Emit("return");
    seeds.Add("calls.bin", calls.Bytes());

    ScriptAssembler refs;
    // Sel(1) is named by text_str before if_text_match uses it, so these two instructions must
    // keep their order.
    refs.Emit("object_by_name", {Sel(0), Name("Gate")}).Emit("text_str", {Sel(1), Str("A*")});
    refs.Emit("if_text_match", {Op(0), Sel(1), Sel(20)}).Emit("create_str_packed_name", {Str("winss"), U8(0x12), Name("Gate"), Sel(3)});
    refs.Emit("unary_f32", {Op(5), Var(2), F32(0.0f)}).Emit("yield");
    seeds.Add("references.bin", refs.Bytes());
    return seeds.Finish();
}

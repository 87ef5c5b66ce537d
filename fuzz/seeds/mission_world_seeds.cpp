// Seeds of fuzz_mission_world: scripts that find the small world's objects
// by name, read and write their properties, measure between them, steer
// to them, play sounds at them and create fortresses at them.
#include "fuzz_support.h"
#include "support/script_writer.h"

int main(int argc, char** argv) {
    using namespace velmora::test;
    velmora::fuzz::SeedFolder seeds(argc, argv);

    ScriptAssembler find;
    find.Emit("object_by_name", {Sel(0), Name("Pad")}).Emit("object_by_name", {Sel(1), Name("Gate")});
    find.Emit("if_object_null", {Sel(0)}).Emit("dist_object_object", {Op(0), Var(0), Sel(0), Sel(1)});
    find.Emit("copy_object", {Sel(2), Sel(0)}).Emit("push_object", {Sel(1)}).Emit("pop_object", {Sel(3)});
    find.Emit("sound_object", {U8(3), Sel(1)}).Emit("yield");
    seeds.Add("find.bin", find.Bytes());

    ScriptAssembler properties;
    properties.Emit("object_by_name", {Sel(0), Name("Pad")});
    for (uint16_t id = 0xbb; id <= 0xc8; ++id) properties.Emit("set_var", {Var(uint16_t(id - 0xbb)), Var(id)});
    properties.Emit("set_f32", {Var(0xc1), F32(0.25f)}).Emit("set_i8", {Var(0xbf), I8(1)});
    properties.Emit("set_i8", {Var(0xc3), I8(2)}).Emit("mask_add", {Sel(28), Sel(0)}).Emit("yield");
    seeds.Add("properties.bin", properties.Bytes());

    ScriptAssembler steer;
    steer.Emit("object_by_name", {Sel(0), Name("Peak")}).Emit("steer_object", {Sel(0)});
    steer.Emit("steer_waypoint", {Sel(0)}).Emit("choose_turn_thrust").Emit("wait_i8", {I8(1)});
    steer.Emit("create_str_packed_name", {Str("winss"), U8(0x12), Name("Pad"), Sel(3)}).Emit("yield");
    seeds.Add("steer_create.bin", steer.Bytes());
    return seeds.Finish();
}

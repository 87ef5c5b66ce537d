/*
 * Builds one script in two parts: a "list" section that yields after each mission, then one
 * "defaults" section per mission. Each section is emitted under its label first, and Entry then
 * ties an entry number to it.
 */
#include "support/mission_list_writer.h"

#include <algorithm>

#include "support/script_writer.h"

namespace velmora::test {

std::vector<uint8_t> MissionListScript(const std::vector<MissionListEntryDesc>& missions) {
    // The loader wants entries 0..2 in every script.
    ScriptAssembler a(std::max(3, int(missions.size()) + 1));
    a.Label("list");
    for (const MissionListEntryDesc& m : missions) {
        a.Emit("text_str", {U8(1), Str(m.name)});
        a.Emit("set_f32", {Var(0), F32(m.number)});
        a.Emit("yield");
    }
    a.Emit("end");
    a.Entry(0, "list");
    for (size_t n = 0; n < missions.size(); ++n) {
        const MissionListEntryDesc& m = missions[n];
        const std::string label = "defaults" + std::to_string(n);
        a.Label(label);
        for (int i = 0; i < 4; ++i) a.Emit("set_f32", {Var(uint16_t(i)), F32(m.options[i])});
        for (int i = 0; i < 4; ++i) a.Emit("set_f32", {Var(uint16_t(4 + i)), F32(m.teams[i])});
        // Text operands count from 1, so fort i goes to operand 1 + i: fort 2 is written with
        // U8(3). An empty name emits nothing.
        for (int i = 0; i < 4; ++i)
            if (!m.forts[i].empty()) a.Emit("text_str", {U8(uint8_t(1 + i)), Str(m.forts[i])});
        a.Emit("end");
        a.Entry(int(n) + 1, label);
    }
    return a.Bytes();
}

}  // namespace velmora::test

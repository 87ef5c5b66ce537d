#include "demo_gathered_score.h"

#include <string>

#include "support/script_writer.h"

namespace velmora::demo {

namespace {

using namespace test;

// The current fortress reference; the fortress's stocks (crystal, ore,
// rock); the player's gathered figures in the same order (fields 11, 10
// and 12 of the player record).
constexpr uint8_t kGatheredCurrentFort = 1;
constexpr uint16_t kGatheredStock[3] = {0x58, 0x59, 0x5a};
constexpr uint16_t kGatheredFigure[3] = {0x10f, 0x10e, 0x110};
constexpr uint8_t kGatheredAtMost = 3;
constexpr uint8_t kGatheredAdd = 0, kGatheredSubtract = 1;

}  // namespace

void KeepGatheredScore(ScriptAssembler& a, uint8_t fortRef, const char* label) {
    const std::string prefix = std::string(label) + "_gathered", done = prefix + "_done", noted = prefix + "_noted";
    a.Emit("copy_fort", {Sel(kGatheredCurrentFort), Sel(fortRef)});
    a.Emit("if_fort_null", {Sel(kGatheredCurrentFort)});
    a.Emit("jump", {Code(done)});
    // The first look notes the stocks the fortress starts with.
    a.Emit("if_nonzero", {Var(kGatheredLooked)});
    a.Emit("jump", {Code(noted)});
    for (int r = 0; r < 3; ++r) a.Emit("set_var", {Var(uint16_t(kGatheredStockSeen + r)), Var(kGatheredStock[r])});
    a.Emit("set_i8", {Var(kGatheredLooked), I8(1)});
    a.Emit("jump", {Code(done)});
    a.Label(noted);
    for (int r = 0; r < 3; ++r) {
        const std::string fell = prefix + "_fell" + std::to_string(r);
        const uint8_t seen = uint8_t(kGatheredStockSeen + r), total = uint8_t(kGatheredTotal + r);
        a.Emit("set_var", {Var(kGatheredRise), Var(kGatheredStock[r])});
        a.Emit("arith_var", {Op(kGatheredSubtract), Id(uint8_t(kGatheredRise)), Var(seen)});
        a.Emit("set_var", {Var(seen), Var(kGatheredStock[r])});
        // Spending (a build, a repair) lowers the stock: no rise.
        a.Emit("if_var_i8", {Op(kGatheredAtMost), Var(kGatheredRise), I8(0)});
        a.Emit("jump", {Code(fell)});
        a.Emit("arith_var", {Op(kGatheredAdd), Id(total), Var(kGatheredRise)});
        a.Emit("set_var", {Var(kGatheredFigure[r]), Var(total)});
        a.Label(fell);
    }
    a.Label(done);
}

}  // namespace velmora::demo

// One table per instruction family: each case is a small script run for one
// tick on a mission machine, and the variables or objects it leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "game/app_state.h"
#include "fort/fort_builder.h"
#include "frontend/front_end_state.h"
#include "game/fort_tuning.h"
#include "game/unit_data.h"
#include "game/game_clock.h"
#include "game/unit_type.h"
#include "gameui/screen_interface.h"
#include "platform/base/game_random.h"
#include "platform/trig/fast_trig.h"
#include "script/script_references.h"
#include "script/script_variables.h"
#include "script_fixture.h"
#include "world/world_model.h"
#include "support/numbered_name.h"

namespace velmora::test {
namespace {

using Build = std::function<void(ScriptAssembler&)>;

// Only the variables listed in expect are compared, so a case can leave scratch variables out. The
// pairs are read after the single run has ended, and so hold final values, not steps on the way.
struct VarCase {
    const char* what;
    Build build;
    std::vector<std::pair<uint16_t, float>> expect;
};

class ScriptOpsTest : public ScriptFixture {
protected:
    // The closing yield ends the run, so a build only emits the instructions under test and may
    // leave a label right at its end. Each call makes a new machine, so variables, lists and stack
    // start afresh. Forts and placed objects belong to the test's world instead and carry their
    // changes from one call to the next.
    std::unique_ptr<ScriptVM> RunOnce(const Build& build) {
        ScriptAssembler a;
        build(a);
        a.Emit("yield");
        auto vm = Mission(a);
        RunScriptTick(vm.get());
        return vm;
    }
    // The cases run in order in one shared world, which matters for instructions that draw on
    // outside state such as the random generator. The fault is checked for each case because a
    // script that stopped early could still leave a variable at an expected 0.
    void RunTable(const std::vector<VarCase>& cases) {
        for (const VarCase& c : cases) {
            SCOPED_TRACE(c.what);
            auto vm = RunOnce(c.build);
            EXPECT_EQ(vm->fault, ScriptFault::None);
            // Reading by script id goes the way a script operand would, not by index into the
            // variables array. The float comparison allows the last few units of rounding.
            for (auto [id, value] : c.expect) EXPECT_FLOAT_EQ(GetScriptVariable(vm.get(), id), value) << "var " << id;
        }
    }
};

// A conditional followed by "var0 := 1" and then "var1 := 1": var0 tells
// whether the test held, var1 that only one instruction was skipped.
Build Cond(const std::string& name, std::vector<ScriptOperand> operands, Build before = nullptr) {
    // Everything is captured by value because the returned function runs later, inside RunTable,
    // when the arguments of Cond are long gone. The optional setup is emitted first so that the
    // test sees its variables and texts.
    return [=](ScriptAssembler& a) {
        if (before) before(a);
        a.Emit(name, operands).Emit("set_i8", {Var(0), I8(1)}).Emit("set_i8", {Var(1), I8(1)});
    };
}
VarCase Holds(const char* what, Build b) { return {what, b, {{0, 1.0f}, {1, 1.0f}}}; }
// Variable 1 is expected to be 1 here as well: a failed test that skipped two instructions would
// leave both variables at 0.
VarCase Fails(const char* what, Build b) { return {what, b, {{0, 0.0f}, {1, 1.0f}}}; }

// Labels belong to one assembled script, so names such as "sub" and "out" can be used again in the
// next case.
TEST_F(ScriptOpsTest, ControlAndStack) {
    RunTable({
        {"jump over", [](ScriptAssembler& a) {
             // The 9 must never be stored. Variable 0 staying at 0 shows that the jump passed over
             // it, and variable 1 that it landed on the label.
             a.Emit("jump", {Code("l")}).Emit("set_i8", {Var(0), I8(9)}).Label("l").Emit("set_i8", {Var(1), I8(1)});
         }, {{0, 0.0f}, {1, 1.0f}}},
        {"call and return", [](ScriptAssembler& a) {
             // The subroutine stores 5, the return comes back to the inc, and that makes 6. The
             // jump to "out" is needed because the subroutine's body follows directly; without it
             // the code would run into the body a second time and reach return with no call behind
             // it.
             a.Emit("call", {Code("sub")}).Emit("inc", {Var(0)}).Emit("jump", {Code("out")});
             a.Label("sub").Emit("set_i8", {Var(0), I8(5)}).Emit("return");
             a.Label("out");
         }, {{0, 6.0f}}},
        {"push and pop values", [](ScriptAssembler& a) {
             // Values come back last in, first out: 7 from variable 9, then 2.5, 300 and -3.
             // Whatever the width they were pushed with, they arrive as plain variable values.
             a.Emit("push_i8", {I8(-3)}).Emit("push_i16", {I16(300)}).Emit("push_f32", {F32(2.5f)});
             a.Emit("set_i8", {Var(9), I8(7)}).Emit("push_var", {Var(9)});
             a.Emit("pop_var", {Var(0)}).Emit("pop_var", {Var(1)}).Emit("pop_var", {Var(2)}).Emit("pop_var", {Var(3)});
         }, {{0, 7.0f}, {1, 2.5f}, {2, 300.0f}, {3, -3.0f}}},
        {"drop a return offset", [](ScriptAssembler& a) {
             // The call leaves its return offset on the stack, and drop_u16 takes it off again.
             // The subroutine then simply runs on to the final yield, so the instruction after the
             // call, which would store 9, is never reached.
             a.Emit("call", {Code("sub")}).Emit("set_i8", {Var(0), I8(9)});
             a.Label("sub").Emit("drop_u16").Emit("set_i8", {Var(1), I8(1)});
         }, {{0, 0.0f}, {1, 1.0f}}},
        {"empty the stack", [](ScriptAssembler& a) {
             a.Emit("push_i8", {I8(1)}).Emit("push_i8", {I8(2)}).Emit("clear_stack").Emit("push_i8", {I8(3)});
             a.Emit("pop_var", {Var(0)});
         }, {{0, 3.0f}}},
        {"nop", [](ScriptAssembler& a) { a.Emit("nop").Emit("set_i8", {Var(0), I8(1)}); }, {{0, 1.0f}}},
    });
}

// Selectors name slots, and each kind has its own numbering. For forts, 1 is the current fort, 2
// the target fort and 3 onwards the list; for world objects, 0 is the current object and 2 onwards
// the list; text selectors index the text list directly.
TEST_F(ScriptOpsTest, ReferencesTravelOverTheStackOnlyAsTheirOwnKind) {
    Fort* fort = AddFort();
    auto vm = RunOnce([](ScriptAssembler& a) {
        a.Emit("push_fort", {Sel(28)}).Emit("pop_fort", {Sel(3)});      // first fort into list 0
        a.Emit("push_fort", {Sel(28)}).Emit("pop_object", {Sel(2)});    // a fort is no world object
        a.Emit("push_i8", {I8(5)}).Emit("pop_fort", {Sel(4)});          // a number is no fort
    });
    EXPECT_EQ(vm->fortList[0], fort);
    EXPECT_EQ(vm->worldObjectList[0], nullptr);
    EXPECT_EQ(vm->fortList[1], nullptr);
    // Three pushes met three pops, two of them of the wrong kind. An empty stack shows that a
    // mismatched pop still takes its entry off, while the slot it names ends up null.
    EXPECT_EQ(vm->stackTop, 0u);
}

// The same script is run twice: once by a mission machine in the game, and once by a second
// machine with the builder flag set.
TEST_F(ScriptOpsTest, EndSetsGameOverAndStaysOrFinishesTheBuilderAndMovesOn) {
    ScriptAssembler a;
    a.Emit("inc", {Var(0)}).Emit("end").Emit("inc", {Var(1)}).Emit("yield");
    auto vm = Mission(a);
    RunScriptTick(vm.get());
    // The program counter is taken after the first end. The second tick must leave it there, so
    // the inc behind end is not reached and variable 0 is not counted again.
    const uint32_t at = vm->pc;
    RunScriptTick(vm.get());
    EXPECT_EQ(GameOver, 1);
    EXPECT_EQ(vm->pc, at);
    EXPECT_EQ(vm->variables[0], 1.0f);
    EXPECT_EQ(vm->variables[1], 0.0f);

    // GameOver is put back to 0 so that the check below can tell that end in the builder did not
    // set it.
    GameOver = 0;
    BuilderFlag = 1;
    FortBuilder builder;
    TheFortBuilder = &builder;
    // This machine is built directly and runs the script image that Mission loaded above, so no
    // second load is needed.
    ScriptVM inBuilder(nullptr);
    RunScriptTick(&inBuilder);
    EXPECT_EQ(builder.finished, 1);
    EXPECT_EQ(GameOver, 0);
    // The second tick carries the builder's machine past end, and the inc that the first machine
    // never reached has then run once.
    RunScriptTick(&inBuilder);
    EXPECT_EQ(inBuilder.variables[1], 1.0f);
}

TEST_F(ScriptOpsTest, SwitchesClampAndRandomBranchesFollowTheSeed) {
    // Each target stores its own number, 10, 11 or 12, so variable 0 names the branch taken. The
    // first two must jump to "out", or they would fall through and be overwritten by 12.
    auto sw = [](float v) {
        return [v](ScriptAssembler& a) {
            a.Emit("set_f32", {Var(5), F32(v)});
            a.Emit("switch3", {Var(5), Code("t0"), Code("t1"), Code("t2")});
            a.Label("t0").Emit("set_i8", {Var(0), I8(10)}).Emit("jump", {Code("out")});
            a.Label("t1").Emit("set_i8", {Var(0), I8(11)}).Emit("jump", {Code("out")});
            a.Label("t2").Emit("set_i8", {Var(0), I8(12)}).Label("out");
        };
    };
    RunTable({{"-3 takes the first", sw(-3.0f), {{0, 10.0f}}},
              {"1.9 truncates to 1", sw(1.9f), {{0, 11.0f}}},
              {"99 takes the last", sw(99.0f), {{0, 12.0f}}}});

    for (int n : {2, 4, 8}) {
        SCOPED_TRACE(n);
        // The game's generator and the local reference get the same seed, so the reference can
        // foretell the script's first draw. Nothing may draw a game random number between this
        // line and the branch instruction, or the two would go out of step.
        GameSrand(77);
        GameRandom reference(77);
        // The lowest bit of the draw is thrown away and the next ones choose the target. The mask
        // works only because n is a power of two. A draw of 13, for example, gives 6 after the
        // shift, and with four targets 6 & 3 is 2, so the script goes to "r2".
        const int expected = (reference.Next() >> 1) & (n - 1);
        auto vm = RunOnce([n](ScriptAssembler& a) {
            std::vector<ScriptOperand> targets;
            for (int i = 0; i < n; ++i) targets.push_back(Code(test::NumberedName("r", i)));
            a.Emit(n == 2 ? "random2" : n == 4 ? "random4" : "random8", targets);
            // Each branch stores its own index, which makes variable 0 directly comparable with
            // the expected index.
            for (int i = 0; i < n; ++i)
                a.Label(test::NumberedName("r", i)).Emit("set_i8", {Var(0), I8(int8_t(i))}).Emit("jump", {Code("out")});
            a.Label("out");
        });
        EXPECT_EQ(vm->variables[0], float(expected));
    }
}

// The rows fix the operator codes: 0 is equal, 1 not equal, 2 at least, 3 at most, 4 greater and 5
// less. A code outside the set makes the test fail, even when both sides are the same. References
// know only 0 and 1.
TEST_F(ScriptOpsTest, Conditions) {
    // The script reaches this fort through selector 28, so without it the fort rows would be
    // comparing and testing null references.
    Fort* fort = AddFort();
    (void)fort;
    // Variable 5 is 0 unless a row sets it first, and the comparisons rely on that: 0 >= -400
    // holds, and 0 > 0 does not.
    auto setVar = [](uint16_t id, float v) { return [=](ScriptAssembler& a) { a.Emit("set_f32", {Var(id), F32(v)}); }; };
    RunTable({
        Holds("29 == ", Cond("if_var_i8", {Op(0), Var(5), I8(0)})),
        Fails("29 != equal", Cond("if_var_i8", {Op(1), Var(5), I8(0)})),
        Holds("30 >=", Cond("if_var_i16", {Op(2), Var(5), I16(-400)})),
        Holds("31 <=", Cond("if_var_f32", {Op(3), Var(5), F32(0.0f)})),
        Fails("31 >", Cond("if_var_f32", {Op(4), Var(5), F32(0.0f)})),
        Holds("32 <", Cond("if_var_var", {Op(5), Var(5), Var(6)}, setVar(6, 1.0f))),
        Fails("operator 6 skips", Cond("if_var_var", {Op(6), Var(5), Var(5)})),
        Holds("59 not zero", Cond("if_nonzero", {Var(5)}, setVar(5, -0.5f))),
        Fails("60 zero on non-zero", Cond("if_zero", {Var(5)}, setVar(5, 2.0f))),
        Holds("33 same fort", Cond("if_fort", {Op(0), Sel(28), Sel(28)})),
        Fails("33 different on the same", Cond("if_fort", {Op(1), Sel(28), Sel(28)})),
        Fails("33 operator 2", Cond("if_fort", {Op(2), Sel(28), Sel(28)})),
        Holds("34 two nulls are the same", Cond("if_object", {Op(0), Sel(0), Sel(1)})),
        Holds("37 two null texts match", Cond("if_text_match", {Op(0), Sel(0), Sel(1)})),
        Fails("37 operator 1 on two nulls", Cond("if_text_match", {Op(1), Sel(0), Sel(1)})),
        Holds("37 wildcard", Cond("if_text_match", {Op(0), Sel(1), Sel(2)}, [](ScriptAssembler& a) {
                  a.Emit("text_str", {Sel(1), Str("AB*")}).Emit("text_str", {Sel(2), Str("ABCDEF")});
              })),
        Holds("61 fort set", Cond("if_fort_set", {Sel(28)})),
        Fails("62 fort null on a fort", Cond("if_fort_null", {Sel(28)})),
        Holds("64 object null", Cond("if_object_null", {Sel(0)})),
        Fails("65 unit set on null", Cond("if_unit_set", {Sel(0)})),
        Holds("68 moving null", Cond("if_moving_null", {Sel(0)})),
        Fails("69 text set on empty", Cond("if_text_set", {Sel(1)}, [](ScriptAssembler& a) {
                  a.Emit("text_str", {Sel(1), Str("")});
              })),
        Holds("70 text empty on null", Cond("if_text_empty", {Sel(1)})),
    });
}

TEST_F(ScriptOpsTest, VariablesAndArithmetic) {
    // Variable 3 starts at 12 in each row and is both the left operand and the destination, which
    // is why it is passed as Id and not as a value to read. Adding -2 and subtracting 2 both give
    // 10, and a division by 0 stores 0 and raises no fault.
    auto arith = [](const char* name, uint8_t op, ScriptOperand operand) {
        return [=](ScriptAssembler& a) {
            a.Emit("set_i8", {Var(3), I8(12)}).Emit(name, {Op(op), Id(3), operand});
        };
    };
    RunTable({
        {"set", [](ScriptAssembler& a) {
             // set_var comes last because it copies variable 2, which has to hold 1.25 by then.
             a.Emit("set_i8", {Var(0), I8(-5)}).Emit("set_i16", {Var(1), I16(-30000)});
             a.Emit("set_f32", {Var(2), F32(1.25f)}).Emit("set_var", {Var(3), Var(2)});
         }, {{0, -5.0f}, {1, -30000.0f}, {2, 1.25f}, {3, 1.25f}}},
        {"add", arith("arith_i8", 0, I8(-2)), {{3, 10.0f}}},
        {"subtract", arith("arith_i16", 1, I16(2)), {{3, 10.0f}}},
        {"multiply", arith("arith_f32", 2, F32(0.5f)), {{3, 6.0f}}},
        {"divide", arith("arith_i8", 3, I8(4)), {{3, 3.0f}}},
        {"divide by 0", arith("arith_i8", 3, I8(0)), {{3, 0.0f}}},
        {"operator 4 does nothing", arith("arith_i8", 4, I8(4)), {{3, 12.0f}}},
        {"with a variable", [](ScriptAssembler& a) {
             a.Emit("set_i8", {Var(3), I8(12)}).Emit("set_i8", {Var(4), I8(5)});
             a.Emit("arith_var", {Op(1), Id(3), Var(4)});
         }, {{3, 7.0f}}},
        {"increment and decrement", [](ScriptAssembler& a) {
             a.Emit("inc", {Var(0)}).Emit("inc", {Var(0)}).Emit("dec", {Var(1)});
         }, {{0, 2.0f}, {1, -1.0f}}},
    });
}

// Expected values come from the same fast trigonometry helpers the game uses, not from the
// standard library, since their results need not agree to the last bit.
TEST_F(ScriptOpsTest, MathFunctions) {
    // The two draws are made in advance and belong to the rows "random modulo 7" and "random
    // modulo -7", in that order. Swapping those rows, or putting another random row before them,
    // breaks the expected values.
    GameSrand(5);
    GameRandom reference(5);
    const int r1 = reference.Next();
    const int r2 = reference.Next();
    auto unary = [](uint8_t f, ScriptOperand arg, const char* name = "unary_f32") {
        // The function code, the destination variable 0 and the argument are common to all unary
        // forms. The instruction name only selects how the argument is encoded, so it must match
        // the operand helper: I8 with unary_i8, I16 with unary_i16.
        return [=](ScriptAssembler& a) { a.Emit(name, {Op(f), Var(0), arg}); };
    };
    // WrapAngle changes its argument in place, hence the named variables.
    float wrapped = 4.0f;
    WrapAngle(wrapped);
    // Both angles are wrapped before the difference is taken, so the expected value is built from
    // the wrapped pair.
    float wa = 3.0f, wb = -3.0f;
    WrapAngle(wa);
    WrapAngle(wb);
    // A modulus of 7.9 is cut to 7. With -7 the result is still r2 % 7, because a remainder in C++
    // takes its sign from the dividend. Codes 1 and 3 both give the sine, as a cosine a quarter
    // turn back.
    RunTable({
        {"cos", unary(0, F32(1.0f)), {{0, FastCos(1.0f)}}},
        {"sin", unary(1, F32(1.0f)), {{0, FastCos(1.0f - kHalfPi)}}},
        {"sqrt", unary(2, I8(9), "unary_i8"), {{0, 3.0f}}},
        {"sin as 3", unary(3, I16(1), "unary_i16"), {{0, FastCos(1.0f - kHalfPi)}}},
        {"wrap", unary(4, F32(4.0f)), {{0, wrapped}}},
        {"random modulo 7", unary(5, F32(7.9f)), {{0, float(r1 % 7)}}},
        {"random modulo -7", unary(5, F32(-7.0f)), {{0, float(r2 % 7)}}},
        {"random modulo 0", unary(5, F32(0.0f)), {{0, 0.0f}}},
        {"unknown unary", unary(6, F32(1.0f)), {{0, 0.0f}}},
        {"angle difference", [](ScriptAssembler& a) { a.Emit("binary_f32_f32", {Op(0), Var(0), F32(3.0f), F32(-3.0f)}); },
         {{0, AngleDifference(wa, wb)}}},
        {"atan2", [](ScriptAssembler& a) { a.Emit("binary_i8_i8", {Op(1), Var(0), I8(1), I8(1)}); },
         {{0, FastAtan2(1.0f, 1.0f)}}},
        {"operand order", [](ScriptAssembler& a) {
             // The atan2 row above uses 1 and 1 and cannot tell its operands apart. Here they
             // differ, so a swapped pair would compute FastAtan2(0, 1) and fail.
             a.Emit("set_i8", {Var(4), I8(0)}).Emit("binary_i16_var", {Op(1), Var(0), I16(1), Var(4)});
         }, {{0, FastAtan2(1.0f, 0.0f)}}},
        {"unknown binary", [](ScriptAssembler& a) { a.Emit("binary_var_var", {Op(2), Var(0), Var(1), Var(1)}); },
         {{0, 0.0f}}},
    });
}

// The positions are chosen for whole results: (0, 0) to (3, 4) is 5, (0, 0) to the object at (6,
// 8) is 10, and from the object back to (3, 4) is 5 again.
TEST_F(ScriptOpsTest, Distances) {
    Fort* a = AddFort(0.0f, 0.0f);
    Fort* b = AddFort(3.0f, 4.0f);
    PlaceWorldObject("", 6.0f, 0.0f, 8.0f);
    auto vm = RunOnce([](ScriptAssembler& s) {
        // Selectors 28 and 29 fetch the two forts. They are copied into list slots 3 and 4 for the
        // distance operands, and the first also becomes the current fort.
        s.Emit("copy_fort", {Sel(3), Sel(28)}).Emit("copy_fort", {Sel(1), Sel(28)}).Emit("copy_fort", {Sel(4), Sel(29)});
        s.Emit("copy_object", {Sel(0), Sel(27)});
        s.Emit("dist_fort_fort", {Op(0), Var(0), Sel(3), Sel(4)});
        s.Emit("dist_fort_object", {Op(0), Var(1), Sel(3), Sel(0)});
        s.Emit("dist_object_fort", {Op(0), Var(2), Sel(0), Sel(4)});
        s.Emit("dist_object_object", {Op(0), Var(3), Sel(0), Sel(0)});
        s.Emit("dist_fort_fort", {Op(1), Var(4), Sel(3), Sel(4)});
        // Variable 5 is set to 9 beforehand, so the 0 found later was written by the instruction
        // and is not just the starting value.
        s.Emit("set_i8", {Var(5), I8(9)}).Emit("dist_fort_object", {Op(0), Var(5), Sel(3), Sel(1)});
    });
    EXPECT_FLOAT_EQ(vm->variables[0], 5.0f);
    EXPECT_FLOAT_EQ(vm->variables[1], 10.0f);
    EXPECT_FLOAT_EQ(vm->variables[2], 5.0f);
    EXPECT_FLOAT_EQ(vm->variables[3], 0.0f);
    EXPECT_FLOAT_EQ(vm->variables[4], 0.0f);  // another function
    EXPECT_FLOAT_EQ(vm->variables[5], 0.0f);  // a missing reference
    // A target whose kind flags have bit 0 and not bit 1 counts ten times as
    // far, unless the measuring Fort has bit 21.
    b->kindFlags = 1;
    // Only the target's flags have changed since the first run, so the same distance of 5 now
    // counts as 50.
    auto tenfold = RunOnce([](ScriptAssembler& s) {
        s.Emit("copy_fort", {Sel(3), Sel(28)}).Emit("copy_fort", {Sel(1), Sel(28)}).Emit("copy_fort", {Sel(4), Sel(29)});
        s.Emit("dist_fort_fort", {Op(0), Var(0), Sel(3), Sel(4)});
    });
    EXPECT_FLOAT_EQ(tenfold->variables[0], 50.0f);
    // The target keeps its bit 0, which made the last run tenfold. The plain 5 below therefore
    // comes from the flag on the measuring fort.
    a->kindFlags = 1u << 21;
    a->ai.routeDistanceFlag = 1;  // without a navigation graph the route is straight
    auto straight = RunOnce([](ScriptAssembler& s) {
        s.Emit("copy_fort", {Sel(3), Sel(28)}).Emit("copy_fort", {Sel(1), Sel(28)}).Emit("copy_fort", {Sel(4), Sel(29)});
        s.Emit("dist_fort_fort", {Op(0), Var(0), Sel(3), Sel(4)});
    });
    EXPECT_FLOAT_EQ(straight->variables[0], 5.0f);
}

// With tick 50, tick index 1 and a wait of 5, most forms wake at 50 + 5 + 1 = 56, and 5.9 is cut
// to 5 first. The variable form leaves the 1 out and gives 55. The fort's period of 7 gives 58.
TEST_F(ScriptOpsTest, WaitsCountFromTheTickAndOneLeavesTheTickIndexOut) {
    Fort* fort = AddFort();
    fort->ai.period = 7;
    struct Row {
        const char* what;
        Build build;
        uint32_t wake;
    } rows[] = {
        {"89", [](ScriptAssembler& a) { a.Emit("wait_i8", {I8(5)}); }, 56},
        {"90", [](ScriptAssembler& a) { a.Emit("wait_i16", {I16(5)}); }, 56},
        {"91", [](ScriptAssembler& a) { a.Emit("wait_f32", {F32(5.9f)}); }, 56},
        {"92 leaves the tick index out", [](ScriptAssembler& a) {
             a.Emit("set_i8", {Var(0), I8(5)}).Emit("wait_var", {Var(0)});
         }, 55},
        {"93 waits the fort's AI period", [](ScriptAssembler& a) {
             // The period is read from the current fort, so slot 1 has to be filled first. The row
             // without this copy stays awake, with a wake tick of 0.
             a.Emit("copy_fort", {Sel(1), Sel(28)}).Emit("wait_ai_period");
         }, 58},
        {"93 without a fort does not wait", [](ScriptAssembler& a) { a.Emit("wait_ai_period"); }, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetTick(50, 1);
        auto vm = RunOnce(r.build);
        EXPECT_EQ(vm->wakeTick, r.wake);
    }
}

// Floats are printed with two decimals, integers as they are. In the forms with variables a space
// follows the text and commas separate the values.
TEST_F(ScriptOpsTest, PrintsGoToTheRing) {
    struct Row {
        const char* what;
        Build build;
        const char* text;
    } rows[] = {
        {"9", [](ScriptAssembler& a) { a.Emit("print_i8", {I8(-7)}); }, "-7"},
        {"10", [](ScriptAssembler& a) { a.Emit("print_i16", {I16(1234)}); }, "1234"},
        {"11", [](ScriptAssembler& a) { a.Emit("print_f32", {F32(2.5f)}); }, "2.50"},
        {"12", [](ScriptAssembler& a) { a.Emit("print_str", {Str("Hello")}); }, "Hello"},
        {"13 null", [](ScriptAssembler& a) { a.Emit("print_text", {Sel(1)}); }, "NULL"},
        {"13", [](ScriptAssembler& a) { a.Emit("text_str", {Sel(1), Str("T")}).Emit("print_text", {Sel(1)}); }, "T"},
        {"14", [](ScriptAssembler& a) { a.Emit("set_i8", {Var(0), I8(3)}).Emit("print_var", {Var(0)}); }, "3.00"},
        {"15", [](ScriptAssembler& a) { a.Emit("print_str_var1", {Str("v"), Var(0)}); }, "v 0.00"},
        {"18", [](ScriptAssembler& a) {
             a.Emit("set_i8", {Var(1), I8(1)}).Emit("set_i8", {Var(2), I8(2)});
             a.Emit("print_str_var4", {Str("p"), Var(0), Var(1), Var(2), Var(3)});
         }, "p 0.00,1.00,2.00,0.00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto vm = RunOnce(r.build);
        // messageIndex points at the newest entry of the ring, so this reads the line just printed
        // wherever the ring has got to.
        EXPECT_STREQ(vm->messageLines[vm->messageIndex], r.text);
        EXPECT_EQ(vm->lineColours[vm->messageIndex], InterfaceColour(6));
    }
}

TEST_F(ScriptOpsTest, ScriptMessagesWithoutANetworkGameGiveZeros) {
    for (const char* name : {"peek_message", "pop_message"}) {
        SCOPED_TRACE(name);
        auto vm = RunOnce([name](ScriptAssembler& a) {
            // All five variables start at 9, so the zeros below must have been stored by the
            // receiving instruction. The send that follows must neither fault the machine's run
            // nor disturb them.
            for (int i = 0; i < 5; ++i) a.Emit("set_i8", {Var(uint16_t(i)), I8(9)});
            a.Emit(name, {Var(0), Var(1), Var(2), Var(3), Var(4)});
            a.Emit("send_message", {Var(0), Var(1), Var(2), Var(3), Var(4)});
        });
        for (int i = 0; i < 5; ++i) EXPECT_EQ(vm->variables[size_t(i)], 0.0f);
    }
}

// The first run covers copying, clearing, lookup by name and the mask with one bit taken out; the
// second builds the mask up from nothing.
TEST_F(ScriptOpsTest, ReferenceInstructions) {
    Fort* fort = AddFort();
    WorldObject& named = *PlaceWorldObject("Pad");
    // The index is the object's bit in the mask, so index 4 stands for 1 << 4, or 0x10.
    named.maskIndex = 4;
    auto vm = RunOnce([](ScriptAssembler& a) {
        a.Emit("copy_fort", {Sel(5), Sel(28)});
        // Slot 5 is cleared after it was copied to slot 6. The copy must survive, so fortList[2]
        // ends null while fortList[3] still holds the fort.
        a.Emit("copy_fort", {Sel(6), Sel(5)}).Emit("clear_fort", {Sel(5)});
        a.Emit("object_by_name", {Sel(2), Name("Pad")}).Emit("object_by_name", {Sel(3), Name("Nothing")});
        a.Emit("text_str", {Sel(2), Str("name")}).Emit("copy_text", {Sel(3), Sel(2)});
        // mask_remove needs object slot 2 already filled by the lookup of "Pad". All bits set
        // without bit 4 leaves 0xffffffef.
        a.Emit("mask_all", {Sel(28)}).Emit("mask_remove", {Sel(28), Sel(2)});
    });
    EXPECT_EQ(vm->fortList[2], nullptr);
    EXPECT_EQ(vm->fortList[3], fort);
    EXPECT_EQ(vm->worldObjectList[0], &named);
    EXPECT_EQ(vm->worldObjectList[1], nullptr);
    EXPECT_STREQ(vm->textList[2], "name");
    EXPECT_EQ(fort->ai.objectMask, ~(1u << 4));
    // The fort still carries the mask of the first run, so mask_clear has to come before mask_add
    // for bit 4 to be the only one left.
    auto masks = RunOnce([](ScriptAssembler& a) {
        a.Emit("object_by_name", {Sel(0), Name("Pad")});
        a.Emit("mask_clear", {Sel(28)}).Emit("mask_add", {Sel(28), Sel(0)});
    });
    EXPECT_EQ(fort->ai.objectMask, 1u << 4);
}

TEST_F(ScriptOpsTest, AScriptWithoutANameBlockFindsNoObjectsForItsNames) {
    ScriptAssembler a;
    // The operand is a bare index of 3 in place of a Name, so the script refers to a name without
    // supplying its text.
    a.Emit("object_by_name", {Sel(0), U8(3)}).Emit("set_i8", {Var(0), I8(1)}).Emit("yield");
    ScriptFile f = a.Build();
    // The count is raised by hand after the build. Index 3 lies below 5, so the count alone does
    // not rule the lookup out.
    f.nameCount = 5;
    WriteMissionFile(WriteScriptFile(f));
    ASSERT_EQ(LoadMissionScript("mission1"), 0);
    ScriptVM vm(nullptr);
    // The pointer is only a non-null marker and is never followed here. It makes the null
    // afterwards a result of the lookup.
    vm.currentObject = reinterpret_cast<WorldObject*>(&vm);  // overwritten with null
    RunScriptTick(&vm);
    EXPECT_EQ(vm.fault, ScriptFault::None);
    EXPECT_EQ(vm.currentObject, nullptr);
    EXPECT_EQ(vm.variables[0], 1.0f);
}

// The 24 creation layouts: first text (str or text reference), player
// (packed in the kind byte or a variable), position (a name or a world-object
// reference), second text (none, str or text reference).
TEST_F(ScriptOpsTest, CreationTakesTheNextFreeFortInEveryLayout) {
    PlaceWorldObject("Spot", 10.0f, 0.0f, -20.0f, 1.5f);
    for (int op = 94; op <= 117; ++op) {
        SCOPED_TRACE(op);
        // Bit 0 of the layout takes the player from a variable, bit 1 the design from a text slot
        // and bit 2 the position from an object slot; the group selects the second text.
        // Instruction 107 gives 13, so layout 5 and group 1: literal design, variable player,
        // object position and literal second text.
        const int layout = (op - 94) % 8, group = (op - 94) / 8;
        // Each round uses up its fort when it is taken into play, so a new free one is added
        // before every script.
        Fort* freeFort = AddFreeFort();
        RecordedCalls().inits.clear();
        FortSpawnValue = 4.5f;
        ScriptAssembler a;
        // All the possible sources are filled in every layout and hold different values, so
        // reading the wrong one shows up as "_s" in place of "_t", or as player 2 in place of 3.
        a.Emit("text_str", {Sel(3), Str("design_t")}).Emit("text_str", {Sel(4), Str("second_t")});
        a.Emit("object_by_name", {Sel(0), Name("Spot")}).Emit("set_i8", {Var(7), I8(2)});
        // The operands are pushed in the order the instruction reads them: design, kind byte,
        // player variable if there is one, position, destination slot, second text.
        std::vector<ScriptOperand> ops;
        if (layout & 2) ops.push_back(Sel(3));
        else ops.push_back(Str("design_s"));
        // The high half of the byte is the player and the low half the kind. When the player comes
        // from a variable the packed 3 must be ignored, which is why 2 is expected then.
        ops.push_back(U8(0x31));  // kind 1, packed player 3
        if (layout & 1) ops.push_back(Var(7));
        if (layout & 4) ops.push_back(Sel(0));
        else ops.push_back(Name("Spot"));
        ops.push_back(Sel(10));  // Fort list entry 7
        if (group == 1) ops.push_back(Str("second_s"));
        if (group == 2) ops.push_back(Sel(4));
        a.Emit(op, ops).Emit("yield");
        auto vm = Mission(a);
        RunScriptTick(vm.get());
        ASSERT_EQ(vm->fault, ScriptFault::None);
        ASSERT_EQ(RecordedCalls().inits.size(), 1u);
        const auto& init = RecordedCalls().inits[0];
        EXPECT_EQ(init.fort, freeFort);
        EXPECT_EQ(vm->currentFort, freeFort);
        EXPECT_EQ(vm->fortList[7], freeFort);
        EXPECT_EQ(init.design, (layout & 2) ? "design_t" : "design_s");
        EXPECT_EQ(init.flags, 0x3e586f01u);
        const uint32_t player = (layout & 1) ? 2 : 3;
        EXPECT_EQ(init.player, player);
        // Bit 4 is set on top of the player number, so player 3 has owner 19 and player 2 has
        // owner 18.
        EXPECT_EQ(init.owner, player | 16);
        EXPECT_EQ(init.x, 10.0f);
        EXPECT_EQ(init.z, -20.0f);
        EXPECT_EQ(init.heading, 1.5f);
        EXPECT_EQ(init.value, 4.5f);
        EXPECT_EQ(init.hasSecondText, group != 0);
        if (group) {
            EXPECT_EQ(init.secondText, group == 1 ? "second_s" : "second_t");
        }
        EXPECT_NE(freeFort->scriptMachine, nullptr);  // taken into play with its AI machine
    }
}

// Kinds that attach the view are owned by the local player, here 1, whatever player was asked for.
// Others get the player with bit 4 set: 2 becomes 18, while 255 has that bit already and stays
// 255.
TEST_F(ScriptOpsTest, CreationKindsPlayersAndAnEmptyPool) {
    ScoreScreen score;
    score.localPlayer = 1;
    Score = &score;
    struct Row {
        const char* what;
        uint8_t kind;
        int8_t player;  // through a variable
        bool created;
        uint32_t flags, expectPlayer, owner;
    } rows[] = {
        {"kind 0 attaches the view: the local player owns it", 0x00, 0, true, 0x3fd7ef01, 0, 1},
        {"kind 5", 0x05, 2, true, 0x18c3e801, 2, 18},
        {"a player of 4 or more is 255 (kind 2 attaches the view)", 0x02, 4, true, 0x19c3e801, 255, 1},
        {"a negative player is 255", 0x03, -1, true, 0x18486801, 255, 255 | 16},
        {"kind 6 has no row: nothing happens", 0x06, 0, false, 0, 0, 0},
        {"kind 15 has no row", 0x0f, 0, false, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Fort* freeFort = AddFreeFort();
        RecordedCalls().inits.clear();
        auto vm = RunOnce([&r](ScriptAssembler& a) {
            a.Emit("set_i8", {Var(0), I8(r.player)});
            // Object slot 0 is never filled, so the fort is created without a position and its x
            // is 0. Selector 2 puts the result in the target fort.
            a.Emit("create_str_var_sel", {Str("d"), U8(r.kind), Var(0), Sel(0), Sel(2)});
        });
        // A kind without a row must not reach the initialisation at all, so the number of recorded
        // calls is checked before any entry is read.
        ASSERT_EQ(RecordedCalls().inits.size(), r.created ? 1u : 0u);
        if (!r.created) {
            EXPECT_EQ(vm->targetFort, nullptr);
            TheFortFreeList.first = nullptr;  // leave no free fort for the next row
            continue;
        }
        EXPECT_EQ(vm->targetFort, freeFort);
        EXPECT_EQ(RecordedCalls().inits[0].flags, r.flags);
        EXPECT_EQ(RecordedCalls().inits[0].player, r.expectPlayer);
        EXPECT_EQ(RecordedCalls().inits[0].owner, r.owner);
        EXPECT_EQ(RecordedCalls().inits[0].x, 0.0f);  // no position object
    }
    // An empty pool still stores the (null) fort and makes it current.
    TheFortFreeList.first = nullptr;
    RecordedCalls().inits.clear();
    auto vm = RunOnce([](ScriptAssembler& a) {
        // The target slot is filled first, so the null the script finds there afterwards was
        // stored by the creation that had no fort to take.
        a.Emit("copy_fort", {Sel(2), Sel(28)});
        a.Emit("create_str_packed_sel", {Str("d"), U8(0), Sel(0), Sel(2)});
        a.Emit("if_fort_null", {Sel(2)}).Emit("set_i8", {Var(0), I8(1)});
    });
    EXPECT_TRUE(RecordedCalls().inits.empty());
    EXPECT_EQ(vm->variables[0], 1.0f);
}

// The saves are recorded in call order with their fort and name. Three instructions run, but the
// one whose fort slot is empty adds no entry, so two are expected.
TEST_F(ScriptOpsTest, SavingAFort) {
    Fort* fort = AddFort();
    RunOnce([](ScriptAssembler& a) {
        a.Emit("save_fort_str", {Str("mine"), Sel(28)});
        a.Emit("text_str", {Sel(1), Str("other")}).Emit("save_fort_text", {Sel(1), Sel(28)});
        a.Emit("save_fort_str", {Str("none"), Sel(2)});  // no fort: nothing
    });
    ASSERT_EQ(RecordedCalls().saves.size(), 2u);
    EXPECT_EQ(RecordedCalls().saves[0], std::make_pair(fort, std::string("mine")));
    EXPECT_EQ(RecordedCalls().saves[1], std::make_pair(fort, std::string("other")));
}

TEST_F(ScriptOpsTest, SoundsPlayAtTheirObjectsAndAUnitAtItsWorldPosition) {
    TheFortTuning().At(412) = 40.0f;  // the flight height
    Fort* fort = AddFort(100.0f, 200.0f);
    // The fort's own height of 5 differs from the flight height of 40, so the checks can tell
    // which is used: the fort's sound plays at 40, while the unit's starts from 5 and adds its
    // cell height of 1, giving 6.
    fort->height = 5.0f;
    fort->heading = 0.5f;
    UnitType type{};
    FortUnit* unit = AddUnit(fort, &type, 2.0f, 3.0f, 10.0f);
    unit->cellPosition[1] = 1.0f;
    PlaceWorldObject("", 1.0f, 2.0f, 3.0f);
    RunOnce([](ScriptAssembler& a) {
        // The slots have to be filled before the sound instructions read them. Unit slot 1 is left
        // empty on purpose for the last one.
        a.Emit("copy_fort", {Sel(1), Sel(28)}).Emit("copy_unit", {Sel(0), Sel(25)}).Emit("copy_object", {Sel(0), Sel(27)});
        a.Emit("sound", {U8(11)}).Emit("sound_fort", {U8(12), Sel(1)});
        a.Emit("sound_object", {U8(13), Sel(0)}).Emit("sound_unit", {U8(14), Sel(0)});
        a.Emit("sound_unit", {U8(15), Sel(1)});  // no second unit: nothing
    });
    const auto& s = RecordedCalls().sounds;
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].soundClass, 11);
    EXPECT_FALSE(s[0].positioned);
    EXPECT_EQ(s[1].soundClass, 12);
    EXPECT_EQ(s[1].x, 100.0f);
    EXPECT_EQ(s[1].y, 40.0f);
    EXPECT_EQ(s[1].z, 200.0f);
    EXPECT_EQ(s[2].x, 1.0f);
    EXPECT_EQ(s[2].y, 2.0f);
    EXPECT_EQ(s[2].z, 3.0f);
    // The unit's offset (2, 3) is turned by the fort's heading and added to its position. With a
    // cosine of about 0.878 and a sine of about 0.479 the sound lies near x 103.19 and z 201.67.
    const float c = FastCos(0.5f), sn = FastCos(0.5f - kHalfPi);
    EXPECT_EQ(s[3].soundClass, 14);
    EXPECT_FLOAT_EQ(s[3].x, 100.0f + c * 2.0f + sn * 3.0f);
    EXPECT_FLOAT_EQ(s[3].y, 6.0f);
    EXPECT_FLOAT_EQ(s[3].z, 200.0f + c * 3.0f - sn * 2.0f);
}

TEST_F(ScriptOpsTest, MovementNeedsACurrentFortAndReportsArrival) {
    ScriptAssembler ai;
    ai.Emit("yield");
    LoadAi(ai);
    Fort* fort = AddFort();
    GiveAiMachine(fort);
    // The 7 is a marker: it must survive the run without a current fort and be overwritten once
    // there is one.
    fort->ai.arrivalFlag = 7;
    RunOnce([](ScriptAssembler& a) { a.Emit("steer_waypoint", {U8(4)}); });  // no current fort
    EXPECT_EQ(fort->ai.arrivalFlag, 7u);
    RunOnce([](ScriptAssembler& a) {
        // Slot 1 makes this fort the current one, which is what lets the steering instruction
        // write its arrival flag.
        a.Emit("copy_fort", {Sel(1), Sel(28)}).Emit("steer_waypoint", {U8(0)});
        a.Emit("steer_fort", {U8(4)}).Emit("choose_turn_thrust");
    });
    EXPECT_EQ(fort->ai.arrivalFlag, 0u);  // mode 0 never arrives
}

}  // namespace
}  // namespace velmora::test

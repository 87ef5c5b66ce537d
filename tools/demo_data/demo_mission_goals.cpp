#include "demo_mission_goals.h"

#include <string>

#include "support/script_writer.h"

namespace velmora::demo {

namespace {

using namespace test;

// (Named apart from the other demo files' own: they are compiled as one.)

// The player's goal fields (each also copied to his team's), the goal
// count of his team, the player's "mission won" statistic.
constexpr uint16_t kGoalsVarGoal[3] = {0x111, 0x112, 0x113};
constexpr uint16_t kGoalsVarTeamGoalCount = 0x125;
constexpr uint16_t kGoalsVarMissionWon = 0x117;
// The team of the fortress being looked at; this machine's player's slot;
// the player whose statistics the machine reads, and his team byte.
constexpr uint16_t kGoalsVarTeam = 0x70;
constexpr uint16_t kGoalsVarLocalSlot = 0x12f;
constexpr uint16_t kGoalsVarStatsPlayer = 0x12e, kGoalsVarPlayerTeamByte = 0x118;
// The text references of the three goals' words.
constexpr uint8_t kGoalsGoalTextRef = 28;
// Fortress references: the current one; the first in the game, the one
// after the current one.
constexpr uint8_t kGoalsCurrentFort = 1, kGoalsFirstFortInGame = 28, kGoalsNextFortInGame = 29;
constexpr uint8_t kGoalsEqual = 0, kGoalsDifferent = 1, kGoalsAtLeast = 2, kGoalsAtMost = 3;
constexpr uint8_t kGoalsAdd = 0, kGoalsSubtract = 1, kGoalsMultiply = 2;
// What each goal is worth in the score.
constexpr int8_t kGoalsGoalPoints[3] = {100, 50, 50};

// The first goal's words with its progress counted out.
std::string GoalProgressWords(int down, int target) {
    return std::string(kMissionGoalTexts[0]) + ": " + std::to_string(down) + " OF " + std::to_string(target) +
           " DOWN";
}

}  // namespace

void GiveMissionGoals(ScriptAssembler& a) {
    a.Emit("set_i8", {Var(kGoalsVarTeamGoalCount), I8(3)});
    for (uint8_t g = 0; g < 3; ++g) a.Emit("text_str", {U8(uint8_t(kGoalsGoalTextRef + g)), Str(kMissionGoalTexts[g])});
    a.Emit("set_i8", {Var(kGoalsVarGoal[1]), I8(kGoalsGoalPoints[1])});
    a.Emit("set_i8", {Var(kEnemyFortTarget), I8(0)}).Emit("set_i8", {Var(kGoalProgressShown), I8(-1)});
}

void KeepGoalProgress(ScriptAssembler& a, const char* label) {
    const std::string prefix = label, grown = prefix + "_target_kept", changed = prefix + "_progress_changed",
                      words = prefix + "_words_written", done = prefix + "_progress_kept";
    // The target grows to the most enemy fortresses seen at once (a
    // network game's others arrive one by one); the progress is how many
    // of them have gone down since.
    a.Emit("if_var_var", {Op(kGoalsAtLeast), Var(kEnemyFortTarget), Var(kOtherFortCount)});
    a.Emit("jump", {Code(grown)});
    a.Emit("set_var", {Var(kEnemyFortTarget), Var(kOtherFortCount)});
    a.Label(grown);
    a.Emit("set_var", {Var(kEnemyFortsDown), Var(kEnemyFortTarget)});
    a.Emit("arith_var", {Op(kGoalsSubtract), Id(uint8_t(kEnemyFortsDown)), Var(kOtherFortCount)});
    // The count is the script's own: the team record's fields are the
    // game's (its kills, the set-up's objective target), and the goals
    // page shows them as they are.
    // Shown as target x 16 + progress: unchanged, nothing to do.
    a.Emit("set_var", {Var(kGoalProgressNow), Var(kEnemyFortTarget)});
    a.Emit("arith_i8", {Op(kGoalsMultiply), Id(uint8_t(kGoalProgressNow)), I8(16)});
    a.Emit("arith_var", {Op(kGoalsAdd), Id(uint8_t(kGoalProgressNow)), Var(kEnemyFortsDown)});
    a.Emit("if_var_var", {Op(kGoalsDifferent), Var(kGoalProgressNow), Var(kGoalProgressShown)});
    a.Emit("jump", {Code(changed)});
    a.Emit("jump", {Code(done)});
    a.Label(changed);
    a.Emit("set_var", {Var(kGoalProgressShown), Var(kGoalProgressNow)});
    // The words: "... D OF T DOWN" for every target the words count out.
    for (int t = 1; t <= kMostCountedEnemyForts; ++t)
        for (int d = 0; d <= t; ++d) {
            const std::string next = prefix + "_not_" + std::to_string(d) + "_of_" + std::to_string(t);
            a.Emit("if_var_i8", {Op(kGoalsDifferent), Var(kEnemyFortTarget), I8(int8_t(t))});
            a.Emit("jump", {Code(next)});
            a.Emit("if_var_i8", {Op(kGoalsDifferent), Var(kEnemyFortsDown), I8(int8_t(d))});
            a.Emit("jump", {Code(next)});
            a.Emit("text_str", {U8(kGoalsGoalTextRef), Str(GoalProgressWords(d, t))});
            a.Emit("jump", {Code(words)});
            a.Label(next);
        }
    a.Emit("text_str", {U8(kGoalsGoalTextRef), Str(kMissionGoalTexts[0])});
    a.Label(words);
    // Not done while the game goes on: written again, the goals page is
    // drawn anew with the new words.
    a.Emit("set_i8", {Var(kGoalsVarGoal[0]), I8(0)});
    a.Label(done);
}

void NotePlayersTeam(ScriptAssembler& a) {
    a.Emit("set_var", {Var(kGoalsVarStatsPlayer), Var(kGoalsVarLocalSlot)});
    a.Emit("set_var", {Var(kPlayersTeam), Var(kGoalsVarPlayerTeamByte)});
}

void CountFortresses(ScriptAssembler& a, bool network, const char* label) {
    const std::string loop = std::string(label) + "_count", done = std::string(label) + "_counted";
    a.Emit("set_i8", {Var(kOwnFortCount), I8(0)}).Emit("set_i8", {Var(kOtherFortCount), I8(0)});
    a.Emit("copy_fort", {Sel(kGoalsCurrentFort), Sel(kGoalsFirstFortInGame)});
    a.Label(loop);
    a.Emit("if_fort_null", {Sel(kGoalsCurrentFort)});
    a.Emit("jump", {Code(done)});
    if (network) {
        a.Emit("if_var_var", {Op(kGoalsEqual), Var(kGoalsVarTeam), Var(kGoalsVarLocalSlot)});
        a.Emit("inc", {Var(kOwnFortCount)});
        a.Emit("if_var_var", {Op(kGoalsDifferent), Var(kGoalsVarTeam), Var(kGoalsVarLocalSlot)});
        a.Emit("inc", {Var(kOtherFortCount)});
    } else {
        a.Emit("if_var_var", {Op(kGoalsEqual), Var(kGoalsVarTeam), Var(kPlayersTeam)});
        a.Emit("inc", {Var(kOwnFortCount)});
        a.Emit("if_var_var", {Op(kGoalsDifferent), Var(kGoalsVarTeam), Var(kPlayersTeam)});
        a.Emit("inc", {Var(kOtherFortCount)});
    }
    a.Emit("copy_fort", {Sel(kGoalsCurrentFort), Sel(kGoalsNextFortInGame)});
    a.Emit("jump", {Code(loop)});
    a.Label(done);
}

void ScoreMissionGoals(ScriptAssembler& a, const char* label) {
    const std::string kept = std::string(label) + "_kept", lost = std::string(label) + "_not_won";
    // The fortress kept, or not.
    a.Emit("if_var_i8", {Op(kGoalsAtLeast), Var(kOwnFortCount), I8(1)});
    a.Emit("jump", {Code(kept)});
    a.Emit("set_i8", {Var(kGoalsVarGoal[1]), I8(0)});
    a.Label(kept);
    // Every enemy fortress down.
    a.Emit("if_var_i8", {Op(kGoalsAtLeast), Var(kOtherFortCount), I8(1)});
    a.Emit("jump", {Code(lost)});
    a.Emit("set_i8", {Var(kGoalsVarGoal[0]), I8(kGoalsGoalPoints[0])});
    // Won: the enemies down while the player's fortress flies, and the
    // game still running.
    a.Emit("if_var_i8", {Op(kGoalsAtMost), Var(kOwnFortCount), I8(0)});
    a.Emit("jump", {Code(lost)});
    a.Emit("set_i8", {Var(kGoalsVarGoal[2]), I8(kGoalsGoalPoints[2])});
    a.Emit("set_i8", {Var(kGoalsVarMissionWon), I8(1)});
    a.Label(lost);
}

}  // namespace velmora::demo

#include "demo_training.h"
#include "demo_career_designs.h"
#include "demo_career_script.h"
#include "demo_mission_time.h"
#include "demo_world.h"

#include <string>

#include "render/palette/world_table.h"
#include "support/design_file_writer.h"
#include "script/script_variables.h"
#include "support/script_writer.h"

namespace velmora::demo {

const TrainingLesson kTrainingLessons[kTrainingLessonCount] = {
    {"FLY TO THE GOLDEN ORE HILL AHEAD: HOLD THE UP ARROW TO FLY FORWARD, THE LEFT AND RIGHT ARROWS TO TURN, THE "
     "DOWN ARROW TO SLOW DOWN.",
     "YOU ARE AT THE ORE HILL"},
    {"GATHER ORE: STEER UNTIL YOUR FORTRESS'S SHADOW, THE DARK HEX ON THE GROUND BELOW IT, LIES ON THE HILL, AND "
     "HOLD IT THERE. YOUR GROUND DRILL SWINGS DOWN BY ITSELF AND THE ORE FALLS ONTO YOUR DECK.",
     "ORE GATHERED"},
    {"BUILD A UNIT: PRESS B. THE BUILDING LIST SHOWS ONLY IN BUILD MODE. CLICK A UNIT IN THE LIST, THEN A FREE HEX "
     "OF YOUR FORTRESS. B AGAIN ENDS BUILD MODE.",
     "UNIT BUILT"},
    {"FIRE BY THE POINTER: TURN UNTIL THE TARGET, A FORTRESS WITH A CRIMSON DECK, IS AHEAD (THE RED DOT ABOVE YOURS "
     "ON THE RADAR). CLICK ONE OF YOUR CANNONS, PUT THE POINTER ON THE TARGET'S DECK AND HOLD THE LEFT BUTTON UNTIL A "
     "SHELL HITS IT.",
     "TARGET HIT"},
    {"GIVE A CANNON ITS TARGETS: CLICK A CANNON'S ROW IN THE LIST ON THE RIGHT, THEN THE RED JEWEL ABOVE IT. THE "
     "CANNON NOW FINDS ENEMY UNITS BY ITSELF.",
     "THE CANNON FINDS ITS OWN TARGETS"},
};

namespace {

using namespace test;

constexpr float kTrainingPi = 3.14159265358979f;
// The fortress's position, unit count and the units' auto-target setting;
// its build queue; the player's shells that hit a fortress.
constexpr uint16_t kTrainingVarX = 0x5d, kTrainingVarZ = 0x5f, kTrainingVarHeading = 0x5b;
constexpr uint16_t kTrainingVarUnitCount = 0x8a, kTrainingVarBuildQueue = 0x87, kTrainingVarUnitTarget = 0xd2;
constexpr uint16_t kTrainingVarHits = 0x10d;
// The script's own variables: the lesson (kTrainingLessonVariable), two
// scratch values, the unit count, the ore and the hits at a lesson's start,
// the ticks a wait has left.
constexpr uint16_t kTrainingScratch = 31, kTrainingScratch2 = 33, kTrainingUnits = 32, kTrainingOreBefore = 34,
                   kTrainingHitsBefore = 35, kTrainingTicksLeft = 38;
// References: the current fortress, the player's and the target's; the
// current unit, the first unit of the current fortress and the next one.
constexpr uint8_t kTrainingCurrentFort = 1, kTrainingPlayer = 3, kTrainingTarget = 4;
constexpr uint8_t kTrainingUnit = 0, kTrainingFirstUnit = 25, kTrainingNextUnit = 26;
constexpr uint8_t kTrainingMessageText = 0;
// The player's fortress (kind 0, player 0); the target: a flying fortress
// of another side, drawn deck and all (kind 1, player 1), whose own AI is
// switched off at once (its steering flag), so that it only hovers.
constexpr uint8_t kTrainingPlayerKind = 0x00, kTrainingTargetKind = 0x11;
constexpr uint16_t kTrainingVarSteeredByAi = 0x9e;
// The auto-target setting the red jewel gives.
constexpr int8_t kTrainingJewelTarget = 2;
constexpr uint8_t kTrainingAtLeast = 2, kTrainingAtMost = 3, kTrainingDifferent = 1;
constexpr uint8_t kTrainingAdd = 0, kTrainingSubtract = 1, kTrainingMultiply = 2;
constexpr int16_t kTrainingSettlingTicks = 40, kTrainingLookTicks = 10, kTrainingDoneTicks = 96;
// The start (the career's) and the target beside the ore hill, within a
// cannon's reach of a fortress over the hill.
constexpr float kTrainingTargetX = -140.0f, kTrainingTargetZ = 620.0f;

void TrainingSayFor(ScriptAssembler& m, const std::string& label, int16_t ticks, const std::string& text) {
    m.Emit("set_i16", {Var(kTrainingTicksLeft), I16(ticks)});
    m.Label(label);
    m.Emit("text_str", {U8(kTrainingMessageText), Str(text)});
    m.Emit("yield");
    m.Emit("dec", {Var(kTrainingTicksLeft)});
    m.Emit("if_var_i8", {Op(kTrainingAtLeast), Var(kTrainingTicksLeft), I8(1)});
    m.Emit("jump", {Code(label)});
}

void TrainingCreate(ScriptAssembler& m, const std::string& design, uint8_t kind, uint8_t ref, float x, float z,
                    float heading) {
    m.Emit("create_str_packed_sel", {Str(design), U8(kind), Sel(0), Sel(ref)});
    m.Emit("copy_fort", {Sel(kTrainingCurrentFort), Sel(ref)});
    m.Emit("set_f32", {Var(kTrainingVarX), F32(x)}).Emit("set_f32", {Var(kTrainingVarZ), F32(z)});
    m.Emit("set_f32", {Var(kTrainingVarHeading), F32(heading)});
}

std::vector<uint8_t> TrainingScript() {
    ScriptAssembler m;
    const DemoPlace start = CareerPlaces(CareerMissionOf(1))[0];
    const DemoPlace hill = CareerOreHill();
    m.Label("setup").Emit("yield");
    m.Label("start");
    NoteMissionStart(m);
    m.Emit("set_i8", {Var(kTrainingLessonVariable), I8(0)});
    TrainingCreate(m, CareerPlayerDesignFile(1), kTrainingPlayerKind, kTrainingPlayer, start.x, start.z, start.heading);
    TrainingCreate(m, kTrainingTargetDesign, kTrainingTargetKind, kTrainingTarget, kTrainingTargetX, kTrainingTargetZ,
                   kTrainingPi / 2.0f);
    m.Emit("set_i8", {Var(kTrainingVarSteeredByAi), I8(0)});
    m.Emit("set_i8", {Var(kTrainingVarBuildQueue), I8(0)});
    m.Emit("text_str", {U8(kTrainingMessageText), Str(TrainingLessonPage(0))});
    m.Emit("print_str", {Str("TRAINING: FIVE LESSONS, ONE AT A TIME")});
    m.Emit("yield");

    m.Label("first_tick");
    TrainingSayFor(m, "settling", kTrainingSettlingTicks, TrainingLessonPage(0));
    m.Label("look");
    m.Emit("copy_fort", {Sel(kTrainingCurrentFort), Sel(kTrainingPlayer)});
    m.Emit("switch6", {Var(kTrainingLessonVariable), Code("lesson0"), Code("lesson1"), Code("lesson2"),
                       Code("lesson3"), Code("lesson4"), Code("done")});
    // 0: the fortress within reach of the hill.
    m.Label("lesson0");
    m.Emit("set_var", {Var(kTrainingScratch), Var(kTrainingVarX)});
    m.Emit("arith_f32", {Op(kTrainingSubtract), Id(uint8_t(kTrainingScratch)), F32(hill.x)});
    m.Emit("arith_var", {Op(kTrainingMultiply), Id(uint8_t(kTrainingScratch)), Var(kTrainingScratch)});
    m.Emit("set_var", {Var(kTrainingScratch2), Var(kTrainingVarZ)});
    m.Emit("arith_f32", {Op(kTrainingSubtract), Id(uint8_t(kTrainingScratch2)), F32(hill.z)});
    m.Emit("arith_var", {Op(kTrainingMultiply), Id(uint8_t(kTrainingScratch2)), Var(kTrainingScratch2)});
    m.Emit("arith_var", {Op(kTrainingAdd), Id(uint8_t(kTrainingScratch)), Var(kTrainingScratch2)});
    m.Emit("if_var_f32", {Op(kTrainingAtLeast), Var(kTrainingScratch), F32(kTrainingHillReach * kTrainingHillReach)});
    m.Emit("jump", {Code("say0")});
    // The ore from here on counts for the next lesson.
    m.Emit("set_var", {Var(kTrainingOreBefore), Var(kGatheredOreVariable)});
    m.Emit("jump", {Code("next")});
    // 1: ore gathered since.
    m.Label("lesson1");
    m.Emit("set_var", {Var(kTrainingScratch), Var(kGatheredOreVariable)});
    m.Emit("arith_var", {Op(kTrainingSubtract), Id(uint8_t(kTrainingScratch)), Var(kTrainingOreBefore)});
    m.Emit("if_var_f32", {Op(kTrainingAtMost), Var(kTrainingScratch), F32(float(kTrainingOre) - 0.5f)});
    m.Emit("jump", {Code("say1")});
    m.Emit("set_var", {Var(kTrainingUnits), Var(kTrainingVarUnitCount)});
    m.Emit("jump", {Code("next")});
    // 2: more units than at the lesson's start.
    m.Label("lesson2");
    m.Emit("if_var_var", {Op(kTrainingAtMost), Var(kTrainingVarUnitCount), Var(kTrainingUnits)});
    m.Emit("jump", {Code("say2")});
    m.Emit("set_var", {Var(kTrainingHitsBefore), Var(kTrainingVarHits)});
    m.Emit("jump", {Code("next")});
    // 3: a shell of the player's on a fortress since (the target is the
    // only other one). The cannons fire only by the pointer until one is
    // given a jewel (the next lesson): a shot that misses does not end it.
    m.Label("lesson3");
    m.Emit("if_var_var", {Op(kTrainingAtMost), Var(kTrainingVarHits), Var(kTrainingHitsBefore)});
    m.Emit("jump", {Code("say3")});
    m.Emit("jump", {Code("next")});
    // 4: a unit of the fortress given the red jewel's setting.
    m.Label("lesson4");
    m.Emit("copy_unit", {Sel(kTrainingUnit), Sel(kTrainingFirstUnit)});
    m.Label("unit");
    m.Emit("if_unit_null", {Sel(kTrainingUnit)});
    m.Emit("jump", {Code("say4")});
    m.Emit("if_var_i8", {Op(kTrainingDifferent), Var(kTrainingVarUnitTarget), I8(kTrainingJewelTarget)});
    m.Emit("jump", {Code("other_unit")});
    m.Emit("jump", {Code("next")});
    m.Label("other_unit");
    m.Emit("copy_unit", {Sel(kTrainingUnit), Sel(kTrainingNextUnit)});
    m.Emit("jump", {Code("unit")});
    // A lesson done: its line over the view, the next lesson.
    m.Label("next");
    for (int k = 0; k < kTrainingLessonCount; ++k) {
        const std::string skip = "not_done" + std::to_string(k);
        m.Emit("if_var_i8", {Op(kTrainingDifferent), Var(kTrainingLessonVariable), I8(int8_t(k))});
        m.Emit("jump", {Code(skip)});
        m.Emit("print_str", {Str(kTrainingLessons[k].done)});
        m.Label(skip);
    }
    m.Emit("inc", {Var(kTrainingLessonVariable)});
    m.Emit("jump", {Code("look")});
    for (int k = 0; k < kTrainingLessonCount; ++k) {
        m.Label("say" + std::to_string(k));
        TrainingSayFor(m, "wait" + std::to_string(k), kTrainingLookTicks, TrainingLessonPage(k));
        m.Emit("jump", {Code("look")});
    }
    m.Label("done");
    m.Emit("print_str", {Str(kTrainingDoneWords)});
    BookMissionTime(m);
    TrainingSayFor(m, "done_shown", kTrainingDoneTicks, kTrainingDoneWords);
    m.Emit("end");
    m.Entry(0, "setup").Entry(1, "start").Entry(2, "first_tick");
    return m.Bytes();
}

// The target: the career's depot (armour round a command unit, a cannon and
// its generator); its cannon is given no targets and never fires.
DesignFileDesc TrainingTargetDesign() {
    DesignFileDesc d = CareerDepotDesign();
    d.name = "TARGET";
    return d;
}

}  // namespace

std::string TrainingLessonPage(int lesson) {
    return "LESSON " + std::to_string(lesson + 1) + " OF " + std::to_string(kTrainingLessonCount) + ": " +
           kTrainingLessons[lesson].words;
}

void AddDemoTraining(std::map<std::string, std::vector<uint8_t>>& files) {
    const WorldTableRow& world = WorldTable[kDemoTrainingWorld];
    const std::string number = std::to_string(kDemoTrainingScript);
    files[SetPathOf(world.aiScriptFolder) + "/mission" + number + ".bin"] = TrainingScript();
    DemoPlace target;
    target.label = "$TARGET^";
    target.x = kTrainingTargetX;
    target.z = kTrainingTargetZ;
    AddMissionLayers(world, "mission" + number, "point" + number,
                     {CareerPlaces(CareerMissionOf(1))[0], CareerOreHill(), target}, files);
    files[std::string("forts/general/") + kTrainingTargetDesign + ".for"] = WriteDesignFile(TrainingTargetDesign());
}

}  // namespace velmora::demo

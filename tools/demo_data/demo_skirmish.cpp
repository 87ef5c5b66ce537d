#include "demo_skirmish.h"
#include "demo_gathered_score.h"
#include "demo_gathering.h"
#include "demo_mission_goals.h"
#include "demo_mission_time.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "fort/fort_budget.h"
#include "frontend/setup/setup_screen.h"
#include "network/script_messages.h"
#include "render/palette/world_table.h"
#include "support/design_file_writer.h"
#include "support/mission_list_writer.h"
#include "support/mult_art_writer.h"
#include "support/score_screen_fixture.h"
#include "support/script_writer.h"
#include "support/wav_writer.h"

namespace velmora::demo {

namespace {

using namespace test;

// The skirmish's fortresses, one for every slot, each found by the set-up
// in the first valley's folder: against the computer the player's and the
// three computers'; in a network game each of the four players'.
// Each named by the colour the set-up shows for its slot's team (red, green,
// blue, yellow by slot): the player's own is the home fortress.
constexpr const char* kSkirmishForts[kSetupSlotCount] = {"skirmish_home.for", "skirmish_green.for", "skirmish_blue.for",
                                                         "skirmish_yellow.for"};
constexpr const char* kSkirmishFortNames[kSetupSlotCount] = {"HOME", "GREEN", "BLUE", "YELLOW"};

// The set-up's copies of the chosen fortresses, one per slot: what the
// skirmish script creates its fortresses from.
std::string SlotCopy(int slot) { return "CFD\\CFF" + std::to_string(slot); }

// Fortress kinds of the create instructions (low four bits) with the
// team above them: kind 0 the player's own, kind 1 steered by its AI.
constexpr uint8_t kPlayerFort = 0x00;
constexpr uint8_t kComputerFort = 0x01;

// Script variables of the fortress being worked on.
constexpr uint16_t kVarStandoff = 0x40, kVarFarLimit = 0x42;
constexpr uint16_t kVarHeadingTolerance = 0x44;
constexpr uint16_t kVarTurnGain = 0x47, kVarThrustGain = 0x48, kVarThrustHeadingTolerance = 0x49;
constexpr uint16_t kVarPeriod = 0x4a;
constexpr uint16_t kVarWaypointX = 0x54, kVarWaypointZ = 0x56;
constexpr uint16_t kVarBuildAffordability = 0x64;
constexpr uint16_t kVarTargetOptions = 0x71, kVarSightDistance = 0x72;
constexpr uint16_t kVarTargetMode = 0x73;
constexpr uint16_t kVarSelectTarget = 0x75;
constexpr uint16_t kVarGameTime = 0xe0;
// The slot of this machine's player.
constexpr uint16_t kVarLocalSlot = 0x12f;
// Fortress references: the script's owner, its current fortress, its
// first list entries.
constexpr uint8_t kOwnerFort = 0, kCurrentFort = 1, kListedFort = 3;
// The fortress the AI chose as its target.
constexpr uint8_t kTargetFort = 2;
// Unit references: the current and the second unit, the first unit of
// the current fortress, the unit after the current one, and (written) the
// first target of every unit of the current fortress.
constexpr uint8_t kCurrentUnit = 0, kSecondUnit = 1, kFirstUnitOfCurrentFort = 25, kUnitAfterCurrentUnit = 26,
                  kEveryUnitsFirstTarget = 23;
// The skirmish script's own counter beside the fortress counts: whether
// other players' fortresses have been seen.
constexpr uint16_t kOthersSeen = 2;
// The team of the slot whose fortress is made (from its statistics
// record: -1 for a closed slot).
constexpr uint16_t kSlotTeam = 20;
// The player whose statistics the machine reads; that player's team byte.
constexpr uint16_t kVarStatsPlayer = 0x12e, kVarPlayerTeamByte = 0x118;
// The five words of the script message read last.
constexpr uint16_t kMessageWord = 3;
// The number of script messages waiting at this machine.
constexpr uint16_t kVarScriptMessagesWaiting = 0x12b;
// Comparisons of the conditions.
constexpr uint8_t kDifferent = 1, kAtLeast = 2, kAtMost = 3;
// Target modes: the nearest enemy in sight.
constexpr int8_t kNearestEnemy = 6;
// Steering towards a fortress or a point, keeping the approach band.
constexpr uint8_t kSteerApproach = 4;
// Ticks before the skirmish's script first looks at the fortresses.
constexpr int16_t kSettlingTicks = 100;
// How far the AI sees: the whole valley.
constexpr float kSightDistance = 4000.0f;
// The band round the AI's standoff distance that counts as arrived.
constexpr int8_t kFiringRange = 120;

// A fortress of the skirmish: the cells within `radius` of the middle, the
// outer ring fortified, the command unit in the middle and a ring of four
// offered units round it (by the rows' roles: a plain unit, two guns and a
// generator).
std::vector<uint8_t> SkirmishDesign(const std::string& name, int radius, uint8_t style, int firstUnit,
                                    bool drill = false) {
    DesignFileDesc d;
    d.name = name;
    d.style = style;
    // Its leftover points, as the builder writes them.
    d.designValue = StyleBudget[style];
    for (int x = 16 - radius; x <= 16 + radius; ++x)
        for (int y = 16 - radius; y <= 16 + radius; ++y) {
            const int dx = x - 16, dy = y - 16;
            if (dx * dx + dy * dy > radius * radius) continue;
            d.cells.push_back({x, y, dx * dx + dy * dy > (radius - 1) * (radius - 1), false});
        }
    d.units.push_back({0, 16, 16, 8, "UNIT8"});
    const int places[4][2] = {{14, 16}, {18, 16}, {16, 14}, {16, 18}};
    // The units in the fortress's order: the plain unit, the two guns,
    // the generator last. The computers' guns shoot an enemy's units in
    // that order (its command unit last), and a gun fires only on the
    // energy the generator gives it: with the generator before the second
    // gun, two fortresses could each be left with a gun that cannot fire,
    // hovering side by side for ever. Now a fortress is disarmed only once
    // both its guns are down, and the other finishes it.
    for (const int i : {0, 1, 3, 2}) {
        const uint16_t row = uint16_t(firstUnit + i);
        // The player's fortress carries a ground drill in place of its
        // plain unit (the first of the ring).
        if (drill && i == 0) {
            d.units.push_back({0, uint32_t(places[i][0]), uint32_t(places[i][1]), uint16_t(kDemoDrillRow),
                               kDemoDrillShortName});
            continue;
        }
        d.units.push_back({0, uint32_t(places[i][0]), uint32_t(places[i][1]), row,
                           "UNIT" + std::to_string(row)});
    }
    return WriteDesignFile(d);
}

// The skirmish: entry 0 at the world's set-up (nothing to do), entry 1
// once the game starts (a fortress for every slot the set-up filled, at
// the slot's place, on the team the set-up gave it: the player's and up to
// three computers'), entry 2 every tick (the game ends when the player's
// team or every other team has lost its fortresses, or when the time
// limit has passed).
// The network game (`network`) runs the same script on every machine, but
// each machine creates only its own player's fortress, at its slot's
// place, on its slot's team: the others' fortresses reach it from their
// owners. The network mission has no computer players.
std::vector<uint8_t> SkirmishScript(bool network) {
    ScriptAssembler a;
    a.Label("setup").Emit("yield");
    a.Label("start");
    NoteMissionStart(a);
    GiveMissionGoals(a);
    if (network) a.Emit("set_i8", {Var(kOthersSeen), I8(0)});
    for (int slot = 0; slot < kSetupSlotCount; ++slot) {
        const std::string skip = "not_slot" + std::to_string(slot);
        if (network) {
            a.Emit("if_var_i8", {Op(kDifferent), Var(kVarLocalSlot), I8(int8_t(slot))});
            a.Emit("jump", {Code(skip)});
            a.Emit("create_str_packed_name_str",
                   {Str(SlotCopy(slot)), U8(uint8_t(kPlayerFort | (slot << 4))), Name("start" + std::to_string(slot)),
                    Sel(uint8_t(kListedFort + slot)), Str(kSkirmishFortNames[slot])});
        } else {
            // Against the computer: the slot's team from its statistics
            // record, which the set-up filled; a closed slot has none.
            a.Emit("set_i8", {Var(kVarStatsPlayer), I8(int8_t(slot))});
            a.Emit("set_var", {Var(kSlotTeam), Var(kVarPlayerTeamByte)});
            a.Emit("if_var_i8", {Op(kAtMost), Var(kSlotTeam), I8(-1)});
            a.Emit("jump", {Code(skip)});
            a.Emit("create_str_var_name_str",
                   {Str(SlotCopy(slot)), U8(slot == 0 ? kPlayerFort : kComputerFort), Var(kSlotTeam),
                    Name("start" + std::to_string(slot)), Sel(uint8_t(kListedFort + slot)),
                    Str(kSkirmishFortNames[slot])});
        }
        a.Label(skip);
    }
    // The player's team, as the fortresses are counted by it.
    NotePlayersTeam(a);
    a.Emit("yield");
    // The fortresses' units come into service during the first ticks: the
    // checks begin after them.
    a.Label("first_tick").Emit("wait_i16", {I16(kSettlingTicks)});
    a.Label("tick");
    if (network) {
        // Each fortress made on any machine, this one's included, is
        // announced to the scripts: the message display names whose it is.
        a.Label("read_message");
        a.Emit("if_var_i8", {Op(kAtMost), Var(kVarScriptMessagesWaiting), I8(0)});
        a.Emit("jump", {Code("messages_read")});
        a.Emit("pop_message", {Var(kMessageWord), Var(kMessageWord + 1), Var(kMessageWord + 2),
                               Var(kMessageWord + 3), Var(kMessageWord + 4)});
        a.Emit("if_var_i8", {Op(kDifferent), Var(kMessageWord), I8(int8_t(kFortAnnouncedMark))});
        a.Emit("jump", {Code("read_message")});
        a.Emit("print_str_var1", {Str("Fortress announced: player"), Var(kMessageWord + kAnnouncedOwnerSlot)});
        a.Emit("jump", {Code("read_message")});
        a.Label("messages_read");
    }
    // Counts the fortresses still in the game: the player's team, the
    // others. A destroyed fortress has left the list.
    CountFortresses(a, network, "skirmish");
    KeepGoalProgress(a, "skirmish");
    // Outside a network game the script keeps the player's gathered
    // resources (a network game books them itself).
    if (!network) KeepGatheredScore(a, kListedFort, "skirmish");
    a.Emit("if_var_f32", {Op(kAtLeast), Var(kVarGameTime), F32(kSkirmishTimeLimitMs)});
    a.Emit("jump", {Code("over")});
    a.Emit("if_var_i8", {Op(kAtMost), Var(kOwnFortCount), I8(0)});
    a.Emit("jump", {Code("over")});
    if (network) {
        // The other players' fortresses reach this machine when their
        // owners have made them, maybe after the settling ticks: the game
        // is won only once some were here and all have gone.
        a.Emit("if_var_i8", {Op(kAtLeast), Var(kOtherFortCount), I8(1)});
        a.Emit("set_i8", {Var(kOthersSeen), I8(1)});
        a.Emit("if_var_i8", {Op(kAtMost), Var(kOthersSeen), I8(0)});
        a.Emit("jump", {Code("go_on")});
    }
    a.Emit("if_var_i8", {Op(kAtMost), Var(kOtherFortCount), I8(0)});
    a.Emit("jump", {Code("over")});
    a.Label("go_on");
    a.Emit("wait_i8", {I8(10)});
    a.Emit("jump", {Code("tick")});
    // The end: the mission time booked, the goals scored, and the game
    // won when the player's team is the last one flying.
    a.Label("over");
    if (!network) KeepGatheredScore(a, kListedFort, "skirmish_end");
    BookMissionTime(a);
    ScoreMissionGoals(a, "skirmish");
    a.Emit("end");
    a.Entry(0, "setup").Entry(1, "start").Entry(2, "first_tick");
    return a.Bytes();
}

// The computer fortresses' AI: every decision it looks for the nearest
// enemy in sight, gives its guns a unit of that enemy to shoot at and
// closes in to its standoff distance; with none in sight it makes for the
// middle of the valley, where the others come too. It builds whatever its
// fortress can afford.
std::vector<uint8_t> FortAiScript() {
    ScriptAssembler a;
    a.Label("top").Emit("copy_fort", {Sel(kCurrentFort), Sel(kOwnerFort)});
    a.Emit("set_i8", {Var(kVarTurnGain), I8(1)});
    a.Emit("set_i8", {Var(kVarThrustGain), I8(1)});
    a.Emit("set_f32", {Var(kVarHeadingTolerance), F32(0.1f)});
    a.Emit("set_f32", {Var(kVarThrustHeadingTolerance), F32(0.6f)});
    a.Emit("set_i8", {Var(kVarFarLimit), I8(kFiringRange)});
    a.Emit("set_f32", {Var(kVarStandoff), F32(kFortAiStandoff)});
    a.Emit("set_i8", {Var(kVarPeriod), I8(4)});
    a.Emit("set_i8", {Var(kVarBuildAffordability), I8(1)});
    a.Emit("set_i8", {Var(kVarTargetMode), I8(kNearestEnemy)});
    // It sees the whole valley, all round, through the mountains.
    a.Emit("set_i8", {Var(kVarTargetOptions), I8(0)});
    a.Emit("set_f32", {Var(kVarSightDistance), F32(kSightDistance)});
    a.Label("decide");
    a.Emit("if_nonzero", {Var(kVarSelectTarget)});
    a.Emit("jump", {Code("chase")});
    // No enemy in sight: the middle of the valley.
    a.Emit("set_i8", {Var(kVarWaypointX), I8(0)});
    a.Emit("set_i8", {Var(kVarWaypointZ), I8(0)});
    a.Emit("steer_waypoint", {U8(kSteerApproach)});
    a.Emit("jump", {Code("move")});
    a.Label("chase");
    // Every gun of the fortress takes a unit of the enemy for its first
    // target: the enemy's second unit (its first is the command unit,
    // shot at last), else its first, through the second unit reference.
    a.Emit("copy_fort", {Sel(kCurrentFort), Sel(kTargetFort)});
    a.Emit("copy_unit", {Sel(kCurrentUnit), Sel(kFirstUnitOfCurrentFort)});
    a.Emit("copy_unit", {Sel(kSecondUnit), Sel(kUnitAfterCurrentUnit)});
    a.Emit("if_unit_null", {Sel(kSecondUnit)});
    a.Emit("copy_unit", {Sel(kSecondUnit), Sel(kCurrentUnit)});
    a.Emit("copy_fort", {Sel(kCurrentFort), Sel(kOwnerFort)});
    a.Emit("copy_unit", {Sel(kEveryUnitsFirstTarget), Sel(kSecondUnit)});
    a.Emit("steer_fort", {U8(kSteerApproach)});
    a.Label("move");
    a.Emit("choose_turn_thrust");
    a.Emit("wait_ai_period");
    a.Emit("yield");
    a.Emit("jump", {Code("decide")});
    return a.Bytes();
}

// Four chords of two seconds from a root note, 16-bit mono.
std::vector<uint8_t> Chords(double root) {
    constexpr int kRate = 22050, kChordSamples = kRate * 2;
    static constexpr double kSteps[4][3] = {{1.0, 1.25, 1.5}, {0.89, 1.12, 1.33}, {0.75, 0.94, 1.12}, {0.84, 1.0, 1.26}};
    std::vector<int16_t> samples;
    for (const auto& chord : kSteps)
        for (int i = 0; i < kChordSamples; ++i) {
            double v = 0.0;
            for (double step : chord) v += std::sin(2.0 * 3.14159265358979 * root * step * i / kRate);
            const double fade = std::min(1.0, std::min(i, kChordSamples - i) / 2000.0);
            samples.push_back(int16_t(2000.0 * v * fade));
        }
    return MakeWav(WavSpec{}, Pcm16(samples));
}

}  // namespace

void AddSkirmish(DemoFileMap& files) {
    // The set-up screen's art (in place of the front end's empty block)
    // and the score screen's.
    files["rdata/MultArt.blk"] = MultArtBlock();
    files["rdata/ScoreArt.blk"] = ScoreArtBlock();
    // The first valley's two music streams: slow chords, one a fifth above
    // the other.
    files["music/greyvale/grey_ac.wav"] = Chords(196.0);
    files["music/greyvale/grey_bt.wav"] = Chords(293.7);
    // The mission lists: the first valley's lists the skirmish in both,
    // every other valley lists nothing (its list ends at once).
    MissionListEntryDesc skirmish;
    skirmish.name = kSkirmishTitle;
    skirmish.number = float(kSkirmishMission);
    skirmish.options[0] = 1.0f;  // resources: the middle choice
    skirmish.options[1] = 1.0f;  // skill level: the middle choice
    skirmish.options[2] = 0.0f;  // no regeneration
    skirmish.options[3] = 0.0f;  // won by destruction
    for (int slot = 0; slot < kSetupSlotCount; ++slot) skirmish.forts[slot] = kSkirmishForts[slot];
    for (uint32_t valley = 0; valley < uint32_t(kValleyCount); ++valley) {
        const std::string folder = SetPathOf(ValleyFolder(valley));
        const std::vector<uint8_t> list =
            MissionListScript(valley == 0 ? std::vector<MissionListEntryDesc>{skirmish} : std::vector<MissionListEntryDesc>{});
        files[folder + "/single.bin"] = list;
        files[folder + "/multi.bin"] = list;
    }
    const WorldTableRow& row = WorldTable[0];
    const std::string valley = SetPathOf(ValleyFolder(0));
    files[valley + "/single0.bin"] = SkirmishScript(false);
    files[valley + "/multi0.bin"] = SkirmishScript(true);
    files[valley + "/" + kSkirmishForts[0]] = SkirmishDesign(kSkirmishFortNames[0], 4, 0, 1, true);
    files[valley + "/" + kSkirmishForts[1]] = SkirmishDesign(kSkirmishFortNames[1], 4, 0, 13);
    files[valley + "/" + kSkirmishForts[2]] = SkirmishDesign(kSkirmishFortNames[2], 4, 0, 17);
    files[valley + "/" + kSkirmishForts[3]] = SkirmishDesign(kSkirmishFortNames[3], 4, 0, 1);
    AddMissionLayers(row, "single0", "psingle0", DemoStartPlaces(kSetupSlotCount), files);
    AddMissionLayers(row, "multi0", "pmulti0", DemoStartPlaces(kSetupSlotCount), files);
    files["aiscript/ai_fort/fortai.bin"] = FortAiScript();
}

}  // namespace velmora::demo

#include "demo_skirmish.h"
#include "demo_arms.h"
#include "demo_deposits.h"
#include "demo_economy.h"
#include "demo_gathering.h"
#include "demo_mission_goals.h"
#include "demo_mission_time.h"

#include <algorithm>
#include <iterator>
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

// Each fortress's name, by the colour the set-up shows for its slot's team
// (red, green, blue, yellow by slot): the player's own is the home one.
constexpr const char* kSkirmishFortNames[kSetupSlotCount] = {"HOME", "GREEN", "BLUE", "YELLOW"};
static_assert(std::size(kSkirmishForts) == kSetupSlotCount && std::size(kNetworkForts) == kSetupSlotCount);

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
// Unit references: the second unit and (written) the first target of
// every unit of the current fortress.
constexpr uint8_t kSecondUnit = 1, kEveryUnitsFirstTarget = 23;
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
// The text reference of the name of the player whose statistics the
// machine reads.
constexpr uint8_t kTextStatsPlayerName = 22;
// The number of script messages waiting at this machine.
constexpr uint16_t kVarScriptMessagesWaiting = 0x12b;
// Comparisons of the conditions, and the arithmetic.
constexpr uint8_t kEqual = 0, kDifferent = 1, kAtLeast = 2, kAtMost = 3;
constexpr uint8_t kAdd = 0, kSubtract = 1, kMultiply = 2;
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
// outermost fortified, the command unit in the middle and a ring of four
// offered units round it (by the rows' roles: a plain unit, two guns and a
// generator). Every one carries a ground drill in place of the plain unit
// (the computers gather too); a player's also a missile battery beside the
// generator (touching it, so that the generator charges it). The
// computers' fortresses go without: their AI would fire it the moment an
// enemy came within reach, a volley no player fires as quickly (a
// computer given one in the set-up fires it at the hardest "Skill Level"
// only).
std::vector<uint8_t> SkirmishDesign(const std::string& name, int radius, uint8_t style, int firstUnit,
                                    bool battery) {
    DesignFileDesc d;
    d.name = name;
    d.style = style;
    // Its leftover points, as the builder writes them.
    d.designValue = StyleBudget[style];
    // The outer ring fortified: the cells more than half a cell beyond the
    // ring the units stand on and cover (each unit covers its own cell
    // and the two before it in the row above), so that a unit lost is
    // built again where it stood (no unit may stand on a fortified hex).
    const float fortifiedBeyond = (float(radius) - 0.5f) * (float(radius) - 0.5f);
    for (int x = 16 - radius; x <= 16 + radius; ++x)
        for (int y = 16 - radius; y <= 16 + radius; ++y) {
            const int dx = x - 16, dy = y - 16;
            if (dx * dx + dy * dy > radius * radius) continue;
            d.cells.push_back({x, y, float(dx * dx + dy * dy) > fortifiedBeyond, false});
        }
    d.units.push_back({0, 16, 16, 8, "UNIT8"});
    const int places[4][2] = {{14, 16}, {18, 16}, {16, 14}, {16, 18}};
    // The units in the fortress's order: the drill, the two guns, the
    // generator last (which unit of an enemy the computers shoot at is
    // their target scoring's choice, not this order).
    for (const int i : {0, 1, 3, 2}) {
        const uint16_t row = uint16_t(firstUnit + i);
        // The ground drill in place of the plain unit (the first of the
        // ring).
        if (i == 0) {
            d.units.push_back({0, uint32_t(places[i][0]), uint32_t(places[i][1]), uint16_t(kDemoDrillRow),
                               kDemoDrillShortName});
            continue;
        }
        d.units.push_back({0, uint32_t(places[i][0]), uint32_t(places[i][1]), row,
                           "UNIT" + std::to_string(row)});
    }
    if (battery) d.units.push_back({0, 14, 18, uint16_t(kDemoMissileRow), "UNIT" + std::to_string(kDemoMissileRow)});
    return WriteDesignFile(d);
}

// Script variables of the skirmish: the set-up's "Resources" choice and
// the stocks it gives (crystal, ore, rock).
constexpr uint16_t kResourceChoice = 30, kChosenStocks = 31;
// The statistics byte that holds the set-up's "Resources" (the second byte
// after the team byte of the player whose statistics the machine reads;
// the set-up writes it into the first player's record).
constexpr uint16_t kVarResourcesByte = 0x11a;
// The current fortress's stocks (crystal, ore, rock).
constexpr uint16_t kVarFortStocks = 0x58;
// A scratch variable of the skirmish's script.
constexpr uint16_t kScratchStock = 37;

// The stocks the set-up's "Resources" gives, into the script's variables.
void ChooseStartingStocks(ScriptAssembler& a) {
    a.Emit("set_i8", {Var(kVarStatsPlayer), I8(0)});
    a.Emit("set_var", {Var(kResourceChoice), Var(kVarResourcesByte)});
    auto set = [&a](int choice) {
        const DemoCost c = DemoStartingStocks(choice);
        const float amounts[3] = {c.crystal, c.ore, c.rock};
        for (int r = 0; r < 3; ++r) a.Emit("set_f32", {Var(uint16_t(kChosenStocks + r)), F32(amounts[r])});
    };
    set(1);
    a.Emit("if_var_i8", {Op(kAtMost), Var(kResourceChoice), I8(0)});
    a.Emit("jump", {Code("stocks_low")});
    a.Emit("if_var_i8", {Op(kAtLeast), Var(kResourceChoice), I8(2)});
    a.Emit("jump", {Code("stocks_high")});
    a.Emit("jump", {Code("stocks_chosen")});
    a.Label("stocks_low");
    set(0);
    a.Emit("jump", {Code("stocks_chosen")});
    a.Label("stocks_high");
    set(2);
    a.Label("stocks_chosen");
}

// The set-up's "Skill Level" (0 "EASY", 1 "MEDIUM", 2 "HARD") and what it
// makes of the computers, each level harder than the one before for a
// player who waits for them at the start and for one who flies at them:
// how slowly their guns reload (their reload time times this factor: a
// gun fires no faster than its own reload time allows, so 1 is the
// quickest), the share of the set-up's "Resources" stocks they start with
// (what they build with before they have gathered, and build again what
// they lose with), which of an enemy's units their guns take for targets
// (a row of the game's target scoring: that class of unit first, among
// them the nearest the enemy's middle and the most worn: 2 the attack
// units, 3 the generators, 6 the special units), whether they fire the
// missile batteries they carry, and how near an enemy must be for them to
// close in on it (beyond that they go on with their own business).
struct ComputerSkill {
    float reloadFactor;
    float stocksShare;
    int8_t targetRow;
    bool firesMissiles;
    float fightWithin;
};
constexpr ComputerSkill kComputerSkills[] = {
    // "EASY": its guns reload five times as slowly and shoot the enemy's
    // special units first (a drill does not shoot back); it starts with a
    // quarter of the stocks, so that it can hardly build again what it
    // loses, and closes in only on an enemy within 200. (At three times,
    // with the units' hit points as they are, a player who flies at it
    // came out of the fight with less than one at "MEDIUM" does.)
    {5.0f, 0.25f, 6, false, 200.0f},
    // "MEDIUM": a fifth more slowly than it could, the attack units first,
    // the stocks the set-up gives everyone: a player who flies at it
    // wins some fights and loses some.
    {1.2f, 1.0f, 2, false, 350.0f},
    // "HARD": as quickly as its guns allow, the generators first (guns
    // without them are not charged), half as much again to build with,
    // and it fires the missile batteries it carries.
    {1.0f, 1.5f, 3, true, 350.0f},
};
const ComputerSkill& SkillOf(int level) { return kComputerSkills[level]; }
constexpr int kComputerSkillLevels = int(std::size(kComputerSkills));

// Script variables of the skirmish: the set-up's "Skill Level", the
// chosen level's reload factor and share of the stocks.
constexpr uint16_t kSkillChoice = 34, kChosenWeaponFactor = 35, kChosenStocksShare = 36;
// The statistics byte that holds the set-up's "Skill Level" (beside
// "Resources").
constexpr uint16_t kVarSkillByte = 0x11b;
// The current fortress's weapon factor, and the script value its AI reads
// as its skill (0 to 2 the set-up's level; every fortress starts with 3,
// which the career's fortresses keep: they fight as the hardest computer
// does).
constexpr uint16_t kVarWeaponFactor = 0x6d, kVarSkill = 0x6c;

// What the set-up's "Skill Level" makes of the computers, into the
// script's variables.
void ChooseComputersSkill(ScriptAssembler& a) {
    a.Emit("set_i8", {Var(kVarStatsPlayer), I8(0)});
    a.Emit("set_var", {Var(kSkillChoice), Var(kVarSkillByte)});
    // A level outside the list is the middle one.
    a.Emit("if_var_i8", {Op(kAtMost), Var(kSkillChoice), I8(-1)});
    a.Emit("set_i8", {Var(kSkillChoice), I8(1)});
    a.Emit("if_var_i8", {Op(kAtLeast), Var(kSkillChoice), I8(kComputerSkillLevels)});
    a.Emit("set_i8", {Var(kSkillChoice), I8(1)});
    for (int level = 0; level < kComputerSkillLevels; ++level) {
        const std::string next = "not_level" + std::to_string(level);
        a.Emit("if_var_i8", {Op(kDifferent), Var(kSkillChoice), I8(int8_t(level))});
        a.Emit("jump", {Code(next)});
        a.Emit("set_f32", {Var(kChosenWeaponFactor), F32(SkillOf(level).reloadFactor)});
        a.Emit("set_f32", {Var(kChosenStocksShare), F32(SkillOf(level).stocksShare)});
        a.Label(next);
    }
}

// The computer's fortress just made (the current one) takes the chosen
// skill: its reload, its share of the stocks (given before) and its level
// for its AI.
void GiveComputersSkill(ScriptAssembler& a) {
    a.Emit("set_var", {Var(kVarWeaponFactor), Var(kChosenWeaponFactor)});
    a.Emit("set_var", {Var(kVarSkill), Var(kSkillChoice)});
    for (int r = 0; r < 3; ++r) {
        const uint16_t stock = uint16_t(kVarFortStocks + r);
        a.Emit("set_var", {Var(kScratchStock), Var(stock)});
        a.Emit("arith_var", {Op(kMultiply), Id(uint8_t(kScratchStock)), Var(kChosenStocksShare)});
        a.Emit("set_var", {Var(stock), Var(kScratchStock)});
    }
}

// The fortress just made (the current one) starts with the chosen stocks.
void GiveStartingStocks(ScriptAssembler& a) {
    for (int r = 0; r < 3; ++r)
        a.Emit("set_var", {Var(uint16_t(kVarFortStocks + r)), Var(uint16_t(kChosenStocks + r))});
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
    ChooseStartingStocks(a);
    if (!network) ChooseComputersSkill(a);
    for (int slot = 0; slot < kSetupSlotCount; ++slot) {
        const std::string skip = "not_slot" + std::to_string(slot);
        if (network) {
            a.Emit("if_var_i8", {Op(kDifferent), Var(kVarLocalSlot), I8(int8_t(slot))});
            a.Emit("jump", {Code(skip)});
            a.Emit("create_str_packed_name_str",
                   {Str(SlotCopy(slot)), U8(uint8_t(kPlayerFort | (slot << 4))), Name("start" + std::to_string(slot)),
                    Sel(uint8_t(kListedFort + slot)), Str(kSkirmishFortNames[slot])});
            GiveStartingStocks(a);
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
            GiveStartingStocks(a);
            if (slot != 0) GiveComputersSkill(a);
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
        // announced to the scripts: the message display names whose it is,
        // by the name the set-up gave the owner's slot (which its
        // statistics record holds). A print cannot join words and a name
        // into one text: the words are a message of their own, and the name
        // comes after them, so that the display, newest message on top,
        // shows the name with the words just below it (the name the last
        // to be pushed off the display's foot).
        a.Label("read_message");
        a.Emit("if_var_i8", {Op(kAtMost), Var(kVarScriptMessagesWaiting), I8(0)});
        a.Emit("jump", {Code("messages_read")});
        a.Emit("pop_message", {Var(kMessageWord), Var(kMessageWord + 1), Var(kMessageWord + 2),
                               Var(kMessageWord + 3), Var(kMessageWord + 4)});
        a.Emit("if_var_i8", {Op(kDifferent), Var(kMessageWord), I8(int8_t(kFortAnnouncedMark))});
        a.Emit("jump", {Code("read_message")});
        a.Emit("print_str", {Str(kFortressArrivalWords)});
        a.Emit("set_var", {Var(kVarStatsPlayer), Var(kMessageWord + kAnnouncedOwnerSlot)});
        a.Emit("print_text", {U8(kTextStatsPlayerName)});
        // The statistics read and written from here on are this machine's
        // player's again.
        a.Emit("set_var", {Var(kVarStatsPlayer), Var(kVarLocalSlot)});
        a.Emit("jump", {Code("read_message")});
        a.Label("messages_read");
    }
    // Counts the fortresses still in the game: the player's team, the
    // others. A destroyed fortress has left the list.
    CountFortresses(a, network, "skirmish");
    KeepGoalProgress(a, "skirmish");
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
    BookMissionTime(a);
    ScoreMissionGoals(a, "skirmish");
    a.Emit("end");
    a.Entry(0, "setup").Entry(1, "start").Entry(2, "first_tick");
    return a.Bytes();
}

// The computer fortresses' AI. Every decision it looks for the nearest
// enemy in sight and gives every gun of its fortress a unit of that enemy
// to shoot at, chosen by the game's target scoring by its skill's row
// (the career's fortresses: attack units first, the enemy's guns and
// missile batteries), among them the nearest the enemy's middle and the
// most worn, with a little chance beside. Then it moves, and when the
// enemy is within a missile's reach its missile batteries fire (unless its
// skill holds its missiles). An enemy near enough to fight (its skill's
// reach, kAiFightWithin for the career's) is closed in on to the standoff
// distance; otherwise, in the game's opening minutes or while its stocks
// are low (worth less than kAiGatherBelow at the weights resources trade
// at), a fortress makes for the nearest deposit that is not spent and
// hovers over it while its drill works (in the opening only the hills of
// its own part of the valley, within kAiOwnPart of where it started: the
// others' are theirs to work; with none left it goes back to where it
// started); after the opening, a well-stocked one, one with no hill left
// to work, and every one once kAiGatherUntilMs has passed hunt the nearest
// enemy, or with none in sight make for the middle of the valley, where
// the others come too (so a game whose players sit still still comes to
// its end). The game's build queue builds again the units it loses, while
// it can pay for them.
constexpr float kAiGatherBelow = 6000.0f;
constexpr float kAiOpeningMs = 3.0f * 60.0f * 1000.0f;
constexpr float kAiGatherUntilMs = 3.5f * 60.0f * 1000.0f;
constexpr float kAiOwnPart = 900.0f;
constexpr float kAiFightWithin = 350.0f;
// How long a hunt may go without coming within its guns' reach of the
// enemy (kAiEngaged) before the fortress goes round by the valley's
// middle, and how near the middle counts as there.
constexpr float kAiEngaged = 220.0f;
constexpr float kAiStallMs = 40000.0f;
constexpr float kAiMiddleReached = 150.0f;
// A deposit worn below a tenth is spent.
constexpr float kAiSpentDeposit = 0.1f;
// The AI's own variables: the preference row of target scoring, the
// distance to the enemy, its stocks' worth and a scratch value, the
// nearest deposit's distance and the distance to the one looked at.
constexpr uint16_t kAiPreference = 0, kAiEnemyDistance = 1, kAiWorth = 2, kAiScratch = 3, kAiDepositDistance = 4,
                   kAiThisDeposit = 5, kAiStartX = 6, kAiStartZ = 7, kAiScratch2 = 8, kAiOpening = 9;
// When the hunt the fortress is on began (or it last fought), game ms;
// how near an enemy must be for the fortress to close in on it.
constexpr uint16_t kAiHuntFrom = 10, kAiFightReach = 11;
// The current fortress's place (x, z) and the current object's.
constexpr uint16_t kAiVarFortX = 0x5d, kAiVarFortZ = 0x5f, kAiVarObjectX = 0xbb, kAiVarObjectZ = 0xbd;
// Whether the current fortress builds (its build queue on).
constexpr uint16_t kAiVarBuildQueueEnabled = 0x87;
// How near an enemy must be for the missile batteries to fire: within a
// missile's reach from where it turns.
constexpr float kAiMissileDistance = kDemoMissileReach - 40.0f;
// Unit references: the current unit, the first unit of the current
// fortress and the unit after the current one; the current unit's fire
// command.
constexpr uint8_t kCurrentUnit = 0, kFirstUnitOfCurrentFort = 25, kUnitAfterCurrentUnit = 26;
constexpr uint16_t kVarFireUnit = 0xd3;
// Target scoring's row that prefers attack units (build class 1).
constexpr int8_t kPreferAttackUnits = 2;
// The target Fort's unit chosen by target scoring (read through the
// current Fort).
constexpr uint8_t kScoredUnit = 24;
// World-object references: the current object, the second (what the
// fortress steers to with steer_object) and the first list entry.
constexpr uint8_t kCurrentObject = 0, kSecondObject = 1, kListedObject = 2;
// The current object's hit points as a share of its most.
constexpr uint16_t kVarObjectHealth = 0xc1;
// The current fortress's stocks (crystal, ore, rock).
constexpr uint16_t kVarStocks[3] = {0x58, 0x59, 0x5a};
constexpr float kStockWeights[3] = {4.0f, 1.0f, 9.0f};
// The band the fortress hovers in over a deposit.
constexpr int8_t kOverDeposit = 8;

std::vector<uint8_t> FortAiScript() {
    ScriptAssembler a;
    a.Label("top").Emit("copy_fort", {Sel(kCurrentFort), Sel(kOwnerFort)});
    a.Emit("set_i8", {Var(kVarTurnGain), I8(1)});
    a.Emit("set_i8", {Var(kVarThrustGain), I8(1)});
    a.Emit("set_f32", {Var(kVarHeadingTolerance), F32(0.1f)});
    a.Emit("set_f32", {Var(kVarThrustHeadingTolerance), F32(0.6f)});
    a.Emit("set_i8", {Var(kVarPeriod), I8(4)});
    a.Emit("set_i8", {Var(kVarBuildAffordability), I8(1)});
    a.Emit("set_i8", {Var(kVarTargetMode), I8(kNearestEnemy)});
    // It sees the whole valley, all round, through the mountains.
    a.Emit("set_i8", {Var(kVarTargetOptions), I8(0)});
    a.Emit("set_f32", {Var(kVarSightDistance), F32(kSightDistance)});
    // Its guns' targets by its skill: the career's fortresses (which keep
    // the value every fortress starts with) take the attack units first.
    a.Emit("set_i8", {Var(kAiPreference), I8(kPreferAttackUnits)});
    a.Emit("set_f32", {Var(kAiFightReach), F32(kAiFightWithin)});
    for (int level = 0; level < kComputerSkillLevels; ++level) {
        a.Emit("if_var_i8", {Op(kEqual), Var(kVarSkill), I8(int8_t(level))});
        a.Emit("set_i8", {Var(kAiPreference), I8(SkillOf(level).targetRow)});
        a.Emit("if_var_i8", {Op(kEqual), Var(kVarSkill), I8(int8_t(level))});
        a.Emit("set_f32", {Var(kAiFightReach), F32(SkillOf(level).fightWithin)});
    }
    // Where it started.
    a.Emit("set_var", {Var(kAiStartX), Var(kAiVarFortX)});
    a.Emit("set_var", {Var(kAiStartZ), Var(kAiVarFortZ)});
    a.Label("decide");
    a.Emit("copy_fort", {Sel(kCurrentFort), Sel(kOwnerFort)});
    a.Emit("set_f32", {Var(kAiEnemyDistance), F32(1e9f)});
    a.Emit("if_zero", {Var(kVarSelectTarget)});
    a.Emit("jump", {Code("targets_given")});
    // Every gun of the fortress takes the scored unit of the enemy for its
    // first target.
    a.Emit("dist_fort_fort", {Op(0), Var(kAiEnemyDistance), Sel(kOwnerFort), Sel(kTargetFort)});
    a.Emit("copy_fort", {Sel(kCurrentFort), Sel(kTargetFort)});
    a.Emit("copy_unit", {Sel(kSecondUnit), Sel(kScoredUnit)});
    a.Emit("copy_fort", {Sel(kCurrentFort), Sel(kOwnerFort)});
    a.Emit("if_unit_set", {Sel(kSecondUnit)});
    a.Emit("copy_unit", {Sel(kEveryUnitsFirstTarget), Sel(kSecondUnit)});
    // Within a missile's reach: every unit that fires on command is told
    // to fire (one that is not charged, or fires only by itself, does
    // nothing), unless its skill holds its missiles.
    for (int level = 0; level < kComputerSkillLevels; ++level) {
        if (SkillOf(level).firesMissiles) continue;
        a.Emit("if_var_i8", {Op(kEqual), Var(kVarSkill), I8(int8_t(level))});
        a.Emit("jump", {Code("targets_given")});
    }
    a.Emit("if_var_f32", {Op(kAtLeast), Var(kAiEnemyDistance), F32(kAiMissileDistance)});
    a.Emit("jump", {Code("targets_given")});
    a.Emit("copy_unit", {Sel(kCurrentUnit), Sel(kFirstUnitOfCurrentFort)});
    a.Label("fire_next");
    a.Emit("if_unit_null", {Sel(kCurrentUnit)});
    a.Emit("jump", {Code("targets_given")});
    a.Emit("set_i8", {Var(kVarFireUnit), I8(1)});
    a.Emit("copy_unit", {Sel(kCurrentUnit), Sel(kUnitAfterCurrentUnit)});
    a.Emit("jump", {Code("fire_next")});
    a.Label("targets_given");
    // An enemy near enough: fight.
    a.Emit("if_var_var", {Op(kAtMost), Var(kAiEnemyDistance), Var(kAiFightReach)});
    a.Emit("jump", {Code("hunt_enemy")});
    // A fortress that builds nothing (its building turned off by its
    // mission, as a raider that fights with what it brings) has no use for
    // stocks: it hunts.
    a.Emit("if_zero", {Var(kAiVarBuildQueueEnabled)});
    a.Emit("jump", {Code("hunt")});
    // The stocks' worth: gather while it is low.
    a.Emit("set_i8", {Var(kAiWorth), I8(0)});
    for (int r = 0; r < 3; ++r) {
        a.Emit("set_var", {Var(kAiScratch), Var(kVarStocks[r])});
        a.Emit("arith_f32", {Op(kMultiply), Id(uint8_t(kAiScratch)), F32(kStockWeights[r])});
        a.Emit("arith_var", {Op(kAdd), Id(uint8_t(kAiWorth)), Var(kAiScratch)});
    }
    a.Emit("set_i8", {Var(kAiOpening), I8(0)});
    a.Emit("if_var_f32", {Op(kAtMost), Var(kVarGameTime), F32(kAiOpeningMs)});
    a.Emit("set_i8", {Var(kAiOpening), I8(1)});
    a.Emit("if_nonzero", {Var(kAiOpening)});
    a.Emit("jump", {Code("gather")});
    a.Emit("if_var_f32", {Op(kAtLeast), Var(kVarGameTime), F32(kAiGatherUntilMs)});
    a.Emit("jump", {Code("hunt")});
    a.Emit("if_var_f32", {Op(kAtLeast), Var(kAiWorth), F32(kAiGatherBelow)});
    a.Emit("jump", {Code("hunt")});
    a.Label("gather");
    // Not hunting: no hunt has stalled.
    a.Emit("set_var", {Var(kAiHuntFrom), Var(kVarGameTime)});
    // The nearest deposit that is not spent becomes the second object.
    a.Emit("clear_object", {Sel(kSecondObject)});
    a.Emit("set_f32", {Var(kAiDepositDistance), F32(1e9f)});
    for (const DemoDepositPlace& d : DemoDepositPlaces()) {
        const std::string next = "not_" + d.label;
        a.Emit("object_by_name", {Sel(kCurrentObject), Name(d.label)});
        a.Emit("if_object_null", {Sel(kCurrentObject)});
        a.Emit("jump", {Code(next)});
        a.Emit("if_var_f32", {Op(kAtMost), Var(kVarObjectHealth), F32(kAiSpentDeposit)});
        a.Emit("jump", {Code(next)});
        // In the opening, a hill beyond its own part of the valley is left.
        const std::string own = "own_" + d.label;
        a.Emit("if_zero", {Var(kAiOpening)});
        a.Emit("jump", {Code(own)});
        a.Emit("set_var", {Var(kAiScratch), Var(kAiVarObjectX)});
        a.Emit("arith_var", {Op(kSubtract), Id(uint8_t(kAiScratch)), Var(kAiStartX)});
        a.Emit("arith_var", {Op(kMultiply), Id(uint8_t(kAiScratch)), Var(kAiScratch)});
        a.Emit("set_var", {Var(kAiScratch2), Var(kAiVarObjectZ)});
        a.Emit("arith_var", {Op(kSubtract), Id(uint8_t(kAiScratch2)), Var(kAiStartZ)});
        a.Emit("arith_var", {Op(kMultiply), Id(uint8_t(kAiScratch2)), Var(kAiScratch2)});
        a.Emit("arith_var", {Op(kAdd), Id(uint8_t(kAiScratch)), Var(kAiScratch2)});
        a.Emit("if_var_f32", {Op(kAtLeast), Var(kAiScratch), F32(kAiOwnPart * kAiOwnPart)});
        a.Emit("jump", {Code(next)});
        a.Label(own);
        a.Emit("dist_fort_object", {Op(0), Var(kAiThisDeposit), Sel(kOwnerFort), Sel(kCurrentObject)});
        a.Emit("if_var_var", {Op(kAtLeast), Var(kAiThisDeposit), Var(kAiDepositDistance)});
        a.Emit("jump", {Code(next)});
        a.Emit("set_var", {Var(kAiDepositDistance), Var(kAiThisDeposit)});
        a.Emit("copy_object", {Sel(kSecondObject), Sel(kCurrentObject)});
        a.Label(next);
    }
    a.Emit("if_object_null", {Sel(kSecondObject)});
    a.Emit("jump", {Code("no_hill")});
    // Over the deposit, at no distance.
    a.Emit("set_i8", {Var(kVarStandoff), I8(0)});
    a.Emit("set_i8", {Var(kVarFarLimit), I8(kOverDeposit)});
    a.Emit("steer_object", {U8(kSteerApproach)});
    a.Emit("jump", {Code("move")});
    // No hill left to work: in the opening it goes back to where it
    // started; after it, it hunts.
    a.Label("no_hill");
    a.Emit("if_zero", {Var(kAiOpening)});
    a.Emit("jump", {Code("hunt")});
    a.Emit("set_i8", {Var(kVarFarLimit), I8(kFiringRange)});
    a.Emit("set_i8", {Var(kVarStandoff), I8(0)});
    a.Emit("set_var", {Var(kVarWaypointX), Var(kAiStartX)});
    a.Emit("set_var", {Var(kVarWaypointZ), Var(kAiStartZ)});
    a.Emit("steer_waypoint", {U8(kSteerApproach)});
    a.Emit("jump", {Code("move")});
    a.Label("hunt");
    a.Emit("if_var_f32", {Op(kAtMost), Var(kAiEnemyDistance), F32(1e8f)});
    a.Emit("jump", {Code("hunt_enemy")});
    // No enemy in sight: the middle of the valley.
    a.Emit("set_i8", {Var(kVarFarLimit), I8(kFiringRange)});
    a.Emit("set_f32", {Var(kVarStandoff), F32(kFortAiStandoff)});
    a.Emit("set_i8", {Var(kVarWaypointX), I8(0)});
    a.Emit("set_i8", {Var(kVarWaypointZ), I8(0)});
    a.Emit("steer_waypoint", {U8(kSteerApproach)});
    a.Emit("jump", {Code("move")});
    // A skirmish computer that has hunted an enemy for kAiStallMs without
    // coming within its guns' reach (the two kept apart by a mountain the way
    // round which they do not find) goes by way of the valley's middle,
    // open on every side, and hunts afresh from there. The career's
    // fortresses hunt straight on.
    a.Label("hunt_enemy");
    a.Emit("if_var_f32", {Op(kAtMost), Var(kAiEnemyDistance), F32(kAiEngaged)});
    a.Emit("jump", {Code("closed_in")});
    a.Emit("if_var_i8", {Op(kAtLeast), Var(kVarSkill), I8(kComputerSkillLevels)});
    a.Emit("jump", {Code("fight")});
    a.Emit("set_var", {Var(kAiScratch), Var(kVarGameTime)});
    a.Emit("arith_var", {Op(kSubtract), Id(uint8_t(kAiScratch)), Var(kAiHuntFrom)});
    a.Emit("if_var_f32", {Op(kAtMost), Var(kAiScratch), F32(kAiStallMs)});
    a.Emit("jump", {Code("fight")});
    a.Emit("set_var", {Var(kAiScratch), Var(kAiVarFortX)});
    a.Emit("arith_var", {Op(kMultiply), Id(uint8_t(kAiScratch)), Var(kAiScratch)});
    a.Emit("set_var", {Var(kAiScratch2), Var(kAiVarFortZ)});
    a.Emit("arith_var", {Op(kMultiply), Id(uint8_t(kAiScratch2)), Var(kAiScratch2)});
    a.Emit("arith_var", {Op(kAdd), Id(uint8_t(kAiScratch)), Var(kAiScratch2)});
    a.Emit("if_var_f32", {Op(kAtMost), Var(kAiScratch), F32(kAiMiddleReached * kAiMiddleReached)});
    a.Emit("jump", {Code("closed_in")});
    a.Emit("set_i8", {Var(kVarFarLimit), I8(kFiringRange)});
    a.Emit("set_i8", {Var(kVarStandoff), I8(0)});
    a.Emit("set_i8", {Var(kVarWaypointX), I8(0)});
    a.Emit("set_i8", {Var(kVarWaypointZ), I8(0)});
    a.Emit("steer_waypoint", {U8(kSteerApproach)});
    a.Emit("jump", {Code("move")});
    // Within its guns' reach, or a fresh hunt: no hunt has stalled.
    a.Label("closed_in");
    a.Emit("set_var", {Var(kAiHuntFrom), Var(kVarGameTime)});
    a.Label("fight");
    a.Emit("set_i8", {Var(kVarFarLimit), I8(kFiringRange)});
    a.Emit("set_f32", {Var(kVarStandoff), F32(kFortAiStandoff)});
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
    MissionListEntryDesc network = skirmish;
    for (int slot = 0; slot < kSetupSlotCount; ++slot) {
        skirmish.forts[slot] = kSkirmishForts[slot];
        network.forts[slot] = kNetworkForts[slot];
    }
    for (uint32_t valley = 0; valley < uint32_t(kValleyCount); ++valley) {
        const std::string folder = SetPathOf(ValleyFolder(valley));
        const bool first = valley == 0;
        files[folder + "/single.bin"] =
            MissionListScript(first ? std::vector<MissionListEntryDesc>{skirmish} : std::vector<MissionListEntryDesc>{});
        files[folder + "/multi.bin"] =
            MissionListScript(first ? std::vector<MissionListEntryDesc>{network} : std::vector<MissionListEntryDesc>{});
    }
    const WorldTableRow& row = WorldTable[0];
    const std::string valley = SetPathOf(ValleyFolder(0));
    files[valley + "/single0.bin"] = SkirmishScript(false);
    files[valley + "/multi0.bin"] = SkirmishScript(true);
    const int firstUnits[kSetupSlotCount] = {1, 13, 17, 1};
    for (int slot = 0; slot < kSetupSlotCount; ++slot) {
        files[valley + "/" + kSkirmishForts[slot]] =
            SkirmishDesign(kSkirmishFortNames[slot], 4, 0, firstUnits[slot], /*battery=*/slot == 0);
        if (slot > 0)
            files[valley + "/" + kNetworkForts[slot]] =
                SkirmishDesign(kSkirmishFortNames[slot], 4, 0, firstUnits[slot], /*battery=*/true);
    }
    AddMissionLayers(row, "single0", "psingle0", DemoStartPlaces(kSetupSlotCount), files);
    AddMissionLayers(row, "multi0", "pmulti0", DemoStartPlaces(kSetupSlotCount), files);
    files["aiscript/ai_fort/fortai.bin"] = FortAiScript();
}

}  // namespace velmora::demo

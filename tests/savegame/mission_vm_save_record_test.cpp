/*
 * Packs a script machine into a save record, reads chosen bytes back at their named offsets,
 * unpacks the record into a second machine and packs that one again, so writer, checker and reader
 * are held to one layout. Fortress pointers travel as ids: the resolver must hold the ids before
 * packing, and ResolveAll has to run after unpacking before a restored pointer is compared. The
 * other tests push single fields of a record to their edges and separate damage that is refused
 * from damage that is repaired or read as none.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "fort/fort.h"
#include "platform/base/byte_io.h"
#include "record_diff.h"
#include "savegame/mission_vm_save_record.h"
#include "script/script_image.h"
#include "script/script_vm.h"
#include "support/fake_save_refs.h"
#include "support/fort/fort_game_fixture.h"
#include "support/save_record_writer.h"

namespace velmora::test {
namespace {

// The size is what counts here, since a saved pc is measured against it on unpacking: 150 fits 200
// bytes and resumes, 300 over 40 bytes faults.
std::shared_ptr<const ScriptImage> CodeOf(size_t size) {
    auto image = std::make_shared<ScriptImage>();
    image->path = "saved.scr";
    image->code.assign(size, 0);
    return image;
}

std::vector<uint8_t> Pack(const ScriptVM& vm, SaveRefResolver& refs) {
    ByteWriter out;
    PackMachineRecord(vm, refs, out);
    return out.Take();
}

// Ids count from 0, so with these limits 1 is the last fortress id and 3 the last unit id.
SaveRecordLimits MachineLimits() {
    SaveRecordLimits l;
    l.forts = 2;
    l.units = 4;
    l.movingObjects = 4;
    l.worldObjects = 4;
    return l;
}

TEST(MachineSaveRecord, AMissionMachineWaitingMidEntryComesBackAtTheSameOffset) {
    FortGameFixture game;
    Fort* a = game.BringIntoPlay({". o o o"}, 14, 15, kFortPresent | kFortDrawn, 0);
    Fort* b = game.BringIntoPlay({". o o o"}, 14, 15, kFortPresent | kFortDrawn, 1);
    ASSERT_TRUE(a && b);
    ScriptVM vm(nullptr);
    vm.image = CodeOf(200);
    vm.startPending = 0;
    vm.entryIndex = 2;
    vm.wakeTick = 777;
    vm.pc = 150;
    // Slot 5 is the highest one below a top of 6. The top is even because the checks refuse an odd
    // offset.
    vm.stackTop = 6;
    vm.stack[0] = 0x11;
    vm.stack[5] = 0x66;
    // High slots are used on purpose: a wrong element size would leave slot 0 in place but move
    // slot 63.
    vm.variables[63] = -4.5f;
    vm.fortList[3] = b;
    vm.fortList[4] = a;
    vm.currentFort = a;
    std::strcpy(vm.messageLines[15], "last line");
    std::strcpy(vm.objectiveTexts[2], "Hold the pass");
    vm.weatherKind = 2;
    vm.weatherDensity = 0.75f;
    // A fortress destroyed before the save is cleared from the lists.
    vm.ForgetFort(a);
    FakeSaveRefs refs;
    // Only b gets an id. The other fortress stood in fortList[4] and in currentFort, and both must
    // pack as 65535.
    refs.Assign(SaveRefKind::Fort, b, 1);
    const std::vector<uint8_t> first = Pack(vm, refs);
    ASSERT_EQ(first.size(), kMissionVmRecordSize);
    SaveRecordBody seen(first.size());
    seen.Bytes() = first;
    EXPECT_EQ(seen.GetU16(machine_body::kPc), 150);
    EXPECT_EQ(first[machine_body::kSp], 6);
    EXPECT_EQ(seen.GetU32(machine_body::kWakeTick), 777u);
    // Ids take two bytes, so slot 3 lies at 3 * 2 = 6 and slot 4 at 8.
    EXPECT_EQ(seen.GetU16(machine_body::kMissionForts + 6), 1);
    EXPECT_EQ(seen.GetU16(machine_body::kMissionForts + 8), 65535);   // the destroyed one
    EXPECT_EQ(seen.GetU16(machine_body::kMissionFortFields + 4), 65535);
    EXPECT_EQ(seen.GetU32(machine_body::kWeatherKind), 2u);
    // An objective text takes 64 bytes, which puts the third at 2 * 64 = 128.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data() + machine_body::kObjectives + 128)),
              "Hold the pass");
    EXPECT_TRUE(CheckMissionVmRecord(first.data(), first.size(), MachineLimits()));

    ScriptVM back(nullptr);
    back.image = CodeOf(200);
    FakeSaveRefs restored;
    ASSERT_TRUE(restored.Register(SaveRefKind::Fort, 1, b));
    ASSERT_TRUE(UnpackMissionVm(&back, first.data(), first.size(), restored));
    // Until this call the fortress lists can't be relied on; it turns id 1 into b, while 65535
    // stays null.
    restored.ResolveAll();
    EXPECT_EQ(back.pc, 150u);
    EXPECT_EQ(back.stackTop, 6u);
    EXPECT_EQ(back.stack[5], 0x66);
    EXPECT_EQ(back.fault, ScriptFault::None);
    EXPECT_EQ(back.fortList[3], b);
    EXPECT_EQ(back.fortList[4], nullptr);
    EXPECT_EQ(back.weatherDensity, 0.75f);
    EXPECT_STREQ(back.messageLines[15], "last line");
    // Comparing whole records also covers what has no assertion of its own on the restored
    // machine, such as wakeTick and variables[63]. The first resolver is used again so that b
    // keeps id 1.
    EXPECT_TRUE(Pack(back, refs) == first) << RecordDiff(first, Pack(back, refs));
}

TEST(MachineSaveRecord, EdgesOfTheRecord) {
    FortGameFixture game;
    FakeSaveRefs refs;
    // An empty stack is kept as offset 0.
    ScriptVM idle(nullptr);
    idle.image = CodeOf(40);
    EXPECT_EQ(Pack(idle, refs)[machine_body::kSp], 0);
    // A pc beyond the code loaded again: the machine stays stopped.
    SaveRecordBody body = MachineRecordBody(true);
    body.U16(machine_body::kPc, 300);
    ScriptVM other(nullptr);
    other.image = CodeOf(40);
    // The unpack still succeeds: a pc that doesn't fit stops this one machine through its fault
    // and yieldFlag instead of failing the load.
    ASSERT_TRUE(UnpackMissionVm(&other, body.data(), body.size(), refs));
    EXPECT_NE(other.fault, ScriptFault::None);
    EXPECT_EQ(other.yieldFlag, 1u);
    // Texts without their terminator come back terminated.
    body.U16(machine_body::kPc, 0).Fill(machine_body::kMissionTexts, machine_body::kTextSize, 'x');
    body.Fill(machine_body::kObjectives, 64, 'y');
    ScriptVM texts(nullptr);
    ASSERT_TRUE(UnpackMissionVm(&texts, body.data(), body.size(), refs));
    // The filler takes up the whole field, so the terminator costs the last character: 256 bytes
    // give 255, and 64 give 63.
    EXPECT_EQ(std::strlen(texts.messageLines[0]), 255u);
    EXPECT_EQ(std::strlen(texts.objectiveTexts[0]), 63u);
    // The AI layout: 16 variables, lists of 4 and the four button labels.
    Fort* fort = game.BringIntoPlay({". o o o"}, 14, 15, kFortPresent | kFortDrawn, 0);
    ASSERT_NE(fort, nullptr);
    // Building the machine with an owning fortress selects the AI layout; the machines built with
    // nullptr above use the mission layout.
    ScriptVM ai(fort);
    ai.image = CodeOf(40);
    ai.variables[15] = 3.0f;
    std::strcpy(ai.buttonLabels[3], "Retreat");
    refs.Assign(SaveRefKind::Fort, fort, 0);
    const std::vector<uint8_t> aiBytes = Pack(ai, refs);
    ASSERT_EQ(aiBytes.size(), machine_body::kAiSize);
    // Labels are 32 bytes apart, so the fourth starts at 3 * 32 = 96.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(aiBytes.data() + machine_body::kAiButtonLabels + 96)),
              "Retreat");
    SaveRecordBody aiSeen(aiBytes.size());
    aiSeen.Bytes() = aiBytes;
    EXPECT_EQ(aiSeen.GetU16(machine_body::kAiFortFields), 0);  // its owner
    EXPECT_TRUE(CheckMachineRecord(aiBytes.data(), aiBytes.size(), MachineLayoutFor(false)));
}

TEST(MachineSaveRecord, TheChecksRefuseEveryDamagedField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* fault;
        std::function<void(SaveRecordBody&)> damage;
    } cases[] = {
        {"stack offset 130", [](SaveRecordBody& b) { b.U8(machine_body::kSp, 130); }},
        {"odd stack offset", [](SaveRecordBody& b) { b.U8(machine_body::kSp, 7); }},
        {"variable not a number", [nan](SaveRecordBody& b) { b.F32(machine_body::kVariables + 4 * 63, nan); }},
        {"weather kind 3", [](SaveRecordBody& b) { b.U32(machine_body::kWeatherKind, 3); }},
        {"density not a number", [nan](SaveRecordBody& b) { b.F32(machine_body::kWeatherDensity, nan); }},
    };
    const SaveRecordBody good = MachineRecordBody(true);
    // The undamaged record must pass first, or the refusals below would prove nothing about the
    // damaged field.
    ASSERT_TRUE(CheckMissionVmRecord(good.data(), good.size(), MachineLimits()));
    // The same bytes cut to the AI record's size are refused, so one layout can't be taken for the
    // other.
    EXPECT_FALSE(CheckMissionVmRecord(good.data(), machine_body::kAiSize, MachineLimits()));
    for (const Case& c : cases) {
        SaveRecordBody bad = good;
        c.damage(bad);
        EXPECT_FALSE(CheckMissionVmRecord(bad.data(), bad.size(), MachineLimits())) << c.fault;
    }
    // Its lists and fields of objects are references: ids beyond the
    // header's counts are read as none, not refused.
    SaveRecordBody beyond = good;
    // Slot 15 (30 / 2) gets fortress id 2 and the first unit slot gets id 4, both equal to their
    // counts and so the first ids out of range.
    beyond.U16(machine_body::kMissionForts + 30, 2).U16(machine_body::kMissionUnits, 4);
    beyond.U16(machine_body::kMissionMovingObjects + 6, 9).U16(machine_body::kMissionUnitFields + 2, 4);
    EXPECT_TRUE(CheckMissionVmRecord(beyond.data(), beyond.size(), MachineLimits()));
}

}  // namespace
}  // namespace velmora::test

// A fortress made on one machine is announced to the mission scripts of
// every machine, its owner's included: the scripts, run by the script
// machine, count the announcements ("script messages waiting") and read
// which fortress came and whose it is.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "net_machines.h"
#include "network/net_object_registry.h"
#include "network/script_messages.h"
#include "platform/file/file_system.h"
#include "replication_support.h"
#include "script/script_image.h"
#include "script/script_variables.h"
#include "script/script_vm.h"
#include "support/fort/fort_game_fixture.h"
#include "support/script_writer.h"
#include "support/temp_dir.h"
#include "world/world_folders.h"

namespace velmora {
namespace {

using namespace velmora::test;

// The game folder of the test: the designs and the mission script.
class AnnouncementGameFolder {
public:
    AnnouncementGameFolder() { FileSystem::Create(dir_.Path()); }
    ~AnnouncementGameFolder() { FileSystem::Destroy(); }
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
};

// The mission script's variables.
constexpr uint16_t kAnnouncedCount = 0, kFirstWord = 1;
constexpr uint16_t kScriptMessagesWaiting = 0x12b;
constexpr uint8_t kAtMost = 3, kDifferent = 1;

// Each tick: takes every waiting script message, and for each fortress
// announcement counts it and prints its words after the mark (owner's
// slot, registration value, team, player's own).
ScriptAssembler AnnouncementReader() {
    ScriptAssembler a;
    a.Label("start").Emit("set_i8", {Var(kAnnouncedCount), I8(0)});
    a.Label("next");
    a.Emit("if_var_i8", {Op(kAtMost), Var(kScriptMessagesWaiting), I8(0)});
    a.Emit("jump", {Code("idle")});
    a.Emit("pop_message", {Var(kFirstWord), Var(kFirstWord + 1), Var(kFirstWord + 2), Var(kFirstWord + 3),
                           Var(kFirstWord + 4)});
    a.Emit("if_var_i8", {Op(kDifferent), Var(kFirstWord), I8(int8_t(kFortAnnouncedMark))});
    a.Emit("jump", {Code("next")});
    a.Emit("inc", {Var(kAnnouncedCount)});
    a.Emit("print_str_var4", {Str("fortress"), Var(kFirstWord + 1), Var(kFirstWord + 2), Var(kFirstWord + 3),
                              Var(kFirstWord + 4)});
    a.Emit("jump", {Code("next")});
    a.Label("idle").Emit("yield");
    a.Emit("jump", {Code("next")});
    a.Entry(0, "start").Entry(1, "start").Entry(2, "start");
    return a;
}

Fort* MakeAnnouncedFort(float x, float z, float heading, uint8_t slot, int32_t registration, uint32_t flags) {
    Fort* fort = TheFortFreeList.first;
    if (!fort) return nullptr;
    FortSpec spec;
    spec.designName = "keep";
    spec.x = x;
    spec.z = z;
    spec.heading = heading;
    spec.team = slot;
    spec.ownId = slot;
    spec.flags = flags;
    return fort->InitFortFromSpec(spec, registration, 0) ? fort : nullptr;
}

std::set<std::string> PrintedLines(const ScriptVM& vm) {
    std::set<std::string> lines;
    for (const auto& line : vm.messageLines)
        if (line[0]) lines.insert(line);
    return lines;
}

TEST(FortAnnouncement, EveryMachinesScriptCountsEachFortressOnceWithItsOwnerAndRegistration) {
    AnnouncementGameFolder folder;
    FortGameFixture game;
    ASSERT_TRUE(RegisterDesign("keep"));
    SetWorldScriptFolder(".\\aiscript\\testworld");
    folder.Dir().Write("aiscript/testworld/mission1.bin", AnnouncementReader().Bytes());
    ASSERT_EQ(LoadMissionScript("mission1"), 0);

    NetMachines m(2);
    ASSERT_TRUE(m.ready);
    // The set-up gave the host slot 0 and the joiner slot 2.
    m.Use(0);
    ASSERT_EQ(m.games[0]->SetPlayerSlot(0, 0), 1);
    ASSERT_EQ(m.games[0]->SetPlayerSlot(1, 2), 1);
    ASSERT_TRUE(m.Settle());
    std::unique_ptr<ScriptVM> scripts[2];
    for (int i = 0; i < 2; ++i) {
        m.Use(i);
        FlushPendingNetMessages(m.games[size_t(i)], 1);
        scripts[i] = std::make_unique<ScriptVM>(nullptr);
        RunScriptTick(scripts[i].get());
        EXPECT_EQ(scripts[i]->variables[kAnnouncedCount], 0.0f) << "nothing announced yet, machine " << i;
    }

    // Each machine makes its fortress: the host a further one it runs, the
    // joiner its player's own.
    m.Use(0);
    Fort* hostFort = MakeAnnouncedFort(420.0f, -260.0f, 2.2f, 0, 7, kFortPresent);
    m.Use(1);
    Fort* joinerFort = MakeAnnouncedFort(-380.0f, 510.0f, 4.0f, 2, 9, kFortPresent | kFortPlayerSpec);
    ASSERT_TRUE(hostFort && joinerFort);
    ASSERT_TRUE(m.Settle());

    const std::set<std::string> expected{"fortress 0.00,7.00,0.00,0.00", "fortress 2.00,9.00,2.00,1.00"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("machine " + std::to_string(i));
        m.Use(i);
        EXPECT_EQ(GetScriptVariable(scripts[i].get(), kScriptMessagesWaiting), 2.0f);
        RunScriptTick(scripts[i].get());
        EXPECT_EQ(scripts[i]->fault, ScriptFault::None);
        EXPECT_EQ(scripts[i]->variables[kAnnouncedCount], 2.0f);
        EXPECT_EQ(PrintedLines(*scripts[i]), expected);
        EXPECT_EQ(GetScriptVariable(scripts[i].get(), kScriptMessagesWaiting), 0.0f);
        // A second tick finds nothing new.
        RunScriptTick(scripts[i].get());
        EXPECT_EQ(scripts[i]->variables[kAnnouncedCount], 2.0f);
    }
    // The registration value names the fortress on the other machine too:
    // its copy there reads the value the announcement carried.
    Fort* hostCopy = NetGameRegistry(m.games[1])->FindFort(hostFort->networkId);
    Fort* joinerCopy = NetGameRegistry(m.games[0])->FindFort(joinerFort->networkId);
    ASSERT_TRUE(hostCopy && joinerCopy);
    EXPECT_EQ(hostCopy->netRegistrationValue, 7.0f);
    EXPECT_EQ(joinerCopy->netRegistrationValue, 9.0f);

    m.Use(0);
    scripts[0].reset();
    m.Use(1);
    scripts[1].reset();
    MissionScriptImage.reset();
}

}  // namespace
}  // namespace velmora

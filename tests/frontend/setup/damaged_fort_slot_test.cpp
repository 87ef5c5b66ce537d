// A mission's fortress that the battle would not field (its design damaged,
// no unit in it, or a file that cannot be read), met by the set-up as a
// player meets it: the screen opened and run, its slots drawn, and "Play
// Game"'s start. The slot is left without a fortress and says why; the
// start fields only what the battle will.
#include <cstring>
#include <string>
#include <vector>

#include "frontend/setup/setup_checks.h"
#include "frontend/setup/setup_fixture.h"
#include "frontend/setup/setup_fort_fault.h"
#include "frontend/setup/setup_layout.h"
#include "frontend/setup/start_game_from_setup.h"
#include "frontend/shell_state.h"
#include "gui/surface/data_folders.h"
#include "gui/surface/gui_display.h"
#include "platform/base/byte_io.h"
#include "platform/input/mouse.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {

using namespace test;

constexpr int kTeamByte = 85, kInUseByte = 90, kNameOffset = 93;
constexpr int kMemberCountOffset = 36, kMembersOffset = 40;

struct Damage {
    const char* what;
    std::vector<uint8_t> bytes;
    DesignFault fault;
    const char* label;
};

// The three ways a mission's fortress file can fail the battle.
std::vector<Damage> Damages() {
    DesignFileDesc bad = Design(DesignVersion::k12, 1, "Bad");
    // A unit no unit type is named by: the check drops it, and a design
    // the check had to correct is cut back to its lone core.
    bad.units.push_back(DesignUnitDesc{0, 17, 16, 0, "NOSUCH"});
    DesignFileDesc empty = Design(DesignVersion::k12, 1, "Empty");
    empty.units.clear();
    const std::string text = "not a fortress";
    return {
        {"bad design", WriteDesignFile(bad), DesignFault::Damaged, "DAMAGED"},
        {"no units", WriteDesignFile(empty), DesignFault::NoUnits, "NO UNITS"},
        {"unreadable", std::vector<uint8_t>(text.begin(), text.end()), DesignFault::Unreadable, "UNREADABLE"},
    };
}

class DamagedFortSlotTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        dir_.Write("rdata/MultArt.blk", MultArtBlock());
        ThreeMissions();
        ShellScreenId = kShellSetup;
        ASSERT_TRUE(EnsureDirectory("CFD"));
    }
    void Frames(int n) {
        for (int i = 0; i < n && TheSetupScreen; ++i) {
            SnapshotMouse(FrameMouseReader());
            TheSetupScreen->Frame();
        }
    }
    SetupScreen& Open() {
        EXPECT_TRUE(CreateSetupScreen(kSetupAgainstComputer));
        Frames(12);
        EXPECT_EQ(TheSetupScreen->state, kSetupRunning);
        return *TheSetupScreen;
    }
    // The pixels of a slot's control as the screen last drew it.
    static std::vector<uint16_t> ControlPixels(SetupControl control, int slot) {
        const DisplayRect r = SetupControlRect(control, slot);
        const std::vector<uint16_t> all = SurfacePixels16(GuiBackSurface);
        std::vector<uint16_t> out;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) out.push_back(all[size_t(y) * 640 + size_t(x)]);
        return out;
    }
    static std::string Text(const uint8_t* record, int offset) { return reinterpret_cast<const char*>(record + offset); }
};

TEST_F(DamagedFortSlotTest, ASlotWhoseFortressTheBattleWouldNotFieldIsLeftWithoutOneAndSaysWhy) {
    for (const Damage& d : Damages()) {
        for (const int slot : {2, 0}) {
            SCOPED_TRACE(std::string(d.what) + " in slot " + std::to_string(slot));
            const std::string file = "aiscript/greyvale/keep" + std::to_string(slot) + ".for";
            const std::vector<uint8_t> good = Bytes(file);
            dir_.Write(file, d.bytes);
            SetupScreen& s = Open();
            const SetupSlotState& st = s.slots[slot];
            EXPECT_EQ(s.chosen[slot].kind, kSetupClassNone);
            EXPECT_EQ(st.fault, d.fault);
            if (slot == 0) {
                EXPECT_EQ(st.type, kSetupPerson) << "the player's own slot stays the player's";
            } else {
                EXPECT_EQ(st.type, kSetupClosed);
                EXPECT_STREQ(st.name, "Closed");
            }
            // Every other slot keeps its fortress.
            for (int k = 0; k < kSetupSlotCount; ++k) {
                if (k == slot) continue;
                EXPECT_NE(s.chosen[k].kind, kSetupClassNone) << "slot " << k;
                EXPECT_EQ(s.slots[k].fault, DesignFault::None) << "slot " << k;
            }
            // The slot says why where the others name their class, and its
            // fortress line names the mission's fortress; drawn otherwise
            // (as a slot without a fortress for no reason) it looks different.
            ASSERT_TRUE(SetupSlotShowsFault(s, slot));
            EXPECT_STREQ(SetupFortFaultLabel(st.fault), d.label);
            EXPECT_STREQ(st.faultFile, ("keep" + std::to_string(slot) + ".for").c_str());
            s.redrawCounter = 0;
            Frames(1);
            const std::vector<uint16_t> classWithReason = ControlPixels(kControlFortClass, slot);
            const std::vector<uint16_t> lineWithReason = ControlPixels(kControlFort, slot);
            const DesignFault kept = s.slots[slot].fault;
            s.slots[slot].fault = DesignFault::None;
            s.redrawCounter = 0;
            Frames(1);
            EXPECT_NE(ControlPixels(kControlFortClass, slot), classWithReason);
            EXPECT_NE(ControlPixels(kControlFort, slot), lineWithReason);
            s.slots[slot].fault = kept;

            // "Play Game": without the player's fortress the start is refused
            // and says so; without a computer's the game starts with the
            // others, the closed slot on no side.
            const bool started = StartGameFromSetup(&s);
            if (slot == 0) {
                EXPECT_FALSE(started);
                EXPECT_EQ(BoxText(), "No fortress has been chosen for Player 0");
                EXPECT_EQ(ShellScreenId, kShellSetup);
            } else {
                ASSERT_TRUE(started) << BoxText();
                EXPECT_EQ(BoxText(), "");
                ASSERT_NE(Score, nullptr);
                EXPECT_EQ(Score->records[slot][kTeamByte], 255);
                EXPECT_EQ(Score->records[slot][kInUseByte], 0);
                EXPECT_EQ(Text(Score->records[slot], kNameOffset), "");
                const uint8_t* team = Score->teamRecords[slot];
                EXPECT_EQ(LoadU32LE(team + kMemberCountOffset), 0u) << "the missing fortress counts on no side";
                for (int k = 0; k < kSetupSlotCount; ++k) {
                    if (k == slot) {
                        EXPECT_TRUE(Bytes("CFD/CFF" + std::to_string(k)).empty());
                        continue;
                    }
                    const uint8_t* side = Score->teamRecords[Score->records[k][kTeamByte]];
                    EXPECT_EQ(LoadU32LE(side + kMembersOffset), uint32_t(k));
                    EXPECT_EQ(Bytes("CFD/CFF" + std::to_string(k)),
                              Bytes("aiscript/greyvale/keep" + std::to_string(k) + ".for"));
                }
            }
            DeleteModalBox();
            DeleteSetupScreen();
            DeleteScoreScreen();
            ResetDirectory("CFD");
            ShellScreenId = kShellSetup;
            dir_.Write(file, good);
            // Each case from a first visit (the next visit is the test below).
            delete LastSetupRecord;
            LastSetupRecord = new LastSetup();
        }
    }
}

// A fortress that was sound when the set-up took it and is damaged by the
// time the game starts is judged again at the start, as the battle will
// judge it: the start is refused and names it.
TEST_F(DamagedFortSlotTest, TheStartJudgesTheFortressesItCopiesAsTheBattleWill) {
    for (const Damage& d : Damages()) {
        SCOPED_TRACE(d.what);
        SetupScreen& s = Open();
        ASSERT_EQ(s.slots[1].type, kSetupComputer);
        dir_.Write("aiscript/greyvale/keep1.for", d.bytes);
        EXPECT_FALSE(StartGameFromSetup(&s));
        EXPECT_EQ(BoxText(), std::string("keep1.for for Player 1 ") + SetupFortFaultWords(d.fault));
        EXPECT_EQ(ShellScreenId, kShellSetup);
        EXPECT_TRUE(Bytes("CFD/CFF0").empty()) << "nothing copied";
        DeleteModalBox();
        DeleteSetupScreen();
        Fort("aiscript/greyvale/keep1.for", Design(DesignVersion::k12, 1, "Keep 1"));
    }
}

// The set-up comes back as it was left, but a mission fortress that was
// sound then and is damaged now leaves its slot without it all the same.
TEST_F(DamagedFortSlotTest, AFortressDamagedSinceTheLastVisitIsNotBroughtBack) {
    for (const Damage& d : Damages()) {
        SCOPED_TRACE(d.what);
        SetupScreen& first = Open();
        ASSERT_EQ(first.slots[3].type, kSetupComputer);
        first.slots[2].type = kSetupClosed;  // a choice of the player's, kept
        ASSERT_TRUE(StartGameFromSetup(&first));
        DeleteSetupScreen();
        ShellScreenId = kShellSetup;
        dir_.Write("aiscript/greyvale/keep3.for", d.bytes);
        SetupScreen& again = Open();
        EXPECT_EQ(again.slots[2].type, kSetupClosed) << "the player's choice comes back";
        EXPECT_EQ(again.slots[1].type, kSetupComputer);
        EXPECT_EQ(again.slots[3].type, kSetupClosed);
        EXPECT_EQ(again.chosen[3].kind, kSetupClassNone);
        EXPECT_EQ(again.defaults[3].kind, kSetupClassNone);
        EXPECT_TRUE(SetupSlotShowsFault(again, 3));
        EXPECT_EQ(again.slots[3].fault, d.fault);
        DeleteSetupScreen();
        DeleteScoreScreen();
        ResetDirectory("CFD");
        ShellScreenId = kShellSetup;
        Fort("aiscript/greyvale/keep3.for", Design(DesignVersion::k12, 3, "Keep 3"));
        delete LastSetupRecord;
        LastSetupRecord = new LastSetup();
    }
}

// A random fortress is picked only from designs the battle would field.
TEST_F(DamagedFortSlotTest, ARandomFortressIsNeverOneTheBattleWouldNotField) {
    SetupScreen& s = Open();
    Fort("forts/Random/sound.for", Design(DesignVersion::k12, 2, "Sound"));
    const std::vector<Damage> damages = Damages();
    for (size_t i = 0; i < damages.size(); ++i) dir_.Write("forts/Random/bad" + std::to_string(i) + ".for", damages[i].bytes);
    for (int i = 0; i < 30; ++i) {
        PickRandomFort(&s, 3);
        EXPECT_STREQ(s.chosen[3].path, "forts\\Random\\sound.for");
    }
}

}  // namespace
}  // namespace velmora

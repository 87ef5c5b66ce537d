// Jump gates: which fortresses a gate takes, their release with the jump
// sound and their vanishing, the bounded held list, the glow and pulse the
// scripts' state drives, the network state, and the strut boxes that units
// and projectiles meet.
#include "world/jump_gate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "fort/fort_tick.h"
#include "game/game_clock.h"
#include "game/unit_data.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/host_viewport.h"
#include "network/fort_net.h"
#include "network/net_game.h"
#include "network/net_game_object.h"
#include "network/net_object_map.h"
#include "shape_model_fixture.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/recording_fakes.h"
#include "unit/moving_object.h"
#include "world/collision_data.h"
#include "world/object_cells.h"
#include "world/world_contacts.h"

namespace velmora {
namespace {

constexpr float kGateHeight = 100.0f;
constexpr int32_t kGroup = 3;
// Group 3 gives the mask 8. A fortress is permitted when this bit is set in its ai.objectMask.
constexpr uint32_t kGroupBit = 1u << kGroup;
constexpr int32_t kObjectNumber = 7;


// Builds one gate at the origin for each test, with the height and ground level set in the tuning
// table before the gate is made. Tests that need a network game drop this gate and build another,
// because the gate's role and network id are settled while it is being built.
class JumpGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheFortTuning().At(0x19c) = kGateHeight;
        TheFortTuning().At(0x1a8) = 0.0f;  // ground level
        model = models.Box("gate", {-52, -60, -5}, {52, 60, 5});
        ASSERT_NE(model, nullptr);
        gate = MakeGate(&gateObject);
        ASSERT_NE(gate, nullptr);
        JumpGates = {gate.get()};
        WorldContacts.Clear();
    }
    void TearDown() override {
        // The global list holds a plain pointer, so it is emptied before the gate it points to is
        // freed. The object's cells go last, after the collider.
        JumpGates.clear();
        gate.reset();
        FreeObjectCells(&gateObject.instance);
    }
    // A gate at the origin, lifted to the gate height, heading 0.
    std::unique_ptr<JumpGate> MakeGate(WorldObject* object) {
        object->instance.model = model;
        object->instance.local = kIdentityMatrix4;
        // Element 13 is the y part of the translation, so the gate's centre hangs at height 100
        // while its posts are met at the ground level of 0.
        object->instance.local.m[13] = kGateHeight;
        object->group = kGroup;
        // AssignNetId finds its gate by this number, so the network tests can tell a matching
        // object from another one.
        object->fileIndex = uint32_t(kObjectNumber);
        WorldCollider* made = nullptr;
        MakeJumpGate(&object->instance, &made, kGateHeight, object);
        // The builder hands back a plain collider pointer and the caller takes ownership. If
        // nothing was made, or the collider is not a gate, the result is null, which the callers
        // assert against.
        return std::unique_ptr<JumpGate>(dynamic_cast<JumpGate*>(made));
    }
    // A permitted fortress of 5 x 5 hexes at (x, z), touching the world.
    Fort* Permitted(float x, float z) {
        Fort* fort = game.BringIntoPlay(test::kSolidBlock, 14, 14, kFortPresent | kFortDrawn | kFortCollidesWithWorld);
        // A null result covers both a failed entry into play and a failed build, so each test
        // asserts on it before using the fortress.
        if (!fort || BuildFortress(fort) != 1) return nullptr;
        fort->x = x;
        fort->z = z;
        fort->ai.objectMask = kGroupBit;
        return fort;
    }
    int32_t JumpSounds() const {
        int32_t n = 0;
        for (const auto& p : sounds.played) n += p.id == JumpGate::kJumpSound ? 1 : 0;
        return n;
    }
    // Runs updates with no scan due, so the proximity stays as set.
    void UpdateWithoutScan() {
        // The clock never gets as far as this time in the tests, so Update skips the scan and
        // leaves alone the proximity the test has set.
        gate->nextScanTime = UINT32_MAX;
        gate->Update();
    }

    test::FortGameFixture game;
    test::RecordingSoundSink sounds;
    test::ShapeModels models;
    Model* model = nullptr;
    WorldObject gateObject;
    // Declared last and so destroyed first: the gate points at gateObject, which in turn points at
    // a model held by the fixture above.
    std::unique_ptr<JumpGate> gate;
};

TEST_F(JumpGateTest, TheBuilderGivesPostsRingAndStruts) {
    EXPECT_EQ(gate->owner, &gateObject);
    EXPECT_EQ(gate->live, 1);
    EXPECT_EQ(gate->netId, 0u);  // single player: no id
    ASSERT_EQ(gate->parts.size(), 2u);
    ASSERT_EQ(gate->ring.count, 4);
    // The ring box is min x, min z, max x, max z: an opening 62.5 wide and 7 deep, centred on the
    // gate.
    EXPECT_FLOAT_EQ(gate->ring.box[0], -31.25f);
    EXPECT_FLOAT_EQ(gate->ring.box[1], -3.5f);
    EXPECT_FLOAT_EQ(gate->ring.box[2], 31.25f);
    EXPECT_FLOAT_EQ(gate->ring.box[3], 3.5f);
    ASSERT_EQ(gate->partCount, 4);
    // The shape box holds posts and struts.
    EXPECT_LE(gate->box[0], -52.25f);
    // The shape box keeps min x and max x side by side, whereas a part's box is min x, y, z
    // followed by max x, y, z. Hence a part's entry 3 is compared with the gate's entry 1.
    EXPECT_GE(gate->box[1], 52.25f);
    for (int k = 0; k < 4; ++k) {
        const JumpGatePart& p = gate->boxParts[k];
        EXPECT_GE(p.box[0], gate->box[0]);
        EXPECT_LE(p.box[3], gate->box[1]);
    }
    // Upper struts centred above the gate height, lower ones below it.
    for (int k = 0; k < 4; ++k) {
        // The strut centres lie about 32.8 above and below the gate height, near 132.8 and 67.2,
        // so a threshold of 30 separates the two pairs clearly.
        const float middle = (gate->boxParts[k].box[1] + gate->boxParts[k].box[4]) * 0.5f;
        if (k < 2) EXPECT_GT(middle, kGateHeight + 30.0f) << k;
        else EXPECT_LT(middle, kGateHeight - 30.0f) << k;
    }
    // A fifth box is ignored.
    gate->AddPart(kIdentityMatrix4, {-1, -1, -1}, {1, 1, 1});
    EXPECT_EQ(gate->partCount, 4);
}

TEST_F(JumpGateTest, ThePermissionBitOfTheGroupIsClamped) {
    const struct {
        int32_t group;
        // Groups outside 0 to 31 take the nearest end: -1 gives bit 0 and 40 gives bit 31. Without
        // the clamp the shift count would be out of range for a 32-bit value, which C++ leaves
        // undefined.
        uint32_t bit;
    } cases[] = {{-1, 1u}, {0, 1u}, {3, 8u}, {31, 1u << 31}, {40, 1u << 31}};
    for (const auto& c : cases) {
        gateObject.group = c.group;
        EXPECT_EQ(gate->PermissionBit(), c.bit) << c.group;
    }
}

TEST_F(JumpGateTest, OnlyAFreePresentPermittedFortIsTakenAndCountsAsNear) {
    Fort* fort = Permitted(0, 0);
    ASSERT_NE(fort, nullptr);
    fort->UpdateFlags();
    // Serves only as a link that is not null; any object set as the link keeps the gate from
    // taking the fortress.
    WorldObject elsewhere;
    const uint32_t base = fort->effectiveFlags;
    // Being near needs only the permission bit and the distance. Being taken also needs no link,
    // the present and world-collision flags, and neither vanishing nor appearing. That is why the
    // last five rows are near but not taken.
    const struct {
        const char* name;
        uint32_t mask;
        bool linked;
        uint32_t set;
        uint32_t clear;
        bool taken;
        bool near;
    } cases[] = {
        {"permitted", kGroupBit, false, 0, 0, true, true},
        {"every bit", 0xFFFFFFFFu, false, 0, 0, true, true},
        {"another group's bit", 1u << 4, false, 0, 0, false, false},
        {"no bit", 0, false, 0, 0, false, false},
        {"already linked", kGroupBit, true, 0, 0, false, true},
        {"vanishing", kGroupBit, false, kFortVanishing, 0, false, true},
        {"appearing", kGroupBit, false, kFortAppearing, 0, false, true},
        {"not present", kGroupBit, false, 0, kFortPresent, false, true},
        {"not touching the world", kGroupBit, false, 0, kFortCollidesWithWorld, false, true},
    };
    for (const auto& c : cases) {
        gate->heldCount = 0;
        fort->ai.objectMask = c.mask;
        fort->gateLink = c.linked ? &elsewhere : nullptr;
        // The effective flags are written directly, starting from the same base each time, so a
        // row differs from a plain permitted fortress only in what it names.
        fort->effectiveFlags = (base | c.set) & ~c.clear;
        // Clearing the outline's built mark and the contact list keeps the previous row from
        // leaking into this one.
        fort->worldOutline.built = 0;
        WorldContacts.Clear();
        gate->TestFortress(fort);
        EXPECT_EQ(gate->heldCount, c.taken ? 1 : 0) << c.name;
        // Crossing the ring is a contact, as with any outline.
        EXPECT_EQ(WorldContacts.count > 0, c.taken) << c.name;
        // The list is emptied before Update so that this call only scans. A fortress still held
        // would be released, which would link it and play the sound that the check after the loop
        // rules out.
        gate->heldCount = 0;
        gate->nextScanTime = 0;
        gate->Update();
        EXPECT_EQ(gate->proximity, c.near ? 1 : 0) << c.name;
    }
    EXPECT_EQ(JumpSounds(), 0);
}

TEST_F(JumpGateTest, ATakenFortIsReleasedWithTheSoundVanishesAndIsFreedWhenBack) {
    Fort* fort = Permitted(0, 0);
    ASSERT_NE(fort, nullptr);
    gate->TestFortress(fort);
    gate->TestFortress(fort);  // held once
    ASSERT_EQ(gate->heldCount, 1);
    EXPECT_EQ(gate->held[0], fort);
    // One update does the whole release: it empties the list, links the fortress to the gate's
    // object, asks it to vanish and plays the sound at the gate's height.
    gate->Update();
    EXPECT_EQ(gate->heldCount, 0);
    EXPECT_EQ(fort->gateLink, &gateObject);
    EXPECT_NE(fort->requestedFlags & kFortVanishing, 0u);
    EXPECT_NE(fort->effectiveFlags & kFortVanishing, 0u);
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0].id, 152);
    EXPECT_FLOAT_EQ(sounds.played[0].y, kGateHeight);
    // Linked: not taken again.
    gate->TestFortress(fort);
    EXPECT_EQ(gate->heldCount, 0);

    // The fortress's own ticks shrink it away in 30 ticks.
    int32_t ticks = 0;
    // The limit of 100 ends the loop if the fortress never loses its present flag; the count check
    // below then fails instead of the test hanging.
    while ((fort->effectiveFlags & kFortPresent) && ticks < 100) {
        UpdateAppearScale(fort);
        ++ticks;
    }
    EXPECT_EQ(ticks, 30);
    EXPECT_EQ(fort->requestedFlags & (kFortPresent | kFortVanishing), 0u);
    EXPECT_EQ(fort->gateLink, &gateObject);  // the scripts read it meanwhile

    // Made to appear again: once whole, the link is cleared.
    fort->requestedFlags |= kFortPresent | kFortAppearing;
    fort->UpdateFlags();
    for (int i = 0; i < 29; ++i) UpdateAppearScale(fort);
    EXPECT_EQ(fort->gateLink, &gateObject);
    // After 29 ticks the link must still stand. The loop then allows up to five more and stops as
    // soon as the link clears, so the test does not depend on the exact tick.
    for (int i = 0; i < 5 && fort->gateLink; ++i) UpdateAppearScale(fort);
    EXPECT_EQ(fort->gateLink, nullptr);
    EXPECT_FLOAT_EQ(fort->appearScale, 1.0f);
}

TEST_F(JumpGateTest, TwoFortsInOneTickAreBothReleasedEachWithTheSound) {
    // Both stand 12 units from the centre, well within the ring's half width of 31.25, so each of
    // them crosses it.
    Fort* a = Permitted(-12, 0);
    Fort* b = Permitted(12, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    gate->TestFortress(a);
    gate->TestFortress(b);
    ASSERT_EQ(gate->heldCount, 2);
    // A single update releases everything held, not one fortress per tick, and the sound is played
    // for each.
    gate->Update();
    EXPECT_EQ(a->gateLink, &gateObject);
    EXPECT_EQ(b->gateLink, &gateObject);
    EXPECT_EQ(JumpSounds(), 2);
}

TEST_F(JumpGateTest, TheHeldListIsBoundedAndAResetFortLeavesIt) {
    Fort* fort = Permitted(0, 0);
    ASSERT_NE(fort, nullptr);
    // Declared before the fortresses that are built on them, so that at the end of the test the
    // lists outlive those fortresses.
    FortList active, freeList;
    std::vector<std::unique_ptr<Fort>> others;
    for (int i = 0; i < JumpGate::kMaxHeld; ++i) {
        others.push_back(std::make_unique<Fort>(&active, &freeList));
        gate->held[i] = others.back().get();
    }
    gate->heldCount = JumpGate::kMaxHeld;
    gate->TestFortress(fort);
    EXPECT_EQ(gate->heldCount, JumpGate::kMaxHeld);  // the seventeenth waits
    for (Fort* f : gate->held) EXPECT_NE(f, fort);

    // Only the first heldCount entries are in use, so setting the count to zero drops the filler
    // fortresses without an update ever releasing them.
    gate->heldCount = 0;
    gate->TestFortress(fort);
    ASSERT_EQ(gate->heldCount, 1);
    // The reset has to take the fortress off the gate's list; otherwise the next update would
    // release, with sound and link, a fortress no longer in play.
    fort->ResetFort();  // leaves play before the gate's update
    EXPECT_EQ(gate->heldCount, 0);
    gate->Update();
    EXPECT_EQ(JumpSounds(), 0);
}

// The glow value g follows the state; s is the model's animation step.
TEST_F(JumpGateTest, TheGlowFollowsTheStateTable) {
    const float s = 0.5f;
    model->frameTime = s;
    // In mode 0 the glow rises one step when a fortress is near and falls one when none is. Mode 1
    // rises and turns into 3 past the top, mode 2 falls by two and turns into 0 at nothing, mode 3
    // rises and stays, and -1 changes nothing. The top is 11 steps: in mode 2 a start of 15 ends
    // at 9, as if cut to 11 and then lowered by two.
    const struct {
        float mode;
        int32_t proximity;
        float g;  // in steps
        float gAfter;
        float modeAfter;
    } cases[] = {
        {0, 0, 15, 10, 0},   {0, 0, 0.5f, 0, 0},    {0, 1, 5, 6, 0},     {0, 1, 20, 11, 0},
        {1, 0, 3, 4, 1},     {1, 0, 10.5f, 11.5f, 3}, {2, 1, 15, 9, 2},  {2, 0, 1, 0, 0},
        {2.7f, 0, 5, 3, 2.7f}, {3, 0, 7, 8, 3},     {3, 0, 20, 11, 3},   {-1, 0, 7, 7, -1},
    };
    for (const auto& c : cases) {
        gateObject.typeParams[0] = c.mode;
        // Starting values are given in steps and scaled here: 15 steps of 0.5 are stored as 7.5,
        // and the expected 10 steps as 5.
        gateObject.typeParams[1] = c.g * s;
        gate->proximity = c.proximity;
        UpdateWithoutScan();
        const std::string name = std::to_string(c.mode) + "/" + std::to_string(c.proximity) + "/" + std::to_string(c.g);
        // The mode is a float cut down to a whole state, so 2.7 acts as state 2 while the stored
        // parameter keeps its 2.7.
        EXPECT_EQ(gate->state, int32_t(c.mode)) << name;
        EXPECT_FLOAT_EQ(gateObject.typeParams[1], c.gAfter * s) << name;
        EXPECT_FLOAT_EQ(gateObject.typeParams[0], c.modeAfter) << name;
        for (int k = 0; k < JumpGate::kGlowChannels; ++k)
            EXPECT_FLOAT_EQ(gateObject.instance.channelTimes[k], c.gAfter * s) << name;
    }
}

TEST_F(JumpGateTest, ThePulseCyclesWhileTheGateGlows) {
    const float s = 2.0f;
    model->frameTime = s;
    gateObject.typeParams[0] = 3.0f;
    gateObject.typeParams[1] = 12 * s;
    // In steps the pulse runs 3, 4, 5 and then starts again at 3; with a step of 2 the channel
    // times are 6, 8, 10, 6, 8.
    const float expected[] = {3, 4, 5, 3, 4};
    for (float e : expected) {
        UpdateWithoutScan();
        EXPECT_FLOAT_EQ(gate->pulse, e * s);
        EXPECT_FLOAT_EQ(gateObject.instance.channelTimes[JumpGate::kPulseChannel], e * s);
    }
    // Closed to nothing: no pulse.
    gateObject.typeParams[0] = 2.0f;
    // One step of glow in mode 2 falls by two and stops at zero, which also sets the pulse to
    // zero.
    gateObject.typeParams[1] = s;
    UpdateWithoutScan();
    EXPECT_EQ(gateObject.typeParams[1], 0.0f);
    EXPECT_EQ(gate->pulse, 0.0f);
}

TEST_F(JumpGateTest, TheScanRunsEverySecondWithin100Units) {
    Fort* fort = Permitted(0, 99.5f);
    ASSERT_NE(fort, nullptr);
    EXPECT_LT(gate->nextScanTime, 3000u);
    // A scan at 5000 sets the next for 6000. The fortress then moves just out of range: at 5999
    // the old result stands, and at exactly 6000 the scan is due again.
    TheGameClock.now = 5000;
    gate->Update();
    EXPECT_EQ(gate->proximity, 1);
    EXPECT_EQ(gate->nextScanTime, 6000u);
    fort->z = 100.5f;
    TheGameClock.now = 5999;
    gate->Update();
    EXPECT_EQ(gate->proximity, 1);  // not yet scanned again
    TheGameClock.now = 6000;
    gate->Update();
    EXPECT_EQ(gate->proximity, 0);
    // The reset puts the next scan within the first three seconds again.
    gate->ResetState();
    EXPECT_EQ(gate->state, -1);
    // This start value differs from both scan results, 0 and 1, so the first scan after a reset
    // counts as a change.
    EXPECT_EQ(gate->proximity, -2);
    EXPECT_FLOAT_EQ(gate->scratch, 0.3f);
    EXPECT_LT(gate->nextScanTime, 3000u);
}

TEST_F(JumpGateTest, InANetworkGameTheGateIsIdentifiedAndSendsItsChanges) {
    // The fixture's gate was made for single play and has no network id. It and its object's cells
    // are freed first, so that the new gate is built with the network game already open.
    gate.reset();
    FreeObjectCells(&gateObject.instance);
    test::FortGameFixture::OpenNetworkGame();
    gate = MakeGate(&gateObject);
    ASSERT_NE(gate, nullptr);
    JumpGates = {gate.get()};
    EXPECT_EQ(gate->live, 1);
    EXPECT_EQ(gate->netId, 1u);  // row 0's first serial
    NetObjectMap* map = NetObjects(TheNetGame);
    EXPECT_EQ(map->Lookup(gate->netId), gate.get());
    EXPECT_EQ(map->Head(map->Bucket(gate->netId)), gate.get());

    // The number sent is compared with this starting count, so events from before this point do
    // not matter.
    const int32_t sent = WorldObjectEventsSent();
    gateObject.typeParams[0] = 1.0f;
    gate->nextScanTime = 0;
    gate->Update();  // state -1 -> 1, proximity -2 -> 0
    // State and proximity both change in this update, yet the sequence goes up by one and a single
    // event carries both.
    EXPECT_EQ(gate->sequence, 1u);
    ASSERT_EQ(WorldObjectEventsSent(), sent + 1);
    EXPECT_EQ(LastWorldObjectEvent().netId, gate->netId);
    EXPECT_EQ(LastWorldObjectEvent().sequence, 1u);
    EXPECT_EQ(LastWorldObjectEvent().state, 1);
    EXPECT_EQ(LastWorldObjectEvent().proximity, 0);
    UpdateWithoutScan();  // unchanged: nothing sent
    EXPECT_EQ(WorldObjectEventsSent(), sent + 1);

    // Received states: an older sequence is ignored, an equal one applied.
    const struct {
        uint32_t sequence;
        int32_t state;
        bool applied;
    } received[] = {{0, 2, false}, {1, 2, true}, {5, 3, true}, {4, 0, false}};
    // The gate stands at sequence 1, so 0 is dropped and 1 is applied. Then 5 is applied and
    // becomes the new mark, which is why the 4 after it is dropped.
    for (const auto& r : received) {
        const int32_t before = gate->state;
        gate->ApplyNetState(GateNetState{gate->netId, r.sequence, 1, r.state});
        EXPECT_EQ(gate->state, r.applied ? r.state : before) << r.sequence;
    }
    EXPECT_EQ(gate->sequence, 5u);
    // The map's entry points at the gate, so it is taken out while the gate still exists; TearDown
    // frees the gate afterwards.
    map->Remove(gate->netId);
}

TEST_F(JumpGateTest, OnAnotherMachineTheGateTakesNobodyAndLearnsItsId) {
    gate.reset();
    FreeObjectCells(&gateObject.instance);
    test::FortGameFixture::OpenNetworkGame();
    NetObjectMap* map = NetObjects(TheNetGame);
    // The row has to be set before the gate is built. On a row other than 0 the gate comes out not
    // live and without an id.
    TheNetGame->ownRow = 1;
    gate = MakeGate(&gateObject);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->live, 0);
    EXPECT_EQ(gate->netId, 0u);
    Fort* fort = Permitted(0, 0);
    ASSERT_NE(fort, nullptr);
    gate->TestFortress(fort);
    EXPECT_EQ(gate->heldCount, 0);
    // The id is accepted only for the gate's own object number: 8 is refused, 7 is taken and also
    // enters the gate in the map under 77.
    EXPECT_EQ(gate->AssignNetId(kObjectNumber + 1, 77), 0);
    EXPECT_EQ(gate->AssignNetId(kObjectNumber, 77), 1);
    EXPECT_EQ(gate->netId, 77u);
    EXPECT_EQ(map->Lookup(77), gate.get());
    // Its state comes from the live machine only.
    gateObject.typeParams[0] = 1.0f;
    UpdateWithoutScan();
    // On a live gate this update would have copied mode 1 into the state; here the state keeps its
    // starting value until one is received.
    EXPECT_EQ(gate->state, -1);
}

// Points and moves against the strut boxes; at the ground level, moves
// against the posts.
TEST_F(JumpGateTest, StrutsStopPointsAndMovesPostsStopGroundMoves) {
    // A strut's centre lies 40 units from the gate's centre, 35 degrees off the vertical: about
    // 22.9 to the side and 32.8 up or down, hence heights near 132.8 and 67.2.
    const float c = 40.0f * std::sin(35.0f * 3.14159265f / 180.0f);
    const float h = 40.0f * std::cos(35.0f * 3.14159265f / 180.0f);
    // Upper struts count only above the ground level and lower ones only below it. The lower
    // centre at 67.2 is missed with ground 0 and hit with ground 90; the upper one at 132.8 is
    // missed with ground 200.
    const struct {
        const char* name;
        float ground;
        float point[3];
        int hit;
    } cases[] = {
        {"upper strut centre", 0, {c, kGateHeight + h, 0}, 1},
        {"upper strut, other side", 0, {-c, kGateHeight + h, 0}, 1},
        {"between the struts", 0, {0, kGateHeight, 0}, 0},
        {"lower strut above the ground level", 0, {c, kGateHeight - h, 0}, 0},
        {"lower strut below the ground level", 90, {c, kGateHeight - h, 0}, 1},
        {"upper strut below the ground level", 200, {c, kGateHeight + h, 0}, 0},
        {"outside the shape box", 0, {c, kGateHeight + h, 20}, 0},
    };
    for (const auto& k : cases) {
        TheFortTuning().At(0x1a8) = k.ground;
        // Passing the same point as start and end asks only whether it lies inside a strut, with
        // no path to follow.
        EXPECT_EQ(gate->TestPoint(k.point, k.point, nullptr), k.hit) << k.name;
    }
    // The loop leaves the ground level at its last row's value, and the moves below depend on it
    // being 0.
    TheFortTuning().At(0x1a8) = 0.0f;
    // A move along z into the upper strut meets its min z face.
    const float from[3] = {c, kGateHeight + h, -20}, to[3] = {c, kGateHeight + h, 0};
    ShapeContact contact;
    ASSERT_EQ(gate->TestPoint(from, to, &contact), 1);
    EXPECT_NEAR(contact.point[2], -5.0f, 1e-3);
    EXPECT_NEAR(contact.normal[2], -1.0f, 1e-5);

    MovingObjectList active, freeList;
    MovingObject shot(&active, &freeList);
    const float prev[3] = {c, kGateHeight + h, -20};
    std::copy(prev, prev + 3, shot.previousPosition);
    std::copy(to, to + 3, shot.position);
    shot.velocity[0] = shot.velocity[1] = 0, shot.velocity[2] = 20;
    ASSERT_EQ(gate->TestMovingObjectAll(&shot), 1);
    EXPECT_NEAR(shot.velocity[2], -20.0f, 1e-3);
    // The shot ended at z 0, 5 units past the face at -5, so it is mirrored to -10. Its previous
    // position becomes the point of contact, and the speed along z changes sign.
    EXPECT_NEAR(shot.position[2], -10.0f, 1e-3);
    EXPECT_NEAR(shot.previousPosition[2], -5.0f, 1e-3);
    // Below the ground level nothing is met.
    shot.position[1] = shot.previousPosition[1] = -1;
    EXPECT_EQ(gate->TestMovingObjectAll(&shot), 0);

    // At the ground level: a move into a post bounces off its outline (the
    // post on the -x side, whose outline winds so that the move enters it).
    const float inPost[3] = {-44, 0, 0}, before[3] = {-44, 0, -20};
    std::copy(before, before + 3, shot.previousPosition);
    std::copy(inPost, inPost + 3, shot.position);
    shot.velocity[2] = 20;
    ASSERT_EQ(gate->TestMovingObjectAll(&shot), 1);
    EXPECT_LT(shot.velocity[2], 0.0f);
    // Through the opening: nothing.
    const float open[3] = {0, 0, 0}, openBefore[3] = {0, 0, -20};
    std::copy(openBefore, openBefore + 3, shot.previousPosition);
    std::copy(open, open + 3, shot.position);
    shot.velocity[2] = 20;
    EXPECT_EQ(gate->TestMovingObjectAll(&shot), 0);
}

TEST_F(JumpGateTest, DebugDrawingBuildsEachBoxThenThePosts) {
    HostD3DDevice* device = models.Device();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(gate->PrepareDebugDraw(device), 1);
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(gate->boxParts[k].debugBuffer, nullptr) << k;
        // Eight vertices are the corners of one strut box. The posts share a single buffer on the
        // gate itself.
        EXPECT_EQ(gate->boxParts[k].debugBuffer->Data().vertexCount, 8u);
    }
    ASSERT_NE(gate->debugBuffer, nullptr);
    EXPECT_EQ(gate->debugBuffer->Data().vertexCount, 8u);  // two posts of four
    HostViewport* viewport = HostViewport::Create();
    ASSERT_EQ(device->AddViewport(viewport), kD3dOk);
    D3dViewport2Data view;
    view.width = 8;
    view.height = 8;
    ASSERT_EQ(viewport->SetViewport2(&view), kD3dOk);
    EXPECT_EQ(gate->DrawDebug(device, viewport), 1);
    // The viewport is detached from the device before the test gives up its own reference to it.
    device->DeleteViewport(viewport);
    viewport->Release();
}

}  // namespace
}  // namespace velmora

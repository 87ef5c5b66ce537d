/*
 * Checks how moving objects pass between free and active lists: launching takes one from a free
 * list and fills it in, and releasing puts it back. The fixture builds the shared pools before
 * each test and empties them afterwards, and the tests read the global FreeObjects and
 * ActiveObjects lists directly. Other tests cover what each kind of launch records about its
 * source, how schedules and animation values are derived from a ProjType, and how references to an
 * object or a fortress become plain world points once it is gone. A fortress also has lists of its
 * own, whose shots may move to the projectile pool when it is reset.
 */
#include "unit/moving_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "fort/fort_record.h"
#include "platform/base/game_random.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/recording_fakes.h"
#include "unit/fort_unit.h"
#include "unit/world_structures.h"

namespace velmora {
namespace {

int CountList(const MovingObjectList& list) {
    int n = 0;
    for (MovingObject* o = list.head; o; o = o->next) ++n;
    return n;
}

// Every object's back link points at the location that points at it.
bool BackLinksHold(const MovingObjectList& list) {
    // Compares addresses, not objects: with A and B listed, A's back link must be &list.head and
    // B's must be &A->next. An empty list passes.
    MovingObject* const* at = &list.head;
    for (MovingObject* o = list.head; o; o = o->next) {
        if (o->backLink != at) return false;
        at = &o->next;
    }
    return true;
}

ProjType MakeType(uint8_t index, int8_t kind, int16_t lifetime, float damage) {
    ProjType t;
    // Fields not set below, such as gravity, groupFlags and objectFlags, are zero, so a test names
    // just the ones it depends on.
    std::memset(&t, 0, sizeof t);
    t.index = index;
    t.kind = kind;
    t.lifetime = lifetime;
    t.damage = damage;
    t.launchSound = 65535;
    // The periods are powers of two, so a launch uses them without rounding.
    t.fortCheckPeriod = 256;
    t.worldCheckPeriod = 512;
    t.pullPeriod = 128;
    return t;
}

class MovingObjectTest : public ::testing::Test {
protected:
    void SetUp() override { CreateMovingObjectPools(); }
    void TearDown() override {
        // Fortresses go first because a reset releases their objects and may launch copies into
        // the projectile pool, which must still exist. ResetFort returns the next fortress to
        // visit, so the loop doesn't read a link from one already reset.
        for (Fort* fort = TheFortList.first; fort;) fort = fort->ResetFort();
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            FreeMovingObjectPool(MovingObjectRegistries[n]);
            DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
            // Both heads are cleared so that neither points into a pool that has been freed.
            ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
        }
    }
    MovingObjectList* Projectiles() { return &FreeObjects[kProjectilePool]; }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it is in place
    // during both.
    test::FortGameFixture game_;
};

TEST_F(MovingObjectTest, PoolsAreMadeInOrderWithTheHighestIndexFirst) {
    // One size per list, in list order. The array must have at least kMovingObjectListCount
    // entries, or the loop reads past its end.
    const int sizes[3] = {200, 100, 100};
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        EXPECT_EQ(CountList(FreeObjects[n]), sizes[n]);
        // The highest index is at the head, so the first launch from the pool of 200 takes object
        // 199.
        EXPECT_EQ(FreeObjects[n].head->poolIndex, sizes[n] - 1);
        // An object that has never been launched already counts as dead; a launch sets this to 0.
        EXPECT_EQ(FreeObjects[n].head->dead, 1u);
        EXPECT_TRUE(BackLinksHold(FreeObjects[n]));
        EXPECT_EQ(ActiveObjects[n].head, nullptr);
    }
    // A fortress still on the free list already has its own filled object pool.
    Fort* fort = TheFortFreeList.first;
    EXPECT_EQ(fort->freeObjects.head->poolIndex, kFortObjectPoolSize - 1);
    EXPECT_EQ(fort->freeObjects.head->partWords[3], 0xFFFFFFFFu);
}

TEST_F(MovingObjectTest, UnlinkingKeepsTheLinksOfEveryPosition) {
    // Covers head, middle and tail. Releasing o[1] from 0, 1, 2 must make o[0] point at o[2] and
    // move o[2]'s back link to &o[0]->next; at the tail there is no following object to repair.
    struct Case {
        int released;  // position on the active list
        std::vector<int> left;
    } cases[] = {{0, {1, 2}}, {1, {0, 2}}, {2, {0, 1}}};
    const ProjType type = MakeType(1, 1, 10, 1.0f);
    const float at[3] = {0, 0, 0};
    for (const Case& c : cases) {
        MovingObject* o[3];
        // Launched from 2 down to 0 so that the array index equals the position on the active
        // list. The second vector is the velocity, here zero.
        for (int i = 2; i >= 0; --i) o[i] = MovingObject::LaunchWithVelocity(Projectiles(), &type, at, at);
        // Launches push at the front: o[0] is the head.
        ASSERT_EQ(ActiveObjects[kProjectilePool].head, o[0]);
        // Release returns the object that followed on the active list, or null at the tail, which
        // lets a caller release objects while walking the list.
        MovingObject* following = o[c.released]->Release(0);
        EXPECT_EQ(following, c.released < 2 ? o[c.released + 1] : nullptr);
        std::vector<int> left;
        // Turns the remaining pointers back into array indices, so that both membership and order
        // are compared.
        for (MovingObject* p = ActiveObjects[kProjectilePool].head; p; p = p->next)
            for (int i = 0; i < 3; ++i)
                if (p == o[i]) left.push_back(i);
        EXPECT_EQ(left, c.left);
        EXPECT_TRUE(BackLinksHold(ActiveObjects[kProjectilePool]));
        EXPECT_TRUE(BackLinksHold(FreeObjects[kProjectilePool]));
        // A released object goes to the front of the free list, so the next launch takes it again.
        EXPECT_EQ(FreeObjects[kProjectilePool].head, o[c.released]);
        // Puts the other two back as well, so that each case starts with no active projectiles and
        // all 200 free.
        for (int i = 0; i < 3; ++i)
            if (i != c.released) o[i]->Release(0);
        EXPECT_EQ(ActiveObjects[kProjectilePool].head, nullptr);
        EXPECT_EQ(CountList(FreeObjects[kProjectilePool]), 200);
    }
}

TEST_F(MovingObjectTest, AReleasedTargetBecomesAWorldPoint) {
    const ProjType type = MakeType(1, 1, 10, 1.0f);
    const float a[3] = {1, 2, 3};
    const float b[3] = {7, 8, 9};
    MovingObject* seeker = MovingObject::LaunchWithVelocity(Projectiles(), &type, a, a);
    MovingObject* quarry = MovingObject::LaunchWithVelocity(Projectiles(), &type, b, b);
    // Both references are written directly, to show that a release looks for the object in target
    // and in launcher alike.
    seeker->target = TargetRef{kTargetObject, quarry, 0, 0, 0};
    seeker->launcher = TargetRef{kTargetObject, quarry, 0, 0, 0};
    // Moved after launch, so the expected point (70, 8, 9) can only come from the position at
    // release, not from the launch point (7, 8, 9).
    quarry->position[0] = 70.0f;  // its last position
    quarry->Release(0);
    for (const TargetRef* r : {&seeker->target, &seeker->launcher}) {
        EXPECT_EQ(r->kind, kTargetWorldPoint);
        EXPECT_EQ(r->reference, nullptr);
        EXPECT_FLOAT_EQ(r->x, 70.0f);
        EXPECT_FLOAT_EQ(r->y, 8.0f);
        EXPECT_FLOAT_EQ(r->z, 9.0f);
    }
}

// A shot of the fortress's own pool (group 0x100) in flight when the
// fortress is reset goes on as a world projectile from the same world
// position; a world shot fired by it forgets it.
TEST_F(MovingObjectTest, AResetHandsTheFortsShotsToTheWorld) {
    Fort* fort = game_.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    // A shifted, raised and turned fortress makes local and world coordinates differ on every
    // axis.
    fort->x = 100.0f;
    fort->z = 50.0f;
    fort->height = 6.0f;
    fort->heading = 0.5f;
    ProjType loose = MakeType(2, 1, 50, 3.0f);
    loose.groupFlags = 0x100;
    ProjType hexEffect = MakeType(3, 1, 50, 3.0f);
    // Without 0x100 this object is released with the fortress and not copied. A copy of it would
    // raise the projectile count below from 2 to 3.
    hexEffect.groupFlags = 0x1;
    const float local[3] = {3.0f, 1.0f, 2.0f};
    MovingObject* shot = MovingObject::Launch(&fort->freeObjects, &loose, local, fort, 0);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->parentMatrix, &fort->transform);
    EXPECT_EQ(shot->homeFort, fort);
    MovingObject::Launch(&fort->freeObjects, &hexEffect, local, fort, 0);
    shot->target = TargetRef{kTargetFortPoint, fort, 1.0f, 0.0f, 1.0f};
    // Gives the shot a buffer on the heap, to show that the hand-over duplicates it and doesn't
    // share the pointer.
    shot->points = new float[2][3]{{1, 2, 3}, {4, 5, 6}};
    shot->pointCount = 2;

    const ProjType worldType = MakeType(1, 1, 50, 3.0f);
    FortUnit unit;
    // One fortress serves as both the unit's position and its owner, so firingFort and
    // launchingFort both refer to it and both must be cleared by the reset.
    unit.fort = unit.owner = fort;
    const float origin[3] = {0, 0, 0};
    MovingObject* worldShot = MovingObject::LaunchFromUnit(Projectiles(), &worldType, &unit, origin);
    ASSERT_NE(worldShot, nullptr);
    worldShot->launcher = TargetRef{};  // the unit is not really on the fortress
    // The local origin of the fortress, which becomes its world position: x 100 and y 6.
    worldShot->target = TargetRef{kTargetFortPoint, fort, 0.0f, 0.0f, 0.0f};

    // Converted before the reset, while the fortress still has the position and heading the shot
    // was launched with. LocalToWorld overwrites its argument.
    float expected[3] = {3.0f, 1.0f, 2.0f};
    fort->LocalToWorld(expected);
    // Without the turn x would be 100 + 3 = 103. This makes sure the test would notice a
    // conversion that only adds the position.
    ASSERT_NE(expected[0], 103.0f);  // the heading turns the point
    float targetExpected[3] = {1.0f, 0.0f, 1.0f};
    fort->LocalToWorld(targetExpected);

    fort->ResetFort();
    EXPECT_EQ(CountList(fort->activeObjects), 0);
    // The world shot and the copy of the loose shot.
    ASSERT_EQ(CountList(ActiveObjects[kProjectilePool]), 2);
    // Launches push at the front and the copy was made last, so it is the head.
    MovingObject* copy = ActiveObjects[kProjectilePool].head;
    ASSERT_NE(copy, worldShot);
    // The earlier positions are converted along with the current one, so that no point in fortress
    // coordinates is left on an object that now lives in the world.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(copy->position[i], expected[i]);
        EXPECT_FLOAT_EQ(copy->previousPosition[i], expected[i]);
        EXPECT_FLOAT_EQ(copy->lastCheckedPosition[i], expected[i]);
        EXPECT_FLOAT_EQ(copy->lastWorldCheckPosition[i], expected[i]);
    }
    // With no parent matrix or home fortress, the position is now read as world coordinates.
    EXPECT_EQ(copy->parentMatrix, nullptr);
    EXPECT_EQ(copy->homeFort, nullptr);
    EXPECT_EQ(copy->dead, 0u);
    EXPECT_EQ(copy->type, &loose);
    EXPECT_EQ(copy->target.kind, kTargetWorldPoint);
    EXPECT_FLOAT_EQ(copy->target.x, targetExpected[0]);
    EXPECT_FLOAT_EQ(copy->target.z, targetExpected[2]);
    // The buffers are the copy's own.
    ASSERT_EQ(copy->pointCount, 2u);
    // Separate buffers let each object free its own without touching the other's.
    EXPECT_NE(copy->points, shot->points);
    EXPECT_FLOAT_EQ(copy->points[1][2], 6.0f);

    EXPECT_EQ(worldShot->firingFort, nullptr);
    EXPECT_EQ(worldShot->launchingFort, nullptr);
    EXPECT_EQ(worldShot->target.kind, kTargetWorldPoint);
    EXPECT_FLOAT_EQ(worldShot->target.x, 100.0f);
    EXPECT_FLOAT_EQ(worldShot->target.y, 6.0f);
}

TEST_F(MovingObjectTest, AFullProjectilePoolReleasesWithoutCopying) {
    Fort* fort = game_.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    ProjType loose = MakeType(2, 1, 50, 3.0f);
    loose.groupFlags = 0x100;
    const float at[3] = {1, 0, 1};
    ASSERT_NE(MovingObject::Launch(&fort->freeObjects, &loose, at, fort, 0), nullptr);
    // Takes free projectiles until none is left and null comes back, so the reset finds no room
    // for a copy.
    while (ActivateMovingObject(kProjectilePool)) {
    }
    fort->ResetFort();
    EXPECT_EQ(CountList(fort->activeObjects), 0);
    // The shot is back on the fortress's free list even though it couldn't be handed over.
    EXPECT_EQ(CountList(fort->freeObjects), kFortObjectPoolSize);
    EXPECT_EQ(CountList(ActiveObjects[kProjectilePool]), 200);
    // No projectile already active was overwritten to make room for the shot.
    for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next) EXPECT_NE(o->type, &loose);
}

TEST_F(MovingObjectTest, ALaunchFromAnEmptyListLaunchesNothing) {
    const ProjType type = MakeType(1, 1, 10, 1.0f);
    const float at[3] = {0, 0, 0};
    MovingObjectList empty;
    FortUnit unit;
    // The null fortress and null parent among these calls also require that the empty list is
    // noticed before the source is read.
    EXPECT_EQ(MovingObject::Launch(&empty, &type, at, nullptr, 0), nullptr);
    EXPECT_EQ(MovingObject::LaunchFromStructure(&empty, &type, at, nullptr, 0), nullptr);
    EXPECT_EQ(MovingObject::LaunchFromFort(&empty, &type, nullptr, at), nullptr);
    EXPECT_EQ(MovingObject::LaunchFromUnit(&empty, &type, &unit, at), nullptr);
    EXPECT_EQ(MovingObject::LaunchChild(&empty, &type, nullptr, at), nullptr);
    EXPECT_EQ(MovingObject::LaunchWithVelocity(&empty, &type, at, at), nullptr);
}

// Who owns an object, by launch operation.
TEST_F(MovingObjectTest, OwnerFieldsOfTheSixLaunches) {
    // Players 2 and 3 differ so that the table can tell the fortress a unit stands on from the one
    // that owns it.
    Fort* stand = game_.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn, 2);
    Fort* owner = game_.BringIntoPlay({"o"}, 16, 16, kFortPresent | kFortDrawn, 3);
    ASSERT_TRUE(stand && owner);
    const ProjType type = MakeType(1, 1, 10, 1.0f);
    const float at[3] = {1, 2, 3};
    const float v[3] = {0.5f, 0.25f, 0.0f};
    FortUnit unit;
    unit.fort = stand;
    unit.owner = owner;
    unit.primaryTarget = TargetRef{kTargetWorldPoint, nullptr, 9, 9, 9};

    MovingObject* launched = MovingObject::Launch(Projectiles(), &type, at, stand, 0);
    // The same argument 5 gives shooter 255 without a structure and 21 with one.
    MovingObject* fromStructure = MovingObject::LaunchFromStructure(Projectiles(), &type, at, nullptr, 5);
    WorldStructure structure(nullptr);
    MovingObject* fromStructure2 = MovingObject::LaunchFromStructure(Projectiles(), &type, at, &structure, 5);
    MovingObject* fromFort = MovingObject::LaunchFromFort(Projectiles(), &type, stand, at);
    MovingObject* fromUnit = MovingObject::LaunchFromUnit(Projectiles(), &type, &unit, at);
    // The child takes its shooter, both fortresses, launcher and target from the parent shot, so
    // its row matches that of fromUnit.
    MovingObject* child = MovingObject::LaunchChild(Projectiles(), &type, fromUnit, at);
    MovingObject* withVelocity = MovingObject::LaunchWithVelocity(Projectiles(), &type, at, v);

    // The expected ownership fields for one launch. For the unit's shot, shooter and firing follow
    // the owner (3), while launching is the fortress it stands on.
    struct Row {
        const MovingObject* o;
        uint8_t shooter;
        const Fort* firing;
        const Fort* launching;
        const Fort* home;
        int launcherKind;
        int targetKind;
    } rows[] = {
        {launched, 2, nullptr, nullptr, stand, 0, 0},
        {fromStructure, 255, nullptr, nullptr, nullptr, 0, 0},
        {fromStructure2, 21, nullptr, nullptr, nullptr, 0, 0},
        {fromFort, 2, stand, stand, nullptr, 0, 0},
        {fromUnit, 3, owner, stand, nullptr, kTargetUnit, kTargetWorldPoint},
        {child, 3, owner, stand, nullptr, kTargetUnit, kTargetWorldPoint},
        {withVelocity, 255, nullptr, nullptr, nullptr, 0, 0},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.o, nullptr);
        // Adds the row index to failure messages. The loop variable must stay a reference, as the
        // index is found by subtracting addresses.
        SCOPED_TRACE(&r - rows);
        EXPECT_EQ(r.o->shooterId, r.shooter);
        EXPECT_EQ(r.o->firingFort, r.firing);
        EXPECT_EQ(r.o->launchingFort, r.launching);
        EXPECT_EQ(r.o->homeFort, r.home);
        // Only an object with a home fortress moves with a fortress's transform; for the others
        // the matrix is null.
        EXPECT_EQ(r.o->parentMatrix, r.home ? &r.home->transform : nullptr);
        EXPECT_EQ(r.o->launcher.kind, r.launcherKind);
        EXPECT_EQ(r.o->target.kind, r.targetKind);
        EXPECT_EQ(r.o->dead, 0u);
        EXPECT_EQ(r.o->local, 1u);
    }
    EXPECT_EQ(fromUnit->launcher.reference, &unit);
    // Copied from the unit's primaryTarget at launch.
    EXPECT_FLOAT_EQ(fromUnit->target.x, 9.0f);
    EXPECT_FLOAT_EQ(withVelocity->velocity[0], 0.5f);
    EXPECT_FLOAT_EQ(withVelocity->gravity, type.gravity);
    // Statistic 8: one launch each for the unit's shot and the child
    // (player 3); none for the others, nor for what the fortress throws
    // out itself (player 2: its blast's debris is no shot).
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 2, 8), 0);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 3, 8), 2);
}

TEST_F(MovingObjectTest, FiringFortRulesLifetimeDamageAndAttachedList) {
    Fort* fort = game_.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    const ProjType type = MakeType(1, 1, 25, 7.0f);
    const float at[3] = {0, 0, 0};
    FortUnit unit;
    unit.fort = unit.owner = fort;
    // The two flags act independently: 0x100000 raises the lifetime from 25 to 30, and 0x8
    // replaces the damage of 7 by 100000. The fourth case sets both.
    struct Case {
        uint32_t kindFlags, damageFlags;
        int lifetime;
        float damage;
    } cases[] = {{0, 0, 25, 7.0f}, {0x100000, 0, 30, 7.0f}, {0, 0x8, 25, 100000.0f}, {0x100000, 0x8, 30, 100000.0f}};
    for (const Case& c : cases) {
        fort->kindFlags = c.kindFlags;
        fort->damageFlags = c.damageFlags;
        MovingObject* o = MovingObject::LaunchFromUnit(Projectiles(), &type, &unit, at);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->lifetime, c.lifetime);
        EXPECT_FLOAT_EQ(o->damage, c.damage);
        // A plain launch keeps the type's values.
        MovingObject* plain = MovingObject::LaunchWithVelocity(Projectiles(), &type, at, at);
        EXPECT_EQ(plain->lifetime, 25);
        EXPECT_FLOAT_EQ(plain->damage, 7.0f);
    }
    // Cleared so that the launches below get the type's own values again.
    fort->kindFlags = fort->damageFlags = 0;

    const ProjType attachable = MakeType(5, kAttachedObjectKind, 10, 1.0f);
    std::vector<MovingObject*> listed;
    // Nine launches for a list that holds kFortMaxAttachedObjects. The ninth must neither be
    // counted nor displace an earlier entry.
    for (int i = 0; i < 9; ++i) listed.push_back(MovingObject::LaunchFromFort(Projectiles(), &attachable, fort, at));
    EXPECT_EQ(fort->attachedObjectCount, kFortMaxAttachedObjects);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(fort->attachedObjects[i], listed[size_t(i)]);
    // Lowering the count makes room, so only the check for an existing entry can keep the next
    // call from adding one.
    fort->attachedObjectCount = 1;
    listed[0]->AttachToHolder(fort);  // already listed
    EXPECT_EQ(fort->attachedObjectCount, 1);
    MovingObject::LaunchFromFort(Projectiles(), &type, fort, at);  // not kind 60
    EXPECT_EQ(fort->attachedObjectCount, 1);
}

TEST_F(MovingObjectTest, ANetIdBindsARemoteObjectWithoutSound) {
    test::RecordingSoundSink sounds;
    Fort* fort = game_.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(fort, nullptr);
    // Moves the fortress away from the origin, so a sound played at the local position (1, 2)
    // would be told apart from one at (11, 6).
    fort->x = 10.0f;
    fort->height = 4.0f;
    ProjType type = MakeType(1, 1, 10, 1.0f);
    type.launchSound = 12;
    const float at[3] = {1, 2, 3};
    // A nonzero last argument becomes the network id and marks the object as not local; with 0, as
    // in the second launch, the object is local and plays its sound.
    MovingObject* remote = MovingObject::Launch(&fort->freeObjects, &type, at, fort, 0x5001);
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->local, 0u);
    EXPECT_EQ(remote->networkId, 0x5001u);
    EXPECT_TRUE(sounds.played.empty());
    MovingObject* local = MovingObject::Launch(&fort->freeObjects, &type, at, fort, 0);
    EXPECT_EQ(local->local, 1u);
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0].id, 12);
    // At the position in world coordinates.
    EXPECT_FLOAT_EQ(sounds.played[0].x, 11.0f);
    EXPECT_FLOAT_EQ(sounds.played[0].y, 6.0f);
}

TEST_F(MovingObjectTest, SchedulesAreSpreadOverOnePeriod) {
    GameSrand(7);
    ProjType type = MakeType(1, 1, 10, 1.0f);
    type.fortCheckPeriod = 1024;
    const float at[3] = {0, 0, 0};
    std::vector<uint32_t> next;
    const uint32_t now = TickTimeNow();
    for (int i = 0; i < 8; ++i) {
        MovingObject* o = MovingObject::LaunchWithVelocity(Projectiles(), &type, at, at);
        EXPECT_EQ(o->fortCheck.period, 1024u);
        // The shift is the base-two logarithm of the period: 1024 is 2 to the power 10.
        EXPECT_EQ(o->fortCheck.shift, 10u);
        // The subtraction is unsigned, so it checks both ends. With now at 5000, a next of 4100
        // gives 900 and passes, while 5001 wraps to 4294967295 and fails.
        EXPECT_LE(now - o->fortCheck.next, 1023u);
        EXPECT_GE(o->age, 0);
        EXPECT_LE(o->age, 7);
        next.push_back(o->fortCheck.next);
    }
    std::sort(next.begin(), next.end());
    // Once sorted, differing ends prove that the eight objects don't all share one check time.
    EXPECT_NE(next.front(), next.back());
    // The same seed gives the same schedules.
    GameSrand(7);
    // Continues with the value Release returns, because o->next belongs to the free list once o
    // has been released.
    for (MovingObject* o = ActiveObjects[kProjectilePool].head; o;) o = o->Release(0);
    std::vector<uint32_t> again;
    for (int i = 0; i < 8; ++i)
        again.push_back(MovingObject::LaunchWithVelocity(Projectiles(), &type, at, at)->fortCheck.next);
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, next);
}

// A period from data that is 0 or not a power of two uses the largest
// power of two below it, at least 1.
TEST_F(MovingObjectTest, PeriodsThatAreNoPowerOfTwoAreRoundedDown) {
    // The period in the data, then the period and shift a launch should use. For example, 1000
    // becomes 512, which is 2 to the power 9.
    struct Case {
        uint32_t period, used, shift;
    } cases[] = {{0, 1, 0}, {1, 1, 0}, {2, 2, 1}, {3, 2, 1}, {1000, 512, 9}, {1024, 1024, 10}};
    const float at[3] = {0, 0, 0};
    for (const Case& c : cases) {
        ProjType type = MakeType(1, 1, 10, 1.0f);
        type.worldCheckPeriod = c.period;
        MovingObject* o = MovingObject::LaunchWithVelocity(Projectiles(), &type, at, at);
        EXPECT_EQ(o->worldCheck.period, c.used) << c.period;
        EXPECT_EQ(o->worldCheck.shift, c.shift) << c.period;
        // For a used period of 1 the only value that passes is a next equal to the current tick.
        EXPECT_LT(TickTimeNow() - o->worldCheck.next, c.used) << c.period;
    }
}

TEST_F(MovingObjectTest, ASecondLaunchStartsAfresh) {
    ProjType type = MakeType(1, 1, 10, 1.0f);
    type.animSlot = 3;
    type.anim[0] = 0.1f;  // rate
    type.anim[1] = 0.5f;  // start
    type.anim[3] = 2.0f;  // high, capped at 1
    const float at[3] = {0, 0, 0};
    MovingObject* o = MovingObject::LaunchWithVelocity(Projectiles(), &type, at, at);
    // Leaves traces of the first flight, which the second launch must not inherit.
    o->modelParameters[5] = 3.0f;
    o->age = 40;
    o->dead = 1;
    o->Release(0);
    EXPECT_EQ(o->dead, 1u);  // release leaves it
    MovingObject* again = MovingObject::LaunchWithVelocity(Projectiles(), &type, at, at);
    // The released object was at the front of the free list, so the launch returns the same one
    // and the leftovers above are really put to the test.
    ASSERT_EQ(again, o);
    EXPECT_EQ(o->dead, 0u);
    // A launch picks a starting age from 0 to 7, so the age need not be 0.
    EXPECT_LE(o->age, 7);
    EXPECT_EQ(o->modelParameters[5], 0.0f);
    EXPECT_FLOAT_EQ(o->modelParameters[3], 0.5f);
    EXPECT_FLOAT_EQ(o->animationHigh, 1.0f);
    // The rate varies between objects: a type rate of 0.1 gives 0.08 to 0.115, that is 0.8 to 1.15
    // times the type's value. The 1e-6 allows for float rounding.
    EXPECT_GE(o->animationRate, 0.08f - 1e-6f);
    EXPECT_LE(o->animationRate, 0.115f + 1e-6f);
    // A kind byte outside the effect model table gives no model.
    ProjType strange = MakeType(1, 100, 10, 1.0f);
    strange.kind = 100;
    MovingObject* odd = MovingObject::LaunchWithVelocity(Projectiles(), &strange, at, at);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->model, nullptr);
    // The kind is signed, so the table lookup needs a lower bound as well as an upper one.
    strange.kind = -3;
    EXPECT_EQ(MovingObject::LaunchWithVelocity(Projectiles(), &strange, at, at)->model, nullptr);
    // An animated slot outside the parameters animates none.
    type.animSlot = 17;
    // Frees o so that the next launch reuses it. Its parameter 3 held 0.5, so finding all zeros
    // also shows that the old value was cleared.
    o->Release(0);
    MovingObject* third = MovingObject::LaunchWithVelocity(Projectiles(), &type, at, at);
    for (float p : third->modelParameters) EXPECT_EQ(p, 0.0f);
}

TEST_F(MovingObjectTest, ARestoredObjectIsActiveAndLocal) {
    ObjectSaveRecord record;
    record.position[0] = 4.0f;
    record.flags = 0x100;
    // The object is still on the free list here; RestoreFromSave itself moves it to the active
    // list.
    MovingObject* o = FreeObjects[kResourcePool].head;
    o->RestoreFromSave(record);
    EXPECT_EQ(ActiveObjects[kResourcePool].head, o);
    EXPECT_TRUE(BackLinksHold(ActiveObjects[kResourcePool]));
    EXPECT_EQ(o->local, 1u);
    EXPECT_FLOAT_EQ(o->position[0], 4.0f);
    EXPECT_EQ(o->flags, 0x100u);
    // No type index: no type, no model.
    EXPECT_EQ(o->type, nullptr);
    // Freeing the parts leaves no buffers.
    o->words = new uint32_t[3]{1, 2, 3};
    o->wordCount = 3;
    o->ownedPart = new MovingObjectPart;
    o->FreeParts();
    // The pointers and the count are reset too, so the Release below finds nothing left to free a
    // second time.
    EXPECT_EQ(o->words, nullptr);
    EXPECT_EQ(o->wordCount, 0u);
    EXPECT_EQ(o->ownedPart, nullptr);
    o->Release(0);
}

}  // namespace
}  // namespace velmora

// Fortress against fortress: outline clipping and crossing, the response
// (impulse, damage, sound, push, notice, cooldowns) and the tilt decay.
#include "fort/fort_collision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "fort/fort_outline.h"
#include "fort/fort_tilt.h"
#include "game/unit_data.h"
#include "network/fort_net.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/recording_fakes.h"

namespace velmora {
namespace {

using test::FortGameFixture;

// A block of 5 x 5 normal hexes round the grid's middle, about 15 wide
// with its jagged sides: two of them 10 apart overlap by a few units.
constexpr float kOverlapX = 10.0f;

// The collision sounds played (hex and unit losses play their own).
std::vector<int> ContactSounds(const test::RecordingSoundSink& sink) {
    std::vector<int> ids;
    for (const auto& p : sink.played)
        if (p.id == 16 || p.id == 17 || p.id == 23) ids.push_back(p.id);
    return ids;
}

class FortCollisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        FortTuning& t = TheFortTuning();
        t.At(0xe8) = 0.5f;   // restitution
        t.At(0xec) = 0.25f;  // friction
        t.At(0xf0) = 0.01f;  // contact damage scale
        t.At(0xf8) = 0.0f;   // lever factor
        for (int i = 0; i < 2; ++i) {
            forts[i] = game.BringIntoPlay(test::kSolidBlock, 14, 14, kFortPresent | kFortDrawn | kFortCollidesWithForts, uint8_t(i));
            ASSERT_NE(forts[i], nullptr);
        }
        a = forts[0], b = forts[1];
        Reset();
    }
    // Both blocks whole again, at rest, A at the origin and B beside it, a
    // little off the line so that their straight top and bottom edges do
    // not lie on each other.
    void Reset() {
        for (Fort* f : forts) {
            ASSERT_TRUE(test::BuildFortFromAscii(f, test::kSolidBlock, 14, 14));
            ASSERT_EQ(BuildFortress(f), 1);
            f->mass = 100.0f;
            f->maxTurnRate = 0.01f;
            f->velocityX = f->velocityZ = f->turnRate = 0.0f;
            f->builderCooldown = f->placementCooldown = 0;
            f->damageFlags = f->kindFlags = 0;
            f->authoritative = 1;
            f->heading = 0.0f;
        }
        a->x = 0, a->z = 0;
        b->x = kOverlapX, b->z = 1.0f;
        full = test::HexPointsLeft(*a);
        sounds.played.clear();
    }
    FortGameFixture game;
    test::RecordingSoundSink sounds;
    Fort* forts[2] = {};
    Fort* a = nullptr;
    Fort* b = nullptr;
    int32_t full = 0;
};

TEST_F(FortCollisionTest, TheKeepTableDropsOnlyEdgesBeyondOneSide) {
    const float box[4] = {0, 0, 10, 10};
    const struct {
        float quad[4][2];
        std::vector<int32_t> edges;
    } rows[] = {
        {{{2, 2}, {8, 2}, {8, 8}, {2, 8}}, {0, 1, 2, 3}},          // inside
        {{{-5, 2}, {-1, 2}, {-1, 8}, {-5, 8}}, {}},                // all left
        {{{-5, 2}, {5, 2}, {5, 8}, {-5, 8}}, {0, 1, 2}},           // the left edge beyond
        {{{-5, -5}, {15, -5}, {15, 15}, {-5, 15}}, {}},            // round the box: every edge beyond one side
        {{{-5, 5}, {5, -5}, {15, 5}, {5, 15}}, {0, 1, 2, 3}},      // a diamond through the corners' regions
    };
    for (const auto& r : rows) {
        int32_t edges[4];
        const int32_t n = FindQuadEdgesInBox(r.quad, box, edges);
        EXPECT_EQ(std::vector<int32_t>(edges, edges + n), r.edges);
    }
    // The table is symmetric and keeps the inside pair.
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) EXPECT_EQ(KeepEdge(i, j), KeepEdge(j, i));
    EXPECT_TRUE(KeepEdge(4, 4));
    EXPECT_FALSE(KeepEdge(0, 2));  // both below
    EXPECT_TRUE(KeepEdge(0, 8));
}

TEST_F(FortCollisionTest, ApproachingFortressesBounceTakeDamageAndCoolDown) {
    a->velocityX = 1.0f;
    CheckFortressCollisions();
    // A slowed and B set moving the same way; both pushed apart.
    EXPECT_LT(a->velocityX, 1.0f);
    EXPECT_GT(b->velocityX, 0.0f);
    EXPECT_LT(a->x, 0.0f);
    EXPECT_GT(b->x, kOverlapX);
    // The normal lies along the line between the two.
    EXPECT_GT(std::fabs(a->worldOutline.contactNormal[0]), 0.9f);
    EXPECT_EQ(a->worldOutline.contactNormal[0], b->worldOutline.contactNormal[0]);
    EXPECT_LT(test::HexPointsLeft(*a), full);
    EXPECT_LT(test::HexPointsLeft(*b), full);
    for (Fort* f : {a, b}) {
        EXPECT_EQ(f->builderCooldown, kContactCooldownTicks);
        EXPECT_EQ(f->placementCooldown, kContactCooldownTicks);
    }
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0].id, 16);
    EXPECT_FLOAT_EQ(sounds.played[0].y, TheFortTuning().FlightHeight());
    EXPECT_EQ(FortCollisionNoticesSent(), 0);
}

TEST_F(FortCollisionTest, SeparatingOrApartFortressesAreLeftAlone) {
    a->velocityX = -1.0f;
    CheckFortressCollisions();
    EXPECT_EQ(a->velocityX, -1.0f);
    EXPECT_EQ(test::HexPointsLeft(*a), full);
    EXPECT_EQ(a->builderCooldown, 0);
    EXPECT_TRUE(sounds.played.empty());
    // Apart, or without the collision flag: no test at all.
    a->velocityX = 1.0f;
    b->x = 100.0f;
    CheckFortressCollisions();
    b->x = kOverlapX;
    b->effectiveFlags &= ~kFortCollidesWithForts;
    CheckFortressCollisions();
    EXPECT_EQ(a->velocityX, 1.0f);
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(FortCollisionTest, DamageFlagsMultiplyOrCancelContactDamage) {
    const struct {
        uint32_t flagsA, flagsB;
        bool aHurt, bHurt;
    } rows[] = {{0, 0, true, true},
                {kFortNoContactDamage, 0, false, true},
                {0, kFortNoContactDamage, true, false},
                {kFortHundredfoldContact, 0, true, true}};
    int32_t plainLossB = 0;
    for (const auto& r : rows) {
        Reset();
        a->damageFlags = r.flagsA;
        b->damageFlags = r.flagsB;
        a->velocityX = 1.0f;
        CheckFortressCollisions();
        EXPECT_EQ(test::HexPointsLeft(*a) < full, r.aHurt) << r.flagsA << " " << r.flagsB;
        EXPECT_EQ(test::HexPointsLeft(*b) < full, r.bHurt) << r.flagsA << " " << r.flagsB;
        if (r.flagsA == 0 && r.flagsB == 0) plainLossB = full - test::HexPointsLeft(*b);
        if (r.flagsA == kFortHundredfoldContact) {
            EXPECT_GT(full - test::HexPointsLeft(*b), plainLossB);
        }
    }
}

TEST_F(FortCollisionTest, ARemotePartnerGetsANoticeAndHalfTheDamage) {
    TheFortTuning().At(0xf0) = 10.0f;
    const int32_t before = FortCollisionNoticesSent();
    b->authoritative = 0;
    b->networkId = 77;
    a->networkId = 55;
    a->velocityX = 5.0f;
    CheckFortressCollisions();
    ASSERT_EQ(FortCollisionNoticesSent(), before + 1);
    const FortCollisionNotice& n = LastFortCollisionNotice();
    EXPECT_EQ(n.netIdB, 77u);
    EXPECT_EQ(n.netIdA, 55u);
    EXPECT_EQ(n.playerA, a->ownId);
    EXPECT_GT(n.contactDamage, 0);
    EXPECT_EQ(n.contactPoints[0], b->contact.segment[0][0]);
    // The remote fortress is moved and damaged by its owner only.
    EXPECT_EQ(b->velocityX, 0.0f);
    EXPECT_EQ(test::HexPointsLeft(*b), full);
    EXPECT_LT(test::HexPointsLeft(*a), full);
    // Both remote: nothing is tested here.
    a->authoritative = 0;
    a->velocityX = 1.0f;
    CheckFortressCollisions();
    EXPECT_EQ(FortCollisionNoticesSent(), before + 1);
}

TEST_F(FortCollisionTest, AHardRamPlaysTheHeavySound) {
    TheFortTuning().At(0xf0) = 10.0f;
    a->velocityX = 5.0f;
    CheckFortressCollisions();
    EXPECT_EQ(ContactSounds(sounds), std::vector<int>{23});
    Reset();
    a->velocityX = 5.0f;
    b->kindFlags = 0x10;
    CheckFortressCollisions();
    EXPECT_EQ(ContactSounds(sounds), std::vector<int>{17});
}

TEST_F(FortCollisionTest, TheTurnAfterAContactIsLimited) {
    a->velocityX = 1.0f;
    a->velocityZ = 3.0f;
    b->z = 2.0f;
    CheckFortressCollisions();
    EXPECT_LE(std::fabs(a->turnRate), 4.0f * a->maxTurnRate + 1e-6f);
    EXPECT_LE(std::fabs(b->turnRate), 4.0f * b->maxTurnRate + 1e-6f);
}

TEST_F(FortCollisionTest, CoincidentCentresStillGiveAFiniteResponse) {
    b->x = a->x, b->z = a->z;
    b->heading = 0.3f;  // the outlines cross
    a->velocityX = 1.0f;
    CheckFortressCollisions();
    for (Fort* f : {a, b}) {
        EXPECT_TRUE(std::isfinite(f->velocityX) && std::isfinite(f->velocityZ)) << f->index;
        EXPECT_TRUE(std::isfinite(f->x) && std::isfinite(f->turnRate)) << f->index;
    }
}

// Both blocks away from the origin and turned by 0.4, B beside A in their
// common frame, A flying along +x into it.
void PlaceTurnedPair(Fort* a, Fort* b) {
    const float h = 0.4f, c = std::cos(h), s = std::sin(h);
    a->heading = b->heading = h;
    a->x = 500.0f, a->z = -300.0f;
    b->x = a->x + kOverlapX * c + 1.0f * s;
    b->z = a->z + 1.0f * c - kOverlapX * s;
    a->velocityX = 1.0f;
}

// With the damage scale 0 every raw damage is 0, taken as 1: after the full
// share it is trunc(1 / 0.08366667) + 1 = 12 contact points; a heavy rammer
// deals 100 times that, and a remote partner halves both. The sound goes by
// the damage of the pair's first fortress in the list walk (B, brought into
// play last, stands at the list's head).
TEST_F(FortCollisionTest, ContactDamageCountsInItsUnitAndTheFlagsScaleIt) {
    TheFortTuning().At(0xf0) = 0.0f;
    ASSERT_EQ(TheFortList.first, b);
    struct Case {
        const char* name;
        uint32_t flagsA, flagsB;
        bool remote;
        int32_t damageA, damageB;
        int sound;
    };
    const Case cases[] = {
        {"plain", 0, 0, false, 12, 12, 16},
        {"B rams heavily: A takes 1200, B's 12 sounds light", 0, kFortHundredfoldContact, false, 1200, 12, 16},
        {"A rams heavily: B takes 1200 and sounds it", kFortHundredfoldContact, 0, false, 12, 1200, 23},
        {"B remote: halves", 0, 0, true, 6, 6, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        PlaceTurnedPair(a, b);
        a->damageFlags = c.flagsA;
        b->damageFlags = c.flagsB;
        b->authoritative = c.remote ? 0 : 1;
        const int32_t notices = FortCollisionNoticesSent();
        CheckFortressCollisions();
        EXPECT_EQ(a->contact.contactDamage, c.damageA);
        if (c.remote) {
            ASSERT_EQ(FortCollisionNoticesSent(), notices + 1);
            EXPECT_EQ(LastFortCollisionNotice().contactDamage, c.damageB);
        } else {
            EXPECT_EQ(b->contact.contactDamage, c.damageB);
        }
        EXPECT_EQ(ContactSounds(sounds), std::vector<int>{c.sound});
    }
}

// Each fortress simulated here is pushed 0.2 back from the contact; one
// whose maximum turn rate is 0 is not turned by it.
TEST_F(FortCollisionTest, APushOfAFifthAndNoTurnWithoutATurnRate) {
    PlaceTurnedPair(a, b);
    a->maxTurnRate = b->maxTurnRate = 0.0f;
    a->velocityZ = 0.5f;  // off the line between them: a lever turns it
    const float ax = a->x, az = a->z, bx = b->x, bz = b->z;
    const float avx = a->velocityX, avz = a->velocityZ;
    CheckFortressCollisions();
    ASSERT_EQ(a->builderCooldown, kContactCooldownTicks);
    // The velocity grows along the impulse; the position moves only by the
    // push.
    EXPECT_TRUE(a->velocityX != avx || a->velocityZ != avz);
    EXPECT_NEAR(std::hypot(a->x - ax, a->z - az), kContactPush, 1e-4f);
    EXPECT_NEAR(std::hypot(b->x - bx, b->z - bz), kContactPush, 1e-4f);
    EXPECT_FLOAT_EQ(kContactPush, 0.2f);
    EXPECT_EQ(a->turnRate, 0.0f);
    EXPECT_EQ(b->turnRate, 0.0f);
    // With a maximum, the turn is held within four times it.
    Reset();
    PlaceTurnedPair(a, b);
    a->velocityZ = 0.5f;
    a->maxTurnRate = b->maxTurnRate = 0.001f;
    CheckFortressCollisions();
    EXPECT_LE(std::fabs(a->turnRate), 0.004f + 1e-7f);
    EXPECT_GT(std::fabs(a->turnRate) + std::fabs(b->turnRate), 0.0f);
}

TEST(FortContactNumbers, RestitutionFrictionDamageUnitAndSound) {
    struct SpeedCase {
        float ma, mb, w, vt, e, mu;
        float normalA, normalB, tangentB;
    };
    const SpeedCase speeds[] = {
        {100, 100, 2, 1, 0.5f, 0.25f, 0.5f, 1.5f, 0.5f},        // friction holds the tangent to 0.25 x 2
        {300, 100, 1, -0.2f, 0, 1, 0.75f, 0.75f, -0.2f},        // within friction: kept, sign and all
        {100, 300, 2, -3, 1, 0.25f, -1.0f, 1.0f, -0.5f},        // e = 1: the lighter one bounces back
        {100, 100, 2, 0, 0.5f, 0.25f, 0.5f, 1.5f, 0.0f},        // no tangent stays none
    };
    for (const SpeedCase& c : speeds) {
        const FortContactSpeeds s = ContactSpeeds(c.ma, c.mb, c.w, c.vt, c.e, c.mu);
        EXPECT_FLOAT_EQ(s.normalA, c.normalA);
        EXPECT_FLOAT_EQ(s.normalB, c.normalB);
        EXPECT_FLOAT_EQ(s.tangentB, c.tangentB);
    }
    const struct {
        int32_t damage;
        float share;
        int32_t result;
    } damages[] = {{1, 1.0f, 12}, {0, 1.0f, 1}, {10, 0.5f, 60}, {100, 1.0f, 1196}};
    for (const auto& d : damages) EXPECT_EQ(SharedContactDamage(d.damage, d.share), d.result) << d.damage;
    const struct {
        int32_t damage;
        bool heavy;
        int sound;
    } sounds[] = {{0, false, 16}, {400, false, 16}, {400, true, 16}, {401, false, 23}, {401, true, 17}};
    for (const auto& c : sounds) EXPECT_EQ(ContactSound(c.damage, c.heavy), c.sound) << c.damage << c.heavy;
    EXPECT_EQ(kHeavyRamFactor, 100);
    EXPECT_FLOAT_EQ(kContactDamageUnit, 0.08366667f);
}

TEST(FortTiltTest, TheTiltIsPulledBackAndLimitedTo8Degrees) {
    FortGameFixture game;
    Fort* f = game.BringIntoPlay({"o"}, 16, 16);
    ASSERT_NE(f, nullptr);
    const struct {
        float tilt[2], reference[2], after[2];
    } rows[] = {
        {{0.1f, 0.0f}, {0, 0}, {0.09f, 0.0f}},
        {{0.3f, 0.4f}, {0, 0}, {0.9f * 0.13962634f * 0.6f, 0.9f * 0.13962634f * 0.8f}},
        {{1.1f, 1.0f}, {1.0f, 1.0f}, {1.09f, 1.0f}},
        {{0, 0}, {0, 0}, {0, 0}},
    };
    for (const auto& r : rows) {
        f->pitch = r.tilt[0], f->roll = r.tilt[1];
        f->referenceTilt[0] = r.reference[0], f->referenceTilt[1] = r.reference[1];
        DecayFortTilt(f);
        EXPECT_NEAR(f->pitch, r.after[0], 1e-5f);
        EXPECT_NEAR(f->roll, r.after[1], 1e-5f);
    }
}

}  // namespace
}  // namespace velmora

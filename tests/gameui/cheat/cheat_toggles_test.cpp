// The eighteen toggle cheats as a player meets them: each word typed in the
// chat line (Enter opens it, the characters fill it, Enter sends it), its
// message on the message line, and its effect where the fortress, unit and
// projectile code read the fortress's flags: a hit, a collision, a launch,
// a shot, the unit pass (energy, charge, growth, engines, repair and the
// kind flags it derives), and who sees whom.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_alerts.h"
#include "fort/fort_collision.h"
#include "fort/fort_mesh.h"
#include "fort/fort_tick.h"
#include "fort/hex_damage.h"
#include "game/player_view.h"
#include "game/proj_type.h"
#include "game/session_pools.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "gameui/cheat/cheat_words.h"
#include "network/chat_input.h"
#include "network/net_game.h"
#include "platform/base/byte_io.h"
#include "savegame/fort_save_record.h"
#include "savegame/save_chunk.h"
#include "script/script_vm.h"
#include "support/fake_save_refs.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/weapon_shots.h"
#include "world/world_collision_response.h"

namespace velmora {
namespace {

constexpr int kFirstToggle = 12;
constexpr HexPos kStruckHex{16, 15};  // a plain hex of the block
constexpr float kHit = 30.0f;
constexpr int kCowFrom = 12;  // the weapon the cow cheat swaps...
constexpr int kCowTo = 10;    // ...for this projectile type

// Two 5 x 5 blocks side by side, turned a little (their straight edges do
// not lie on each other), the player's moving into the other's; on the
// player's: a built unit, a growing unit and a gun.
class Scene {
public:
    Scene() {
        FortTuning& t = TheFortTuning();
        t.At(0xe8) = 0.5f;    // fortress restitution
        t.At(0xec) = 0.25f;   // friction
        t.At(0xf0) = 0.0f;    // contact damage scale: every contact counts 12
        t.At(0xf8) = 0.0f;    // lever factor
        t.At(0x100) = 0.5f;   // world restitution
        t.At(0x108) = 50.0f;  // world contact damage scale
        t.At(0x110) = 0.0f;   // world lever factor
        test::InstallSmallProjTable();
        ProjType shell = *ProjTypeAt(test::kTestProjShell);
        for (int row : {kCowFrom, kCowTo}) {
            *ProjTypeAt(row) = shell;
            ProjTypeAt(row)->index = uint8_t(row);
        }
        CreateMovingObjectPools();
        const uint32_t flags = kFortPresent | kFortDrawn | kFortUnitsRun | kFortCollidesWithForts;
        for (int i = 0; i < 2; ++i) {
            forts_[i] = game_.BringIntoPlay(test::kSolidBlock, 14, 14, flags, uint8_t(i));
            if (!forts_[i] || BuildFortress(forts_[i]) != 1) return;
            forts_[i]->mass = 100.0f;
            forts_[i]->maxTurnRate = 0.01f;
            forts_[i]->team = uint32_t(i);
            forts_[i]->targetDistance = 1000.0f;  // each looks far enough to see the other
        }
        fort = forts_[0];
        other = forts_[1];
        const float h = 0.4f, c = std::cos(h), s = std::sin(h);
        fort->heading = other->heading = h;
        fort->x = 500.0f, fort->z = -300.0f;
        other->x = fort->x + 10.0f * c + 1.0f * s;
        other->z = fort->z + 1.0f * c - 10.0f * s;
        fort->velocityX = 1.0f;
        CurrentPlayerView->followed = fort;
        // The small unit stores energy and takes a while to grow.
        UnitType& small = *UnitTypeAt(test::kTestUnitSmall);
        small.energyCapacity[0] = small.energyCapacity[1] = 50.0f;
        small.chargeRate[0] = small.chargeRate[1] = 1.0f;
        small.buildTime = 1000.0f;
        built = Unit({15, 15}, test::kTestUnitSmall, 0);
        growing = Unit({17, 17}, test::kTestUnitSmall, 1);
        gun = Unit({15, 17}, test::kTestUnitWeapon, 0);
        if (!built || !growing || !gun) return;
        MissionMachine = &display;
        TheNetGame = nullptr;
        ready = true;
    }
    ~Scene() {
        MissionMachine = nullptr;
        CurrentPlayerView->followed = nullptr;
        for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            FreeMovingObjectPool(MovingObjectRegistries[n]);
            DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
            ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
        }
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The line typed as a player types it and sent.
    void Type(const std::string& line) {
        ASSERT_EQ(chat.OnKey(kChatKeyEnter), 1);
        for (char ch : line) chat.OnChar(uint8_t(ch));
        ASSERT_EQ(chat.OnKey(kChatKeyEnter), 1);
    }
    bool Shows(const char* text) const {
        for (const auto& line : display.messageLines)
            if (std::strcmp(line, text) == 0) return true;
        return false;
    }
    MovingObjectList* Projectiles() { return &FreeObjects[kProjectilePool]; }

    test::FortGameFixture game_;
    ScriptVM display;
    ChatInput chat;
    Fort* forts_[2] = {};
    Fort* fort = nullptr;
    Fort* other = nullptr;
    FortUnit* built = nullptr;
    FortUnit* growing = nullptr;
    FortUnit* gun = nullptr;
    bool ready = false;

private:
    FortUnit* Unit(HexPos at, int row, int grow) {
        auto* unit = new FortUnit;
        if (BuildFortUnit(unit, fort, fort, &at, 0, UnitTypeAt(row), grow, nullptr)) return unit;
        delete unit;
        return nullptr;
    }
};

// What each reader makes of the scene.
float HexPointsLostToAHit(Scene& s) {
    const int32_t before = test::HexPointsLeft(*s.fort);
    ApplyHexDamage(s.fort, kStruckHex, kHit, nullptr);
    return float(before - test::HexPointsLeft(*s.fort));
}
float DamagePastTheShieldTest(Scene& s) {
    int code = 0;
    return AbsorbHexHit(s.fort, kStruckHex, kHit, 0.0f, nullptr, &code);
}
float WallContactDamage(Scene& s) {
    // The fortress flies at a wall on its right.
    FortWorldOutline& w = s.fort->worldOutline;
    w.contactSegment[0][0] = w.contactSegment[1][0] = s.fort->x + 10.0f;
    w.contactSegment[0][1] = s.fort->z - 3.0f;
    w.contactSegment[1][1] = s.fort->z + 3.0f;
    w.contactNormal[0] = 1.0f;
    w.contactNormal[1] = 0.0f;
    RespondToWorldCollision(s.fort);
    return float(s.fort->contact.contactDamage);
}
float RamDamageTaken(Scene& s) {
    CheckFortressCollisions();
    return float(s.fort->contact.contactDamage);
}
float RamDamageDealt(Scene& s) {
    CheckFortressCollisions();
    return float(s.other->contact.contactDamage);
}
const float kAt[3] = {500.0f, 6.0f, -300.0f};
MovingObject* Launch(Scene& s) {
    return MovingObject::LaunchFromUnit(s.Projectiles(), ProjTypeAt(test::kTestProjShell), s.gun, kAt);
}
float ShotDamage(Scene& s) {
    MovingObject* o = Launch(s);
    return o ? o->damage : -1.0f;
}
float ShotLifetimeAfterAPass(Scene& s) {
    UpdateFortUnits(s.fort);
    MovingObject* o = Launch(s);
    return o ? float(o->lifetime) : -1.0f;
}
float CowShotType(Scene& s) {
    UnitTypeAt(test::kTestUnitWeapon)->weaponProjType = kCowFrom;
    const float aim[3] = {560.0f, 0.0f, -300.0f};
    MovingObject* o = FireFromUnit(s.Projectiles(), s.gun, kAt, aim, 0.0f);
    return o && o->type ? float(o->type->index) : -1.0f;
}
// One pass of the fortress's units, then what it left.
float AfterAPass(Scene& s, const std::function<float(Scene&)>& read) {
    UpdateFortUnits(s.fort);
    return read(s);
}
float KindBit(Scene& s, uint32_t bit) {
    return AfterAPass(s, [bit](Scene& x) { return (x.fort->kindFlags & bit) ? 1.0f : 0.0f; });
}

struct Toggle {
    const char* name;
    std::function<float(Scene&)> read;
    float off, on;
};

TEST(CheatToggles, EachToggleTypedInTheChatLineChangesWhatItsReadersSee) {
    const Toggle toggles[18] = {
        {"mountain armor", WallContactDamage, 2.0f, 0.0f},
        {"projectile armor", HexPointsLostToAHit, kHit, 0.0f},
        {"fort armor", RamDamageTaken, 12.0f, 0.0f},
        {"projectile damage", ShotDamage, test::kTestShellDamage, 100000.0f},
        {"fort damage", RamDamageDealt, 12.0f, 1200.0f},
        {"energy", [](Scene& s) { return AfterAPass(s, [](Scene& x) { return x.built->energyLevel; }); }, 0.0f, 50.0f},
        {"shooting",
         [](Scene& s) {
             const float before = s.built->weaponCharge;
             return AfterAPass(s, [before](Scene& x) { return x.built->weaponCharge - before; });
         },
         1.0f, 501.0f},
        {"movement",
         [](Scene& s) { return AfterAPass(s, [](Scene& x) { return x.fort->tick.controlValues[0]; }); }, 0.0f, 50.0f},
        {"repair", [](Scene& s) { return AfterAPass(s, [](Scene& x) { return x.fort->tick.repairPool[0]; }); }, 0.0f,
         10000.0f},
        {"build time",
         [](Scene& s) {
             const float before = s.growing->constructionProgress;
             return AfterAPass(s, [before](Scene& x) { return x.growing->constructionProgress - before; });
         },
         1.0f, 501.0f},
        {"shields", DamagePastTheShieldTest, kHit, 0.0f},
        // The other fortress's guns and eyes lose the player's.
        {"cloak",
         [](Scene& s) {
             UpdateFortUnits(s.fort);
             float distance = 0.0f;
             return IsFortTargetVisible(s.other, s.fort, &distance) ? 1.0f : 0.0f;
         },
         1.0f, 0.0f},
        {"cacoon", [](Scene& s) { return KindBit(s, kFortKindWideShield); }, 0.0f, 1.0f},
        // No reader: a pass leaves the kind flags, the engines, the repair
        // pool, the stores, the charge and the growth as without it (the
        // kind flags 0, a charge and a growth of one step each).
        {"quicksilver",
         [](Scene& s) {
             return AfterAPass(s, [](Scene& x) {
                 return float(x.fort->kindFlags) + x.fort->tick.controlValues[0] + x.fort->tick.repairPool[0] +
                        x.built->energyLevel + x.built->weaponCharge + x.growing->constructionProgress;
             });
         },
         2.0f, 2.0f},
        // The kind flag of the guns that engage every fortress, fire twice
        // as often and aim steadier.
        {"targeting station", [](Scene& s) { return KindBit(s, 0x80000u); }, 0.0f, 1.0f},
        {"range booster", ShotLifetimeAfterAPass, 100.0f, 120.0f},
        // The player's fortress sees a cloaked one.
        {"observatory",
         [](Scene& s) {
             UpdateFortUnits(s.fort);
             s.other->kindFlags = kFortKindCloaked;
             float distance = 0.0f;
             return IsFortTargetVisible(s.fort, s.other, &distance) ? 1.0f : 0.0f;
         },
         0.0f, 1.0f},
        {"cow", CowShotType, float(kCowFrom), float(kCowTo)},
    };
    for (int i = 0; i < 18; ++i) {
        const Toggle& t = toggles[i];
        SCOPED_TRACE(t.name);
        char word[kCheatWordBufferSize];
        ASSERT_TRUE(UnscrambleCheatWord(kFirstToggle + i, word));
        const std::string enabled = std::string("Cheat- super ") + t.name + " enabled.";
        const std::string disabled = std::string("Cheat- super ") + t.name + " disabled.";
        {
            Scene plain;
            ASSERT_TRUE(plain.ready);
            EXPECT_FLOAT_EQ(t.read(plain), t.off) << "without the cheat";
        }
        {
            Scene cheated;
            ASSERT_TRUE(cheated.ready);
            cheated.Type(word);
            EXPECT_TRUE(cheated.Shows(enabled.c_str()));
            EXPECT_FLOAT_EQ(t.read(cheated), t.on) << "with the cheat";
        }
        {
            Scene twice;
            ASSERT_TRUE(twice.ready);
            twice.Type(word);
            twice.Type(word);
            EXPECT_TRUE(twice.Shows(disabled.c_str()));
            EXPECT_FLOAT_EQ(t.read(twice), t.off) << "typed twice";
        }
    }
}

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A saved game keeps a toggle in the fortress flags at 5942 and the
// loaded fortress goes on with it. The word at 316, where saves of earlier
// builds kept the toggles while they had no effect, is written as zero and
// not read: such a save loads with none (as it played).
TEST(CheatToggles, ASaveKeepsAToggleInTheFortressFlagsAndIgnoresTheOldWord) {
    constexpr size_t kOldWord = 316, kFortressFlags = 5942;
    constexpr int kCloak = 11;
    std::vector<uint8_t> bytes;
    {
        Scene s;
        ASSERT_TRUE(s.ready);
        char word[kCheatWordBufferSize];
        ASSERT_TRUE(UnscrambleCheatWord(kFirstToggle + kCloak, word));
        s.Type(word);
        ASSERT_TRUE(s.Shows("Cheat- super cloak enabled."));
        test::FakeSaveRefs refs;
        FortSaveRecord record;
        PackFortRecord(*s.fort, refs, &record);
        ByteWriter out;
        WriteFortRecord(record, out);
        bytes = out.Take();
    }
    ASSERT_EQ(bytes.size(), size_t(kFortRecordSize));
    EXPECT_EQ(U32At(bytes, kFortressFlags), 0x800u);
    EXPECT_EQ(U32At(bytes, kOldWord), 0u);
    std::vector<uint8_t> old = bytes;
    PutU32(old, kFortressFlags, 0);
    PutU32(old, kOldWord, 0x800u);
    const struct {
        const char* name;
        const std::vector<uint8_t>* body;
        bool hidden;
    } loads[] = {{"this build's save", &bytes, true}, {"an earlier build's save", &old, false}};
    for (const auto& l : loads) {
        SCOPED_TRACE(l.name);
        Scene s;
        ASSERT_TRUE(s.ready);
        FortSaveRecord read;
        ASSERT_TRUE(ReadFortRecord(l.body->data(), l.body->size(), &read));
        Fort* loaded = TheFortFreeList.first;
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->InitFortFromSave(read), 1);
        loaded->x = s.fort->x, loaded->z = s.fort->z;
        UpdateFortUnits(loaded);
        float distance = 0.0f;
        EXPECT_EQ(IsFortTargetVisible(s.other, loaded, &distance), !l.hidden);
    }
}

}  // namespace
}  // namespace velmora

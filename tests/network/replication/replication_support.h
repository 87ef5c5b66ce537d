// Fortress replication between machines in one process: network games
// without sessions (each with its own row), a fortress sender that records
// what it would put on the wire, and comparisons of an owner fortress with
// its copy.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "network/fort_replicator.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_game_object.h"
#include "network/net_object_registry.h"
#include "platform/base/byte_io.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora::test {

// What a recording sender put on the wire.
struct WireSend {
    MessageIndex index = 0;
    std::vector<uint8_t> payload;
    bool toOwner = false;
};

class WireReplicator final : public FortReplicator {
public:
    using FortReplicator::FortReplicator;
    std::vector<WireSend> sent;
    // Sends to refuse from now on (the arena is full).
    int failSends = 0;

protected:
    int Transmit(MessageIndex index, const uint8_t* payload, size_t length, bool toOwner) override {
        if (failSends > 0) {
            --failSends;
            return 0;
        }
        sent.push_back(WireSend{index, std::vector<uint8_t>(payload, payload + length), toOwner});
        return 1;
    }
};

inline std::unique_ptr<FortReplicator> MakeWireReplicator(NetGame* game, Fort* fort, uint32_t netId) {
    return std::make_unique<WireReplicator>(game, fort, netId);
}

// Network games of rows 0..count-1 without sessions; the current game is
// switched by Use. Closed (and TheNetGame cleared) with the object.
class SessionlessGames {
public:
    explicit SessionlessGames(int count) {
        for (int i = 0; i < count; ++i) {
            games.push_back(CreateNetGame());
            games.back()->ownRow = i;
            NetGameRegistry(games.back())->replicatorFactory = MakeWireReplicator;
        }
    }
    ~SessionlessGames() {
        TheNetGame = nullptr;
        for (NetGame*& g : games) CloseNetGame(&g);
    }
    SessionlessGames(const SessionlessGames&) = delete;
    SessionlessGames& operator=(const SessionlessGames&) = delete;

    NetGame* Use(int i) { return TheNetGame = games[size_t(i)]; }
    NetObjectRegistry* Registry(int i) { return NetGameRegistry(games[size_t(i)]); }
    std::vector<NetGame*> games;
};

// The design every test fortress starts from: four hexes and a fortified
// one round the core, small enough for the design check to keep as it is.
inline const AsciiRows kSmallKeep = {". o o #", " o o o"};
inline constexpr int kSmallKeepLeft = 15, kSmallKeepTop = 16;

// Builds, through the fortress's own hex event (so the owner sends each),
// every cell of the shape not present yet, each beside a hex already there
// as a builder grows a fortress (sweep after sweep until none is left that
// touches the hull); the number built.
inline int BuildHexes(Fort* fort, bool (*present)(int x, int y)) {
    int built = 0;
    for (bool grew = true; grew;) {
        grew = false;
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 32; ++x) {
                const HexPos pos{x, y};
                if (!present(int(x), int(y)) || (fort->Cell(pos) & kHexPresent)) continue;
                bool touches = false;
                for (int k = 0; k < kHexDirectionCount; ++k) {
                    const HexPos n = StepHexDirection(pos, k);
                    touches = touches || (n.InGrid() && (fort->Cell(n) & kHexPresent));
                }
                if (!touches) continue;
                fort->SetFortHex(pos, 2, 0);
                ++built;
                grew = true;
            }
    }
    return built;
}

// Writes a design of the picture with the command unit on the core hex and
// further small units at the given cells.
inline bool RegisterDesign(const char* name, const std::vector<std::pair<uint32_t, uint32_t>>& smallUnits = {},
                           const AsciiRows& rows = kSmallKeep, int left = kSmallKeepLeft, int top = kSmallKeepTop) {
    FortDesign design;
    design.name = name;
    // Units of the small type need tech level 2.
    if (!smallUnits.empty()) design.techLevel = 2.0f;
    if (!FortDesignFromAscii(&design, rows, left, top)) return false;
    DesignFileDesc desc = DesignFileOf(design);
    for (auto [x, y] : smallUnits)
        desc.units.push_back(DesignUnitDesc{0, x, y, uint16_t(kTestUnitSmall), kTestShortNames[kTestUnitSmall]});
    return WriteDesignFileBytes(".\\forts\\general", name, ".for", WriteDesignFile(desc));
}

// Brings a fortress of the design into play on the current machine, away
// from the origin and turned.
inline Fort* InitFortOnCurrentMachine(const char* design, float x, float z, float heading, uint8_t ownId) {
    Fort* fort = TheFortFreeList.first;
    if (!fort) return nullptr;
    FortSpec spec;
    spec.designName = design;
    spec.x = x;
    spec.z = z;
    spec.heading = heading;
    spec.team = ownId;
    spec.ownId = ownId;
    spec.flags = kFortPresent;
    return fort->InitFortFromSpec(spec, 3, 0) ? fort : nullptr;
}

inline WireReplicator* WireOf(Fort* fort) { return dynamic_cast<WireReplicator*>(fort ? fort->replicator : nullptr); }

// The replicated part of a cell: presence, fortification and crater.
inline uint32_t ReplicatedBits(HexCell cell) { return cell & (kHexPresent | kHexFortified | kHexCrater); }

inline int PresentHexes(const Fort& fort) {
    int n = 0;
    for (HexCell c : fort.hexGrid) n += (c & kHexPresent) != 0;
    return n;
}

// Units as (id, x, y, type, facing), in unit-array order.
struct UnitKey {
    uint32_t id;
    uint32_t x, y;
    int32_t type;
    uint32_t facing;
    bool operator==(const UnitKey&) const = default;
};
inline std::vector<UnitKey> UnitKeys(const Fort& fort) {
    std::vector<UnitKey> keys;
    if (!fort.units) return keys;
    for (int i = 0; i < fort.units->count; ++i) {
        const auto* u = static_cast<const FortUnit*>(fort.units->data[i]);
        keys.push_back(UnitKey{u->netId, u->at.x, u->at.y, u->typeIndex, u->facingIndex});
    }
    return keys;
}

inline ::testing::AssertionResult SameFort(const Fort& owner, const Fort& copy) {
    for (int i = 0; i < 1024; ++i)
        if (ReplicatedBits(owner.hexGrid[i]) != ReplicatedBits(copy.hexGrid[i]))
            return ::testing::AssertionFailure() << "cell (" << i / 32 << ", " << i % 32 << ") differs: owner "
                                                 << std::hex << owner.hexGrid[i] << ", copy " << copy.hexGrid[i];
    auto a = UnitKeys(owner), b = UnitKeys(copy);
    std::sort(a.begin(), a.end(), [](const UnitKey& p, const UnitKey& q) { return p.id < q.id; });
    std::sort(b.begin(), b.end(), [](const UnitKey& p, const UnitKey& q) { return p.id < q.id; });
    if (a != b) return ::testing::AssertionFailure() << "units differ: " << a.size() << " on the owner, " << b.size()
                                                     << " on the copy";
    if (owner.networkId != copy.networkId) return ::testing::AssertionFailure() << "ids differ";
    return ::testing::AssertionSuccess();
}

// An owner fortress of the design on machine 0 and its copy on machine 1,
// made from the owner's own full-fortress record (machine 0 is current after).
struct OwnerAndCopy {
    Fort* owner = nullptr;
    Fort* copy = nullptr;
    WireReplicator* wire = nullptr;
};

inline OwnerAndCopy MakeOwnerAndCopy(SessionlessGames& net, const char* design, float x = 420.0f, float z = -260.0f,
                                     float heading = 2.2f, uint8_t ownId = 0) {
    OwnerAndCopy oc;
    net.Use(0);
    FlushPendingNetMessages(net.games[0], 1);
    oc.owner = InitFortOnCurrentMachine(design, x, z, heading, ownId);
    oc.wire = WireOf(oc.owner);
    if (!oc.wire || oc.wire->sent.empty() || oc.wire->sent[0].index != kFortAnnounceIndex) return oc;
    net.Use(1);
    FlushPendingNetMessages(net.games[1], 1);
    const auto& record = oc.wire->sent[0].payload;
    if (RegistryApplyOrHold(net.Registry(1), kFortAnnounceIndex, record.data(), record.size()) != 1) return oc;
    oc.copy = net.Registry(1)->FindFort(oc.owner->networkId);
    oc.wire->sent.clear();
    net.Use(0);
    return oc;
}

// Delivers what the owner sent to the copy's machine, in the given order.
inline void Deliver(SessionlessGames& net, const std::vector<WireSend>& sends, const std::vector<size_t>& order) {
    net.Use(1);
    for (size_t i : order)
        EXPECT_EQ(RegistryApplyOrHold(net.Registry(1), sends[i].index, sends[i].payload.data(), sends[i].payload.size()), 1)
            << "send " << i << " (message " << sends[i].index << ")";
    net.Use(0);
}

inline uint32_t SerialOf(const WireSend& s) { return LoadU32LE(s.payload.data() + 4); }

// A keep of 5 x 5 hexes round the core, a bridge of two hexes down from it
// and, hanging from the bridge, a piece of 129 hexes (13 x 10 less a
// corner), all inside the rim the game builds in (rows and columns 1 to
// 30): cratering the bridge's lower hex empties exactly 130 hexes.
inline bool BridgeCell(int x, int y) {
    if (y >= 14 && y <= 18) return x >= 14 && x <= 18;
    if (y >= 19 && y <= 20) return x == 16;
    if (y >= 21 && y <= 30) return x >= 4 && x <= 16 && !(y == 30 && x == 4);
    return false;
}

}  // namespace velmora::test

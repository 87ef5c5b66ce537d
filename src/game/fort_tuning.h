// The fortress tuning record: one global block of 136 single-precision
// constants read by the fortress, builder, camera, physics and weapon code.
//
// 544 bytes on disk, all f32. The values are kept as words indexed by byte
// offset / 4; each value some routine reads has a named accessor here, so
// that no two names cover the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

class ByteReader;

inline constexpr size_t kFortTuningSize = 544;

struct FortTuning {
    static constexpr int kWordCount = int(kFortTuningSize / 4);
    float word[kWordCount];

    float& At(size_t byteOffset) { return word[byteOffset / 4]; }
    float At(size_t byteOffset) const { return word[byteOffset / 4]; }

    // Hexes.
    float NormalHexMass() const { return At(0); }
    float FortifiedHexMass() const { return At(4); }
    float NormalHexCost(int resource) const { return At(8 + 4 * size_t(resource)); }
    float FortifiedHexCost(int resource) const { return At(20 + 4 * size_t(resource)); }
    // Level thresholds t0..t3 of crystal (0), ore (1) and rock (2).
    float LevelThreshold(int resource, int level) const { return At(56 + 16 * size_t(resource) + 4 * size_t(level)); }
    float NormalHexHitPoints() const { return At(0x68); }
    float FortifiedHexHitPoints() const { return At(0x6c); }
    float NormalHexBuildDelay() const { return At(0x70); }
    float FortifiedHexBuildDelay() const { return At(0x74); }
    // Flight constants +0x78..+0xc4 (Part of the fortress tick) and the
    // attitude gains +0xc8..+0xe4 are read through At().
    float ReverseFactor() const { return At(0x7c); }
    float SpeedDeadBand() const { return At(0x90); }
    float TurnThreshold() const { return At(0xb8); }

    // Collision response.
    float FortRestitution() const { return At(0xe8); }
    float FortFriction() const { return At(0xec); }
    float FortContactDamageScale() const { return At(0xf0); }
    float FortContactUnitFactor() const { return At(0xf4); }
    float FortLeverFactor() const { return At(0xf8); }
    float WorldRestitution() const { return At(0x100); }
    float WorldContactDamageScale() const { return At(0x108); }
    float WorldContactUnitFactor() const { return At(0x10c); }
    float WorldLeverFactor() const { return At(0x110); }

    // Camera (+280..+380).
    float& AttackRangeNear() { return At(324); }
    float& AttackRangeFar() { return At(328); }
    float AttackRangeNear() const { return At(324); }
    float AttackRangeFar() const { return At(328); }
    float Preset0Distance() const { return At(360); }
    float Preset0Pitch() const { return At(364); }
    float BuilderPresetDistance() const { return At(368); }
    float BuilderPresetPitch() const { return At(372); }
    float Preset1Distance() const { return At(376); }
    float Preset1Pitch() const { return At(380); }

    // The seven projection values of the 3D view (+384..+408).
    float ProjectionScaleX() const { return At(384); }
    float ProjectionScaleY() const { return At(388); }
    float ProjectionCentreX() const { return At(392); }
    float ProjectionCentreY() const { return At(396); }
    float ProjectionFocal() const { return At(400); }
    float ProjectionNear() const { return At(404); }
    float ProjectionFar() const { return At(408); }

    // Builder, flight and weapons (+412..+540).
    float FlightHeight() const { return At(412); }
    float GateHeight() const { return At(0x19c); }
    float GroundLevel() const { return At(0x1a8); }
    // +0x1ac..+0x1d0: mesh height coefficients and the jitter factor.
    float MeshCoefficient(int index) const { return At(0x1ac + 4 * size_t(index)); }
    float FortAvoidReachSq() const { return At(0x1d4); }
    float FortAvoidClearance() const { return At(0x1d8); }
    float FortAvoidCapability(int index) const { return At(0x1dc + 4 * size_t(index)); }
    float FortAvoidAngular() const { return At(0x1e4); }
    float UrgentHeadingTolerance() const { return At(0x1f0); }
    float TerrainEdgeWidening() const { return At(0x1f4); }
    float HeadingTolerance() const { return At(0x1f8); }
    float TerrainBraking() const { return At(0x1fc); }
    float SweepWidth() const { return At(0x200); }
    float ProjAvoidReachSq() const { return At(0x204); }
    float ProjAvoidClearance() const { return At(0x208); }
    float ProjAvoidCapability(int index) const { return At(0x20c + 4 * size_t(index)); }
    float ProjAvoidAngular() const { return At(0x214); }
    float DodgeHalfWidthWide() const { return At(0x218); }
    float DodgeHalfWidthNarrow() const { return At(0x21c); }
};

bool ReadFortTuning(ByteReader& reader, FortTuning* out);

}  // namespace velmora

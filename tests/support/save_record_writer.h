// Writes the records of a saved game for tests: each record kind as a
// body of its size, from offsets written down here (apart from the codecs'
// own tables), with every field settable by its offset and any byte
// damageable. A new body holds a small valid record: ids 0, every
// reference none, finite values, a type of the tables, texts terminated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

// A record of fixed size, addressed by byte offset. The setters never grow it: a write past the
// end throws, which catches a wrong offset in a test. They store byte by byte, so a value may
// start at an odd offset, as many fields here do.
class SaveRecordBody {
public:
    explicit SaveRecordBody(size_t size) : bytes_(size, 0) {}

    SaveRecordBody& U8(size_t at, uint8_t v);
    // -1 is stored as 255, the none of the one-byte references.
    SaveRecordBody& I8(size_t at, int8_t v) { return U8(at, uint8_t(v)); }
    SaveRecordBody& U16(size_t at, uint16_t v);
    // -1 is stored as 65535, the same bytes as an unsigned reference to none.
    SaveRecordBody& I16(size_t at, int16_t v) { return U16(at, uint16_t(v)); }
    SaveRecordBody& U32(size_t at, uint32_t v);
    SaveRecordBody& F32(size_t at, float v);
    // n bytes of text, NUL-padded (no terminator when the text fills them).
    SaveRecordBody& Text(size_t at, size_t n, const std::string& text);
    // n must be at least 1, since the check looks at the byte at + n - 1.
    SaveRecordBody& Fill(size_t at, size_t n, uint8_t v);

    // Reads low byte first, as U16 writes, and throws past the end.
    uint16_t GetU16(size_t at) const;
    uint32_t GetU32(size_t at) const;
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // Direct access for damaging or copying whole ranges. Nothing checks the bounds here, and a
    // resize would break the record's fixed size.
    std::vector<uint8_t>& Bytes() { return bytes_; }
    const uint8_t* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
};

// ---- fortress (14543 bytes) ----
namespace fort_body {
// The same number as SaveRecordSizes::kFort, written down separately; a change of the format has
// to reach both.
inline constexpr size_t kSize = 14543;
inline constexpr size_t kId = 0;
inline constexpr size_t kRequestedFlags = 1;
// Two words, at 5 and 7, ending where kLastAttacker starts.
inline constexpr size_t kTreeNodes = 5;
inline constexpr size_t kLastAttacker = 9;
inline constexpr size_t kBuilderCommand = 15;
inline constexpr size_t kBuilderTarget = 16;
inline constexpr size_t kBuilderCooldown = 24;
inline constexpr size_t kPlacementState = 28;
inline constexpr size_t kPlacementCooldown = 29;
inline constexpr size_t kPlacementPos = 30;
inline constexpr size_t kPlacementType = 39;
inline constexpr size_t kTimers = 43;
inline constexpr size_t kObjectRefs = 77;
// Eight words, 81 to 96, with the count straight after them at 97.
inline constexpr size_t kObjectList = 81;
inline constexpr size_t kObjectCount = 97;
inline constexpr size_t kStatisticsFlag = 107;
inline constexpr size_t kX = 108;
inline constexpr size_t kZ = 112;
inline constexpr size_t kPreviousX = 116;
inline constexpr size_t kHeading = 124;
inline constexpr size_t kPreviousHeading = 128;
inline constexpr size_t kCollectingSpeedLimit = 264;
inline constexpr size_t kTeam = 269;
inline constexpr size_t kKindFlags = 312;
inline constexpr size_t kName = 320;
// 320 + 33 = 353, the start of kAlarmTimes. A text of 32 characters keeps its NUL, one of 33 does
// not.
inline constexpr size_t kNameSize = 33;
inline constexpr size_t kAlarmTimes = 353;
inline constexpr size_t kPositionHistory = 641;
inline constexpr size_t kHeadingHistory = 705;
inline constexpr size_t kHistoryIndex = 737;
inline constexpr size_t kHexCostSums = 843;
inline constexpr size_t kBuildQueueEnabled = 863;
inline constexpr size_t kMarkCounter = 865;
inline constexpr size_t kMarkCounterAgain = 867;
inline constexpr size_t kOrderCount = 870;
// Order i starts at 875 + 72 x i, and 64 of them end exactly at kDetected: 875 + 4608 = 5483. The
// kOrder offsets further down are added to that start, so the x of order 2 is at 875 + 144 + 12 =
// 1031.
inline constexpr size_t kOrders = 875;
inline constexpr size_t kOrderSize = 72;
inline constexpr size_t kGateLink = 5684;
// Three floats, at 5699, 5703 and 5707, ending at kContactTicks.
inline constexpr size_t kMass = 5699;
// A and B are bytes, C and D words. FortRecordBody sets the first eight entries of each to none.
inline constexpr size_t kScanA = 5715;
inline constexpr size_t kScanB = 5755;
inline constexpr size_t kScanC = 5795;
inline constexpr size_t kScanD = 5843;
inline constexpr size_t kScanCounts = 5891;
inline constexpr size_t kScanPeriod = 5912;
inline constexpr size_t kCrystal = 5924;
inline constexpr size_t kRock = 5928;
inline constexpr size_t kOre = 5932;
inline constexpr size_t kTechLevel = 5936;
inline constexpr size_t kStyle = 5941;
// 4096 bytes lie between here and the AI machine at 10042.
inline constexpr size_t kHexGrid = 5946;
// A whole machine_body record in the AI layout, so its fields are reached by adding: kAiMachine +
// machine_body::kPc is 10052.
inline constexpr size_t kAiMachine = 10042;
// The fortress's own words and bytes.
inline constexpr size_t kTextureIndex = 20;
inline constexpr size_t kDeathCountdown = 70;
inline constexpr size_t kDeathPhase = 76;
inline constexpr size_t kDeathRandomBits = 98;
inline constexpr size_t kDeathClassOffset = 102;
inline constexpr size_t kTextureVariant = 156;
inline constexpr size_t kTransmittedKeys = 270;
inline constexpr size_t kControlHold = 272;
inline constexpr size_t kFlightHold = 276;
inline constexpr size_t kRingIndex = 281;
inline constexpr size_t kPendingCost = 282;
inline constexpr size_t kAttraction = 294;
inline constexpr size_t kRepairingUnits = 298;
inline constexpr size_t kRepairFinishedCount = 299;
// 128 bytes lie between here and kTurnRing; a longer write runs into it.
inline constexpr size_t kSpeedRing = 361;
inline constexpr size_t kTurnRing = 489;
inline constexpr size_t kExtendedRadar = 742;
inline constexpr size_t kBalance = 759;
inline constexpr size_t kRebuildRowCursor = 869;
inline constexpr size_t kLastHexLossTime = 871;
inline constexpr size_t kDetected = 5483;
// 5552 + 4 x 28 = 5664, which is where kScriptControl follows.
inline constexpr size_t kAiSteering = 5552;        // 28 words
// Word 18 of the steering block, at 5624, so filling that block also overwrites this reference.
inline constexpr size_t kRouteWaypoint = 5552 + 4 * 18;
inline constexpr size_t kScriptControl = 5664;
// Eight bytes, then eight of means from 5676, which end at kGateLink.
inline constexpr size_t kRingSums = 5668;
inline constexpr size_t kRingMeans = 5676;
inline constexpr size_t kAvoidHoldCounter = 5688;
inline constexpr size_t kAvoidSavedControls = 5692;
inline constexpr size_t kAbsorbedHitCountdown = 5694;
inline constexpr size_t kTerrainTouch = 5698;
inline constexpr size_t kContactTicks = 5711;
inline constexpr size_t kSelectedUnitCount = 5895;
inline constexpr size_t kDamageInProgress = 5940;
// Inside a build order.
inline constexpr size_t kOrderType = 0;
inline constexpr size_t kOrderFlags = 4;
inline constexpr size_t kOrderFacing = 8;
inline constexpr size_t kOrderX = 12;
inline constexpr size_t kOrderTargets = 34;
inline constexpr size_t kOrderExtras = 52;
// The last four bytes of an order: 68 + 4 = kOrderSize.
inline constexpr size_t kOrderTreeNode = 68;
}  // namespace fort_body

// ---- script machine (4833 bytes mission, 4501 fortress AI) ----
namespace machine_body {
// Both layouts agree up to kVariables at 141 and part after it, so every later offset must be
// taken from the set that fits the record's size.
inline constexpr size_t kMissionSize = 4833;
inline constexpr size_t kAiSize = 4501;
inline constexpr size_t kStartPending = 0;
inline constexpr size_t kEntry = 1;
inline constexpr size_t kWakeTick = 2;
inline constexpr size_t kYield = 6;
inline constexpr size_t kPc = 10;
// 128 bytes, 12 to 139, with kSp in the single byte after them.
inline constexpr size_t kStack = 12;
inline constexpr size_t kSp = 140;
// The mission has 256 bytes here before its lists at 397, the AI only 64 before 205.
inline constexpr size_t kVariables = 141;
// Mission layout.
inline constexpr size_t kMissionForts = 397;
inline constexpr size_t kMissionWorldObjects = 429;
inline constexpr size_t kMissionUnits = 461;
// Only four words, where the three lists before it have sixteen each.
inline constexpr size_t kMissionMovingObjects = 493;
inline constexpr size_t kMissionFortFields = 501;
inline constexpr size_t kMissionUnitFields = 511;
// Text i starts at 520 + 256 x i, so text 3 is at 1288. Sixteen of them end at 4616, where the
// colours begin.
inline constexpr size_t kMissionTexts = 520;
inline constexpr size_t kMissionColours = 4616;
inline constexpr size_t kObjectives = 4633;
inline constexpr size_t kWeatherKind = 4825;
inline constexpr size_t kWeatherDensity = 4829;
// AI layout.
inline constexpr size_t kAiForts = 205;
inline constexpr size_t kAiFortFields = 237;
inline constexpr size_t kAiTexts = 256;
// 128 bytes remain from here to the end of the AI record at 4501.
inline constexpr size_t kAiButtonLabels = 4373;
inline constexpr size_t kTextSize = 256;
}  // namespace machine_body

// ---- unit (1146 bytes) ----
namespace unit_body {
inline constexpr size_t kSize = 1146;
inline constexpr size_t kId = 0;
// Eight words, 2 to 17, ending at kUnitRef.
inline constexpr size_t kTargetList = 2;
inline constexpr size_t kUnitRef = 18;
inline constexpr size_t kWorldObjectRef = 20;
inline constexpr size_t kTreeItem = 22;
inline constexpr size_t kFortRef = 24;
inline constexpr size_t kLastAttacker = 25;
inline constexpr size_t kFortList = 31;
inline constexpr size_t kKindA = 35;
inline constexpr size_t kKindB = 36;
inline constexpr size_t kIdA = 37;
inline constexpr size_t kIdB = 39;
inline constexpr size_t kPointA = 41;
inline constexpr size_t kVectors = 65;
// UnitRecordBody writes two bytes here; the next two, up to kFacing, stay zero.
inline constexpr size_t kType = 137;
inline constexpr size_t kFacing = 141;
// x is the word at 145 and y the word at 147.
inline constexpr size_t kAnchor = 145;
// Eight signed words, -1 for none, which end at kActionBlock: 236 + 16 = 252.
inline constexpr size_t kRoutines = 236;
inline constexpr size_t kActionBlock = 252;
inline constexpr size_t kHitPoints = 768;
}  // namespace unit_body

// ---- moving object (298 bytes) ----
namespace object_body {
inline constexpr size_t kSize = 298;
inline constexpr size_t kId = 0;
// Sixteen floats, 2 to 65, and one more at 66 that ends at kStateByte.
inline constexpr size_t kMatrix = 2;
inline constexpr size_t kStateByte = 70;
inline constexpr size_t kFirstFort = 71;
inline constexpr size_t kSecondFort = 73;
inline constexpr size_t kAttachedFort = 75;
inline constexpr size_t kKindA = 77;
inline constexpr size_t kKindB = 78;
inline constexpr size_t kIdA = 79;
inline constexpr size_t kIdB = 81;
inline constexpr size_t kProjType = 107;
inline constexpr size_t kFlags = 109;
inline constexpr size_t kHexX = 113;
// Velocity, previous position and position follow each other 12 bytes apart, room for three floats
// each.
inline constexpr size_t kVelocity = 121;
inline constexpr size_t kPreviousPosition = 133;
inline constexpr size_t kPosition = 145;
inline constexpr size_t kTiming = 165;
inline constexpr size_t kDead = 221;
}  // namespace object_body

// ---- world object (114 bytes) ----
namespace world_object_body {
inline constexpr size_t kSize = 114;
inline constexpr size_t kId = 0;
inline constexpr size_t kTreeItem = 2;
inline constexpr size_t kStateBlock = 14;
// A 68-byte state block, from 14, ends here.
inline constexpr size_t kParent = 82;
inline constexpr size_t kLabelWords = 98;
}  // namespace world_object_body

// ---- player view (154 bytes) ----
namespace view_body {
inline constexpr size_t kSize = 154;
inline constexpr size_t kPlayer = 0;
inline constexpr size_t kFollowed = 1;
inline constexpr size_t kHome = 2;
inline constexpr size_t kAngle = 3;
inline constexpr size_t kDistance = 7;
inline constexpr size_t kPresetIndex = 15;
inline constexpr size_t kPresets = 17;
inline constexpr size_t kRingIndex = 49;
inline constexpr size_t kCamera = 53;
inline constexpr size_t kModes = 105;
inline constexpr size_t kValueV = 113;
inline constexpr size_t kValueVAgain = 117;
// Seven signed words, ending at kCategory: 127 + 14 = 141.
inline constexpr size_t kSelections = 127;
inline constexpr size_t kCategory = 141;
inline constexpr size_t kSnap = 149;
}  // namespace view_body

// ---- selection-tree item (237 bytes) ----
namespace tree_body {
inline constexpr size_t kSize = 237;
inline constexpr size_t kTag = 0;
inline constexpr size_t kId = 1;
// The four links sit side by side from 3 to 10; the two linked words are far apart from them, at
// 214 and 216.
inline constexpr size_t kPrevious = 3;
inline constexpr size_t kNext = 5;
inline constexpr size_t kFirstChild = 7;
inline constexpr size_t kParent = 9;
inline constexpr size_t kFlags = 11;
// 20 bytes lie before kLabel at 54, so a longer Text call would overwrite the label.
inline constexpr size_t kName = 34;
inline constexpr size_t kLabel = 54;
inline constexpr size_t kViewIndex = 194;
inline constexpr size_t kLinked = 214;
inline constexpr size_t kSecondLinked = 216;
inline constexpr size_t kWords = 218;
inline constexpr size_t kPopUp = 234;
// The last two bytes of the record: 235 + 2 = 237.
inline constexpr size_t kIndexValue = 235;
}  // namespace tree_body

// Valid records to start from.
SaveRecordBody FortRecordBody(uint8_t id);
// True gives the 4833-byte mission layout, false the 4501-byte AI one.
SaveRecordBody MachineRecordBody(bool mission);
// x and y share one 32-bit word, so each must be below 65536.
SaveRecordBody UnitRecordBody(uint16_t id, uint16_t type, uint32_t x, uint32_t y);
SaveRecordBody ObjectRecordBody(uint16_t id);
SaveRecordBody WorldObjectRecordBody(uint16_t id);
SaveRecordBody ViewRecordBody(uint8_t player);
// A root-like item (tag 0) with no links.
SaveRecordBody TreeRecordBody(uint8_t tag, uint16_t id);

}  // namespace velmora::test

// Fortress design files: a fortress's hexes, units, tech level, resource
// shares, style and name. Version 1.2 is written; 1.0, 1.1 and 1.2 are
// read. A design read is checked against the value budget of its style and
// corrected before it is applied to a fortress.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fort/hex_geometry.h"

namespace velmora {

struct Fort;
struct FortSpec;
class GameFile;

// The version words as stored (f32 bits).
inline constexpr uint32_t kFortFileVersion10 = 0x3F800000u;
inline constexpr uint32_t kFortFileVersion11 = 0x3F8CCCCDu;
inline constexpr uint32_t kFortFileVersion12 = 0x3F99999Au;
// Sizes on disk.
inline constexpr int kFortFileHeader12Size = 54;     // after the version word
inline constexpr int kFortFileHeaderOldSize = 152;   // after the version word
inline constexpr int kFortFileUnitRecord12Size = 13;
inline constexpr int kFortFileUnitRecordOldSize = 144;
inline constexpr int kFortFileNameSize = 32;
inline constexpr int kFortFileShortNameSize = 8;
// A design holds the command unit and at most 64 others.
inline constexpr int kFortFileMaxUnits = 65;
inline constexpr uint16_t kNoUnitType = 65535;
inline constexpr int kCommandTypeFirst = 8;
inline constexpr int kCommandTypeLast = 12;
inline constexpr int kFortStyleCount = 6;

// One unit of a design.
struct FortFileUnit {
    uint8_t facing = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint16_t typeIndex = kNoUnitType;
    char shortName[kFortFileShortNameSize + 1] = {};
};

// A design in memory.
struct FortFileImage {
    uint32_t version = kFortFileVersion12;
    float techLevel = 1.0f;
    float shares[3] = {};   // crystal, ore, rock
    uint8_t style = 0;
    char name[kFortFileNameSize + 1] = "no name";
    uint32_t designValue = 0;
    HexCell grid[kFortCellCount] = {};   // index x * 32 + y
    std::vector<FortFileUnit> units;
    float commandRange = 0.0f;           // of the chosen command unit type
    // What the reader left out: hexes and unit records (on the border,
    // facing above 5) and a split of shares the game cannot use (the
    // shares are then 0). Each is a correction of the design.
    uint32_t droppedOnRead = 0;
};

// Budgets and value points.
uint32_t TechLevelCost(int level);
uint32_t CommandClassCost(int commandClass);
// crystal x 4 + ore + rock x 9 (each truncated first).
uint32_t ValuePoints(float crystal, float ore, float rock);

// The unit type whose third name matches the first 8 characters of name;
// kNoUnitType when none (an empty name matches nothing).
uint16_t FindUnitTypeByShortName(const char* name);

// Reads a design from the bytes of a design file (what follows the design
// is not read). False on an unknown version, a short read, or a unit count
// the bytes cannot hold (the image is then not to be used). Shares that are
// not numbers, are negative or worth more value points than a stock can
// count are read as none (droppedOnRead); the tech level is read as
// stored, for the design check to judge.
bool ReadFortFileBytes(FortFileImage* image, std::span<const uint8_t> bytes);
// Reads a design from the file's current position: the rest of the file
// (at most 16 MB) read as by ReadFortFileBytes.
bool ReadFortFile(FortFileImage* image, GameFile* file);
// Writes the image as a version 1.2 file. False on any short write or
// more units than the count byte holds.
bool WriteFortFile(const FortFileImage& image, GameFile* file);

// The budget check. correct: replace a changed design by the minimal one
// unless keep is set; player: the fortress being started is the player's.
// Returns the changed flag.
int CheckFortDesign(FortFileImage* image, int correct, int keep, int player);
// Only the core hex, style 0, tech 1, value 200000, the class 0 command unit.
void ResetDesignToMinimal(FortFileImage* image);
// Whether the design, checked as the builder holds a design (corrected,
// kept), keeps its fortress: a core without a hex beside it loses its
// command unit at once (the unit pass's rule), and the fortress with it.
// A design that does not (one without hexes, or whose hexes all lie apart
// from the core) is damaged.
bool DesignHoldsTogether(const FortFileImage& image);
// Whether a checked design keeps a hex beside its core (see above).
bool DesignCoreStands(const FortFileImage& checked);

// Copies the design onto the fortress (grid, mass, costs, units).
void ApplyFortFileToFort(const FortFileImage& image, Fort* fort);
void ApplyUnitRecord(const FortFileUnit& unit, Fort* fort);

// Writes the fortress as a version 1.2 file at path (through a temporary
// file renamed over the old one, so that a failed save leaves it intact).
bool SaveFortFile(Fort* fort, const char* path);
// Finds, reads, checks and applies the design the FortSpec names. True when
// read.
bool LoadFortFile(Fort* fort, const FortSpec& spec);
// Finds and reads a design as it is stored, unchecked (the design value is
// the one written: a builder's design keeps its leftover points there).
// False when missing or unreadable.
bool ReadFortDesign(const char* name, FortFileImage* image);
// Reads and checks a design without a fortress: 0 when the file is missing,
// unreadable or does not hold together (DesignHoldsTogether), else the
// check's changed flag + 1. The image read is kept in *out when given.
int LoadFortFileImage(const char* name, FortFileImage* out = nullptr);
// The style byte of the design file at path (opened as named, no search):
// the class the fortress lists sort by; -1 when the file cannot be opened
// or read as a design.
int32_t ReadFortFileClass(const char* path);
// Reloads the unit data file, the footprint tables and the hex spiral order.
void ReloadGameTables();

// The folders searched for a design of world index `world` (null-ended):
// the world's own folder, then the general one.
const char* const* FortFileFolders(int world);

}  // namespace velmora

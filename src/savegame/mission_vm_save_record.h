// The record of a script machine: 4833 bytes for the mission machine,
// 4501 for a fortress's AI machine (kept at the end of its fortress's
// record). One codec serves both; the layout tells the sizes apart.
#pragma once

#include <cstddef>
#include <cstdint>

#include "savegame/save_record_limits.h"

namespace velmora {

class ByteWriter;
class SaveRefResolver;
class ScriptVM;

inline constexpr size_t kMissionVmRecordSize = 4833;

struct MachineLayout {
    size_t size;
    int variables;      // script variables
    int listEntries;    // entries of the fortress, world-object and unit lists
    int objectEntries;  // entries of the moving-object list
    bool mission;       // objectives and weather (mission) or button labels (AI)
};
const MachineLayout& MachineLayoutFor(bool mission);

// Offsets shared by both layouts.
namespace machine_record {
inline constexpr size_t kStartPending = 0;
inline constexpr size_t kEntryIndex = 1;
inline constexpr size_t kWakeTick = 2;
inline constexpr size_t kYieldFlag = 6;
inline constexpr size_t kProgramCounter = 10;
inline constexpr size_t kReturnStack = 12;
inline constexpr size_t kStackPointer = 140;
inline constexpr size_t kVariables = 141;
// Mission layout only.
inline constexpr size_t kObjectives = 4633;
inline constexpr size_t kWeatherKind = 4825;
inline constexpr size_t kWeatherDensity = 4829;
// AI layout only.
inline constexpr size_t kButtonLabels = 4373;
}  // namespace machine_record

// Appends the machine's record (layout.size bytes).
void PackMachineRecord(const ScriptVM& vm, SaveRefResolver& refs, ByteWriter& out);
void PackMissionVm(const ScriptVM& vm, SaveRefResolver& refs, ByteWriter& out);

// Whether a body may be unpacked: size, stack pointer even and within the
// stack, finite variables (and weather density), weather kind 0..2. Its
// lists and fields of objects are references: an id the save holds no
// object for is read as none.
bool CheckMachineRecord(const uint8_t* body, size_t size, const MachineLayout& layout);
bool CheckMissionVmRecord(const uint8_t* body, size_t size, const SaveRecordLimits& limits);

// Applies a record to a machine made on the script loaded again; texts
// come back terminated. A program counter outside the reloaded code
// leaves the machine stopped, reported once.
bool UnpackMachineRecord(ScriptVM* vm, const uint8_t* body, size_t size, SaveRefResolver& refs,
                         const MachineLayout& layout);
bool UnpackMissionVm(ScriptVM* vm, const uint8_t* body, size_t size, SaveRefResolver& refs);

}  // namespace velmora

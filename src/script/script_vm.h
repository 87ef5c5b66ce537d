// The script machine: runs compiled mission and fortress-AI scripts one game
// tick at a time.
//
// Two kinds share one constructor: the mission machine (no owner, 64
// variables) and a fortress's AI machine (owned by its Fort, 16 variables).
// A run executes instructions until the machine yields, ends or starts a
// wait; the next run resumes after the instruction that stopped it.
//
// Every run is checked: the opcode, the whole instruction inside the code,
// every jump, call, return, branch and entry target, string offsets, stack
// depth and name indexes. A fault stops the machine until its next Restart
// and is reported once per script and code offset on standard error; the
// game goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "script/script_image.h"

namespace velmora {

struct Fort;
struct FortUnit;
struct MovingObject;
struct WorldObject;

inline constexpr int kScriptStackSize = 128;
inline constexpr int kMessageRingLines = 16;
inline constexpr int kMessageLineSize = 256;
inline constexpr int kObjectiveTextSize = 64;
inline constexpr int kButtonLabelSize = 32;
inline constexpr int kMissionVariableCount = 64;
inline constexpr int kAiVariableCount = 16;

// What stopped a machine that faulted.
enum class ScriptFault : uint8_t {
    None,
    BadOpcode,          // opcode above 150
    InstructionOutside, // the instruction runs past the code
    TargetOutside,      // a jump, call, branch, return or entry target outside the code
    BadString,          // a string offset outside the string block
    StackOverflow,      // a push or call past the 128 bytes
    StackUnderflow,     // a pop or return from too few bytes
    BadName,            // a name index not below the name count
    NoYield,            // a million instructions in one run without a yield or wait
};
const char* ScriptFaultText(ScriptFault fault);

// The kinds of reference a stack slot may carry.
enum class ScriptRefKind : uint8_t { None, Fort, WorldObject, Unit, MovingObject, Text };

class ScriptVM {
public:
    // A non-null owner makes a fortress-AI machine on the AI script; null
    // makes the mission machine on the mission script.
    explicit ScriptVM(Fort* owner = nullptr);
    ~ScriptVM();
    ScriptVM(const ScriptVM&) = delete;
    ScriptVM& operator=(const ScriptVM&) = delete;

    // Clears the wait and starts at the entry at the next run (also after a
    // fault).
    void Restart(uint32_t entry);

    // Clear every reference to an object that goes away.
    void ForgetFort(Fort* fort);
    void ForgetUnit(FortUnit* unit);
    void ForgetMovingObject(MovingObject* object);

    uint32_t CodeSize() const { return image ? uint32_t(image->code.size()) : 0; }
    const uint8_t* Code() const { return image ? image->code.data() : nullptr; }
    bool IsMission() const { return missionFlag != 0; }

    // --- The machine's record ---
    uint32_t startPending = 1;
    uint32_t entryIndex = 0;
    uint32_t wakeTick = 0;      // 0: not waiting
    uint32_t yieldFlag = 0;
    int32_t worldObjectCursor = 0;
    int32_t worldObjectFilter = 5;
    uint32_t pc = 0;            // code offset of the current instruction
    uint8_t stack[kScriptStackSize] = {};
    uint32_t stackTop = 0;      // bytes in use
    std::shared_ptr<const ScriptImage> image;  // code, strings, names, name objects
    std::vector<float> variables;
    int32_t variableCount = 0;
    uint32_t missionFlag = 0;
    int32_t playerIndex = 0;
    int32_t teamIndex = 0;
    uint32_t flagWord = 0;
    std::vector<Fort*> fortList;
    std::vector<WorldObject*> worldObjectList;
    std::vector<FortUnit*> unitList;
    std::vector<MovingObject*> movingObjectList;
    std::vector<const char*> textList;
    Fort* ownerFort = nullptr;
    Fort* targetFort = nullptr;
    Fort* currentFort = nullptr;
    WorldObject* currentObject = nullptr;
    WorldObject* secondObject = nullptr;
    FortUnit* currentUnit = nullptr;
    FortUnit* secondUnit = nullptr;
    MovingObject* firstMovingObject = nullptr;
    MovingObject* secondMovingObject = nullptr;
    const char* currentText = nullptr;
    int32_t messageIndex = 0;
    char messageLines[kMessageRingLines][kMessageLineSize] = {};
    uint8_t lineColours[kMessageRingLines] = {};
    uint8_t panelStateBytes[5] = {};
    uint8_t stateByte = 0;
    uint8_t furtherBytes[3] = {};
    char objectiveTexts[3][kObjectiveTextSize] = {};
    char buttonLabels[4][kButtonLabelSize] = {};
    int32_t weatherKind = 0;
    float weatherDensity = 0.0f;

    // --- Run-time safety ---
    ScriptFault fault = ScriptFault::None;  // set: stopped until Restart
    // What each stack byte's 4-byte push carried when it was a reference:
    // references do not fit the script's 4-byte slots on this platform.
    struct StackRef {
        ScriptRefKind kind = ScriptRefKind::None;
        const void* pointer = nullptr;
    };
    StackRef stackRefs[kScriptStackSize] = {};
};

// One run of the machine (see the file comment).
void RunScriptTick(ScriptVM* vm);
// Stops the machine on a fault until its next Restart, reporting it once
// per script and code offset.
void StopScriptOnFault(ScriptVM& vm, uint32_t pc, ScriptFault fault);
// Adds a line to the machine's message ring (colour kind 0..3: a player's
// colour; others: interface colours).
void ShowGameMessage(ScriptVM* vm, const char* text, uint32_t colourKind);
// Draws the message ring at a screen position. With an outline colour
// (0..255) each line is first drawn in it one pixel off in each of the
// eight directions, so that every glyph stands in a rim of that colour: the
// lines over the 3D view then read on any ground and sky behind them, the
// white haze as well as the black night.
void DrawMessageRing(ScriptVM* vm, int16_t x, int16_t y, int32_t outlineColour = -1);

// The mission machine of the running game; null outside a game.
extern ScriptVM* MissionMachine;

}  // namespace velmora

// The script machine that runs the mission script and every fortress's AI
// script, and the loaders of the two compiled scripts.
//
// Least version: a machine remembers its pending entry and counts its
// ticks; the loaders only note the script names.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

struct Fort;
struct FortUnit;
struct MovingObject;

class ScriptVM {
public:
    explicit ScriptVM(Fort* owner = nullptr) : owner_(owner) {}
    // Makes entry the program the next RunScriptTick runs.
    void Restart(int entry);
    // Drop every reference of the machine to what goes away.
    void ForgetFort(Fort* fort);
    void ForgetUnit(FortUnit* unit);
    void ForgetMovingObject(MovingObject* object);

    int PendingEntry() const { return entry_; }
    Fort* Owner() const { return owner_; }
    // The weather kind and density a restored game asks for.
    int32_t weatherKind = 0;
    float weatherDensity = 0.0f;
    // The references a script holds to things in play.
    Fort* currentFort = nullptr;
    Fort* secondFort = nullptr;
    Fort* targetFort = nullptr;
    FortUnit* currentUnit = nullptr;
    MovingObject* currentObject = nullptr;

private:
    friend void RunScriptTick(ScriptVM* machine);
    Fort* owner_;
    int entry_ = -1;
};

// Runs one tick of the machine's pending program.
void RunScriptTick(ScriptVM* machine);

// The mission machine of the running game (null outside a game).
extern ScriptVM* MissionMachine;

// Load the compiled mission and fortress-AI scripts; 1 on success.
int LoadMissionScript(const char* name);
int LoadAiScript(const char* name);
// Free both script images.
void FreeScriptImages();
// The name of the loaded mission script ("" when none).
const std::string& LoadedMissionScriptName();

}  // namespace velmora

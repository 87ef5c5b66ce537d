// The set-up screen of a game against computer players or of a network
// game of up to four machines (shell screen 11), and the model it edits:
// four player slots (type, team, fortress, ready), the valley and mission,
// the objective and three options. In a network game every machine runs
// it: the host owns the game choices, each machine its own slot.
#pragma once

#include <cstdint>
#include <memory>

#include "fort/battle_design.h"
#include "frontend/setup/setup_slot.h"

namespace velmora {

class ScriptVM;
class NetGame;
class DirtyTable;
struct SetupArt;
struct SetupTextFields;

inline constexpr int kSetupSlotCount = 4;
// Whether slot names one of the set-up slots.
inline bool SetupSlotIndex(int32_t slot) { return slot >= 0 && slot < kSetupSlotCount; }
inline constexpr int kValleyCount = 13;
inline constexpr int MP_MAX_MISSIONCOUNT = 30;
inline constexpr int32_t kSetupAgainstComputer = -1;
inline constexpr int kSetupNameSize = 20;      // 19 characters and the NUL
inline constexpr int kSetupTeamTextSize = 32;  // 31 characters and the NUL
inline constexpr int kSetupChatSize = 256;
// A byte no text of a box holds: marks the last text sent as none.
inline constexpr char kSetupTextUnsent = '\x02';

enum : uint32_t { kSetupPerson = 0, kSetupClosed = 1, kSetupComputer = 2 };
enum : uint32_t { kFortChoiceDefault = 0, kFortChoiceCustom = 1, kFortChoiceRandom = 2 };
enum : uint8_t { kSetupLeaving2 = 0, kSetupOpening = 1, kSetupUncovering = 2, kSetupRunning = 3, kSetupLeaving = 4 };

// The valley folders, by valley number.
const char* ValleyFolder(uint32_t valley);

struct MissionEntry {
    int32_t number = -1;
    const char* name = nullptr;  // owned by the mission list script's image
};

// What the set-up keeps per slot beside its fortress records.
struct SetupSlotState {
    int32_t team = 0;  // 0..3; -1 when the mission fixes the slot
    uint32_t type = kSetupPerson;
    uint32_t choice = kFortChoiceDefault;
    uint8_t ready = 0;
    uint8_t present = 0;
    uint8_t fixed = 0;
    char name[kSetupNameSize] = {};
    char teamText[kSetupTeamTextSize] = {};
    char chat[kSetupChatSize] = {};  // the slot's text box (lines end in 0x01)
    // Why the mission's fortress for the slot gives no fortress the battle
    // would field (the slot is then without one), and that fortress's file
    // as the mission names it; None when it does, or names none.
    DesignFault fault = DesignFault::None;
    char faultFile[kSetupTeamTextSize] = {};
};

// A drop-down of texts followed by "Cancel" (68 bytes in the game's own
// layout; here its fields).
struct SetupPickList {
    bool open = false;
    int32_t x = 0, y = 0;
    int32_t count = 0;  // entries before "Cancel"
    const char* texts[MP_MAX_MISSIONCOUNT + 1] = {};
    uint32_t* target = nullptr;
    int32_t highlighted = 0;
    int32_t slot = -1;  // the slot whose control opened it; -1 a game control
    int32_t what = 0;   // which control opened it
};

class SetupScreen {
public:
    // playerRow: kSetupAgainstComputer makes a game against computer players
    // (local slot 0); a session row makes a network set-up whose local slot
    // is that row's game slot. skipRestore: the connection screen makes the
    // object for a machine entering a network set-up for the first time.
    explicit SetupScreen(int32_t playerRow, bool skipRestore = false);
    ~SetupScreen();
    SetupScreen(const SetupScreen&) = delete;
    SetupScreen& operator=(const SetupScreen&) = delete;

    // One frame (shell screen 11).
    void Frame();
    int32_t LocalRow() const { return playerRow; }
    bool IsHostOrSingle() const { return localSlot == 0; }
    // The mission list of the current valley is empty.
    bool NoMissions() const { return missionCount[valley] == 0; }

    // --- the model ---
    SetupSlot chosen[kSetupSlotCount];
    SetupSlot defaults[kSetupSlotCount];
    SetupSlotState slots[kSetupSlotCount];
    uint8_t singlePlayer = 1;
    int32_t localSlot = 0;
    uint32_t valley = 0;
    uint32_t missionCount[kValleyCount] = {};
    uint32_t selectedMission[kValleyCount] = {};
    uint32_t firstRow[kValleyCount] = {};
    MissionEntry missions[MP_MAX_MISSIONCOUNT + 1];
    uint32_t objectiveKind = 0;
    uint32_t objectiveLevel = 0;
    uint32_t resources = 0;
    uint32_t skillLevel = 0;
    uint32_t regeneration = 0;
    uint32_t openSlots = 1;
    uint32_t teamCount = 4;
    char teamList[kSetupSlotCount][kSetupNameSize] = {};
    // The mission list script's machine (entry 0 lists, entry n + 1 gives
    // mission n's defaults).
    std::unique_ptr<ScriptVM> missionMachine;

    // --- the screen ---
    int32_t playerRow = kSetupAgainstComputer;
    uint8_t skipRestore = 0;
    uint8_t state = kSetupOpening;
    // How many flip pages have received the whole page since the last
    // change; below the page count the page is composed again (at 0) and
    // copied whole.
    uint32_t redrawCounter = 0;
    int32_t openingStep = 0;
    // What each page must copy again from the work surface: the pick list
    // and the tooltip drawn over the page, the lines whose hover changed.
    std::unique_ptr<DirtyTable> dirty;
    // The labels under the pointer when the page was last composed (a bit
    // per label).
    uint32_t hoveredLabels = 0;
    SetupPickList pick;
    uint8_t computerWarned = 0;
    uint32_t previousType[kSetupSlotCount] = {};
    // Network: the last choice and block sent, the text sent, the choice
    // last applied.
    uint8_t lastChoice[8] = {};
    bool choiceSent = false;
    uint8_t lastBlock[125] = {};
    bool blockSent = false;
    // kSetupTextUnsent in front: no text has been sent yet, so the next
    // step sends the box's text, even an empty one.
    char lastText[kSetupChatSize] = {};
    char lastName[kSetupNameSize] = {};
    uint8_t takenChoice[8] = {};
    bool choiceTaken = false;
    uint8_t takenBlock[kSetupSlotCount][125] = {};
    bool blockTaken[kSetupSlotCount] = {};
    // The slots no player holds, which the host speaks for: the blocks it
    // sent last, and on a client the blocks it applied last.
    uint8_t lastOwnedBlock[kSetupSlotCount][125] = {};
    bool ownedBlockSent[kSetupSlotCount] = {};
    uint8_t takenOwnedBlock[kSetupSlotCount][125] = {};
    bool ownedBlockTaken[kSetupSlotCount] = {};
    int32_t briefingFirstLine = 0;
    // The slot whose fortress the file dialog is choosing (-1: no dialog),
    // and its record and choice from before the dialog opened.
    int32_t dialogSlot = -1;
    SetupSlot dialogKeptRecord;
    uint32_t dialogKeptChoice = kFortChoiceDefault;
    std::unique_ptr<SetupArt> art;
    // The local slot's name field and text box (made on the first click).
    std::unique_ptr<SetupTextFields> fields;
};

// The set-up screen shown; null when none.
extern SetupScreen* TheSetupScreen;
// Deletes the set-up screen when one exists and makes a new one; false
// (none left) when it could not be made.
bool CreateSetupScreen(int32_t playerRow, bool skipRestore = false);
void DeleteSetupScreen();

// --- the model's routines ---
// Builds the valley's mission list from the list script "single" or
// "multi" of the valley's folder.
void LoadMissionList(SetupScreen* screen, const char* listName, uint32_t valley);
// Sets the slots and options to what the selected mission gives.
void ApplyMissionDefaults(SetupScreen* screen, int32_t missionIndex);
// The slot as the mission leaves it when its fortress cannot be had: slot 0
// and a network game's own slot stay a person's, any other slot closes;
// its default record holds no fortress.
void LeaveSlotWithoutFortress(SetupScreen* screen, int k);
// Picks a random fortress of "forts\Random\" for the slot.
void PickRandomFort(SetupScreen* screen, int32_t slot);
// The local slot's fortress choice changed to `choice`.
void ChangeFortChoice(SetupScreen* screen, int32_t slot, uint32_t choice);
// The valley or the mission changed: the list is reloaded and the selected
// mission's defaults applied.
void ReloadMission(SetupScreen* screen);
// The name of a set-up string (page 0 of the string lists); "" when absent.
const char* SetupString(int list, int entry);
// The list script's name for the screen's kind.
inline const char* MissionListName(const SetupScreen* screen) { return screen->singlePlayer ? "single" : "multi"; }
// Copies text into a field of `size` bytes, cut and NUL-ended.
void CopySetupText(char* to, size_t size, const char* text);

}  // namespace velmora

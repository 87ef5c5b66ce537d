/*
 * Turns a typed line into a cheat and the text to show for it. MatchCheatWord compares the line
 * with each word in turn, and the index of the matching word is the cheat number that ApplyCheat
 * switches on. ApplyCheat first writes the failure text into CheatResult, so a helper that cannot
 * act just returns that buffer. The order of the words, the case numbers and the toggle messages
 * must therefore stay in step.
 */
#include "gameui/cheat/cheat_commands.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "game/app_state.h"
#include "fort/command_unit.h"
#include "fort/fort.h"
#include "frontend/builder_screen_mode.h"
#include "frontend/front_end_state.h"
#include "game/player_view.h"
#include "gameui/cheat/cheat_words.h"
#include "gameui/radar/radar.h"
#include "gameui/tree/menu_tree_driver.h"
#include "network/net_game.h"

namespace velmora {

int32_t ComputerFortsHalted = 0;
char CheatResult[kCheatResultSize] = {};

namespace {

// Copied into CheatResult at the start of each cheat, and so the answer whenever a precondition
// fails.
constexpr const char* kUnsuccessful = "Cheat Unsuccessful";
constexpr float kResourceCheatAmount = 50000.0f;
constexpr float kMaxCheatTechLevel = 8.0f;
// The cheated byte of a player's statistics record.
constexpr int kCheatedByte = 84;
// Cheats from this number on are toggles: 12 + 18 = 30, so the last one is 29.
constexpr int kFirstToggleCheat = 12;
constexpr int kToggleCount = 18;

struct ToggleMessages {
    const char* enabled;
    const char* disabled;
};
// The index is also the bit number in the fort's damageFlags, so a new or moved entry changes
// which bit its message speaks for.
constexpr ToggleMessages kToggleMessages[kToggleCount] = {
    {"Cheat- super mountain armor enabled.", "Cheat- super mountain armor disabled."},
    {"Cheat- super projectile armor enabled.", "Cheat- super projectile armor disabled."},
    {"Cheat- super fort armor enabled.", "Cheat- super fort armor disabled."},
    {"Cheat- super projectile damage enabled.", "Cheat- super projectile damage disabled."},
    {"Cheat- super fort damage enabled.", "Cheat- super fort damage disabled."},
    {"Cheat- super energy enabled.", "Cheat- super energy disabled."},
    {"Cheat- super shooting enabled.", "Cheat- super shooting disabled."},
    {"Cheat- super movement enabled.", "Cheat- super movement disabled."},
    {"Cheat- super repair enabled.", "Cheat- super repair disabled."},
    {"Cheat- super build time enabled.", "Cheat- super build time disabled."},
    {"Cheat- super shields enabled.", "Cheat- super shields disabled."},
    {"Cheat- super cloak enabled.", "Cheat- super cloak disabled."},
    {"Cheat- super cacoon enabled.", "Cheat- super cacoon disabled."},
    {"Cheat- super quicksilver enabled.", "Cheat- super quicksilver disabled."},
    {"Cheat- super targeting station enabled.", "Cheat- super targeting station disabled."},
    {"Cheat- super range booster enabled.", "Cheat- super range booster disabled."},
    {"Cheat- super observatory enabled.", "Cheat- super observatory disabled."},
    {"Cheat- super cow enabled.", "Cheat- super cow disabled."},
};

// The final comparison is true only when both strings end together, so "moo" does not match
// "moocow". The casts matter because tolower is undefined for negative char values.
bool EqualNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(uint8_t(*a)) != std::tolower(uint8_t(*b))) return false;
    return *a == *b;
}

// Cheats 1-4: the fort's floatstone, not in the builder's tree screen.
const char* AddResources(int n) {
    Fort* fort = FollowedFort();
    // CheatResult already holds the failure text from ApplyCheat.
    if (!fort || BuilderTreeMode()) return CheatResult;
    switch (n) {
        case 1:
            fort->ore += kResourceCheatAmount;
            fort->rock += kResourceCheatAmount;
            fort->crystal += kResourceCheatAmount;
            return "Cheat- All floatstone increased by 50000.";
        case 2: fort->rock += kResourceCheatAmount; return "Cheat- Rock increased by 50000.";
        case 3: fort->ore += kResourceCheatAmount; return "Cheat- Ore increased by 50000.";
        // Only 1 to 4 are passed in, so this is cheat 4.
        default: fort->crystal += kResourceCheatAmount; return "Cheat- Crystal increased by 50000.";
    }
}

// Raises the level by one, up to the limit: 7.5 would become 8.5 and is cut to 8.0, while a fort
// already at 8.0 is refused.
const char* RaiseTechLevel() {
    Fort* fort = FollowedFort();
    if (!fort || BuilderFlag) return CheatResult;
    if (fort->techLevel >= kMaxCheatTechLevel) return "Cheat- Tech Level cannot be raised above 8.0.";
    fort->techLevel += 1.0f;
    if (fort->techLevel > kMaxCheatTechLevel) fort->techLevel = kMaxCheatTechLevel;
    // Rebuilt after the clamp, so that the list is made with the final level.
    RebuildFortBuildingList(fort, 0);
    std::snprintf(CheatResult, sizeof CheatResult, "Cheat- Tech Level raised to %f.", double(fort->techLevel));
    return CheatResult;
}

// Writes one value to every field from the first goal to the won field, which relies on those
// field numbers being consecutive. GameOver is set for 0 as well as for 1. The caller must have
// checked Score.
void SetGoalsAndWon(int32_t value) {
    const int player = Score->localPlayer;
    for (int field = kFieldGoal1; field <= kFieldWon; ++field) ScoreScreen::SetPlayerStat(Score, player, field, value);
    GameOver = 1;
}

}  // namespace

// The returned pointer may be CheatResult, whose text is overwritten by the next cheat, so a
// caller that wants to keep the message must copy it.
const char* ApplyCheat(int n) {
    std::snprintf(CheatResult, sizeof CheatResult, "%s", kUnsuccessful);
    // Marked before the number is checked and before the cheat is tried, so a refused cheat still
    // counts as cheating.
    if (Score && Score->localPlayer < kScorePlayerCount) Score->records[Score->localPlayer][kCheatedByte] = 1;
    if (n < 0 || n > 29) return CheatResult;
    switch (n) {
        // Flips the flag and words the message from its new value.
        case 0:
            ComputerFortsHalted = !ComputerFortsHalted;
            return ComputerFortsHalted ? "Cheat- Computer Forts Halted." : "Cheat- Computer Forts Resumed.";
        case 1:
        case 2:
        case 3:
        case 4: return AddResources(n);
        case 5: {
            Fort* fort = FollowedFort();
            if (!fort || BuilderFlag) return CheatResult;
            return UpgradeCommandUnit(fort) ? "Cheat- Command Center size raised."
                                            : "Cheat- Command Center size may not be raised.";
        }
        case 6: return RaiseTechLevel();
        case 7:
            if (!TheRadarDisplay) return CheatResult;
            TheRadarDisplay->lineOfSightOn = !TheRadarDisplay->lineOfSightOn;
            return TheRadarDisplay->lineOfSightOn ? "Cheat- Radar line of sight enabled."
                                           : "Cheat- Radar line of sight disabled.";
        case 8:
            if (!TheRadarDisplay) return CheatResult;
            return TheRadarDisplay->ZoomOut() ? "Cheat- Radar zoomed out." : "Cheat- Maximum Radar zoom reached.";
        case 9:
            if (!TheRadarDisplay) return CheatResult;
            return TheRadarDisplay->ZoomIn() ? "Cheat- Radar zoomed in." : "Cheat- Minimum Radar zoom reached.";
        case 10:
        case 11:
            if (Score) SetGoalsAndWon(n == 10 ? 1 : 0);
            return CheatResult;
        // Only 12 to 29 arrive here, since the range check and the cases above take the rest.
        // Cheat 15 gives toggle 3 and flips bit 8 in damageFlags; typing the word again clears it.
        default: {
            Fort* fort = FollowedFort();
            if (!fort) return CheatResult;
            const int toggle = n - kFirstToggleCheat;
            fort->damageFlags ^= 1u << toggle;
            return (fort->damageFlags & (1u << toggle)) ? kToggleMessages[toggle].enabled
                                                        : kToggleMessages[toggle].disabled;
        }
    }
}

// An unmatched line returns the caller's own pointer, so comparing pointers tells whether a cheat
// was applied. A null text also comes back as it is.
const char* MatchCheatWord(const char* text) {
    if (TheNetGame || !text) return text;
    char word[kCheatWordBufferSize];
    for (int n = 0; n < kCheatWordCount; ++n) {
        // One word at a time is unscrambled into the same local buffer.
        UnscrambleCheatWord(n, word);
        if (EqualNoCase(text, word)) return ApplyCheat(n);
    }
    return text;
}

}  // namespace velmora

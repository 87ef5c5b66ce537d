#include "demo_string_lists.h"

#include <algorithm>
#include <cctype>

#include "frontend/file_dialog/file_dialog.h"
#include "frontend/setup/setup_screen.h"

namespace velmora::demo {

namespace {

// The lists by number, as the screens read them.
constexpr size_t kScoreTexts = 1;      // the outcome, the table's labels, the goals
constexpr size_t kTeamNames = 3;       // the teams of a network game
constexpr size_t kValleyNames = 5;     // the set-up's valleys
constexpr size_t kClassNames = 6;      // fortress classes; also the kill targets of the set-up
constexpr size_t kConfirmTexts = 7;    // confirmations; also the time targets of the set-up
constexpr size_t kResourceLevels = 9, kSkillLevels = 10, kRegenerationChoices = 11;
constexpr size_t kOverwriteTexts = kFileDialogOverwriteList;  // the file dialog's question
constexpr size_t kSetupTexts = 15;     // the set-up's own words

// A valley's name: the last word of its script folder, in capitals.
std::string ValleyName(uint32_t valley) {
    std::string folder = ValleyFolder(valley);
    std::string name = folder.substr(folder.find_last_of('\\') + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return name;
}

}  // namespace

void AddGameStringLists(std::vector<std::vector<std::string>>& lists) {
    if (lists.size() <= kSetupTexts) lists.resize(kSetupTexts + 1);
    auto fill = [&lists](size_t list, std::vector<std::string> texts) {
        if (lists[list].empty() || (lists[list].size() == 1 && lists[list][0] == "-")) lists[list] = std::move(texts);
    };
    // The score screen's label column is as wide as the widest of entries
    // 2..15: they are the labels it draws, so that none is cut off by the
    // first player's column. Entries 14..16 label the mission's goals in
    // their order: the goals differ from mission to mission (the career's
    // ask for ore, units, a depot kept, a time held), and the goals page and
    // the map word each; the score names them by their place.
    fill(kScoreTexts, {"VICTORY", "DEFEAT", "MissionTime", "Team", "Resources Gathered", "Rock", "Ore", "Crystal",
                       "Units Lost", "Forts Lost", "Enemy Units Killed", "Enemy Forts Killed", "-", "-",
                       "First Goal", "Second Goal", "Third Goal", "-", "DONE", "NOT DONE"});
    fill(kTeamNames, {"TEAM A", "TEAM B", "TEAM C", "TEAM D"});
    std::vector<std::string> valleys;
    for (uint32_t v = 0; v < uint32_t(kValleyCount); ++v) valleys.push_back(ValleyName(v));
    fill(kValleyNames, valleys);
    fill(kClassNames, {"BALANCED", "HEAVY", "FAST", "BUILDER", "RAIDER", "GUARD"});
    // The confirmation boxes build their question from entries 0..2 (the
    // deletion or replacement prefix, the file's name, the ending) and
    // their buttons from 3 and 4; the set-up's time targets read the same
    // list, so its sixth entry is a time.
    fill(kConfirmTexts, {"DELETE ", "REPLACE ", "?", "YES", "NO", "30 MINUTES"});
    fill(kResourceLevels, {"FEW RESOURCES", "SOME RESOURCES", "MANY RESOURCES"});
    fill(kSkillLevels, {"EASY", "MEDIUM", "HARD"});
    fill(kRegenerationChoices, {"NO REGROWTH", "REGROWTH"});
    // The file dialog's overwrite question: its first line, then what
    // follows the typed name on the second (hence the leading space).
    fill(kOverwriteTexts, {"A FILE OF THAT NAME IS ALREADY THERE.", " WILL BE REPLACED. SAVE ANYWAY?"});
    // A slot left without a fortress reads "Fort: CLICK TO PICK": its
    // fortress line is the control that opens the choice (the mission's,
    // a custom one or a random one), and its ready box stays refused
    // until one is chosen.
    fill(kSetupTexts, {"OPEN", "CLICK TO PICK", "COMPUTER", "CLOSED", "WAITING", "YOU", "FRIEND", "ENEMY"});
}

}  // namespace velmora::demo

#include "demo_string_lists.h"

#include "gui/menu/menu_list_entry.h"

namespace velmora::demo {

namespace {

constexpr int kScoreTexts = 1;
constexpr int kClassNames = 6;
constexpr int kFileQuestions = 7;

void FillIfEmpty(std::vector<std::vector<std::string>>& lists, size_t list, std::vector<std::string> texts) {
    if (lists.size() <= list) lists.resize(list + 1);
    if (lists[list].empty()) lists[list] = std::move(texts);
}

}  // namespace

void FillDemoStringLists(std::vector<std::vector<std::string>>& lists) {
    // The outcome, the labels of the rows, the goals and their marks.
    FillIfEmpty(lists, kScoreTexts,
                {"MISSION WON", "MISSION LOST", "PLAYER", "TEAM", "FORTRESS", "CLASS", "VALUE", "BUILT",
                 "RESOURCES", "CRYSTAL", "ROCK", "ORE", "LOST", "KILLED", "GOAL 1", "GOAL 2", "GOAL 3", "GOAL 4",
                 "DONE", "NOT DONE"});
    std::vector<std::string> classes;
    for (int c = 0; c < kFortClassCount; ++c) classes.push_back("CLASS " + std::to_string(c + 1));
    FillIfEmpty(lists, kClassNames, classes);
    FillIfEmpty(lists, kFileQuestions, {"DELETE ", "REPLACE ", "?", "YES", "NO"});
}

}  // namespace velmora::demo

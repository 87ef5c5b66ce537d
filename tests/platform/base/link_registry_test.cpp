#include "platform/base/link_registry.h"

#include "platform/base/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace velmora {
namespace {

int One() { return 1; }
int Two() { return 2; }

struct TestLinks {
    int (*plain)() = One;
    std::function<int()> empty;
    std::function<int()> lambda = [] { return 3; };
    std::function<int()> routine = One;
    int* object = nullptr;
};

TestLinks g_links;

const LinkTableRegistration kTestLinks("TestLinksOfTheRegistryTest", [] {
    const TestLinks initial;
    return LinkSlotList{VELMORA_LINK_SLOT(g_links, initial, plain), VELMORA_LINK_SLOT(g_links, initial, empty),
                        VELMORA_LINK_SLOT(g_links, initial, lambda), VELMORA_LINK_SLOT(g_links, initial, routine),
                        VELMORA_LINK_SLOT(g_links, initial, object)};
});

LinkSlotList TestTable() {
    for (LinkTableState& t : ProbeLinkTables())
        if (t.name == "TestLinksOfTheRegistryTest") return t.slots;
    ADD_FAILURE() << "the test's table is not registered";
    return {};
}

std::string Installed() {
    std::string names;
    for (const LinkSlotState& s : TestTable())
        if (!s.atDefault) names += std::string(names.empty() ? "" : " ") + s.name;
    return names;
}

TEST(LinkRegistry, FreshTableIsAllAtDefault) {
    g_links = TestLinks();
    const LinkSlotList slots = TestTable();
    ASSERT_EQ(slots.size(), 5u);
    EXPECT_EQ(Installed(), "");
}

// Each kind of slot tells an installed routine from its start value,
// including a std::function whose start value is a lambda (a copy of the
// same lambda is the default; another lambda or routine is not).
TEST(LinkRegistry, EveryKindOfSlotSeesAnInstall) {
    int value = 0;
    struct Case {
        const char* slot;
        std::function<void(TestLinks&)> install;
    } cases[] = {
        {"plain", [](TestLinks& l) { l.plain = Two; }},
        {"empty", [](TestLinks& l) { l.empty = Two; }},
        {"lambda", [](TestLinks& l) { l.lambda = [] { return 3; }; }},
        {"lambda", [](TestLinks& l) { l.lambda = Two; }},
        {"routine", [](TestLinks& l) { l.routine = Two; }},
        {"routine", [](TestLinks& l) { l.routine = [] { return 1; }; }},
        {"object", [&value](TestLinks& l) { l.object = &value; }},
    };
    for (const Case& c : cases) {
        g_links = TestLinks();
        c.install(g_links);
        EXPECT_EQ(Installed(), c.slot);
    }
    // Copies of the start values are no installs.
    g_links = TestLinks();
    const TestLinks copy;
    g_links.lambda = copy.lambda;
    g_links.routine = copy.routine;
    EXPECT_EQ(Installed(), "");
}

TEST(LinkRegistry, TablesComeInOrderOfTheirNames) {
    const std::vector<LinkTableState> tables = ProbeLinkTables();
    EXPECT_TRUE(std::is_sorted(tables.begin(), tables.end(),
                               [](const LinkTableState& a, const LinkTableState& b) { return a.name < b.name; }));
}

// A table of the program registers from its own file: the clock's slot
// reads as installed exactly while a clock other than the system one is in.
TEST(LinkRegistry, TheClockTableSeesAnInstalledClock) {
    const auto clockAtDefault = [] {
        for (const LinkTableState& t : ProbeLinkTables()) {
            if (t.name != "Clock") continue;
            if (t.slots.size() != 1u || std::string(t.slots[0].name) != "clock") {
                ADD_FAILURE() << "the clock's table is not the one slot \"clock\"";
                return false;
            }
            return t.slots[0].atDefault;
        }
        ADD_FAILURE() << "the clock's table is not registered";
        return false;
    };
    EXPECT_TRUE(clockAtDefault());
    ManualClock manual;
    SetClock(&manual);
    EXPECT_FALSE(clockAtDefault());
    SetClock(nullptr);
    EXPECT_TRUE(clockAtDefault());
}

TEST(LinkRegistryDeathTest, TwoTablesOfOneNameAbort) {
    EXPECT_DEATH(RegisterLinkTable("TestLinksOfTheRegistryTest", [] { return LinkSlotList{}; }), "registered twice");
}

}  // namespace
}  // namespace velmora

// Report scopes: a holding scope keeps the reports made within it until it
// shows them (in order) or goes (and drops them); a showing scope within a
// holding one shows its own at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/debug/report_error.h"

namespace velmora {
namespace {

std::vector<std::string> g_shown;

class ReportScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_shown.clear();
        ErrorReportHooks hooks = DefaultErrorReportHooks();
        hooks.show = [](const char* text) { g_shown.emplace_back(text); };
        SetErrorReportHooks(hooks);
    }
    void TearDown() override { SetErrorReportHooks(DefaultErrorReportHooks()); }
};

TEST_F(ReportScopeTest, HeldReportsAreShownInOrderWhenReleasedAndDroppedOtherwise) {
    {
        ReportScope held(ReportScope::kHold);
        ReportError("first %d", 1);
        ReportError("second");
        EXPECT_TRUE(g_shown.empty());
        held.Release();
        EXPECT_EQ(g_shown, (std::vector<std::string>{"first 1\r\n", "second\r\n"}));
        // Released, it holds nothing more.
        ReportError("third");
        EXPECT_EQ(g_shown.size(), 3u);
    }
    g_shown.clear();
    {
        ReportScope held(ReportScope::kHold);
        ReportError("dropped");
    }
    EXPECT_TRUE(g_shown.empty());
    ReportError("after");
    EXPECT_EQ(g_shown, std::vector<std::string>{"after\r\n"});
}

TEST_F(ReportScopeTest, AShowingScopeWithinAHoldingOneShowsItsOwnAtOnce) {
    ReportScope outer(ReportScope::kHold);
    ReportError("outer's");
    {
        ReportScope own(ReportScope::kShow);
        ReportError("own");
        {
            ReportScope inner(ReportScope::kHold);
            ReportError("inner's");
        }
        EXPECT_EQ(g_shown, std::vector<std::string>{"own\r\n"});
    }
    ReportError("outer's again");
    EXPECT_EQ(g_shown, std::vector<std::string>{"own\r\n"});
    outer.Release();
    EXPECT_EQ(g_shown, (std::vector<std::string>{"own\r\n", "outer's\r\n", "outer's again\r\n"}));
}

}  // namespace
}  // namespace velmora

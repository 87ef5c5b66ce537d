// The menu pages' "apply design" command in the fortress builder, as the
// game session wires it: the design is loaded into the builder's own
// fortress and the builder's panel follows it; the session's end takes the
// link away again.
#include <gtest/gtest.h>

#include "app/game_session.h"
#include "fort/fort.h"
#include "fort/fort_builder.h"
#include "fort/fort_file.h"
#include "fort/fort_flags.h"
#include "frontend/builder/builder_menu_link.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "game/session_fixture.h"
#include "menu/menu_builder_link.h"
#include "menu/menu_element_types.h"
#include "menu/menu_globals.h"
#include "gui/menu/menu_list_entry.h"
#include "platform/input/mouse.h"
#include "support/fort/fort_design_files.h"

#include <cstring>

namespace velmora {
namespace {

using test::SessionTest;

test::FortDesign Design(const char* name, float techLevel, int width) {
    test::FortDesign d;
    d.name = name;
    d.techLevel = techLevel;
    for (int x = 16 - width / 2; x < 16 - width / 2 + width; ++x) d.cellKinds[x * 32 + 16] = 2;
    return d;
}

TEST_F(SessionTest, TheBuildersMenuCommandAppliesADesignToItsFortressAndPanel) {
    const test::FortDesign keep = Design("keep", 1.0f, 1);
    const test::FortDesign tower = Design("tower", 3.0f, 3);
    ASSERT_TRUE(test::RegisterFortDesign(&keep));
    ASSERT_TRUE(test::RegisterFortDesign(&tower));
    ASSERT_EQ(StartGameSession(1), 1);
    ASSERT_NE(TheFortBuilder, nullptr);
    // Command units reach over the designs' hexes, as every one of the
    // game's does (a design checked against a reach of 0 keeps its core
    // alone, which no fortress survives).
    for (int type = kCommandTypeFirst; type <= kCommandTypeLast; ++type) UnitTypeAt(type)->typeParams[0] = 12.0f;

    // The builder's fortress, as the builder's start places it.
    Fort* fort = TheFortList.first ? TheFortList.first : TheFortFreeList.first;
    ASSERT_NE(fort, nullptr);
    FortSpec spec;
    spec.designName = "keep";
    spec.x = 100.0f;
    spec.z = -50.0f;
    spec.heading = 0.5f;
    spec.flags = kFortPresent | kFortDrawn | kFortLocalPlayer | kFortPlayerSpec;
    ASSERT_NE(fort->InitFortFromSpec(spec, 0, 0), 0);
    ASSERT_NE(CurrentPlayerView, nullptr);
    CurrentPlayerView->followed = fort;
    EXPECT_EQ(TheMenuBuilderLink().BuilderFort(), fort);
    EXPECT_FLOAT_EQ(fort->techLevel, 1.0f);
    TheFortBuilder->techIndex = 0;
    TheFortBuilder->modified = 1;
    TheFortBuilder->pending = 5000;

    // The page's apply command with "tower" selected.
    MenuListEntry entry;
    std::strcpy(entry.name, "tower");
    std::strcpy(entry.path, ".\\forts\\general\\tower.for");
    entry.kind = 0;
    SelectedFileEntry = &entry;
    MenuCommandButton apply;
    apply.commandCode = 0;
    apply.enabled = 1;
    int8_t screen = 0;
    EXPECT_EQ(apply.Click(&screen), 2);
    EXPECT_EQ(SelectedFileEntry, nullptr);

    EXPECT_FLOAT_EQ(fort->techLevel, 3.0f) << "the fortress is the design's";
    EXPECT_FLOAT_EQ(fort->x, 100.0f) << "where it stood";
    EXPECT_FLOAT_EQ(fort->z, -50.0f);
    EXPECT_EQ(TheFortBuilder->techIndex, 2) << "the panel shows the design's tech level";
    EXPECT_EQ(TheFortBuilder->modified, 0) << "the design counts as saved";
    EXPECT_EQ(TheFortBuilder->pending, 0);
    EXPECT_EQ(TheFortBuilder->state, kBuilderRunning);

    ShutdownGameSession();
    EXPECT_NE(&TheMenuBuilderLink(), &BuilderMenuLink()) << "the session's end takes the builder's link away";
    EXPECT_EQ(TheMenuBuilderLink().BuilderFort(), nullptr);
    test::ClearFortDesigns();
}

TEST_F(SessionTest, AGameWithoutTheBuilderKeepsTheDefaultMenuLink) {
    ASSERT_EQ(StartGameSession(0), 1);
    EXPECT_NE(&TheMenuBuilderLink(), &BuilderMenuLink());
    EXPECT_EQ(TheMenuBuilderLink().BuilderFort(), nullptr);
}

// Outside the builder the pages' design commands have no fortress: they
// are refused and the page stays, the selection and the disk untouched.
TEST_F(SessionTest, TheDesignCommandsRefuseWithoutTheBuildersFortress) {
    ASSERT_EQ(StartGameSession(0), 1);
    MenuListEntry entry;
    std::strcpy(entry.name, "tower");
    std::strcpy(entry.path, ".\\forts\\general\\tower.for");
    entry.kind = 0;
    MenuCommandButton apply, save;
    apply.commandCode = 0;
    save.commandCode = 2;
    apply.enabled = save.enabled = 1;
    int8_t screen = 0;
    SelectedFileEntry = &entry;
    EXPECT_EQ(apply.Click(&screen), kMenuClickNone);
    EXPECT_EQ(SelectedFileEntry, &entry) << "the selection stays for another try";

    SelectedFileEntry = nullptr;
    PublishedMenuFolder = "forts\\";
    MenuNameBuffer = "mine.for";
    // A left click in this frame's mouse snapshot.
    ProcessMouseMessage(kWmLeftButtonDown, 10, 10);
    ProcessMouseMessage(kWmLeftButtonUp, 10, 10);
    MouseReader reader;
    SnapshotMouse(reader);
    EXPECT_EQ(save.Click(&screen), kMenuClickNone);
    EXPECT_FALSE(dir_.Exists("forts/mine.for"));
}

}  // namespace
}  // namespace velmora

/*
 * Stands up a running fortress builder on a test display and drives it with scripted mouse and
 * keyboard input. The constructor writes the art, builds display, fonts, game and input readers in
 * turn, then registers the design, sets up the fortress and opens the builder. Frame advances
 * builder and modal box by one step, and Answer closes a box through its callback. Builder,
 * designs, view and box are reached through globals, so one session at a time should be alive.
 */
#include "support/frontend/builder_session.h"

#include "frontend/builder/builder_design.h"
#include "game/player_view.h"
#include "gui/dialog/modal_box.h"
#include "host/input/host_keyboard.h"
#include "support/builder_art_writer.h"
#include "support/file_art_fixture.h"

namespace velmora::test {

namespace {

FortDesign MakeHuman() {
    FortDesign d;
    d.name = "human";
    // Cells are indexed x * 32 + y, so y runs fastest: (14, 15) is cell 463 and (17, 16) is cell
    // 560, eight cells in all.
    for (int x = 14; x <= 17; ++x)
        for (int y = 15; y <= 16; ++y) d.cellKinds[x * 32 + y] = 2;
    return d;
}

void Key(uint8_t vk, bool up) {
    HostKeyEvent e;
    e.virtualKey = vk;
    e.keyUp = up;
    HostDeliverKeyEvent(e);
}

// Block A with the file dialog's entry fonts 7 and 13 too.
std::vector<uint8_t> DialogFontBlockA() {
    FontBlockBuilder a;
    for (int entry : {95, 383, 479, 575, 673, 967, 1163}) a.AddFont(FixtureFont(entry));
    return a.Bytes();
}

// Block B with the panel's fonts 19 and 20 both drawing (font 18, whose
// glyphs would run into 19's entries, left out).
std::vector<uint8_t> PanelFontBlockB() {
    FontBlockBuilder b;
    for (int entry : {195, 317, 415, 607, 703}) b.AddFont(FixtureFont(entry));
    return b.Bytes();
}

}  // namespace

const FortDesign kHumanDesign = MakeHuman();

BuilderSession::BuilderSession(bool withArt, int32_t width, int32_t height) {
    HostResetAsyncKeys();
    dir.Write("rdata/FileHi16.blk", FileArtBlock());
    if (withArt) {
        dir.Write("rdata/BArt1.blk", BuilderArtBlock1());
        dir.Write("rdata/BArt2.blk", BuilderArtBlock2());
    }
    display = std::make_unique<GuiTestDisplay>(width, height, 16);
    fonts = std::make_unique<FixtureFonts>(dir, DialogFontBlockA(), PanelFontBlockB());
    game = std::make_unique<FortGameFixture>();
    keys = std::make_unique<KeyboardReader>();
    mouse = std::make_unique<MouseReader>();
    RegisterFortDesign(&kHumanDesign);
    FortSpec spec;
    spec.designName = "human";
    spec.x = 420.0f;
    spec.z = -310.0f;
    spec.heading = 1.2f;
    spec.flags = kFortPresent | kFortDrawn | kFortMayBuildHexes | kFortLocalPlayer | kFortPlayerSpec;
    spec.ownId = 0;
    // With an empty free list fort stays null; the builder still opens, but no fortress is set up.
    fort = TheFortFreeList.first;
    if (fort) fort->InitFortFromSpec(spec, 0, 0);
    if (CurrentPlayerView && fort) CurrentPlayerView->followed = fort;
    TheFortBuilder = &builder;
    builder.Open();
}

// Members would otherwise go in reverse order of declaration, builder first; the explicit resets
// take down readers, game, fonts and display while it still exists.
BuilderSession::~BuilderSession() {
    DeleteModalBox();
    TheFortBuilder = nullptr;
    mouse.reset();
    keys.reset();
    ClearFortDesigns();
    game.reset();
    fonts.reset();
    display.reset();
}

// A click is pressed and released before the mouse snapshot. hold overrides the release, so the
// button stays down until a later call with click and without hold. The key goes down after both
// snapshots and comes up last, so builder and box both run while it is down.
void BuilderSession::Frame(int32_t x, int32_t y, bool click, uint8_t key, bool hold) {
    ProcessMouseMessage(kWmMouseMove, x, y);
    if (click || hold) ProcessMouseMessage(kWmLeftButtonDown, x, y);
    if (click && !hold) ProcessMouseMessage(kWmLeftButtonUp, x, y);
    SnapshotKeyboard(*keys);
    SnapshotMouse(*mouse);
    if (key) Key(key, false);
    builder.Frame();
    if (CurrentModalBox) UpdateModalBox();
    if (key) Key(key, true);
}

// The global is cleared before the callback so that a box opened there stays current; only the old
// box is deleted.
void BuilderSession::Answer(uint8_t result) {
    ModalPanel* box = CurrentModalBox;
    if (!box) return;
    // As a finished box: its callback runs (and may open another), then it goes.
    CurrentModalBox = nullptr;
    if (box->callback) box->callback(result);
    delete box;
}

std::string BuilderSession::BoxText() { return CurrentModalBox ? CurrentModalBox->text : std::string(); }

int BuilderSession::Count(int sound) const {
    int n = 0;
    for (const auto& p : sounds.played)
        if (p.call == RecordingSoundSink::kKey && p.id == sound) ++n;
    return n;
}

}  // namespace velmora::test

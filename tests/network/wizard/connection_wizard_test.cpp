// The connection wizard by scripted clicks and keys: the pages' button
// rules, the registry values, the game list and its refreshing, closed
// games, joining through a player item, the address prompt, the errors in
// the wizard's own box, the game name kept across Back and Next, refused
// game-list pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "host/display/bitmap_resources.h"

#include "wizard_test_support.h"

namespace velmora::testing {
namespace {

// Enter acts as Next or Finish, whichever the page offers. Escape ends the run with no session,
// but while the address prompt or the error box is open it goes to that instead, so a script has
// to wait for them to close before it cancels the wizard.
constexpr uint32_t kEnter = 13, kEscape = 27;
// Providers registered by a test are listed after the two standing ones, so the first is row 2 and
// the second is row 3.
constexpr int32_t kLoopbackRow = 1;  // the real network's provider is row 0

// A transport that cannot serve a session (hosting fails).
class NoListenTransport final : public LinkTransport {
public:
    // Takes over the inner transport, which lives as long as this wrapper.
    explicit NoListenTransport(std::unique_ptr<LinkTransport> inner) : inner_(std::move(inner)) {}
    void SetSink(LinkServiceSink* sink) override { inner_->SetSink(sink); }
    // The one call that is not passed on. As the rest still works, the provider page accepts this
    // transport and the failure shows only when the game is created on page 112.
    bool Listen(uint16_t*) override { return false; }
    uint32_t Connect(const std::string& a, uint16_t p) override { return inner_->Connect(a, p); }
    bool Send(uint32_t l, const uint8_t* d, size_t n, bool r) override { return inner_->Send(l, d, n, r); }
    void Disconnect(uint32_t l) override { inner_->Disconnect(l); }
    bool Poll(LinkEvent* e) override { return inner_->Poll(e); }
    uint32_t Backlog(uint32_t l) override { return inner_->Backlog(l); }
    void SetTimeout(uint32_t l, uint32_t ms) override { inner_->SetTimeout(l, ms); }
    bool Probe(const uint8_t* d, size_t n) override { return inner_->Probe(d, n); }
    void Answer(const std::string& t, const uint8_t* d, size_t n) override { inner_->Answer(t, d, n); }
    bool PollAnswer(std::string* f, std::vector<uint8_t>* d, uint32_t w) override { return inner_->PollAnswer(f, d, w); }
    void EndProbing() override { inner_->EndProbing(); }
    bool NeedsServiceThread() const override { return inner_->NeedsServiceThread(); }
    void Settle() override { inner_->Settle(); }

private:
    std::unique_ptr<LinkTransport> inner_;
};

// The first field differs so that the providers can be registered side by side and removed one by
// one.
const Guid kBrokenProvider = {0xB0, 1, 1, {1}};
const Guid kNoListenProvider = {0xB1, 1, 1, {1}};
const Guid kTcpTestProvider = {0xB2, 1, 1, {1}};

// The step runs long after this function has returned, so the row is captured by value, while the
// world is captured by reference and must outlive the run. The click only selects the row. Scripts
// follow it with a step that waits for the selection before pressing Enter, because Next is
// refused without one.
WizardStep ChooseProvider(WizardWorld& world, int32_t row) {
    return {OnPage(110), [&world, row](ConnectionWizard& w) { world.ClickRow(w.providers.rect, ListBox::kRowHeight, row); }};
}
// A step is a condition and an action, and the action runs once the condition holds. Waiting for a
// visible state, such as a page or an enabled button, keeps a key from arriving before the wizard
// is ready for it.
WizardStep PressKeyWhen(WizardWorld& world, std::function<bool(ConnectionWizard&)> when, uint32_t key) {
    return {std::move(when), [&world, key](ConnectionWizard&) { world.Key(key); }};
}

TEST(ConnectionWizardTest, NextIsRefusedUntilAProviderIsChosen) {
    WizardWorld world;
    ConnectionWizard w;
    // The starting values differ from the expected ones, here 5 against -1 and 0 against 110, so a
    // step that never ran cannot pass for a good result.
    int32_t pageAfterRefusedNext = 0, selectedAtStart = 5;
    // The first Enter is pressed with no row selected, and the page is read in the step after it.
    // The same key then works once a row is chosen, which shows that the missing choice was what
    // held it back.
    NetSession* s = world.Run(
        w, {
               {OnPage(110), [&](ConnectionWizard& wiz) { selectedAtStart = wiz.providers.Selected(), world.Key(kEnter); }},
               {Always, [&](ConnectionWizard& wiz) { pageAfterRefusedNext = wiz.Page(); }},
               ChooseProvider(world, kLoopbackRow),
               PressKeyWhen(world, [](ConnectionWizard& wiz) { return wiz.providers.Selected() == kLoopbackRow; }, kEnter),
               PressKeyWhen(world, OnPage(111), kEscape),
           });
    EXPECT_EQ(s, nullptr);
    EXPECT_FALSE(world.stalled);
    EXPECT_EQ(selectedAtStart, -1);
    EXPECT_EQ(pageAfterRefusedNext, 110);
    // The last step waits for page 111, so five finished steps prove that the second Enter did
    // move on.
    EXPECT_EQ(world.stepsDone, 5u);
    // The refusal is silent: no message box tells the player to choose.
    EXPECT_TRUE(world.boxes.empty());
}

TEST(ConnectionWizardTest, CreatingAGameKeepsTheChoicesForTheNextRun) {
    WizardWorld world;
    {
        // This wizard is gone before the second one is made, so whatever the second shows as
        // already chosen must have been stored outside the wizard object.
        ConnectionWizard w;
        bool connectPreferred = false, finishOffWhileEmpty = false;
        NetSession* s = world.Run(
            w, {
                   ChooseProvider(world, kLoopbackRow),
                   PressKeyWhen(world, [](ConnectionWizard& wiz) { return wiz.providers.Selected() == kLoopbackRow; }, kEnter),
                   {OnPage(111),
                    [&](ConnectionWizard& wiz) {
                        // Read before the click on 1008, which changes the choice. 1009 is the
                        // join choice and leads to the game list on page 113, and 1008 is the
                        // create choice and leads to the game name on page 112.
                        connectPreferred = wiz.connectChoice.Checked(1009);
                        world.Click(wiz, 1008);
                        world.Key(kEnter);
                    }},
                   {OnPage(112),
                    [&](ConnectionWizard& wiz) {
                        // Page 112 is the last one on this path, so Finish takes the place of
                        // Next. It is shown but disabled while the name is empty, and the step
                        // after this one waits for the typed name to enable it.
                        finishOffWhileEmpty = wiz.frame.finish.disabled && !wiz.frame.finish.hidden && wiz.frame.next.hidden;
                        world.Type("Castle");
                    }},
                   PressKeyWhen(world, [](ConnectionWizard& wiz) { return !wiz.frame.finish.disabled; }, kEnter),
               });
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->IsHost());
        EXPECT_TRUE(connectPreferred);
        EXPECT_TRUE(finishOffWhileEmpty);
        EXPECT_EQ(world.playerName, "Zoe");
        // Run hands the session over to its caller, who closes and deletes it.
        s->Close();
        delete s;
    }
    ConnectionWizard again;
    int32_t preselected = -1;
    bool createChecked = false, allSelected = false;
    std::string kept, typed;
    world.Run(again, {
                         {OnPage(110),
                          [&](ConnectionWizard& wiz) {
                              // No row is clicked in this run. Enter gets past the page only
                              // because the stored provider is already selected.
                              preselected = wiz.providers.Selected();
                              world.Key(kEnter);
                          }},
                         {OnPage(111),
                          [&](ConnectionWizard& wiz) {
                              createChecked = wiz.connectChoice.Checked(1008);
                              world.Key(kEnter);
                          }},
                         {OnPage(112),
                          [&](ConnectionWizard& wiz) {
                              kept = wiz.gameName.Text();
                              // With the old name wholly selected, typing replaces it. The next
                              // step waits for a text of four characters, which "Keep" has, while
                              // "Castle" has 6 and an appended "CastleKeep" would have 10. If the
                              // text were not replaced, that step would never run and typed would
                              // stay empty.
                              allSelected = wiz.gameName.AllSelected();
                              world.Type("Keep");
                          }},
                         {[](ConnectionWizard& wiz) { return wiz.gameName.Text().size() == 4; },
                          [&](ConnectionWizard& wiz) {
                              typed = wiz.gameName.Text();
                              world.Key(kEscape);
                          }},
                     });
    EXPECT_EQ(preselected, kLoopbackRow);
    EXPECT_TRUE(createChecked);
    EXPECT_EQ(kept, "Castle");
    EXPECT_TRUE(allSelected);
    EXPECT_EQ(typed, "Keep");
}

TEST(ConnectionWizardTest, WithoutTcpInItsNameTheListRefreshesOnlyByHand) {
    WizardWorld world;
    ConnectionWizard w;
    uint32_t atEntry = 0, afterWaiting = 0;
    int32_t gamesBefore = -1, gamesAfter = -1;
    bool refreshShown = false, timer = true;
    uint32_t enteredAt = 0;
    world.Run(w, {
                     ChooseProvider(world, kLoopbackRow),
                     PressKeyWhen(world, [](ConnectionWizard& wiz) { return wiz.providers.Selected() == kLoopbackRow; }, kEnter),
                     PressKeyWhen(world, OnPage(111), kEnter),
                     {OnPage(113),
                      [&](ConnectionWizard& wiz) {
                          // Entering the page searches once by itself, so the count is already 1
                          // before anyone clicks.
                          atEntry = wiz.Refreshes();
                          refreshShown = !wiz.refresh.hidden;
                          timer = wiz.TimerRunning();
                          // The game starts only after that first search, so it can appear in the
                          // list only through a later one.
                          world.HostGame("Alpha", "Ann");
                          // Taken after the game is hosted, so the wait that follows is measured
                          // from here. More than 10000 ms on the world's clock would be enough for
                          // two refreshes of a four-second timer, so a count still at 1 means that
                          // no timer is at work.
                          enteredAt = world.clock.NowMs();
                      }},
                     {[&](ConnectionWizard&) { return world.clock.NowMs() - enteredAt > 10000; },
                      [&](ConnectionWizard& wiz) {
                          afterWaiting = wiz.Refreshes();
                          gamesBefore = wiz.games.Count();
                          // 1010 is the refresh button. The list is read in the step after the
                          // click.
                          world.Click(wiz, 1010);
                      }},
                     {Always,
                      [&](ConnectionWizard& wiz) {
                          gamesAfter = wiz.games.Count();
                          world.Key(kEscape);
                      }},
                 });
    EXPECT_FALSE(world.stalled);
    EXPECT_EQ(atEntry, 1u);
    EXPECT_TRUE(refreshShown);
    EXPECT_FALSE(timer);
    EXPECT_EQ(afterWaiting, 1u);
    EXPECT_EQ(gamesBefore, 0);
    EXPECT_EQ(gamesAfter, 2);  // the game and its player
}

TEST(ConnectionWizardTest, WithTcpInItsNameTheListRefreshesEveryFourSeconds) {
    WizardWorld world;
    // The transport is the same loopback one as in row 1. What differs is the provider's name,
    // which contains "TCP" and so brings the address prompt and the timer.
    RegisterSessionProvider(SessionProvider{kTcpTestProvider, "Test TCP loopback",
                                            [&](const NetServiceConfig&) { return world.network->NewTransport(); }});
    ConnectionWizard w;
    bool promptOpened = false, refreshHidden = false, lan = false;
    int32_t games = 0;
    world.Run(w, {
                     ChooseProvider(world, 2),
                     PressKeyWhen(world, [](ConnectionWizard& wiz) { return wiz.providers.Selected() == 2; }, kEnter),
                     PressKeyWhen(world, OnPage(111), kEnter),
                     {OnPage(113),
                      [&](ConnectionWizard& wiz) {
                          // The prompt is already open when page 113 is reached, so the Enter
                          // below answers the prompt and does not press Finish.
                          promptOpened = wiz.prompt.open;
                          world.HostGame("Beta", "Bob");
                          world.Key(kEnter);  // an empty address: the local network only
                      }},
                     {[](ConnectionWizard& wiz) { return !wiz.prompt.open; },
                      [&](ConnectionWizard& wiz) {
                          // With the timer running, the refresh button is both hidden and
                          // disabled.
                          refreshHidden = wiz.refresh.hidden && wiz.refresh.disabled;
                          lan = wiz.LanFlag() && wiz.TimerRunning();
                      }},
                     // Timer refreshes: the background search finds the game.
                     {[](ConnectionWizard& wiz) { return wiz.Refreshes() >= 3 && wiz.games.Count() == 2; },
                      [&](ConnectionWizard& wiz) {
                          // The condition asks for at least three refreshes as well as two rows,
                          // so the first search on entry cannot satisfy it alone. No step clicks
                          // refresh, so the further ones come from the timer.
                          games = wiz.games.Count();
                          world.Key(kEscape);
                      }},
                 },
              false, 40000, 250);
    // The provider's factory refers to the local world, so it must not stay registered beyond this
    // test. A leftover provider could also shift the rows that other tests click.
    UnregisterSessionProvider(kTcpTestProvider);
    EXPECT_FALSE(world.stalled) << w.Refreshes() << " " << w.games.Count() << " " << world.stepsDone;
    EXPECT_TRUE(promptOpened);
    EXPECT_TRUE(refreshHidden);
    EXPECT_TRUE(lan);
    EXPECT_EQ(games, 2);
}

TEST(ConnectionWizardTest, FullAndLockedGamesAreClosedAndCannotBeFinished) {
    WizardWorld world;
    // A game for one player is full with its host alone. The second game has room for four and is
    // closed by its lock, and the third keeps the defaults.
    ASSERT_NE(world.HostGame("Full", "Fay", 1), nullptr);
    ASSERT_NE(world.HostGame("Locked", "Lee", 4, true), nullptr);
    ASSERT_NE(world.HostGame("Open", "Oli"), nullptr);
    ConnectionWizard w;
    struct Seen {
        std::string name;
        int32_t icon;
        bool finish;
    };
    std::vector<Seen> seen;
    std::vector<WizardStep> steps = {
        ChooseProvider(world, kLoopbackRow),
        PressKeyWhen(world, [](ConnectionWizard& wiz) { return wiz.providers.Selected() == kLoopbackRow; }, kEnter),
        PressKeyWhen(world, OnPage(111), kEnter),
    };
    // Each game's row (every game shows one player under it).
    for (int32_t row : {0, 2, 4}) {
        // The row is captured by value because the loop is over before the steps run.
        steps.push_back({OnPage(113), [&world, row](ConnectionWizard& wiz) {
                             world.ClickRow(wiz.games.rect, TreeView::kRowHeight, row);
                         }});
        steps.push_back({Always, [&seen](ConnectionWizard& wiz) {
                             // Read in the step after the click, when the selection has set the
                             // state of Finish. That button must follow the selected game each
                             // time and not keep the state of the one before.
                             const auto item = wiz.games.Selected();
                             seen.push_back({wiz.games.Text(item), wiz.games.Icon(item), !wiz.frame.finish.disabled});
                         }});
    }
    steps.push_back(PressKeyWhen(world, Always, kEscape));
    world.Run(w, steps);
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        // Matching by name keeps the check independent of the order in which the games are listed.
        const bool closed = s.name != "Open";
        EXPECT_EQ(s.icon, closed ? w.closedIcon : w.openIcon) << s.name;
        EXPECT_EQ(s.finish, !closed) << s.name;
    }
}

TEST(ConnectionWizardTest, APlayerItemJoinsItsSession) {
    WizardWorld world;
    NetSession* host = world.HostGame("Alpha", "Ann");
    ASSERT_NE(host, nullptr);
    ConnectionWizard w;
    std::string picked;
    NetSession* s = world.Run(
        w, {
               ChooseProvider(world, kLoopbackRow),
               PressKeyWhen(world, [](ConnectionWizard& wiz) { return wiz.providers.Selected() == kLoopbackRow; }, kEnter),
               PressKeyWhen(world, OnPage(111), kEnter),
               {OnPage(113), [&](ConnectionWizard& wiz) { world.ClickRow(wiz.games.rect, TreeView::kRowHeight, 1); }},
               {[](ConnectionWizard& wiz) { return !wiz.frame.finish.disabled; },
                [&](ConnectionWizard& wiz) {
                    // Row 1 is the player under the game in row 0. Finish is enabled for it as
                    // well, and the join goes to the session that the player belongs to.
                    picked = wiz.games.Text(wiz.games.Selected());
                    world.Key(kEnter);
                }},
           });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(picked, "Ann");
    EXPECT_FALSE(s->IsHost());
    // The run is over, so the host is pumped by hand until it has taken in the new player. The
    // loop ends after 200 passes of 10 ms, 2000 ms on the world's clock, so a join that never
    // arrives fails the check below and does not hang the test.
    for (int i = 0; i < 200 && host->Players().UsedCount() < 2; ++i) {
        world.network->Settle();
        NetPump(host);
        world.clock.Advance(10);
    }
    EXPECT_EQ(host->Players().UsedCount(), 2);
    s->Close();
    delete s;
}

// A join waits for the host's welcome, which may take seconds: the page is
// drawn once more before the wait, saying which game it connects to, and
// says nothing of it once joined.
TEST(ConnectionWizardTest, TheJoinPageShowsItIsConnectingWhileItWaitsForTheHost) {
    WizardWorld world;
    NetSession* host = world.HostGame("Alpha", "Ann");
    ASSERT_NE(host, nullptr);
    ConnectionWizard w;
    std::vector<std::string> drawn;
    // Only drawings that carry a connecting text are kept, so the ordinary ones before and after
    // the join do not count.
    w.present = [&](const ConnectionWizard& wiz) {
        if (!wiz.Connecting().empty()) drawn.push_back(wiz.Connecting());
    };
    NetSession* s = world.Run(
        w, {
               ChooseProvider(world, kLoopbackRow),
               PressKeyWhen(world, [](ConnectionWizard& wiz) { return wiz.providers.Selected() == kLoopbackRow; }, kEnter),
               PressKeyWhen(world, OnPage(111), kEnter),
               {OnPage(113), [&](ConnectionWizard& wiz) { world.ClickRow(wiz.games.rect, TreeView::kRowHeight, 0); }},
               PressKeyWhen(world, [](ConnectionWizard& wiz) { return !wiz.frame.finish.disabled; }, kEnter),
           });
    ASSERT_NE(s, nullptr);
    // None would mean that the wait began without telling the player. More than one would mean
    // that the text was drawn again during the wait or was still there after it.
    ASSERT_EQ(drawn.size(), 1u) << "drawn once before the wait";
    EXPECT_EQ(drawn[0], "Alpha");
    // The text has to be cleared after a successful join too, not only after a failed one.
    EXPECT_TRUE(w.Connecting().empty());
    s->Close();
    delete s;
}

TEST(ConnectionWizardTest, CancelInTheAddressPromptGoesBackOnTheNextTick) {
    WizardWorld world;
    RegisterSessionProvider(SessionProvider{kTcpTestProvider, "Test TCP loopback",
                                            [&](const NetServiceConfig&) { return world.network->NewTransport(); }});
    ConnectionWizard w;
    bool promptOpened = false;
    int32_t pageRightAfter = 0;
    world.Run(w, {
                     ChooseProvider(world, 2),
                     PressKeyWhen(world, [](ConnectionWizard& wiz) { return wiz.providers.Selected() == 2; }, kEnter),
                     PressKeyWhen(world, OnPage(111), kEnter),
                     {OnPage(113),
                      [&](ConnectionWizard& wiz) {
                          // The prompt takes the Escape, so the wizard itself goes on and the
                          // steps after this one can still run.
                          promptOpened = wiz.prompt.open;
                          world.Key(kEscape);
                      }},
                     {Always, [&](ConnectionWizard& wiz) { pageRightAfter = wiz.Page(); }},
                     PressKeyWhen(world, OnPage(111), kEscape),
                 });
    UnregisterSessionProvider(kTcpTestProvider);
    EXPECT_FALSE(world.stalled);
    EXPECT_TRUE(promptOpened);
    // The timer's tick posts the cancel message; Back runs when it arrives.
    EXPECT_EQ(pageRightAfter, 113);
    // The sixth step waits for page 111, so its completion proves that the wizard did go back.
    EXPECT_EQ(world.stepsDone, 6u);
}

TEST(ConnectionWizardTest, BackFromTheGameListOfAJoinOnlyWizardGoesToTheProviders) {
    WizardWorld world;
    ConnectionWizard w;
    int32_t afterNext = 0;
    // The last argument makes the wizard join-only. Page 111, with its choice between creating and
    // joining, is then left out in both directions: Next goes from 110 to 113 and Back from 113 to
    // 110.
    world.Run(w,
              {
                  ChooseProvider(world, kLoopbackRow),
                  PressKeyWhen(world, [](ConnectionWizard& wiz) { return wiz.providers.Selected() == kLoopbackRow; }, kEnter),
                  {[](ConnectionWizard& wiz) { return wiz.Page() != 110; },
                   [&](ConnectionWizard& wiz) {
                       // The condition is any page other than 110 and not page 113 itself, so a
                       // wrong page is recorded and reported by number where the script would
                       // otherwise just stall.
                       afterNext = wiz.Page();
                       world.Click(wiz, wiz.frame.back.id);
                   }},
                  PressKeyWhen(world, OnPage(110), kEscape),
              },
              true);
    EXPECT_FALSE(world.stalled);
    EXPECT_EQ(afterNext, 113);
    EXPECT_EQ(world.stepsDone, 4u);
}

// Each error opens the wizard's own box over the page (the host's boxes may
// never reach the game's display): the page stays and takes no input until
// the box is closed.
TEST(ConnectionWizardTest, TheThreeErrorsAreShownInNetworkErrorBoxes) {
    // The cases fail at three different points: row 2 gives no transport at all and fails on
    // leaving the provider page, row 3 cannot listen and fails on creating the game, and the
    // loopback case loses its host before the join.
    struct Case {
        const char* text;
        int32_t providerRow;
        bool create;
    } cases[] = {
        {"Cannot create connection.", 2, false},
        {"Cannot create game.", 3, true},
        {"Cannot connect to game.", kLoopbackRow, false},
    };
    for (const Case& k : cases) {
        WizardWorld world;
        RegisterSessionProvider(SessionProvider{kBrokenProvider, "Broken", [](const NetServiceConfig&) {
                                                    return std::unique_ptr<LinkTransport>();
                                                }});
        RegisterSessionProvider(SessionProvider{kNoListenProvider, "No listening", [&](const NetServiceConfig&) {
                                                    return std::unique_ptr<LinkTransport>(
                                                        new NoListenTransport(world.network->NewTransport()));
                                                }});
        // Set for the loopback case alone. The pointer also selects that case's steps and its
        // expected page further down.
        NetSession* doomed = k.providerRow == kLoopbackRow ? world.HostGame("Alpha", "Ann") : nullptr;
        ConnectionWizard w;
        int32_t pageAfter = 0, pageAfterEscape = 0;
        std::vector<std::string> shown;
        std::vector<WizardStep> steps = {
            ChooseProvider(world, k.providerRow),
            PressKeyWhen(world, [&](ConnectionWizard& wiz) { return wiz.providers.Selected() == k.providerRow; }, kEnter),
        };
        // The case without a transport takes neither branch, as its error already appears on the
        // Enter pressed on page 110.
        if (k.create) {
            steps.push_back({OnPage(111), [&](ConnectionWizard& wiz) { world.Click(wiz, 1008), world.Key(kEnter); }});
            steps.push_back({OnPage(112), [&](ConnectionWizard&) { world.Type("G"); }});
            steps.push_back(PressKeyWhen(world, [](ConnectionWizard& wiz) { return !wiz.frame.finish.disabled; }, kEnter));
        } else if (doomed) {
            steps.push_back(PressKeyWhen(world, OnPage(111), kEnter));
            steps.push_back({OnPage(113),
                             [&](ConnectionWizard& wiz) {
                                 // The game ends between the listing and the join.
                                 world.hosted.clear();
                                 doomed->Close();
                                 delete doomed;
                                 world.ClickRow(wiz.games.rect, TreeView::kRowHeight, 0);
                             }});
            // Finish is still enabled because the list shows the game as it was last found. Only
            // the attempt to join reveals that it is gone.
            steps.push_back(PressKeyWhen(world, [](ConnectionWizard& wiz) { return !wiz.frame.finish.disabled; }, kEnter));
        }
        steps.push_back({[&](ConnectionWizard& wiz) { return wiz.errorBox.open; },
                         [&](ConnectionWizard& wiz) {
                             shown.push_back(std::string(WizardErrorBox::kCaption) + ": " + wiz.errorBox.text);
                             pageAfter = wiz.Page();
                             world.Key(kEscape);  // closes the box, not the wizard
                         }});
        // Waiting for the box to close sends the second Escape to the wizard. It also allows the
        // page to be read a second time, now without the box over it.
        steps.push_back({[&](ConnectionWizard& wiz) { return !wiz.errorBox.open; },
                         [&](ConnectionWizard& wiz) {
                             pageAfterEscape = wiz.Page();
                             world.Key(kEscape);
                         }});
        NetSession* s = world.Run(w, steps);
        UnregisterSessionProvider(kBrokenProvider);
        UnregisterSessionProvider(kNoListenProvider);
        EXPECT_EQ(s, nullptr) << k.text;
        EXPECT_FALSE(world.stalled) << k.text;
        // Comparing the whole list also checks that the error was shown just once.
        EXPECT_EQ(shown, std::vector<std::string>{std::string("Network Error: ") + k.text});
        EXPECT_TRUE(world.boxes.empty()) << k.text;  // nothing left to the host's boxes
        // The page stays, under the box and after it.
        const int32_t page = k.create ? 112 : (doomed ? 113 : 110);
        EXPECT_EQ(pageAfter, page) << k.text;
        EXPECT_EQ(pageAfterEscape, page) << k.text;
    }
}

// Page 112 is made once a run: what was typed into the game name stays
// across Back and Next.
TEST(ConnectionWizardTest, TheGameNameTypedStaysAcrossBackAndNext) {
    WizardWorld world;
    ConnectionWizard w;
    std::string kept;
    int visits = 0;
    world.Run(w, {
                     ChooseProvider(world, kLoopbackRow),
                     PressKeyWhen(world, [](ConnectionWizard& wiz) { return wiz.providers.Selected() == kLoopbackRow; }, kEnter),
                     {OnPage(111), [&](ConnectionWizard& wiz) { world.Click(wiz, 1008), world.Key(kEnter); }},
                     {OnPage(112), [&](ConnectionWizard&) { ++visits, world.Type("Harbour"); }},
                     {[](ConnectionWizard& wiz) { return wiz.gameName.Text() == "Harbour"; },
                      [&](ConnectionWizard& wiz) { world.Click(wiz, wiz.frame.back.id); }},
                     PressKeyWhen(world, OnPage(111), kEnter),
                     {OnPage(112),
                      [&](ConnectionWizard& wiz) {
                          // Page 111 was passed with Enter alone, since its create choice also
                          // survived the way back. A second visit that did not happen would leave
                          // the count at 1.
                          ++visits;
                          kept = wiz.gameName.Text();
                          world.Key(kEscape);
                      }},
                 });
    EXPECT_FALSE(world.stalled);
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(kept, "Harbour");
}

// A service that can be made once (for the provider page) and then no more:
// the game list's page is refused with its box, and the address prompt of
// a TCP provider is not left open over the page before it.
TEST(ConnectionWizardTest, AGameListThatCannotBeMadeLeavesNoAddressPromptOpen) {
    WizardWorld world;
    int made = 0;
    RegisterSessionProvider(SessionProvider{kTcpTestProvider, "Test TCP once", [&](const NetServiceConfig&) {
                                                // The first call serves the provider page and the
                                                // second, for the game list, gets nothing. Counting
                                                // the calls is what lets the wizard get as far as
                                                // page 111 before the service fails.
                                                return ++made == 1 ? world.network->NewTransport()
                                                                   : std::unique_ptr<LinkTransport>();
                                            }});
    ConnectionWizard w;
    // Starts as true, so the check at the end fails if the box never opens and this is never read.
    bool promptOpen = true;
    std::string box;
    int32_t pageUnderBox = 0;
    world.Run(w, {
                     ChooseProvider(world, 2),
                     PressKeyWhen(world, [](ConnectionWizard& wiz) { return wiz.providers.Selected() == 2; }, kEnter),
                     PressKeyWhen(world, OnPage(111), kEnter),
                     {[](ConnectionWizard& wiz) { return wiz.errorBox.open; },
                      [&](ConnectionWizard& wiz) {
                          box = wiz.errorBox.text;
                          // Read while the box is still open, when a prompt left behind would lie
                          // over page 111.
                          promptOpen = wiz.prompt.open;
                          pageUnderBox = wiz.Page();
                          world.Key(kEnter);
                      }},
                     PressKeyWhen(world, [](ConnectionWizard& wiz) { return !wiz.errorBox.open; }, kEscape),
                 });
    UnregisterSessionProvider(kTcpTestProvider);
    EXPECT_FALSE(world.stalled);
    EXPECT_EQ(box, "Cannot create connection.");
    EXPECT_EQ(pageUnderBox, 111);
    EXPECT_FALSE(promptOpen);
}

// A game-list icon missing or of the wrong size: the page is refused with a
// box, and the service made for it is released at once.
TEST(ConnectionWizardTest, AMissingOrWrongSizedGameListIconRefusesThePageAndReleasesTheService) {
    // One picture and one mask, each tried as missing and as wrongly sized, make four runs. Each
    // run has a world and a wizard of its own.
    for (const char* broken : {"PLAYER", "CLOSEDGAMEMASK"}) {
        for (const bool missing : {true, false}) {
            SCOPED_TRACE(std::string(broken) + (missing ? " missing" : " 24 x 24"));
            WizardWorld world;
            ConnectionWizard w;
            w.findBitmap = [broken, missing](std::string_view name) -> std::optional<DecodedBitmap> {
                // Any other name gets its real bitmap, so the refusal can only come from the one
                // that is broken.
                if (name != broken) return FindBitmapResource(name);
                if (missing) return std::nullopt;
                DecodedBitmap small;
                small.width = small.height = 24;
                // The pixels match the stated size, 24 * 24 = 576, so the bitmap is sound in
                // itself and only its dimensions are wrong for the list.
                small.pixels.assign(24 * 24, 0);
                return small;
            };
            std::string box;
            int32_t pageUnderBox = 0;
            bool serviceHeld = true;
            world.Run(w, {
                             ChooseProvider(world, kLoopbackRow),
                             PressKeyWhen(world, [](ConnectionWizard& wiz) { return wiz.providers.Selected() == kLoopbackRow; }, kEnter),
                             PressKeyWhen(world, OnPage(111), kEnter),
                             {[](ConnectionWizard& wiz) { return wiz.errorBox.open; },
                              [&](ConnectionWizard& wiz) {
                                  box = wiz.errorBox.text;
                                  pageUnderBox = wiz.Page();
                                  // Read with the box still open. A service that was released only
                                  // at the end of the run would still be held here.
                                  serviceHeld = world.connection.directPlay != nullptr;
                                  world.Key(kEnter);
                              }},
                             PressKeyWhen(world, [](ConnectionWizard& wiz) { return !wiz.errorBox.open; }, kEscape),
                         });
            EXPECT_FALSE(world.stalled);
            EXPECT_EQ(box, "Cannot create connection.");
            EXPECT_EQ(pageUnderBox, 111);
            EXPECT_FALSE(serviceHeld);
        }
    }
}

// An address accepted in the prompt joins the searched addresses once,
// however often the wizard runs.
TEST(ConnectionWizardTest, AnAcceptedAddressIsAddedToTheSettingsOnce) {
    WizardWorld world;
    RegisterSessionProvider(SessionProvider{kTcpTestProvider, "Test TCP loopback",
                                            [&](const NetServiceConfig&) { return world.network->NewTransport(); }});
    // The wizard is new in each run while the world stays the same, so the second and third runs
    // meet an address that the first has already added.
    for (int run = 0; run < 3; ++run) {
        ConnectionWizard w;
        world.Run(w, {
                         ChooseProvider(world, 2),
                         PressKeyWhen(world, [](ConnectionWizard& wiz) { return wiz.providers.Selected() == 2; }, kEnter),
                         PressKeyWhen(world, OnPage(111), kEnter),
                         {[](ConnectionWizard& wiz) { return wiz.prompt.open; }, [&](ConnectionWizard&) { world.Type("127.0.0.1"); }},
                         PressKeyWhen(world, [](ConnectionWizard& wiz) { return wiz.prompt.address.Text() == "127.0.0.1"; }, kEnter),
                         PressKeyWhen(world, [](ConnectionWizard& wiz) { return !wiz.prompt.open; }, kEscape),
                     });
        EXPECT_FALSE(world.stalled) << run;
    }
    UnregisterSessionProvider(kTcpTestProvider);
    // The addresses belong to the shared service settings and not to a wizard, so they can be read
    // after all three runs. A count of 1 rules out both a lost address and a repeated one.
    const auto& addresses = GetNetServiceConfig().hostAddresses;
    EXPECT_EQ(std::count(addresses.begin(), addresses.end(), std::string("127.0.0.1")), 1);
}

}  // namespace
}  // namespace velmora::testing

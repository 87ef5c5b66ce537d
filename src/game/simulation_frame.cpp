/*
 * Advances the game by one displayed frame: it steps the clock, runs as many fixed ticks as the
 * clock says are due, then does the work that is needed once per frame. Within a tick, input,
 * network and scripts come before fortresses, fortresses before moving objects, and the fortress
 * collision checks last. Removing and rebuilding flagged fortresses waits until the ticks are
 * over. A held frame or a lost connection takes a short path that runs no ticks.
 */
#include "game/simulation_frame.h"

#include "game/app_state.h"
#include "platform/sound/sound_globals.h"
#include "fort/fort.h"
#include "fort/fort_tick.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "gameui/gui_layout.h"
#include "network/net_game.h"
#include "platform/input/game_keys.h"
#include "script/script_vm.h"
#include "unit/moving_object.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/world_services.h"

namespace velmora {

int32_t ClockResyncFlag = 0;
int32_t GameTimeOffset = 1000;
int32_t MusicMood = 1;
uint32_t MusicMoodTime = 0;

namespace {

constexpr uint32_t kMoodChangeInterval = 10000;

bool ViewFollowsFort() { return CurrentPlayerView && CurrentPlayerView->FollowsFort(); }

void HeldFrame() {
    // The clock's due ticks are not run here, yet the hotkeys and a following view still respond.
    TheGameClock.Step();
    HandleGameHotkeys();
    if (ViewFollowsFort()) CurrentPlayerView->Update(1);
    if (ConnectionLost && TheNetGame) CloseNetGame(&TheNetGame);
}

void Resync() {
    // A network game skips the rebase and the resets, but the request flag is cleared all the
    // same.
    if (!TheNetGame) {
        // However many freezes are nested, all are dropped at once, and the clock resumes from its
        // frozen time before it is moved to GameTimeOffset.
        if (TheGameClock.freezeCount) {
            TheGameClock.freezeCount = 0;
            TheGameClock.Rebase(TheGameClock.frozenTime);
        }
        TheGameClock.Rebase(uint32_t(GameTimeOffset));
        for (WorldStructure* s : WorldStructures) s->Reset();
        for (JumpGate* g : JumpGates) g->ResetState();
        for (StructureHealth* h : StructureHealthRecords) h->Resync();
    }
    ClockResyncFlag = 0;
}

void ChangeMusicMood() {
    if (BuilderFlag || !ViewFollowsFort()) return;
    const uint32_t now = TheGameClock.now;
    // Unsigned subtraction keeps the interval right across a wrap of the clock. A difference of
    // exactly 10000 still waits; 10001 passes.
    if (now - MusicMoodTime <= kMoodChangeInterval) return;
    const int32_t mood = MenuTreeMoodState ? 2 : 1;
    if (mood == MusicMood) return;
    SoundHandle* next = mood == 1 ? &GameMusicA : &GameMusicB;
    // A mood without a loaded track keeps the current music. The mood and its time are still
    // recorded below, so the next attempt comes only when the mood changes again.
    if (!next->node) next = CurrentGameMusic;
    if (next && next != CurrentGameMusic) {
        if (TheSoundManager && CurrentGameMusic) TheSoundManager->FadeOutStream(*CurrentGameMusic, next);
        CurrentGameMusic = next;
    }
    MusicMood = mood;
    MusicMoodTime = now;
}

void UpdateMovingObjects() {
    ProcessedObjectCount = 0;
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        MovingObject* o = ActiveObjects[n].head;
        while (o) {
            o->Update();
            o->UpdateLifetime();
            // Only the first two of the three lists are tested against fortresses.
            if (n < 2) o->CollideWithForts();
            // The next object is read after the updates, not before, so changes they make to the
            // list are respected. A dead object's own link cannot be used once it is released, so
            // Release's result carries the walk on.
            o = o->dead ? o->Release(0) : o->next;
        }
    }
}

void RunTick() {
    StepScriptedCursor();
    if (TheNetGame && NetGameHasSession(TheNetGame)) NetPump(TheNetGame);
    if (MissionMachine) RunScriptTick(MissionMachine);
    for (Fort* f = TheFortList.first; f; f = f->next) UpdateFort(f);
    UpdateMovingObjects();
    if (ViewFollowsFort()) CurrentPlayerView->Update(0);
    // Runs after the fortresses and objects have been updated, so the checks see this tick's final
    // positions.
    CheckFortressCollisions();
    CheckFortressWorldCollisions();
}

void AfterTicks() {
    for (WorldStructure* s : WorldStructures) s->Update();
    for (JumpGate* g : JumpGates) g->Update();
    for (StructureHealth* h : StructureHealthRecords) h->Update();
    if (TheNetGame && DepartedPlayerCount > 0) PurgeDepartedPlayers();
    // The loop has no step of its own because ResetFort supplies the fortress to go on with.
    // Rebuilding has a separate pass afterwards, so it visits only those still in the list.
    for (Fort* f = TheFortList.first; f;) f = f->pendingRemoval ? ResetFort(f) : f->next;
    for (Fort* f = TheFortList.first; f; f = f->next)
        if (f->rebuildPending) RebuildFort(f, 0, 0);
}

}  // namespace

void SimulationFrame(int hold) {
    if (hold || ConnectionLost) {
        HeldFrame();
        return;
    }
    // The resync comes before the step, so this frame's ticks are worked out from the rebased
    // clock.
    if (ClockResyncFlag) Resync();
    TheGameClock.Step();
    // A stall's lost time is lost to the game clock too (a network game's
    // clock keeps step with the other machines' instead).
    if (!TheNetGame) TheGameClock.ForgetDroppedTime();
    ChangeMusicMood();
    HandleGameHotkeys();
    OverlayFrameCounter = 0;
    // The counter is a global, so code called during a tick can tell which of the frame's ticks is
    // running.
    for (TickIndex = 0; TickIndex < TheGameClock.ticks; ++TickIndex) RunTick();
    // A frame shorter than a tick runs none: the view keeps its one-shot
    // keys for the next frame's first tick.
    if (TheGameClock.ticks == 0 && ViewFollowsFort()) CurrentPlayerView->KeepOneShotKeys();
    AfterTicks();
}

void PurgeDepartedPlayers() {
    for (int i = 0; i < DepartedPlayerCount; ++i) {
        const uint32_t id = DepartedPlayers[i];
        for (int n = 0; n < kMovingObjectListCount; ++n) {
            // The bits of networkId above NetOwnerShift are compared with the departed player's
            // id, so one pass per list finds everything that player owned.
            for (MovingObject* o = ActiveObjects[n].head; o;)
                o = (o->networkId >> NetOwnerShift) == id ? o->Release(0) : o->next;
        }
        for (Fort* f = TheFortList.first; f;) {
            if ((f->networkId >> NetOwnerShift) == id) {
                // Not a kill: nobody brought it down. Its player did not
                // keep it, though.
                f->countsAsKill = 0;
                // Recorded before the reset, while the fortress still carries its ownId.
                ScoreScreen::RecordDeparture(Score, f->ownId);
                f = ResetFort(f);
            } else {
                f = f->next;
            }
        }
    }
    // Emptied only after every id has been handled; AfterTicks tests this count, so the purge is
    // not repeated next frame.
    DepartedPlayerCount = 0;
}

void SyncAllToNetwork(uint32_t time) {
    if (!TheNetGame) return;
    for (Fort* f = TheFortList.first; f; f = f->next) RestartFortTimers(f, time);
    for (int n = 0; n < kMovingObjectListCount; ++n)
        for (MovingObject* o = ActiveObjects[n].head; o; o = o->next)
            if (o->hasNetworkRecord) o->timer.Restart(time);
}

}  // namespace velmora

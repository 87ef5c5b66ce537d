#include "app/run_state_dump.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "fort/fort_builder.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "game/proj_type.h"
#include "fort/hex_geometry.h"
#include "frontend/front_end_state.h"
#include "frontend/mission_map_state.h"
#include "frontend/score_screen.h"
#include "game/cursor_target.h"
#include "game/game_choices.h"
#include "game/player_view.h"
#include "game/projection.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/tree/menu_tree_view.h"
#include "gameui/view_input.h"
#include "gameui/view_size_state.h"
#include "render/math/view_matrices.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_state.h"
#include "game/app_state.h"
#include "gui/gui_screens.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_fort_fault.h"
#include "network/chat_input.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_id_counters.h"
#include "network/net_session.h"
#include "platform/base/run_log.h"
#include "scene/footprint/view_footprint.h"
#include "script/script_vm.h"
#include "unit/ptr_array.h"
#include "unit/structure_health.h"
#include "unit/weapon_turret.h"
#include "unit/world_structures.h"
#include "world/world_model.h"

namespace velmora {
namespace {

// Tabs and line ends of a text would break the log's fields.
std::string Field(const char* text, size_t size) {
    std::string s(text, strnlen(text, size));
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r' || c == '\x01') c = ' ';
    return s;
}

void DumpForts(const char* name) {
    for (const Fort* f = TheFortList.first; f; f = f->next) {
        int32_t hexes = 0;
        for (int i = 0; i < kFortCellCount; ++i)
            if (f->hexGrid[i] & kHexPresent) ++hexes;
        const int32_t units = FortUnitCount(f);
        // The units' types and cells in the order the fortress keeps them.
        std::string kinds;
        for (int32_t i = 0; i < units; ++i)
            if (const FortUnit* u = FortUnitAt(f, i)) {
                if (!kinds.empty()) kinds += ',';
                kinds += std::to_string(u->typeIndex & 0xFFFF) + "@" + std::to_string(u->at.x) + ":" +
                         std::to_string(u->at.y);
            }
        RunLog("fort\t%s\tid=%08x\towner=%d\tlocal=%u\tx=%.2f\ty=%.2f\tz=%.2f\theading=%.4f\thexes=%d\tgrid=%08x\t"
               "units=%d\tname=%s\tteam=%u\tcrystal=%.0f\tore=%.0f\trock=%.0f\tkinds=%s\tflags=%x",
               name, f->networkId, f->networkId ? NetIdCounters::RowOf(f->networkId) : -1, f->authoritative ? 1u : 0u,
               double(f->x), double(f->height), double(f->z), double(f->heading), hexes, FortHexDigest(*f),
               units, Field(f->name, sizeof f->name).c_str(), unsigned(f->team), double(f->crystal), double(f->ore),
               double(f->rock), kinds.c_str(), unsigned(f->damageFlags));
    }
}

// Which game runs: its world, script, mission and kind (a game saved and
// loaded back must come back the same).
void DumpGame(const char* name) {
    RunLog("game\t%s\tworld=%d\tscript=%d\tmission=%d\tkind=%d", name, int(CurrentWorld), int(MissionScriptNumber),
           int(CurrentMission), int(GameKind));
}

// The player view's command mode and build choice (what a click in the 3D
// view does), and its camera: the level chosen and whether the camera is
// still on its way there.
void DumpView(const char* name) {
    const PlayerView* view = CurrentPlayerView;
    if (!view) return;
    const uint32_t category = view->currentCategory;
    RunLog("view\t%s\tmode=%u\tfortify=%u\tcategory=%u\ttype=%d\tfacing=%u\tlevel=%u\tmoving=%u", name, view->viewMode,
           view->fortify, category, category < 7 ? int32_t(view->selectedTypes[category]) : -1, view->facing,
           view->targetLevel, view->presetMoving);
}

// The pixel nearest to aim (within 8 pixels, rings outwards) where the
// pointer's pick meets `unit` of `fort`; moves aim there and answers 1,
// else leaves it and answers 0.
int32_t PixelPickingUnit(const PlayerView& view, const Fort& fort, const FortUnit& unit, int32_t aim[2]) {
    const float plane = CursorPlaneHeight(view);
    for (int32_t ring = 0; ring <= 8; ++ring)
        for (int32_t dy = -ring; dy <= ring; ++dy)
            for (int32_t dx = -ring; dx <= ring; ++dx) {
                if (std::abs(dx) != ring && std::abs(dy) != ring) continue;
                float point[3];
                if (!view.ScreenToPlane(aim[0] + dx, aim[1] + dy, point, plane)) continue;
                FortUnit* picked = nullptr;
                if (FortHitTest(fort, point, &picked) != 2 || picked != &unit) continue;
                aim[0] += dx;
                aim[1] += dy;
                return 1;
            }
    return 0;
}

// The pointer over the 3D view as the player's fortress sees it: the
// view's code for it, the fortress under it (the own one when none is)
// and the type of the unit there, how many of the own units reach the
// point and how many also have it in their arc, whether the fire button is
// held, and how many own units fired their last shot where the pointer
// aimed (what a journey's hand-directed fire leaves).
void DumpCursor(const char* name) {
    const PlayerView* view = CurrentPlayerView;
    const Fort* own = view ? view->followed : nullptr;
    if (!own) return;
    const CursorTarget& t = own->cursorTarget;
    const Fort* over = t.hitResult && t.hitFort ? t.hitFort : nullptr;
    int32_t pointerShots = 0;
    ForEachFortUnit(own, [&](const FortUnit* u) {
        if (PlayerAimedShot(*u)) ++pointerShots;
    });
    RunLog("cursor\t%s\tcode=%d\tover=%s\tunit=%d\treach=%d\tarmed=%d\tbutton=%u\tpointer_shots=%d", name,
           TheViewInput.code, over ? Field(over->name, sizeof over->name).c_str() : "-",
           own->pickedUnit ? int(own->pickedUnit->typeIndex & 0xFFFF) : -1, own->cursorUnitCounts[0],
           own->cursorUnitCounts[1], (own->effectiveFlags & kFortGroundButton) ? 1u : 0u, pointerShots);
    // Where each other fortress's command unit shows in the 3D view (as
    // the rectangle selection projects the units for the current camera;
    // depth below zero: behind the camera): where a player would point;
    // with its type (what the pointer's pick names), its hit points and
    // where the pointer picks it: the tower's place on the deck projected,
    // then the nearest pixel round it whose pick (the plane the pointer
    // meets, then the fortresses' cells) names the tower itself: the pick
    // turns a pixel back into a ray by the view's integer half sizes, the
    // drawing rounds to the nearest pixel, and at a fighting distance the
    // plane is seen so flat that a pixel's difference is the next hex.
    // pick= names what the pointer picks there: the tower's type, else -1.
    for (Fort* f = TheFortList.first; f; f = f->next) {
        FortUnit* command = f->commandUnit;
        if (f == own || !command) continue;
        f->UpdateRenderTransform();
        command->UpdateWorldTransform();
        float deck[3] = {command->cellPosition[0], 0.0f, command->cellPosition[2]};
        f->LocalToWorld(deck);
        const View3DRect& r = TheView3DRect;
        int32_t aim[3];
        ProjectToScreen(CombinedMatrix, deck, aim, ScreenViewport{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1});
        int32_t pick = -1;
        if (aim[2] >= 0 && PixelPickingUnit(*view, *f, *command, aim)) pick = int32_t(command->typeIndex & 0xFFFF);
        RunLog("tower\t%s\t%s\tx=%d\ty=%d\tdepth=%d\ttype=%d\thp=%.0f\taim_x=%d\taim_y=%d\tpick=%d", name,
               Field(f->name, sizeof f->name).c_str(), command->screenPoint[0], command->screenPoint[1],
               command->screenPoint[2], int(command->typeIndex & 0xFFFF), double(command->hitPoints), aim[0], aim[1],
               pick);
    }
}

// The selection tree's two views: where each is scrolled, how tall its
// content is and which part of its scroll bar is held.
void DumpTreeViews(const char* name) {
    const MenuTree* views[2] = {FirstTreeView, SecondTreeView};
    for (int v = 0; v < 2; ++v)
        if (const MenuTree* t = views[v])
            RunLog("tree\t%s\t%d\tscroll=%d\tcontent=%d\theight=%d\tpressed=%d", name, v, t->scroll,
                   t->contentHeight, t->height, t->pressedPart);
}

// The unit types the building list offers (the builder's list in the
// builder, else the game's), in the list's order.
void ListedTypes(const MenuTreeItem* item, std::string* out) {
    for (const MenuTreeItem* child = item->firstChild; child; child = child->next) {
        if (const auto* row = dynamic_cast<const UnitTypeItem*>(child)) {
            if (!out->empty()) *out += ',';
            *out += std::to_string(row->typeIndex);
        }
        ListedTypes(child, out);
    }
}

void DumpBuildingList(const char* name) {
    const MenuTreeItem* root = MenuTreeRoots[BuilderFlag ? kBuilderBuildingListRoot : kBuildingListRoot];
    if (!root) return;
    std::string types;
    ListedTypes(root, &types);
    RunLog("list\t%s\ttypes=%s", name, types.c_str());
}

// The information panel as the interface decided it this frame: its mode
// and the values its rows show (in placing mode the demand and supply).
void DumpInfoPanel(const char* name) {
    const GameScreenGui* gui = TheGameScreenGui;
    if (!gui) return;
    RunLog("panel\t%s\tmode=%d\tv1=%d\tv2=%d\tv3=%d\tpoints=%d", name, gui->infoPanelMode, gui->infoValues[1],
           gui->infoValues[2], gui->infoValues[3], gui->infoPointsShown);
}

// The fortress builder's panel: the design's class, tech, command, the
// points left to spend and those still moving, and whether it is unsaved.
void DumpBuilder(const char* name) {
    const FortBuilder* b = TheFortBuilder;
    if (!b) return;
    RunLog("builder\t%s\tclass=%d\ttech=%d\tcommand=%d\tpoints=%d\tpending=%d\tmodified=%u\tcontrol=%u", name,
           int(b->classIndex), int(b->techIndex) + 1, int(b->commandIndex) + 1, b->budget, b->pending,
           unsigned(b->modified), unsigned(b->control));
}

void DumpMessageLines(const char* name) {
    const ScriptVM* vm = MissionMachine;
    if (!vm) return;
    // Oldest first: the ring's newest line is at messageIndex.
    for (int i = 1; i <= kMessageRingLines; ++i) {
        const char* line = vm->messageLines[(vm->messageIndex + i) % kMessageRingLines];
        if (line[0]) RunLog("line\t%s\t%s", name, Field(line, kMessageLineSize).c_str());
    }
}

// What lies over the game's view: the mission map, the menu panel.
void DumpOverlays(const char* name) {
    RunLog("overlays\t%s\tmap=%u\tmenu=%u", name, unsigned(MissionMapPanelOpen), unsigned(GridDeviceShownInGame));
}

// The chat line: whether the player is typing into it, and what.
void DumpChatLine(const char* name) {
    const ChatInput* chat = TheChatInput;
    if (!chat) return;
    RunLog("chatline\t%s\ttyping=%u\ttext=%s", name, unsigned(chat->typing), Field(chat->text, sizeof chat->text).c_str());
}

void DumpSetup(const char* name) {
    const SetupScreen* setup = TheSetupScreen;
    if (!setup) return;
    for (int s = 0; s < kSetupSlotCount; ++s) {
        const SetupSlotState& slot = setup->slots[s];
        const SetupSlot& chosen = setup->chosen[s];
        // fault: what the slot says of a mission fortress the battle would
        // not field (empty when it says nothing).
        RunLog("slot\t%s\t%d\tpresent=%u\tname=%s\tchat=%s\tready=%u\tclass=%d\tfort=%s\tfault=%s", name, s,
               unsigned(slot.present), Field(slot.name, sizeof slot.name).c_str(),
               Field(slot.chat, sizeof slot.chat).c_str(), unsigned(slot.ready), int(chosen.kind),
               Field(chosen.name, sizeof chosen.name).c_str(),
               SetupSlotShowsFault(*setup, s) ? SetupFortFaultLabel(slot.fault) : "");
    }
    // The game's choices: "Resources", "Skill Level", "Regeneration".
    RunLog("choices\t%s\tresources=%u\tskill=%u\tregeneration=%u", name, unsigned(setup->resources),
           unsigned(setup->skillLevel), unsigned(setup->regeneration));
}

void DumpStatistics(const char* name) {
    const ScoreScreen* score = Score;
    if (!score) return;
    for (int p = 0; p < kScorePlayerCount; ++p) {
        std::string row;
        for (int field = 0; field < kScorePlayerFieldCount; ++field)
            row += "\tf" + std::to_string(field) + "=" + std::to_string(ScoreScreen::PlayerStat(score, p, field));
        RunLog("stat\t%s\t%d%s", name, p, row.c_str());
    }
    // The teams' kill counts (fields 0..3: unit and fortress kills, then
    // the same on their own side).
    for (int t = 0; t < kScoreTeamCount; ++t) {
        std::string row;
        for (int field = 0; field < 4; ++field)
            row += "	f" + std::to_string(field) + "=" + std::to_string(ScoreScreen::TeamStat(score, t, field));
        RunLog("team\t%s\t%d%s", name, t, row.c_str());
    }
}

void DumpPlayers(const char* name) {
    NetGame* game = TheNetGame;
    NetSession* session = game ? NetGameSession(game) : nullptr;
    if (!session) return;
    game->LogSessionFigures(name);
    const PlayerTable& players = session->Players();
    for (int32_t row = 0; row < players.RowCount(); ++row) {
        const PlayerRecord r = players.Row(row);
        if (r.Occupied())
            RunLog("player\t%s\t%d\tname=%s\tslot=%d", name, row, Field(r.name, sizeof r.name).c_str(),
                   int32_t(r.data0));
    }
}

// The selection as the tree reckoned it this frame: how many rows are
// highlighted, the auto-target setting they share (-1 none) and whether
// they are mixed, the command buttons' mask, the nine jewels by value ("-"
// grey, "o" offered, "*" lit) and each own unit's type with its selection bit,
// auto-target setting and the screen line where its tree row was last laid
// out (-1 without a row).
void DumpSelection(const char* name) {
    const TreeSelectionState& s = TreeSelection;
    std::string jewels(kJewelCount, '?');
    if (const MenuTreeItem* root = MenuTreeRoots[kJewelRoot])
        for (const MenuTreeItem* j = root->firstChild; j; j = j->next)
            if (const auto* jewel = dynamic_cast<const JewelItem*>(j); jewel && jewel->value >= 0 && jewel->value < kJewelCount)
                jewels[size_t(jewel->value)] = !(j->flags & kTreeAltLabel) ? '-' : (j->flags & kTreeHighlighted) ? '*' : 'o';
    std::string units;
    const PlayerView* view = CurrentPlayerView;
    ForEachFortUnit(view ? view->followed : nullptr, [&](const FortUnit* u) {
        units += (units.empty() ? "" : ",") + std::to_string(u->typeIndex & 0xFFFF) + ":" +
                 std::to_string(u->selection & kUnitSelected) + ":" + std::to_string(u->targetSearchMode) + ":" +
                 std::to_string(u->treeNode ? int(u->treeNode->rowY) : -1);
    });
    RunLog("selection\t%s\tcount=%d\tid=%d\tmixed=%d\tmask=%u\tjewels=%s\tunits=%s", name, s.selectedCount,
           s.selectionId, s.mixedSettings, s.commandMask, jewels.c_str(), units.c_str());
}

// The puffs of world-object smoke in flight within `reach` of (x, z).
int32_t SmokeNear(float x, float z, float reach) {
    int32_t n = 0;
    for (const MovingObject* m = ActiveObjects[kEffectPool].head; m; m = m->next) {
        if (!m->type || m->type->index != kStructureSmokeEffect) continue;
        const float dx = m->position[0] - x, dz = m->position[2] - z;
        n += dx * dx + dz * dz <= reach * reach ? 1 : 0;
    }
    return n;
}

// The world's deposits: where each lies, its hit points, whether its
// health broke it, whether its tree row marks it on the radar, whether
// the view drew it in the last frame it worked out, its smoke level, its
// damage look, the brightness it was last drawn at and the smoke puffs in
// flight over it.
void DumpDeposits(const char* name) {
    constexpr float kSmokeReach = 40.0f;
    int32_t index = 0;
    const uint32_t stamp = TheViewFootprint.frameStamp;
    for (const StructureHealth* h : StructureHealthRecords) {
        const WorldObject* o = h ? h->object : nullptr;
        if (!o) continue;
        const MenuTreeItem* row = o->treeEntry;
        RunLog("deposit\t%s\t%d\tx=%.0f\tz=%.0f\thp=%.0f\tmax=%.0f\tbroken=%u\tradar=%u\tdrawn=%u\tsmoke=%d\t"
               "look=%.3f\tbright=%.3f\tpuffs=%d",
               name, index++, double(o->position[0]), double(o->position[2]), double(o->hitPoints),
               double(o->maxHitPoints), (o->structureFlags & kHealthDestroyedFlag) ? 1u : 0u,
               row && (row->flags & kTreeOnRadar) ? 1u : 0u, stamp != 0 && o->sceneStamp == stamp ? 1u : 0u,
               h->SmokeLevel(), double(o->damageLook), double(o->instance.brightness),
               SmokeNear(o->position[0], o->position[2], kSmokeReach));
    }
}

// The world layer's objects (the layer the editor saves as "world"), each
// with its model's name and its place: what a journey compares across an
// edit, a save and a restart.
void DumpWorldLayer(const char* name) {
    const WorldLayer& layer = WorldLayers[kLayerWorld];
    int32_t index = 0;
    for (const WorldObject* o = layer.objects; o; o = o->next, ++index) {
        const char* model = o->modelType < uint32_t(ModelTypeCount) ? ModelTypes[o->modelType].name : "?";
        RunLog("object\t%s\t%d\tmodel=%s\tx=%.0f\tz=%.0f", name, index, Field(model, sizeof ModelTypes[0].name).c_str(),
               double(o->position[0]), double(o->position[2]));
    }
    RunLog("objects\t%s\t%d", name, index);
}

}  // namespace

uint32_t FortHexDigest(const Fort& fort) {
    // FNV-1a over the cells' kept bits.
    uint32_t digest = 2166136261u;
    for (int i = 0; i < kFortCellCount; ++i) {
        const uint32_t kept = fort.hexGrid[i] & (kHexPresent | kHexFortified);
        for (int b = 0; b < 4; ++b) {
            digest ^= (kept >> (8 * b)) & 0xFFu;
            digest *= 16777619u;
        }
    }
    return digest;
}

void WriteFortTrack() {
    if (!RunLogEnabled()) return;
    const unsigned long long now = static_cast<unsigned long long>(RunLogWallMs());
    for (const Fort* f = TheFortList.first; f; f = f->next)
        RunLog("track\t%llu\tid=%08x\tlocal=%u\tx=%.3f\tz=%.3f", now, f->networkId, f->authoritative ? 1u : 0u,
               double(f->x), double(f->z));
}

void WriteRunStateDump(const std::string& name, uint32_t frame) {
    if (!RunLogEnabled()) return;
    RunLog("dump\t%u\t%s", frame, name.c_str());
    DumpPlayers(name.c_str());
    DumpGame(name.c_str());
    DumpForts(name.c_str());
    DumpView(name.c_str());
    DumpCursor(name.c_str());
    DumpTreeViews(name.c_str());
    DumpBuildingList(name.c_str());
    DumpInfoPanel(name.c_str());
    DumpSelection(name.c_str());
    DumpDeposits(name.c_str());
    DumpBuilder(name.c_str());
    DumpMessageLines(name.c_str());
    DumpChatLine(name.c_str());
    DumpOverlays(name.c_str());
    DumpSetup(name.c_str());
    DumpStatistics(name.c_str());
    DumpWorldLayer(name.c_str());
    // The dump is whole: a reader that saw its first line may still be
    // ahead of the others (the log is written a line at a time).
    RunLog("dumped\t%u\t%s", frame, name.c_str());
}

}  // namespace velmora

// The radar's drawing pass and its line-of-sight test.
#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "gameui/art/gui_art.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/radar/nav_points.h"
#include "gameui/radar/radar.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_state.h"
#include "platform/trig/fast_trig.h"
#include "platform/debug/call_trace.h"
#include "platform/sound/game_sound.h"
#include "unit/moving_object.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/height_grid.h"
#include "world/mountain_shape_list.h"
#include "world/world_model.h"
#include "world/world_services.h"

namespace velmora {

namespace {

// Tested in the followed fortress's kindFlags: mountains then never block its radar, and the
// objects attached to forts are drawn with kSpriteSeenAll.
constexpr uint32_t kFortSeesAll = 0x200000;
constexpr int32_t kGateSightingSound = 197;
constexpr int32_t kRadarOpenFrames = 7;

// Record numbers in the main sprite table. For the fort, structure and object entries the next
// record is the highlighted form; for the nav point it is the visited one. Deposits use
// kSpriteStructure, while the world's structures use the two object entries.
enum RadarSprite : int32_t {
    kSpriteFortVariant = 96,
    kSpriteFort = 98,
    kSpriteGate = 100,
    kSpriteStructure = 102,
    kSpriteObjectVariant = 104,
    kSpriteObject = 106,
    kSpriteSeenAll = 108,
    kSpriteNavPoint = 116,
};

// Takes a world point into the mountain's own frame, where its grid is tested: m[0] to m[8] turn
// the point as a row vector, and m[9] to m[11] are added as the offset.
GridPoint ToShapeFrame(const MountainShape& shape, float x, float y, float z) {
    const float* m = shape.inverse;
    return {x * m[0] + y * m[3] + z * m[6] + m[9], x * m[1] + y * m[4] + z * m[7] + m[10],
            x * m[2] + y * m[5] + z * m[8] + m[11]};
}

bool Highlighted(const MenuTreeItem* item) {
    return item && ((item->flags & kTreeHighlighted) || item == CurrentTreeHit.item);
}

// The visibility test is made on the marker's own point in face pixels, before the move to screen
// pixels, because InsideRadar looks up the face sprite's pixels.
void DrawMarker(const RadarDisplay& radar, float x, float z, int32_t sprite) {
    const GuiSprite* table = CurrentGuiSprites.main;
    if (!table || sprite < 0 || sprite >= kMainSpriteCount || !DrawPrimitiveTable.BlitSpriteMasked) return;
    int32_t rx, ry;
    radar.WorldToRadar(x, z, &rx, &ry);
    if (!radar.InsideRadar(rx, ry)) return;
    int32_t sx, sy;
    radar.ToScreen(rx, ry, &sx, &sy);
    DrawPrimitiveTable.BlitSpriteMasked(sx, sy, table[sprite], table[radar.faceSprite], FullScreenClip, 1);
}

// A ground object's tree row when it carries the radar flag (the row's
// update sets it while the object is within radar range and sight).
const MenuTreeItem* RadarRow(const WorldObject* object) {
    const MenuTreeItem* item = object ? object->treeEntry : nullptr;
    return item && (item->flags & kTreeOnRadar) ? item : nullptr;
}

// The world's buildings, silos and vents: friendly ones (the row's
// variant) and the others in their own markers.
void DrawWorldStructures(const RadarDisplay& radar) {
    for (const WorldStructure* structure : WorldStructures) {
        const WorldObject* object = structure ? structure->object : nullptr;
        const MenuTreeItem* item = RadarRow(object);
        if (!item) continue;
        const int32_t sprite = (item->variant ? kSpriteObjectVariant : kSpriteObject) + (Highlighted(item) ? 1 : 0);
        DrawMarker(radar, object->position[0], object->position[2], sprite);
    }
}

// The destructible deposits.
void DrawDeposits(const RadarDisplay& radar) {
    for (const StructureHealth* health : StructureHealthRecords) {
        const WorldObject* object = health ? health->object : nullptr;
        const MenuTreeItem* item = RadarRow(object);
        if (!item) continue;
        DrawMarker(radar, object->position[0], object->position[2], kSpriteStructure + (Highlighted(item) ? 1 : 0));
    }
}

// Tests range and sight here on each pass instead of reading a row's radar flag. A gate's first
// sighting also starts the radar countdown and plays a sound.
void DrawGates(RadarDisplay& radar, const Fort& fort) {
    const float range = float(radar.effectiveRange);
    for (JumpGate* gate : JumpGates) {
        if (!gate || !gate->owner) continue;
        const float* p = gate->owner->position;
        const float dx = p[0] - fort.x, dz = p[2] - fort.z;
        // Squares are compared, so no root is needed, and height plays no part. At range 800 a
        // gate 600 and 500 away passes: 610000 < 640000. The negated form also skips a distance
        // that is not a number.
        if (!(dx * dx + dz * dz < range * range)) continue;
        if (RadarLineOfSightBlocked(&fort, p[0], p[1], p[2])) continue;
        DrawMarker(radar, p[0], p[2], kSpriteGate);
        if (gate->radarSeen) continue;
        // Set before the frame check below, so a gate already in sight on the first frame is drawn
        // but never announced later.
        gate->radarSeen = 1;
        if (TheGameClock.frameCount <= 1) continue;  // the game's first frame tells nothing new
        // A countdown already running is not restarted; the sound plays either way.
        if (TheGameScreenGui && TheGameScreenGui->radarOpenCountdown == 0)
            TheGameScreenGui->radarOpenCountdown = kRadarOpenFrames;
        GameSound().PlaySoundClassDefault(kGateSightingSound);
    }
}

// No range or sight test is made: the current nav point shows wherever it falls on the round face.
// A non-null Current() also guarantees that the slot can index visited.
void DrawNavPoint(const RadarDisplay& radar) {
    const WorldObject* nav = TheNavPoints.Current();
    if (!nav) return;
    const int32_t slot = TheNavPoints.current;
    DrawMarker(radar, nav->position[0], nav->position[2], kSpriteNavPoint + (TheNavPoints.visited[slot] ? 1 : 0));
}

void DrawForts(const RadarDisplay& radar, const Fort& followed) {
    for (const Fort* f = TheFortList.first; f; f = f->next) {
        const MenuTreeItem* item = f->attachments[0];
        // The row's flag rules over the fortress and its attached objects together. Past it,
        // detected and objectDetected decide separately, so an object can be shown while its
        // fortress is not.
        if (!item || !(item->flags & kTreeOnRadar)) continue;
        const int32_t sprite = (item->variant ? kSpriteFortVariant : kSpriteFort) + (Highlighted(item) ? 1 : 0);
        if (f->detected) DrawMarker(radar, f->x, f->z, sprite);
        // An attached object takes its fortress's marker, variant and highlight included, unless
        // the followed fortress sees all.
        const int32_t objectSprite = (followed.kindFlags & kFortSeesAll) ? kSpriteSeenAll : sprite;
        for (int32_t i = 0; i < f->attachedObjectCount && i < kFortMaxAttachedObjects; ++i) {
            const MovingObject* object = f->attachedObjects[i];
            if (object && f->objectDetected[i]) DrawMarker(radar, object->position[0], object->position[2], objectSprite);
        }
    }
}

}  // namespace

int RadarLineOfSightBlocked(const Fort* fort, float x, float y, float z) {
    if (!fort || !TheRadarDisplay || !TheRadarDisplay->lineOfSightOn || (fort->kindFlags & kFortSeesAll)) return 0;
    // The line starts at the flight height from the tuning, not at a height read from the
    // fortress.
    const float flying = TheFortTuning().FlightHeight();
    for (const MountainShape& shape : MountainShapeList) {
        if (shape.ledge || !shape.grid) continue;
        GridPoint hit;
        // Both ends are moved into the shape's frame, so the grid itself needs no transform. The
        // first mountain hit settles the answer; the hit point is not used.
        if (shape.grid->IntersectSegment(ToShapeFrame(shape, fort->x, flying, fort->z), ToShapeFrame(shape, x, y, z),
                                         &hit))
            return 1;
    }
    return 0;
}

void DrawRadar() {
    TraceCall("DrawRadar");
    RadarDisplay* radar = TheRadarDisplay;
    const Fort* fort = FollowedFort();
    if (!radar || !fort) return;
    // Comes first because the view box, the map and the markers below all depend on effectiveRange
    // or scale, which change when the fortress's extended radar switches.
    radar->SetZoomState(0);
    const float range = float(radar->effectiveRange);
    // Lowest x and z, then highest x and z. A fortress at (1000, 500) with range 800 gives 200,
    // -300, 1800, 1300.
    radar->viewBox[0] = fort->x - range;
    radar->viewBox[1] = fort->z - range;
    radar->viewBox[2] = fort->x + range;
    radar->viewBox[3] = fort->z + range;

    const GuiSprite* table = CurrentGuiSprites.main;
    // A missing map sheet skips only the background; the markers are still drawn. The range check
    // also guards the division below.
    if (RadarSheet && table && DrawPrimitiveTable.BlitRotatedScaled && radar->effectiveRange > 0) {
        const GuiSprite& face = table[radar->faceSprite];
        // The fortress's place on the map in sheet pixels, counted from the sheet's middle. With x
        // 2000, map centre 10 and a sheet 400 wide: 107.5 - 10 + 200 = 297.5. In the next line z
        // is subtracted because sheet rows grow downward.
        const float cx = fort->x * kRadarMapScale - float(TheRadarMapCentre.x) + float(RadarSheet->width / 2);
        const float cy = float(TheRadarMapCentre.z) - fort->z * kRadarMapScale + float(RadarSheet->height / 2);
        // Map pixels per face pixel. A face 200 wide over 1600 world units shows 0.125 pixels per
        // unit, so this is 0.05375 / 0.125 = 0.43. The markers' scale follows the same ratio,
        // which keeps them on their places on the map.
        const float mapScale = kRadarMapScale / (float(face.width) / (2.0f * range));
        // The rotating blit's axes at angle a are the markers' axes at
        // heading a - pi/2: turned a quarter more, the map lies under its
        // markers (north up at heading 0).
        const float angle = CurrentPlayerView->cameraAngles[1] + kPi * 0.5f;
        DrawPrimitiveTable.BlitRotatedScaled(face, RadarFaceSpans, angle, mapScale, cx, cy);
    }
    // Markers follow the map so that it does not cover them, and later groups lie over earlier
    // ones: the fortresses and their objects come out on top.
    DrawWorldStructures(*radar);
    DrawGates(*radar, *fort);
    DrawDeposits(*radar);
    DrawNavPoint(*radar);
    DrawForts(*radar, *fort);
}

}  // namespace velmora

// What a saved game keeps of a player view: the fields as one plain record,
// fortresses as their numbers in the fortress list (none: -1). The stored
// view mode, the full-update flag, the stored view-size mode and the focus
// timer are not kept.
#pragma once

#include <cstdint>

namespace velmora {

struct PlayerViewRecord {
    uint32_t playerIndex = 0;
    int32_t followedFort = -1;
    int32_t homeFort = -1;
    float angle = 0.0f;
    float distance = 0.0f;
    float pitch = 0.0f;
    uint32_t presetIndex = 0;
    uint32_t presetMoving = 0;
    float presetDistance[2] = {};
    float presetPitch[2] = {};
    float headingRing[4] = {};
    uint32_t ringIndex = 0;
    float target[3] = {};
    float eye[3] = {};
    float cameraAngles[3] = {};
    float cameraDistance = 0.0f;
    float cameraPitch = 0.0f;
    float focusX = 0.0f;
    float focusZ = 0.0f;
    uint32_t cameraMode = 0;
    uint32_t autoBuildCamera = 0;
    uint32_t viewMode = 0;
    uint32_t targetLevel = 0;
    uint32_t spareWord = 0;
    uint32_t viewButtons = 0;
    uint32_t footprintCodes = 0;
    uint32_t fortify = 0;
    uint32_t footprintCell = 0;
    uint16_t selectedTypes[7] = {};
    uint32_t currentCategory = 0;
    uint32_t facing = 0;
    uint32_t attackCameraEnabled = 0;
    uint32_t attackState = 0;
    float attackDistance = 0.0f;
    uint32_t snap = 0;
    uint32_t placementOption = 0;
    uint32_t secondSpareWord = 0;
    uint32_t angleMode = 0;
    uint32_t fortControlWord = 0;
};

}  // namespace velmora

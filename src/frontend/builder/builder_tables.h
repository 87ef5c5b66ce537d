// The builder's fixed tables: class names and budgets, the cost of each
// tech and command step, the prices the leftover points buy resources at,
// and the tooltip of each control.
#pragma once

#include <cstdint>

#include "fort/fort_resources.h"

namespace velmora {

struct FortBuilder;

inline constexpr int kBuilderClassCount = 6;
inline constexpr int kBuilderTopClassByButton = 4;  // the up button stops at Hurricane
inline constexpr int kBuilderTechSteps = 7;         // levels 1..8
inline constexpr int kBuilderCommandSteps = 4;      // Alpha..Gamma
inline constexpr int32_t kBuilderMaxPoints = 800000;
inline constexpr int32_t kBuilderTransferStep = 10000;

// Resources are bought at the weights a fortress's value counts them at,
// so a design reloads with the points and shares it was saved with.
inline constexpr float kRockPrice = kRockWeight;
inline constexpr float kOrePrice = kOreWeight;
inline constexpr float kCrystalPrice = kCrystalWeight;

// Controls: the pixel values of the two control masks.
enum : uint32_t {
    kControlView = 0,
    kControlReturn = 6,
    kControlTestDrive = 7,
    kControlLoad = 8,
    kControlSave = 9,
    kControlDelete = 10,
    kControlTechUp = 11,
    kControlTechDown = 12,
    kControlCommandUp = 13,
    kControlCrystalUp = 14,
    kControlCrystalDown = 15,
    kControlCommandDown = 16,
    kControlRockUp = 17,
    kControlRockDown = 18,
    kControlOreUp = 19,
    kControlOreDown = 20,
    kControlBlank = 21,
    kControlClassUp = 32,
    kControlClassDown = 33,
    kControlPanel = 255,
};

// Whether the id names a control of the builder (6-21, 32, 33).
bool IsBuilderControl(uint32_t id);

int32_t ClassBudget(int classIndex);
const char* ClassName(int classIndex);
// Cost of the step from tech index i to i + 1 (0 outside 0..6).
int32_t TechStepCost(int techIndex);
// Cost of the step from command index i to i + 1 (0 outside 0..3).
int32_t CommandStepCost(int commandIndex);
// The tooltip of a control in the builder's present state; null for none.
const char* BuilderTooltip(uint32_t control, const FortBuilder& builder);

}  // namespace velmora

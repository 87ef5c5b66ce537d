// The builder panel's actions: the transfer of pending points, tech and
// command steps, class changes, and the questions some of them ask first.
// Each plays sound 156 when it acts and 157 when it is refused.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct FortBuilder;

// Yes/no questions the builder may have open.
enum class BuilderQuestion : uint8_t {
    None,
    LeaveUnsaved,
    Leave,
    LoadUnsaved,
    DeleteUnsaved,
    LowerTech,
    LowerCommand,
    LowerClass,
};

// Answers the open question as the modal box would (2 = Yes).
void AnswerBuilderQuestion(uint8_t result);

// One step of pending points into the account (10000 a frame).
void TransferStep(FortBuilder& builder);
bool RaiseTech(FortBuilder& builder, Fort* fort);
// Refused at level 1; asks when units above the lower level would go.
bool LowerTech(FortBuilder& builder, Fort* fort);
bool RaiseCommand(FortBuilder& builder, Fort* fort);
bool LowerCommand(FortBuilder& builder, Fort* fort);
bool RaiseClass(FortBuilder& builder, Fort* fort);
bool LowerClass(FortBuilder& builder, Fort* fort);
// The file dialog for design files (mode 0 load, 1 save); state 2.
void OpenBuilderFileDialog(FortBuilder& builder, int32_t mode);
// The click on a control (the table of controls).
void ClickBuilderControl(FortBuilder& builder, Fort* fort, uint32_t control);

}  // namespace velmora

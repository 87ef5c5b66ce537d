#include "gameui/tree/menu_tree_views.h"

#include "platform/debug/call_trace.h"

namespace velmora {

MenuTreeViewState TheMenuTreeViews;

namespace {

const char* RootName(MenuTreeRoot root) {
    switch (root) {
        case MenuTreeRoot::kForts: return "DrawChildren:forts";
        case MenuTreeRoot::kJewels: return "DrawChildren:jewels";
        case MenuTreeRoot::kCommands: return "DrawChildren:commands";
        case MenuTreeRoot::kBuildingList: return "DrawChildren:buildings";
        case MenuTreeRoot::kInfoButtons: return "DrawChildren:info";
        case MenuTreeRoot::kSecondCommands: return "DrawChildren:commands2";
        case MenuTreeRoot::kBuilderBuildingList: return "DrawChildren:builderBuildings";
        case MenuTreeRoot::kBuilderInfo: return "DrawChildren:builderInfo";
    }
    return "DrawChildren:?";
}

}  // namespace

void DrawTreeRoot(MenuTreeRoot root, int32_t, int32_t) { TraceCall(RootName(root)); }
void DrawTreeScrollBar(int32_t view) { TraceCall(view == 0 ? "MenuTree::Draw:0" : "MenuTree::Draw:1"); }
void DrawCurrentItemTooltip() { TraceCall("DrawTooltip"); }
void DrawCurrentItemPointerMarks(int32_t) { TraceCall("DrawPointerMarks"); }
void DrawFrontEndItemPointerMarks(int32_t) { TraceCall("DrawPointerMarks:frontEnd"); }
void ShowCurrentItemTooltip() { TraceCall("ShowTooltip"); }

}  // namespace velmora

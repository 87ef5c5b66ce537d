#include "gameui/tree/menu_tree_views.h"

#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_state.h"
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

int RootIndex(MenuTreeRoot root) {
    switch (root) {
        case MenuTreeRoot::kForts: return kFortsRoot;
        case MenuTreeRoot::kJewels: return kJewelRoot;
        case MenuTreeRoot::kCommands: return kCommandButtonRoot;
        case MenuTreeRoot::kBuildingList: return kBuildingListRoot;
        case MenuTreeRoot::kInfoButtons: return kInfoButtonRoot;
        case MenuTreeRoot::kSecondCommands: return kLowerCommandRoot;
        case MenuTreeRoot::kBuilderBuildingList: return kBuilderBuildingListRoot;
        case MenuTreeRoot::kBuilderInfo: return kBuilderInfoRoot;
    }
    return -1;
}

}  // namespace

// Draws the items under the root (a root not built draws nothing).
void DrawTreeRoot(MenuTreeRoot root, int32_t x, int32_t y) {
    TraceCall(RootName(root));
    const int index = RootIndex(root);
    if (index >= 0 && MenuTreeRoots[index]) MenuTreeRoots[index]->DrawChildren(x, y);
}
void DrawTreeScrollBar(int32_t view) { TraceCall(view == 0 ? "MenuTree::Draw:0" : "MenuTree::Draw:1"); }
void DrawCurrentItemTooltip() { TraceCall("DrawTooltip"); }
void DrawCurrentItemPointerMarks(int32_t) { TraceCall("DrawPointerMarks"); }
void DrawFrontEndItemPointerMarks(int32_t) { TraceCall("DrawPointerMarks:frontEnd"); }
void ShowCurrentItemTooltip() { TraceCall("ShowTooltip"); }
void DrawTreeWorldMarkers() { TraceCall("DrawTreeWorldMarkers"); }

}  // namespace velmora

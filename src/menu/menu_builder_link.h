// What the file commands of the menu pages do to the fortress builder:
// its fortress, re-made from a design file or saved to one, and its state
// put back to a fresh start. The builder screen installs its own link when
// it opens; the default one works on no fortress (every command then finds
// nothing to apply or save), and tests install recording ones.
#pragma once

namespace velmora {

struct Fort;

class MenuBuilderLink {
public:
    virtual ~MenuBuilderLink() = default;
    // The builder's fortress; null while no builder runs.
    virtual Fort* BuilderFort() { return nullptr; }
    // Re-makes the fortress from the design file at path (ResetFort, then
    // InitFortFromSpec at its position and heading, scale -1). Whether it
    // worked.
    virtual bool ApplyDesign(Fort* fort, const char* path);
    // Saves the fortress to path (SaveFortFile).
    virtual bool SaveDesign(Fort* fort, const char* path);
    // Back to the builder's fresh state after a design was applied.
    virtual void ResetBuilderState() {}
};

// The link in force (the default one when none is set).
MenuBuilderLink& TheMenuBuilderLink();
// Installs a link (null: the default).
void SetMenuBuilderLink(MenuBuilderLink* link);

// Copies name into the fortress's name: at most 31 characters, always
// terminated.
void SetBuilderFortName(Fort* fort, const char* name);

}  // namespace velmora

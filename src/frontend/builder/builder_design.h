// The builder's fortress as a design: setting it up on the first frame,
// loading and saving design files, going back to the default design, and
// the test drive that lets it fly in the world and brings it back.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct FortBuilder;

// The temporary design a test drive is saved to and reloaded from.
inline constexpr const char* kTestDriveFile = "winss";

// The builder's fortress: the one the current view follows (null: none).
Fort* BuilderFort();

// First frame: distances kept and set to 10000.0, no starting amounts,
// tech level 1.0, the command index read back, named "Proto Fort"; the
// available points are the class budget less the fortress's value.
void InitialiseBuilderFort(FortBuilder& builder, Fort* fort);
// Rebuilds the fortress from the design file at name (where it stands) and
// reads class, style, tech, command and shares back; the available points
// are the class budget less the fortress's value. False when the file
// cannot be read (the fortress is then untouched).
bool LoadBuilderDesign(FortBuilder& builder, Fort* fort, const char* name);
// Names the fortress, gives it the starting amounts and writes it to file;
// a design other than the test drive's counts as saved only once written.
bool SaveBuilderDesign(FortBuilder& builder, Fort* fort, const char* name, const char* file);
// The fortress "human" from ".\forts\Fort" or ".\forts\general" as
// "Proto Fort", Ionus class, tech 1, default shares; its points are the
// Ionus budget less its value (200000 for a design worth nothing).
void ResetToDefaultDesign(FortBuilder& builder, Fort* fort);
// Saves to the test-drive file and lets the fortress fly; refused (sound
// 157 and a message) when the file cannot be written.
bool StartTestDrive(FortBuilder& builder, Fort* fort);
// Back from a test drive: the design reloaded from the test-drive file,
// which is then deleted; the update resumes on the fourth frame.
void ReturnFromTestDrive(FortBuilder& builder, Fort* fort);

}  // namespace velmora

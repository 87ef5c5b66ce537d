// The blocks a save copies whole: the statistics (local slot, four player
// and four team records), the interface's 64-word block and the block that
// puts the player's fortress back at its start.
#pragma once

#include "platform/base/byte_io.h"

namespace velmora {

// Statistics: 1025 bytes; zeros without a statistics object.
void PackStatisticsBlock(ByteWriter& out);
// False (nothing changed) when the local slot is above 3.
bool CheckStatisticsBlock(ByteReader in);
bool RestoreStatisticsBlock(ByteReader& in);

// Interface: 256 bytes; zeros without a HUD object, dropped on load then.
void PackInterfaceBlock(ByteWriter& out);
bool RestoreInterfaceBlock(ByteReader& in);

// Fortress start block: 60 bytes. The check refuses a block whose floats
// (the parked fortress's place, motion and view) are not all numbers.
void PackStartBlock(ByteWriter& out);
bool CheckStartBlock(ByteReader in);
bool RestoreStartBlock(ByteReader& in);

}  // namespace velmora

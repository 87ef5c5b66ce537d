// A scripted run's record of the game's state, for a checker that compares
// the machines of a network game: the "dump" of an input script writes, to
// the run log, each fortress in play (its network id, the row that owns
// it, whether this machine owns it, position, heading, a digest of its
// hexes, its team and resources), the game that runs, the message lines on screen, the set-up's slots and their text
// boxes, and the statistics of every player slot.
//
// Lines (fields separated by tabs; NAME is the dump's name):
//   dump  FRAME NAME
//   game  NAME world=N script=N mission=N kind=N
//   fort  NAME id=HEX owner=ROW local=0|1 x= y= z= heading= hexes=N grid=HEX name=TEXT
//         team=N crystal= ore= rock=
//   line  NAME TEXT                  (a line of the message ring, oldest first)
//   chatline NAME typing=0|1 text=TEXT   (the chat line, in a game)
//   overlays NAME map=0|1 menu=0|1   (the mission map, the menu panel over a game)
//   slot  NAME SLOT present=0|1 name=TEXT chat=TEXT   (set-up screen only)
//   stat  NAME SLOT f0=N ... f20=N
//   selection NAME count=N id=N mixed=0|1 mask=N jewels=TEXT units=TYPE:SELECTED:TARGET:ROW_Y,...
//   deposit NAME INDEX x= z= hp= max= broken=0|1 radar=0|1 drawn=0|1
//   cursor NAME code= over=TEXT unit= reach= armed= button= pointer_shots=
//   tower NAME FORT x= y= depth= type= hp= aim_x= aim_y= pick=   (where each other
//         fortress's command unit shows, and the pixel the pointer picks it at)
//   player NAME ROW name=TEXT slot=N  (network game only)
//   dumped FRAME NAME                (the dump's last line)
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

struct Fort;

void WriteRunStateDump(const std::string& name, uint32_t frame);

// A "track" line for each fortress in play: the wall clock's time, its
// network id, whether this machine owns it, where it is on the ground
// (VELMORA_TRACK_MS: how a copy follows its owner over time, across the
// machines of a network run).
void WriteFortTrack();

// The digest of a fortress's hexes: which cells hold a hex and whether it
// is fortified (hit points and the working marks are left out, as they
// differ between a fortress and its copies in between updates).
uint32_t FortHexDigest(const Fort& fort);

}  // namespace velmora

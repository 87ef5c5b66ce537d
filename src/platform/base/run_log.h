// The run log: with the environment setting VELMORA_RUN_LOG naming a file,
// the program appends one line per event that a scripted run is checked
// by: every file open (name, mode, where it was served from, or that it
// failed), every look-up that found nothing (an art-block label, a
// string-list entry, a sound key, a font slot, a character drawn without
// a glyph), every change of frame
// function, of shell screen and of what the connection wizard shows. Without the setting nothing is written and
// each call costs one test of a flag.
//
// Lines, one event each, fields separated by tabs:
//   open <mode> <name> <archive|loose|failed>
//   miss <label|string|sound|font|glyph> <where> <what>
//   frame <function>        screen <id>        seed <n>
//   score <player> <name>=<figure>...   (each column the score screen shows,
//                           as it opens and again whenever figures that
//                           arrive while it shows change them)
//   shown <text>            a line put in the game's message display
//   box <text>              a box of the front end or the game opened, or
//                           a message box of the host (an error report's
//                           box among them), its line breaks as spaces
//   script <frame> gave up <why>        an input script's await that timed out
//   dump ... fort ... line ... slot ... stat ... player ...  (app/run_state_dump.h)
//   traffic <host|client> row=<r> t=<s> span=<s> bytes=... kindN=... to-rN=...
//                           what a network session sent (network/traffic_tally.h)
//   wizard <frame> <page> <title> prompt=<0|1> games=<n> ended=<0|1>
//                           (the connection wizard's page as shown, whether
//                           its address prompt is open, the games listed)
//   session resends=<n> duplicates=<n> expired=<n> late=<n> ...
//                           (a network session as it closes: what its bad
//                           link cost, and what it still held)
//   link <host|client> latency=<ms> resend=<ms> lifetime=<ms> budget=<B/s> ...
//                           (the timers a network session took from its link)
//   chat <wall ms> sent|got self=<row> to=<rows>|from=<row> <text>
//                           (a chat line this machine sent or received)
//   track <wall ms> id=<hex> local=<0|1> x= z=   (with VELMORA_TRACK_MS: each
//                           fortress in play, every so many ms of real time)
//   faults datagrams=<n> dropped=<n> ...   (a network service object's
//                           injected faults, as it goes)
//   caught <wall ms> fort=<id> local=<0|1> object=<id> kind= amount=
//                           (a resource object this machine saw a fortress
//                           catch; a copy's catch goes to its owner)
//   gathered <wall ms> fort=<id> player=<p> kind=<0..2> amount= booked=<n>
//                           (a catch added to a fortress here, and the
//                           whole units booked to its player's figures)
//   statistic <wall ms> <sent|unsent|got|refused> <add|set> <player|team>=<row> f<field> <value>
//                           (a statistics change of a network game)
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// True when lines are written (the setting or SetRunLogPath named a file).
bool RunLogEnabled();
// Appends one line (a newline is added) and flushes it, so that the log
// holds everything up to a crash.
[[gnu::format(printf, 1, 2)]] void RunLog(const char* format, ...);
// Names the file instead of the setting (tests); an empty path stops the
// log. The file is opened for appending.
void SetRunLogPath(const std::string& path);
// Milliseconds of the wall clock since 1970, for lines that the logs of
// several programs on one machine are compared by (whatever clock each
// program's game runs on).
uint64_t RunLogWallMs();

}  // namespace velmora

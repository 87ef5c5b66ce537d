// The interface's fixed texts: the string lists of "rdata\scrub.bin". The
// file is a container of pages, each holding string lists; a load returns
// one page as an array of lists (ended by a null pointer), each list an
// array of strings (ended by a null pointer). Users name a list by its
// position in the page and a string by its position in the list.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// A string list: null-ended strings, ended by a null pointer.
using StringList = char**;
// A page: string lists, ended by a null pointer.
using ScrubStringPage = StringList*;

// Pages 0..3, loaded at start-up and freed at shutdown (page 0: the class
// names in list 6, the confirmation texts in list 7, ...).
inline constexpr int kScrubStartPages = 4;
extern ScrubStringPage ScrubStringLists[kScrubStartPages];

// Loads page `page` of "rdata\scrub.bin" (found under ".\rdata", then
// ".\data"). A missing file is fatal ("Cannot open scrub.bin"), and so is
// a page or a list the file does not hold whole ("Encountered bad Scrub
// command code"); null after the report.
ScrubStringPage LoadScrubStringLists(int page);
// Parses page `page` of a file image. Damage is fatal as above.
ScrubStringPage ParseScrubStringPage(const uint8_t* data, size_t size, int page);
// Frees every string, every list and the page (null is ignored).
void FreeScrubStringLists(ScrubStringPage lists);

// The number of lists of a page and of strings of a list (0 for null).
int ScrubListCount(const ScrubStringPage lists);
int ScrubStringCount(const StringList list);
// List `list`'s string `index`, or null when the page has no such string.
const char* ScrubString(const ScrubStringPage lists, int list, int index);

}  // namespace velmora

// The register of link tables: every table of routines that a lower layer
// owns and a higher one installs (error reports, the scene's calls, the
// front end's services...) enters itself here by name, with a probe that
// tells, slot by slot, whether the slot still holds the routine the table
// started with. A table whose slot nobody installs is code that the
// program never reaches although every test of it passes; the program's
// run instrument VELMORA_LINK_REPORT (app/) writes what the probes saw,
// and a check of the scripted runs fails on any slot left at its start.
//
// A table registers from the file that defines it, with a namespace-scope
// LinkTableRegistration: the table is linked into a program exactly when
// something uses it, and so is its registration.
#pragma once

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace velmora {

struct LinkSlotState {
    const char* name;
    bool atDefault;
};
using LinkSlotList = std::vector<LinkSlotState>;
// Reads the table as it stands now.
using LinkTableProbe = LinkSlotList (*)();

struct LinkTableState {
    std::string name;
    LinkSlotList slots;
};

// Enters a table; a second table of the same name is a programming fault
// and aborts (the report could not tell the two apart).
void RegisterLinkTable(const char* name, LinkTableProbe probe);
// Every registered table, probed now, in the order of their names.
std::vector<LinkTableState> ProbeLinkTables();

struct LinkTableRegistration {
    LinkTableRegistration(const char* name, LinkTableProbe probe) { RegisterLinkTable(name, probe); }
};

// Whether a slot holds the same routine as its start value. Plain
// pointers (routines, objects) compare by address. A std::function is the
// same when both are empty, when both hold the same plain routine, or when
// both hold a closure of the same type: every lambda expression has a type
// of its own, so the same type is the same lambda.
template <class T>
bool SameLink(const T& current, const T& initial) {
    return current == initial;
}

template <class R, class... Args>
bool SameLink(const std::function<R(Args...)>& current, const std::function<R(Args...)>& initial) {
    if (!current || !initial) return !current == !initial;
    if (current.target_type() != initial.target_type()) return false;
    using Plain = R (*)(Args...);
    if (const Plain* a = current.template target<Plain>()) return *a == *initial.template target<Plain>();
    return true;
}

}  // namespace velmora

// One slot of a table, compared with the same member of the table's start
// value: VELMORA_LINK_SLOT(hooks, DefaultHooks(), show).
#define VELMORA_LINK_SLOT(current, initial, member) \
    ::velmora::LinkSlotState { #member, ::velmora::SameLink((current).member, (initial).member) }

#!/usr/bin/env bash
# The check that every batched file compiles on its own, on a planted
# library of four files that CMake's unity build compiles two to a batch:
# a file that uses a header only its batch neighbour includes, or its
# neighbour's file-local helper, fails, named with the file before it in
# its batch, though the batch itself builds; with its own include the tree
# passes, and a second run checks nothing again; a file that stops
# compiling on its own after a change to a header it includes is checked
# again and fails. With --since, only the batches a change since a commit
# reaches are checked (as the build recorded their reading, with a file
# added to a batch since the build checked too, or, in a tree
# not built yet, as the sources' includes tell, each found in the include
# folders the build's own command names: a header in a folder only -I or
# -isystem names chooses the batch of the file that includes it), and
# every batch once the build's settings changed; a batch whose file leads
# to an include the scan cannot follow is checked whatever changed, and a
# change that reaches no file says that none was checked.
# Two test files that begin with GoogleTest's header (which the check
# precompiles) compare unsigned with signed in an assertion, as the build
# allows in a system header: they pass.
# Usage: check_standalone_test.sh <tools/check_standalone.sh>
set -uo pipefail
check="$1"
source "$(dirname "${BASH_SOURCE[0]}")/planted_tree.sh"

plant CMakeLists.txt 'cmake_minimum_required(VERSION 3.25)' 'project(Planted CXX)' \
    'set(CMAKE_CXX_STANDARD 20)' 'add_compile_options(-Wall -Wextra -Werror)' \
    'add_library(planted STATIC a.cpp b.cpp c.cpp d.cpp e.cpp f.cpp g.cpp h.cpp)' \
    'target_include_directories(planted PRIVATE widgets)' 'target_include_directories(planted SYSTEM PRIVATE parts)' \
    'file(GLOB lone_sources CONFIGURE_DEPENDS lone/*.cpp)' 'add_library(lone STATIC ${lone_sources})'
plant counter.h '#pragma once' 'struct Counter { int count = 0; };'
plant a.cpp '#include "counter.h"' '#include <string>' \
    'int A() { Counter c; return c.count + int(std::string("a").size()); }'
# b uses the Counter only a.cpp includes, and std::string.
plant b.cpp '#include <cstddef>' 'std::size_t B() { Counter c; return std::string("bb").size() + std::size_t(c.count); }'
plant c.cpp 'namespace { int Twice(int n) { return 2 * n; } }' 'int C() { return Twice(3); }'
plant d.cpp 'int D() { return 4; }'
plant e.cpp 'int E() { return 5; }'
plant f.cpp '#include <gtest/gtest.h>' 'TEST(Planted, F) { unsigned f = 6; EXPECT_EQ(f, 6); }'
plant g.cpp 'int G() { return 7; }'
# h.cpp uses a header found only through the folder -I names, which
# includes one found only through the folder -isystem names.
plant h.cpp '#include <gtest/gtest.h>' '#include "widget.h"' \
    'TEST(Planted, H) { unsigned h = 8; EXPECT_EQ(h, 8); Widget w; EXPECT_EQ(w.part.size, 1); }'
plant widgets/widget.h '#pragma once' '#include "part.h"' 'struct Widget { Part part; };'
plant parts/part.h '#pragma once' 'struct Part { int size = 1; };'
# A library whose sources are what its folder holds: one file, the first
# (and so unchecked) of its only batch, until a second is added.
plant lone/lone.cpp 'int Lone() { return 1; }'

cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=2 \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; echo "FAIL: the planted library does not configure"; exit 1; }
cmake --build "$work/build" >"$work/build.log" 2>&1 || fail "the planted batches do not build: $(cat "$work/build.log")"

run() { run_check "$check" "$@" "$work/build"; }  # run [--since REV]

run
[ "$status" -eq 1 ] || fail "a file that compiles only in its batch gave status $status, not 1: $out"
grep -q "check_standalone: b.cpp does not compile on its own; in its batch it follows:" <<<"$out" ||
    fail "the fault does not name b.cpp: $out"
grep -qx "    a.cpp" <<<"$out" || fail "the fault does not name the neighbour before it: $out"
grep -q "Counter.* was not declared" <<<"$out" || fail "the compiler's message is not shown: $out"
grep -q "1 of 4 files checked compile only beside their batch neighbours" <<<"$out" || fail "the count is wrong: $out"
grep -q "d.cpp does not compile" <<<"$out" && fail "d.cpp, which compiles on its own, was named: $out"

# Its own includes: every file passes, and a second run checks nothing.
plant b.cpp '#include "counter.h"' '#include <cstddef>' '#include <string>' \
    'std::size_t B() { Counter c; return std::string("bb").size() + std::size_t(c.count); }'
run
[ "$status" -eq 0 ] || fail "a tree whose files compile on their own failed ($status): $out"
grep -q "the 4 files after the first of each batch compile on their own" <<<"$out" || fail "no summary: $out"
run
[ "$status" -eq 0 ] && grep -q "no work to do" <<<"$out" || fail "a second run checked again ($status): $out"

# A neighbour's file-local helper.
plant d.cpp 'int D() { return Twice(4); }'
run
[ "$status" -eq 1 ] && grep -q "d.cpp does not compile on its own" <<<"$out" &&
    grep -qx "    c.cpp" <<<"$out" || fail "a file using its neighbour's helper passed ($status): $out"
plant d.cpp 'int D() { return 4; }'

# A header a checked file includes stops compiling on its own: the file is
# checked again.
plant counter.h '#pragma once' 'struct Counter { int count = 0; std::string name; };'
run
[ "$status" -eq 1 ] && grep -q "b.cpp does not compile on its own" <<<"$out" ||
    fail "a header that stopped compiling on its own was not checked again ($status): $out"
plant counter.h '#pragma once' 'struct Counter { int count = 0; };'
run
[ "$status" -eq 0 ] || fail "the tree failed after the header was mended ($status): $out"

# Since a commit: the changed file's batch only; the header's batch; all
# once the build's settings changed.
git -C "$work/src" init -q && git -C "$work/src" add -A &&
    git -C "$work/src" -c user.name=t -c user.email=t@t commit -qm planted || fail "cannot commit the planted tree"
cmake --build "$work/build" >"$work/build.log" 2>&1 || fail "the planted batches do not build again"
plant d.cpp 'int D() { return 5; }'
run --since HEAD
[ "$status" -eq 0 ] && grep -q "the 1 of 4 files after the first of each batch that the changes since HEAD touch" <<<"$out" ||
    fail "a change to d.cpp did not check its batch alone ($status): $out"
plant d.cpp 'int D() { return Twice(5); }'
run --since HEAD
[ "$status" -eq 1 ] && grep -q "d.cpp does not compile on its own" <<<"$out" ||
    fail "--since passed a file that compiles only in its batch ($status): $out"
git -C "$work/src" checkout -q -- d.cpp
plant counter.h '#pragma once' 'struct Counter { int count = 1; };'
run --since HEAD
[ "$status" -eq 0 ] && grep -q "the 1 of 4 files" <<<"$out" || fail "a header's change did not check its batch ($status): $out"
git -C "$work/src" checkout -q -- counter.h
# A file added to a built batch (the folder's sources found again when the
# tree is configured, not yet built): the build's record of that batch
# does not hold it, and it is checked.
plant lone/second.cpp 'int Second() { return 2; }'
cmake -S "$work/src" -B "$work/build" >/dev/null 2>&1 || fail "the planted tree does not configure again"
run --since HEAD
[ "$status" -eq 0 ] && grep -q "the 1 of 5 files" <<<"$out" ||
    fail "a file added to a batch the build recorded was not checked ($status): $out"
rm "$work/src/lone/second.cpp"
cmake -S "$work/src" -B "$work/build" >/dev/null 2>&1 || fail "the planted tree does not configure again"
plant counter.h '#pragma once' 'struct Counter { int count = 1; };'
# A tree configured but not built yet has no record of what each batch
# read: the sources' own includes choose the batches, so the header's
# change still checks its batch alone, and a source's change its own.
cmake -S "$work/src" -B "$work/fresh" -G Ninja -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=2 \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$work/configure.log" 2>&1 || fail "the fresh tree does not configure"
run_check "$check" --since HEAD "$work/fresh"
[ "$status" -eq 0 ] && grep -q "the 1 of 4 files" <<<"$out" ||
    fail "an unbuilt tree did not choose the header's batch alone ($status): $out"
git -C "$work/src" checkout -q -- counter.h
plant g.cpp 'int G() { return 8; }'
run_check "$check" --since HEAD "$work/fresh"
[ "$status" -eq 0 ] && grep -q "the 1 of 4 files" <<<"$out" ||
    fail "an unbuilt tree did not choose the changed source's batch alone ($status): $out"
git -C "$work/src" checkout -q -- g.cpp
# A header in a folder only the build's command names (-I widgets, and
# -isystem parts through it): the batch of the file that includes it, in
# the unbuilt tree as in the built one.
for header in widgets/widget.h parts/part.h; do
    printf '%s\n' '// a comment' >>"$work/src/$header"
    for tree in fresh build; do
        run_check "$check" --since HEAD "$work/$tree"
        [ "$status" -eq 0 ] && grep -q "the 1 of 4 files" <<<"$out" ||
            fail "a change to $header, found through the command's folders, did not check h.cpp's batch in the $tree tree ($status): $out"
    done
    git -C "$work/src" checkout -q -- "$header"
done
# A change no file includes: none checked, and said so.
plant notes.txt 'not a source'
run_check "$check" --since HEAD "$work/fresh"
[ "$status" -eq 0 ] && grep -q "the changes since HEAD reach none of the 4 files after the first of each batch: none was checked" <<<"$out" ||
    fail "a change that reaches no file did not say that none was checked ($status): $out"
rm "$work/src/notes.txt"
# An include the scan cannot follow (one the build would make, under an
# #if here): the batch of the file that has it is checked whatever
# changed, and the file is named.
plant e.cpp '#if defined(PLANTED_MADE_BY_THE_BUILD)' '#include "made_by_the_build.h"' '#endif' 'int E() { return 5; }'
git -C "$work/src" -c user.name=t -c user.email=t@t commit -qam 'an include the build would make' || fail "cannot commit e.cpp"
plant g.cpp 'int G() { return 8; }'
run_check "$check" --since HEAD "$work/fresh"
[ "$status" -eq 0 ] && grep -q "the 2 of 4 files" <<<"$out" &&
    grep -q "check_standalone: e.cpp leads to an include the scan cannot follow" <<<"$out" ||
    fail "an include the scan cannot follow did not check its batch ($status): $out"
git -C "$work/src" checkout -q -- g.cpp
plant counter.h '#pragma once' 'struct Counter { int count = 1; };'
printf '%s\n' '# a comment' >>"$work/src/CMakeLists.txt"
run --since HEAD
[ "$status" -eq 0 ] && grep -q "every file is checked" <<<"$out" && grep -q "the 4 files after the first" <<<"$out" ||
    fail "a change to the build's settings did not check every file ($status): $out"
run --since no-such-commit
[ "$status" -eq 2 ] || fail "an unknown commit gave ($status): $out"

# A submission of two commits, the first adding a use of a header only a
# batch neighbour includes, the second changing a file of another batch:
# the first parent's changes alone do not reach the fault, so CI, which
# cannot know where the submission began, checks every file (it runs the
# check without --since), and that fails.
git -C "$work/src" checkout -q -- . && git -C "$work/src" clean -qfd
plant b.cpp '#include <cstddef>' 'std::size_t B() { Counter c; return std::string("bb").size() + std::size_t(c.count); }'
git -C "$work/src" -c user.name=t -c user.email=t@t commit -qam 'b uses what a.cpp includes' || fail "cannot commit b.cpp"
plant g.cpp 'int G() { return 9; }'
git -C "$work/src" -c user.name=t -c user.email=t@t commit -qam 'g changes' || fail "cannot commit g.cpp"
cmake --build "$work/build" >"$work/build.log" 2>&1 || fail "the two commits do not build in their batches"
run --since HEAD^1
[ "$status" -eq 0 ] && grep -q "the 1 of 4 files" <<<"$out" ||
    fail "the last commit's changes alone did not check g.cpp's batch alone ($status): $out"
run
[ "$status" -eq 1 ] && grep -q "b.cpp does not compile on its own" <<<"$out" ||
    fail "the check as CI runs it passed a file the submission's first commit broke ($status): $out"

# A build folder without the unity build, or not configured at all.
cmake -S "$work/src" -B "$work/plain" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null 2>&1
run_check "$check" "$work/plain"
[ "$status" -eq 2 ] && grep -q "has no unity sources" <<<"$out" || fail "a plain build folder gave ($status): $out"
run_check "$check" "$work/nowhere"
[ "$status" -eq 2 ] || fail "a missing build folder gave ($status): $out"

finish check_standalone

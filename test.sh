#!/usr/bin/env bash
# Builds the tests with AddressSanitizer, UndefinedBehaviorSanitizer and
# warnings as errors, then runs them headless.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/tools/packages.sh"
ensure_packages "${VELMORA_BUILD_PACKAGES[@]}" "${VELMORA_TEST_PACKAGES[@]}"

build="$here/build-test"
# A compiler cache, where the machine has one, makes rebuilds of other
# checkouts of the same tree cheap; the build is the same without it.
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Line tables only (-g1): the sanitizers' reports still name file and line
# of every frame, and a file compiles in about a fifth less time than with
# full debugging information. The libraries are built at -O1, which keeps
# the warnings that need the optimiser's analysis (-Werror) and the tests
# quick; the test programs' own files at -O0, which compiles them in about
# a third less time (their assertions expand to much code for the
# optimiser and the sanitizers' instrumentation to work through).
# Each library's and each test program's sources are compiled eight at a
# time as one file: the headers they share (and GoogleTest's parsing and
# template code, which cost more than most test files' own tests) are then
# worked through once per batch instead of once per file, which saves more
# than a third of the build's processor time (file-local names are kept
# unique per library and per program).
# LLVM's linker, where the machine has it (tools/packages.sh installs it),
# links the many test programs in about half the default one's time.
linker=()
if command -v ld.lld >/dev/null 2>&1; then linker=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld); fi
# Ninja: a library's dependents compile while it is still being built (only
# their links wait), where Make holds every dependent target back until the
# library is archived; on two processors the build takes about a quarter
# less time. A build folder Make configured before is configured anew.
if grep -qs '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles' "$build/CMakeCache.txt"; then rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"; fi
start=$SECONDS
cmake -S "$here" -B "$build" -G Ninja "${launcher[@]}" "${linker[@]}" -DCMAKE_BUILD_TYPE=Debug \
    -DVELMORA_TESTS=ON -DVELMORA_BENCH=OFF -DVELMORA_SANITIZE=ON -DVELMORA_WERROR=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DVELMORA_TEST_CODE_FLAGS=-O0 \
    -DVELMORA_UNITY_TESTS=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 >/dev/null
echo "test.sh: configured in $((SECONDS - start)) s"
start=$SECONDS
cmake --build "$build" -j"$(nproc)"
echo "test.sh: built in $((SECONDS - start)) s"

export VELMORA_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
start=$SECONDS
status=0
ctest --output-on-failure -j"$(nproc)" "$@" || status=$?
echo "test.sh: tests ran in $((SECONDS - start)) s"
exit $status

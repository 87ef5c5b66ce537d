#!/usr/bin/env bash
# Builds the test programs of the threaded parts (the 3D device with its
# drawing threads, the heap with its per-thread front end) with
# ThreadSanitizer in a build folder of their own, and runs them. Fails on any
# data race, lock-order inversion or other report ThreadSanitizer makes, and
# on any failing test.
#
# Usage: tools/tsan.sh [--build-only]
#   --build-only            builds the programs and stops there
#   VELMORA_BUILD_JOBS      parallel compile jobs (default: all processors)
#   VELMORA_RENDER_THREADS  drawing threads for the device tests that do not
#                           choose their own (default 8, so that the threaded
#                           paths run even on a machine with few processors)
#
# The build folder is build-tsan; the tests' output is in
# build-tsan/tsan-logs/<program>.log.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/packages.sh"
ensure_packages "${VELMORA_BUILD_PACKAGES[@]}" "${VELMORA_TEST_PACKAGES[@]}"

build_only=0
if [ "${1:-}" = --build-only ]; then build_only=1; fi
build_jobs="${VELMORA_BUILD_JOBS:-$(nproc)}"
build="$here/build-tsan"
programs=(test_host_d3d test_platform_heap test_platform_heap_program)

# -O1 with line tables (-g1): reports name file and line; the build is
# quicker than at -O2 with full debugging information.
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$here" -B "$build" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DVELMORA_TSAN=ON -DVELMORA_SANITIZE=OFF -DVELMORA_TESTS=ON -DVELMORA_BENCH=OFF \
    -DVELMORA_FUZZ=OFF >/dev/null
cmake --build "$build" -j"$build_jobs" --target "${programs[@]}"
[ $build_only -eq 0 ] || exit 0

# ThreadSanitizer maps its shadow memory at fixed addresses, which a kernel
# with wide address randomisation may already have used: the programs run
# with randomisation off where setarch can turn it off.
norandom=()
if command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null; then
    norandom=(setarch "$(uname -m)" -R)
fi

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 exitcode=66 ${TSAN_OPTIONS:-}"
export VELMORA_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export VELMORA_RENDER_THREADS="${VELMORA_RENDER_THREADS:-8}"
mkdir -p "$build/tsan-logs"
status=0
for program in "${programs[@]}"; do
    binary="$(find "$build/tests" -type f -name "$program" -perm -u+x | head -n 1)"
    if [ -z "$binary" ]; then
        echo "tsan: $program was not built" >&2
        status=1
        continue
    fi
    log="$build/tsan-logs/$program.log"
    start=$(date +%s)
    # Tests find their fixtures relative to their own build folder.
    if (cd "$(dirname "$binary")" && "${norandom[@]}" "$binary" --gtest_brief=1) >"$log" 2>&1; then
        echo "tsan: $program passed ($(( $(date +%s) - start )) s)"
    else
        echo "tsan: $program FAILED ($(( $(date +%s) - start )) s); the end of $log:" >&2
        tail -n 60 "$log" >&2
        status=1
    fi
    if grep -q "WARNING: ThreadSanitizer" "$log"; then
        echo "tsan: $program: ThreadSanitizer reports in $log" >&2
        status=1
    fi
done
exit $status

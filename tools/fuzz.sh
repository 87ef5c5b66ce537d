#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in their own build folder, writes each target's
# seed corpus with its seed program, and runs every target for SECONDS
# seconds. Fails when any target finds anything: a crash, a sanitizer report,
# a leak, an input that runs past the time limit or asks for too much memory.
#
# Usage: tools/fuzz.sh [SECONDS] [NAME...]    (default 20 s; all targets)
#        tools/fuzz.sh --build-only             (builds every target and seed
#                                               writer, runs nothing)
#   VELMORA_FUZZ_JOBS     targets run at the same time (default: the
#                         processors present); the run takes about
#                         SECONDS times the number of targets divided by
#                         the jobs
#   VELMORA_BUILD_JOBS    parallel compile jobs (default: all processors)
#
# Corpora grow in build-fuzz/fuzz-corpus/<name> from run to run; the last
# run's findings are in build-fuzz/fuzz-findings/<name>/ and its output in
# build-fuzz/fuzz-logs/<name>.log. A finding is replayed with
#   build-fuzz/fuzz/fuzz_<name> <file>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/packages.sh"
ensure_packages "${VELMORA_BUILD_PACKAGES[@]}" "${VELMORA_FUZZ_PACKAGES[@]}"

build_only=0
if [ "${1:-}" = --build-only ]; then build_only=1; shift; fi
seconds="${1:-20}"
if [ $# -gt 0 ]; then shift; fi
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "usage: $0 [SECONDS] [NAME...]" >&2
    exit 2
fi
jobs="${VELMORA_FUZZ_JOBS:-$(nproc)}"
build_jobs="${VELMORA_BUILD_JOBS:-$(nproc)}"

build="$here/build-fuzz"
# -O1 with line tables only, as fuzzing builds usually are: reports still
# name file and line, and the build (every library, with coverage and
# sanitizers) takes far less time than at -O2 with full debugging
# information.
linker=()
if command -v ld.lld >/dev/null 2>&1; then linker=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld); fi
# Nearly every library is compiled here: half the fuzz targets feed loaders
# whose objects reach the whole game (the simulation calls the interface),
# so the targets together use all but the heap. What saves the time is the
# compiler cache, as in the other builds: on a machine that built these
# sources before, a rebuild costs little; on one that did not, compiling
# the sources eight to a file (CMake's unity build) parses the headers they
# share once for each eight.
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Ninja, as in the test build: dependents compile while a library is built.
if grep -qs '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles' "$build/CMakeCache.txt"; then rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"; fi
cmake -S "$here" -B "$build" -G Ninja "${linker[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8 \
    -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
cmake --build "$build" -j"$build_jobs" --target fuzz_all
[ $build_only -eq 0 ] || exit 0

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for src in "$here"/fuzz/*_fuzz.cpp; do
        [ -e "$src" ] || continue
        name="$(basename "$src" .cpp)"
        names+=("${name%_fuzz}")
    done
fi
if [ ${#names[@]} -eq 0 ]; then
    echo "no fuzz targets in fuzz/" >&2
    exit 1
fi

export VELMORA_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Targets that feed a loader through a file write each input into a scratch
# folder under the temporary folder; in memory that is several times faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Runs one target; its log ends with libFuzzer's final statistics.
run_target() {
    local name="$1"
    local exe="$build/fuzz/fuzz_$name"
    local seeds="$build/fuzz-seeds/$name"
    local corpus="$build/fuzz-corpus/$name"
    local findings="$build/fuzz-findings/$name"
    local log="$build/fuzz-logs/$name.log"
    rm -rf "$seeds" "$findings"
    mkdir -p "$seeds" "$corpus" "$findings" "$(dirname "$log")"
    if [ -x "$build/fuzz/seeds_$name" ]; then
        "$build/fuzz/seeds_$name" "$seeds" >"$log" 2>&1 || { echo "seeds_$name failed" >>"$log"; return 1; }
    fi
    # Loaders print what they refuse; libFuzzer's own lines and any report
    # stay in the log.
    "$exe" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -malloc_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds" >>"$log" 2>&1
}

summary() {
    local name="$1" log="$build/fuzz-logs/$1.log"
    local execs cov ft corpus
    execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
    cov="$(grep -oE '(DONE|#[0-9]+).*cov: [0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+' | grep -oE '[0-9]+' || true)"
    ft="$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || true)"
    corpus="$(grep -oE 'corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -1 | sed 's/corp: //' || true)"
    printf '%-12s execs %-10s cov %-6s ft %-6s corpus %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}"
}

failed=()
declare -A pids=()
for name in "${names[@]}"; do
    if [ ! -x "$build/fuzz/fuzz_$name" ]; then
        echo "no target fuzz_$name" >&2
        failed+=("$name")
        continue
    fi
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    echo "fuzzing $name for ${seconds}s"
    run_target "$name" &
    pids[$name]=$!
done
for name in "${!pids[@]}"; do
    if ! wait "${pids[$name]}"; then failed+=("$name"); fi
done

echo
for name in "${names[@]}"; do
    [ -f "$build/fuzz-logs/$name.log" ] && summary "$name"
done
for name in "${names[@]}"; do
    findings="$build/fuzz-findings/$name"
    # Slow inputs are kept there too but are not findings.
    if ls "$findings" 2>/dev/null | grep -qE '^(crash|leak|timeout|oom)-'; then
        [[ " ${failed[*]} " == *" $name "* ]] || failed+=("$name")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    for name in "${failed[@]}"; do
        echo
        echo "=== $name: finding (log $build/fuzz-logs/$name.log) ==="
        grep -E 'ERROR|runtime error|SUMMARY|Test unit written|==[0-9]+==' "$build/fuzz-logs/$name.log" | head -20 || true
        ls "$build/fuzz-findings/$name" 2>/dev/null || true
    done
    exit 1
fi
echo "all fuzz targets ran clean"

#!/usr/bin/env bash
# Builds the benchmarks (Release, with their peers: mimalloc beside the
# heap, Mesa's software rasteriser beside the software 3D device) into
# build-bench and runs them. The game's own build (./run.sh) does not build
# them.
#
# Usage: bench/run.sh                    build, then list the benchmark programs
#        bench/run.sh NAME [ARGS...]     build, then run bench_NAME with the
#                                        Google Benchmark arguments given
#                                        (e.g. raster --benchmark_filter=Bilinear)
# The build's output goes to build-bench/build.log and shows only when the
# build fails. bench/screen_cpu.sh measures the program itself under Xvfb:
# run it on build-bench/velmora and build-bench/demo-data.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/packages.sh"
ensure_packages "${VELMORA_BUILD_PACKAGES[@]}" libbenchmark-dev "${VELMORA_BENCH_PACKAGES[@]}"

build="$here/build-bench"
mkdir -p "$build"
settings=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON)
if command -v ccache >/dev/null 2>&1; then settings+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
start=$SECONDS
if ! {
    if [[ ! -f "$build/build.ninja" || "$(cat "$build/bench-settings" 2>/dev/null)" != "${settings[*]}" ]]; then
        rm -f "$build/bench-settings"
        cmake -S "$here" -B "$build" "${settings[@]}" && printf '%s\n' "${settings[*]}" >"$build/bench-settings"
    fi &&
        cmake --build "$build" -j"$(nproc)" --target all demo_data
} >"$build/build.log" 2>&1; then
    echo "bench/run.sh: the build failed after $((SECONDS - start)) s:" >&2
    cat "$build/build.log" >&2
    exit 1
fi
echo "bench/run.sh: built in $((SECONDS - start)) s" >&2
if [[ $# -eq 0 ]]; then
    echo "Benchmark programs (bench/run.sh NAME [ARGS...] runs one):"
    for program in "$build"/bench/bench_*; do
        [[ -x $program ]] && echo "  $(basename "$program" | sed 's/^bench_//')"
    done
    exit 0
fi
name="$1"
shift
program="$build/bench/bench_$name"
if [[ ! -x $program ]]; then
    echo "bench/run.sh: no benchmark program bench_$name (bench/run.sh lists them)" >&2
    exit 2
fi
exec "$program" "$@"

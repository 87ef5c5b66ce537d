#!/usr/bin/env bash
# Builds a benchmark (Release, with its peers: mimalloc beside the heap,
# Mesa's software rasteriser beside the software 3D device) into
# build-bench and runs it; or the program and the demo set there, and
# measures the program's CPU on its screens (bench/screen_cpu.sh). Only
# what the run needs is built. The game's own build (./run.sh) builds
# none of it.
#
# Usage: bench/run.sh                    list the benchmark programs
#        bench/run.sh NAME [ARGS...]     build bench_NAME alone and run it
#                                        with the Google Benchmark arguments
#                                        given (e.g. raster
#                                        --benchmark_filter=Bilinear)
#        bench/run.sh screen_cpu [ARGS...]
#                                        build the program and the demo set
#                                        and run bench/screen_cpu.sh on them
#                                        (ARGS: its seconds and pictures
#                                        folder)
# The build's output goes to build-bench/build.log and shows only when the
# build fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-bench"

# The benchmark programs: bench/<name>_bench.cpp is bench_<name>.
programs() { for source in "$here"/bench/*_bench.cpp; do basename "$source" _bench.cpp; done; }
if [[ $# -eq 0 ]]; then
    echo "Benchmark programs (bench/run.sh NAME [ARGS...] builds and runs one):"
    programs | sed 's/^/  /'
    echo "bench/run.sh screen_cpu [seconds] [pictures folder] measures the program on its screens."
    exit 0
fi
name="$1"
shift
if [[ $name == screen_cpu ]]; then
    targets=(velmora demo_data)
elif [[ -f $here/bench/${name}_bench.cpp ]]; then
    targets=("bench_$name")
else
    echo "bench/run.sh: no benchmark program bench_$name (bench/run.sh lists them)" >&2
    exit 2
fi

source "$here/tools/packages.sh"
if [[ $name == screen_cpu ]]; then
    ensure_packages "${VELMORA_BUILD_PACKAGES[@]}" libbenchmark-dev "${VELMORA_XVFB_PACKAGES[@]}"
else
    ensure_packages "${VELMORA_BUILD_PACKAGES[@]}" libbenchmark-dev "${VELMORA_BENCH_PACKAGES[@]}"
fi
mkdir -p "$build"
settings=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON)
if command -v ccache >/dev/null 2>&1; then settings+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
start=$SECONDS
if ! {
    if [[ ! -f "$build/build.ninja" || "$(cat "$build/bench-settings" 2>/dev/null)" != "${settings[*]}" ]]; then
        rm -f "$build/bench-settings"
        cmake -S "$here" -B "$build" "${settings[@]}" && printf '%s\n' "${settings[*]}" >"$build/bench-settings"
    fi &&
        cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
} >"$build/build.log" 2>&1; then
    echo "bench/run.sh: the build failed after $((SECONDS - start)) s:" >&2
    cat "$build/build.log" >&2
    exit 1
fi
echo "bench/run.sh: built ${targets[*]} in $((SECONDS - start)) s" >&2
if [[ $name == screen_cpu ]]; then
    exec "$here/bench/screen_cpu.sh" "$build/velmora" "$build/demo-data" "$@"
fi
exec "$build/bench/bench_$name" "$@"

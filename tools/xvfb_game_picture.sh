#!/bin/sh
# Runs the game-frame end-to-end test with a window under Xvfb, captures the
# screen while the game is shown, and compares what the window shows with
# the test's own picture of the back buffer.
#
# Usage: tools/xvfb_game_picture.sh <test build folder> <output folder>
# The build folder is a test build (configured with -DVELMORA_TESTS=ON, as
# build-test is): the script runs its tests/game/test_game.
# Needs xvfb-run and ImageMagick (import, convert, compare).
#
# The screen is as large as the game's 640 x 480 window, so the window (opened
# centred) sits at (0, 0): windowed, it shows the part of the primary surface
# under it, where the game's picture lies at (0, 0), so the whole frame shows.
set -eu
build=${1:?test build folder}
out=${2:?output folder}
test_game="$build/tests/game/test_game"
if [ ! -x "$test_game" ]; then
    echo "no $test_game: this needs a test build (cmake -DVELMORA_TESTS=ON, then build the test_game target)"
    exit 2
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
for tool in xvfb-run import convert compare; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 2; }
done
VELMORA_HEADLESS=0 ASAN_OPTIONS=detect_leaks=0 VELMORA_PICTURE_DIR="$out" VELMORA_SCREEN_CAPTURE="$out/screen.png" \
    xvfb-run -a -s "-screen 0 640x480x24" \
    "$test_game" --gtest_filter='GameFrameEndToEnd.*' >"$out/test.log" 2>&1 ||
    { echo "test failed (see $out/test.log)"; exit 1; }
convert "$out/screen.png" -crop 640x480+0+0 +repage "$out/window.ppm"
convert "$out/game_frame.ppm" "$out/game_frame.png"
convert "$out/window.ppm" "$out/window.png"
# 5-6-5 colours widen to 8 bits differently in the two paths: 3% apart.
differing=$(compare -metric AE -fuzz 3% "$out/window.ppm" "$out/game_frame.ppm" null: 2>&1 || true)
echo "pixels differing: $differing"
[ "$differing" = "0" ]

#!/bin/sh
# Runs the game-frame end-to-end test with a window under Xvfb, captures the
# screen while the game is shown, and compares what the window shows with
# the test's own picture of the back buffer.
#
# Usage: tools/xvfb_game_picture.sh <build folder> <output folder>
# Needs xvfb-run and ImageMagick (import, convert, compare).
#
# The screen is 1024 x 768; the 640 x 480 window opens centred at (192, 144)
# and, windowed, shows the part of the primary surface under it, where the
# game's picture lies at (0, 0): the overlap is x 192-639, y 144-479.
set -eu
build=${1:?build folder}
out=${2:?output folder}
mkdir -p "$out"
out=$(cd "$out" && pwd)
for tool in xvfb-run import convert compare; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 2; }
done
VELMORA_HEADLESS=0 ASAN_OPTIONS=detect_leaks=0 VELMORA_PICTURE_DIR="$out" VELMORA_SCREEN_CAPTURE="$out/screen.png" \
    xvfb-run -a -s "-screen 0 1024x768x24" \
    "$build/tests/game/test_game" --gtest_filter='GameFrameEndToEnd.*' >"$out/test.log" 2>&1 ||
    { echo "test failed (see $out/test.log)"; exit 1; }
convert "$out/screen.png" -crop 448x336+192+144 +repage "$out/window_part.ppm"
convert "$out/game_frame.ppm" -crop 448x336+192+144 +repage "$out/picture_part.ppm"
convert "$out/game_frame.ppm" "$out/game_frame.png"
# 5-6-5 colours widen to 8 bits differently in the two paths: 3% apart.
differing=$(compare -metric AE -fuzz 3% "$out/window_part.ppm" "$out/picture_part.ppm" null: 2>&1 || true)
echo "pixels differing: $differing"
[ "$differing" = "0" ]

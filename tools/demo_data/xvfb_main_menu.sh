#!/bin/sh
# The program in a window under Xvfb on a copy of the demo data set: the
# title runs, the start menu is closed by a scripted click, and the screen
# (the window's real picture, captured by ImageMagick's import) is written
# as <out>/main_menu_window.png; the program then quits by the script.
#
# Usage: tools/demo_data/xvfb_main_menu.sh <program> <demo set> <out folder>
# Needs xvfb-run and import (packages xvfb and imagemagick).
set -eu
program=$(cd "$(dirname "${1:?program}")" && pwd)/$(basename "$1")
set_dir=${2:?demo set}
out=${3:?output folder}
for tool in xvfb-run import; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 2; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$set_dir" "$work/data"
mkdir -p "$work/home"
printf '200 click 320 248\n900 quit\n' >"$work/script"
cat >"$work/run" <<RUN
#!/bin/sh
cd "$work/data"
HOME="$work/home" XDG_DATA_HOME="$work/home" XDG_CONFIG_HOME="$work/home" XDG_RUNTIME_DIR="$work/home" \
VELMORA_HEADLESS=0 SDL_AUDIODRIVER=dummy VELMORA_FRAME_MS=33 VELMORA_SEED=1 \
VELMORA_RUN_LOG="$work/run.log" VELMORA_INPUT_SCRIPT="$work/script" "$program" window nointro &
p=\$!
# The fixed step runs the frames as fast as they are drawn: the capture
# waits until the start menu has been closed (screen 0 after screen 13).
i=0
until grep -q "^screen	2[0-9][0-9]	0" "$work/run.log" 2>/dev/null || [ \$i -ge 600 ]; do sleep 0.1; i=\$((i + 1)); done
sleep 1
import -window root "$out/main_menu_window.png"
wait \$p
RUN
chmod +x "$work/run"
xvfb-run -a -s "-screen 0 640x480x24" "$work/run"
echo "written $out/main_menu_window.png"

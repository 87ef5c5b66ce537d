#!/usr/bin/env bash
# Plays a journey through the window system: the program runs in a window
# under Xvfb on a copy of the demo data set with a fresh home, and the
# journey drives it as a player does, with X pointer and key events sent by
# xdotool (no input script feeds it). A journey is a bash file sourced here
# (tests/demo_data/journeys/*.journey); it calls the routines below.
#
#   start [switches...]      start the program (default: window nointro)
#   move X Y                 move the pointer to (X, Y) of the window
#   click X Y [button]       move there and click (button 1 = left, 3 = right)
#   down X Y | up X Y        move there, then press or release the left button
#   held_click X Y           move there, press, and release a frame later
#   key KEY...               press and release X keys (xdotool names: b, Escape, Return, ctrl+s)
#   hold KEY SECONDS         hold a key down for a while
#   text TEXT                type text
#   pause SECONDS            let real time pass: only where real time is
#                            what the step is about (a key held to fly, a
#                            film left to play, the pointer left resting
#                            for a tooltip's delay), said in a comment
#                            ending the line; never where a state of the
#                            program can be waited for (a loaded machine
#                            draws fewer frames in the same time).
#                            tools/demo_data/check_journey_pauses.sh
#                            holds every journey to it. While the program
#                            runs, the pause also lasts until it has drawn
#                            XJ_PAUSE_FPS (default 15) frames a second of
#                            it: what a pause's time lets the program do,
#                            a loaded machine is given the frames for
#   frames_now               the number of frames the program has drawn
#   frames_pass N            a wait until the program has drawn N more
#                            frames (ten seconds at most); each input is
#                            followed by three, and a click's or button's
#                            press comes three frames after the pointer's
#                            move (and a second click on one spot a
#                            double-click time after the first)
#   act_until ACTION TEST [TRIES] [SECONDS]
#                            ACTION (a command line: a click, a key), then
#                            TEST (a command line) until it holds; the
#                            action again when it has not held after
#                            SECONDS (default 8) of trying, at most TRIES
#                            times (default 6): a click or key the loaded
#                            program's frame missed is given again. False
#                            when TEST never held
#   log_since_act REGEX      true when a line after the start of the last
#                            act_until matches (for its TEST)
#   to_menu_page ACTION      ACTION (a click or key that opens the menu
#                            panel or another of its pages), again until
#                            the panel takes it (a page taken up, or the
#                            doors closing on the last), then a wait until
#                            the page has opened and takes clicks
#   until_true TEST [SECONDS] TEST until it holds; false after SECONDS
#                            (default 60)
#   wait_log REGEX [SECONDS] wait until the run log has a line matching REGEX
#   wait_screen N [SECONDS]  wait until the program has entered shell screen N
#                            since the last input (as the scripts' "wait screen")
#   wait_frame NAME [SECS]   the same for a frame function (GameFrame, ShellFrame)
#   wait_start_menu [SECS]   wait until the start menu (screen 13) has opened
#                            since the last input: entered, and its opening
#                            zoom over (a click or key before that is lost)
#   setting OFFSET VALUE     the player's settings (Current.str) have this
#                            byte, as a scripted run's "setting" line (call
#                            it before start)
#   dump NAME                the program dumps its fortresses, message lines,
#                            set-up slots and statistics into the run log
#                            (needs "dumps NAME..." before start); it
#                            returns once the dump's last line is written
#   dumps NAME...            declare the dumps the journey will ask for
#   look                     the next numbered dump (d1, d2, ...: declared
#                            with dumps $(seq -f 'd%g' 1 N)); its name is
#                            left in $at
#   frame_after_input        a wait until the program has drawn a frame
#                            that took the input given before (three more
#                            frames counted: the one under way may have
#                            pumped its events before the input came, the
#                            next pumps it, the one after takes it from its
#                            snapshot): the screen shows what the input did
#   shot NAME [FEWEST]       capture the screen to <out>/<journey>-NAME.png;
#                            it must show FEWEST colours or more (16 unless
#                            named: a box over a black window shows few)
#   snap NAME                capture the screen at once, raw (a picture of a
#                            moment that passes quickly, as a film's frames:
#                            no settling, no conversion)
#   snap_shot NAME [FEWEST]  turn the snap NAME into its picture, as shot
#                            writes and checks one
#   log_since_mark REGEX     true when a line after the last input matches
#   expect_log REGEX         fail unless some line of the run log matches
#   fail MESSAGE             fail the journey
#   finish                   end the program (SIGTERM unless it has ended)
#   timed_gap NAME RE1 RE2   start timing: from the moment a new run-log line
#                            matches RE1 to the moment one matches RE2 (each
#                            line stamped as it arrives; call it before the input)
#   gap_ms NAME [SECONDS]    wait for that timing and print it in milliseconds
#   peer NAME FILE           start another copy of the program, headless, on
#                            its own copy of the demo set and home, its player
#                            named NAME, playing the input script FILE
#                            (@SHARED@ in it names the folder that signal and
#                            await share); network games of the two meet over
#                            loopback (the journey exports VELMORA_NET_PORT)
#   peer_log NAME            the path of that copy's run log
#   peer_done NAME [SECONDS] wait until the copy has ended; fail unless with 0
#   signal FILE              make the shared file FILE
#   small_disk KB            put the data folder on a file system of its own
#                            (a tmpfs) with KB kilobytes free beside the data
#                            set (call it before start); needs the right to
#                            mount (root, or a mount namespace of one's own);
#                            answers false when it cannot
#   fill_disk                fill that file system: every later write of the
#                            program finds it full (a file "filler" in the
#                            data folder; remove it to free the space)
#   await FILE [SECONDS]     wait until the shared file FILE exists
#   box REGEX [SECONDS]      wait until a message box whose title matches
#                            REGEX shows (a window of the program's box
#                            process, over its own); its id is left in
#                            $box, its place on the screen in box_x, box_y,
#                            box_w and box_h. A box's window is no second
#                            window of the program.
#   click_box X Y            click at (X, Y) of the box's window
#   no_box                   fail while a box of the program still shows
#   wait_end STATUS [SECS]   wait until the program has ended, and fail
#                            unless with that exit status
#
# The run log (VELMORA_RUN_LOG) is $work/run.log; the journey may read it.
# The screen is 640 x 480 unless the journey sets XJ_SCREEN before start
# (e.g. XJ_SCREEN=1024x768). The journey passes when it returns 0, every
# shot it took is not blank (16 colours or more, or as many as the shot
# names), and each start of the program mapped one window, its own, once
# (besides the boxes it showed): the window the journey found stayed,
# under the same id, from its first showing until the program ended (xev
# watches the root window's children from before the start).
#
# Usage: tools/demo_data/x_journey.sh <program> <demo set> <journey> <out folder>
# The X server number is the first free one from VELMORA_XVFB_SERVER_NUM
# (default 99): runs played side by side start from numbers apart.
# Needs Xvfb, xvfb-run, xauth, xdotool, xwd (x11-apps), xev and xwininfo
# (x11-utils) and netpbm.
set -euo pipefail
[[ -z "${XJ_TRACE:-}" ]] || set -x
if [[ "${XJ_INSIDE:-}" != 1 ]]; then
    program=$(cd "$(dirname "${1:?program}")" && pwd)/$(basename "$1")
    set_dir=$(cd "${2:?demo set}" && pwd)
    journey=$(cd "$(dirname "${3:?journey}")" && pwd)/$(basename "$3")
    out=${4:?output folder}
    for tool in xvfb-run xauth xdotool xwd xev xwininfo xwdtopnm pnmtopng ppmhist; do
        command -v "$tool" >/dev/null || { echo "x_journey: missing $tool" >&2; exit 2; }
    done
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
    screen=$(sed -n 's/^XJ_SCREEN=\([0-9x]*\).*/\1/p' "$journey" | head -1)
    screen=${screen:-640x480}
    export XJ_INSIDE=1 XJ_PROGRAM="$program" XJ_SET="$set_dir" XJ_JOURNEY="$journey" XJ_OUT="$out"
    exec xvfb-run -a -n "${VELMORA_XVFB_SERVER_NUM:-99}" -s "-screen 0 ${screen}x24" bash "${BASH_SOURCE[0]}"
fi

name=$(basename "$XJ_JOURNEY" .journey)
work=$(mktemp -d)
pid=""
shots=()
shot_fewest=()
declared_dumps=()
declare -A peer_pid=()
helpers=()
cleanup() {
    if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
    local p
    for p in "${peer_pid[@]}" "${helpers[@]}"; do
        if kill -0 "$p" 2>/dev/null; then kill "$p" 2>/dev/null || true; fi
    done
    for p in "${!peer_pid[@]}"; do
        if [[ -n "${XJ_KEEP_LOG:-}" ]]; then cp "$work/peer-$p/run.log" "${XJ_KEEP_LOG%.*}-$p.log" 2>/dev/null || true; fi
    done
    if [[ -n "${XJ_KEEP_LOG:-}" ]]; then cp "$work/run.log" "$XJ_KEEP_LOG" 2>/dev/null || true; fi
    if mountpoint -q "$work/data" 2>/dev/null; then umount "$work/data" 2>/dev/null || umount -l "$work/data" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
cp -R "$XJ_SET" "$work/data"
mkdir -p "$work/home" "$work/shared"
: >"$work/run.log"
window=""
mark=0
starts=0
xev_log=""
box=""
boxes=()
source "$(dirname "${BASH_SOURCE[0]}")/x_windows.sh"
source "$(dirname "${BASH_SOURCE[0]}")/run_copy.sh"

fail() {
    echo "x_journey $name: $*" >&2
    echo "--- last lines of the run log:" >&2
    tail -15 "$work/run.log" >&2
    echo "--- the program's window: ${window:-none found}; the X server's windows now:" >&2
    list_windows >&2
    echo "--- windows made, mapped, unmapped and destroyed since the start:" >&2
    [[ -z "$xev_log" ]] || window_events "$xev_log" | sed 's/^/  /' >&2
    exit 1
}

dumps() { declared_dumps=("$@"); }

start() {
    local switches=("$@")
    [[ ${#switches[@]} -gt 0 ]] || switches=(window nointro)
    # The input script carries no input: it only waits for the journey's
    # signal files and writes the dumps it asks for.
    : >"$work/input"
    local frame=1 d
    for d in "${declared_dumps[@]}"; do
        echo "$frame await $work/dump-$d 1000000" >>"$work/input"
        echo "$((frame + 1)) dump $d" >>"$work/input"
        frame=$((frame + 2))
    done
    local script_env=()
    [[ ${#declared_dumps[@]} -eq 0 ]] || script_env=(VELMORA_INPUT_SCRIPT="$work/input")
    starts=$((starts + 1))
    rm -f "$work/frames"
    xev_log="$work/xev-$starts.log"
    watch_windows "$xev_log"
    helpers+=("$watch_pid")
    (
        cd "$work/data"
        # The leak check is left to the headless runs: the libraries SDL's
        # X11 video loads keep buffers at exit.
        exec env HOME="$work/home" XDG_DATA_HOME="$work/home" XDG_CONFIG_HOME="$work/home" \
            XDG_RUNTIME_DIR="$work/home" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
            VELMORA_HEADLESS=0 SDL_AUDIODRIVER=dummy VELMORA_SEED="${XJ_SEED:-1}" \
            VELMORA_RUN_LOG="$work/run.log" VELMORA_FRAME_FILE="$work/frames" "${script_env[@]}" \
            timeout "${XJ_TIMEOUT:-900}" "$XJ_PROGRAM" "${switches[@]}"
    ) &
    pid=$!
    window=""
    find_window 60
    pointer_to 10 10
}

# The program's visible window, found by its title (the program runs
# under timeout, a process of its own; one copy of the program shows on
# this X server: a second copy of a journey runs headless).
find_window() {
    local limit=$1 i
    for i in $(seq 1 $((limit * 10))); do
        window=$(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -1 || true)
        # As xev and xwininfo write it.
        [[ -z "$window" ]] || { window=$(printf '0x%x' "$window"); return 0; }
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
        sleep 0.1
    done
    fail "no window of the program showed in $limit s"
}

alive() { kill -0 "$pid" 2>/dev/null || fail "the program has ended"; }
# The window found at the start is still shown: the program keeps its one
# window from its first showing to its end.
window_stays() {
    xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' ||
        fail "the program's window $window is no longer shown"
}
pointer_to() {
    alive
    window_stays
    xdotool mousemove --window "$window" "$1" "$2" 2>/dev/null ||
        fail "the pointer could not be moved to ($1, $2) in the program's window"
}
# The mark is taken before the input goes out: a program that answers
# within the moment it takes to count the log's lines afterwards would
# otherwise have its answer counted as old.
input_begin() {
    alive
    window_stays
    mark=$(wc -l <"$work/run.log")
}
# Each input is followed by three frames of the program (a loaded
# machine's frames come slower than any fixed time): the one under way may
# have pumped its events before the input came, the next pumps it, the one
# after takes it from its snapshot. The next input comes once it is taken.
input_done() { frames_pass 3; }
move() { input_begin; pointer_to "$1" "$2"; input_done; }
# Two clicks on one spot closer together than the double-click time are
# a double click: a second click there waits that long after the first.
last_click=""
click_apart() {
    local here="$1 $2" now=${EPOCHREALTIME/./}
    if [[ -n "$last_click" && "${last_click% *}" == "$here" ]] && ((now - ${last_click##* } < 600000)); then
        sleep "$(awk -v us=$((600000 - (now - ${last_click##* }))) 'BEGIN { printf "%.3f", us / 1e6 }')"  # real time: the double-click time
    fi
}
click() {
    pointer_to "$1" "$2"
    click_apart "$1" "$2"
    frames_pass 3
    input_begin
    xdotool click "${3:-1}"
    last_click="$1 $2 ${EPOCHREALTIME/./}"
    input_done
}
# The pointer reaches the point before the button changes, as with click:
# the program sorts a button's event by where the pointer was in the frame
# before, so a move and a press in one frame would land elsewhere.
button_at() {
    pointer_to "$2" "$3"
    [[ "$1" == mousedown ]] && click_apart "$2" "$3"
    frames_pass 3
    input_begin
    xdotool "$1" 1
    input_done
}
down() { button_at mousedown "$1" "$2"; }
up() { button_at mouseup "$1" "$2"; last_click="$1 $2 ${EPOCHREALTIME/./}"; }
# A click held a moment, as a hand clicks: the button goes down and up in
# different frames of the program (the exclusive mouse of full screen reads
# the buttons as states, and a press and release within one read is lost).
held_click() {
    pointer_to "$1" "$2"
    click_apart "$1" "$2"
    frames_pass 3
    input_begin
    xdotool mousedown 1
    frames_pass 2
    # The exclusive mouse's thread samples the buttons in its own time, not
    # the frames'.
    sleep 0.12  # real time: a hand's click lasts a moment
    xdotool mouseup 1
    last_click="$1 $2 ${EPOCHREALTIME/./}"
    input_done
}
key() { input_begin; xdotool key --delay 60 "$@"; input_done; }
hold() { input_begin; xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; input_done; }
text() { input_begin; xdotool type --delay 60 "$1"; input_done; }
frames_now() {
    local count=""
    read -r count <"$work/frames" 2>/dev/null || true
    echo $((10#${count:-0}))
}
frames_pass() {
    local from t=0
    # Before the program's first frame (or without it): a moment of real
    # time, as the inputs were paced before the frames were counted.
    [[ -n "$pid" && -s "$work/frames" ]] || { sleep 0.15; return 0; }
    from=$(frames_now)
    # Ten seconds at most: a program in a load, or behind a box of its own
    # process, draws none, and the input goes on as a player's would.
    while (($(frames_now) < from + $1)) && ((t < 500)); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.02  # the poll's interval
        t=$((t + 1))
    done
}
pause() {
    local from wanted t=0
    from=$(frames_now)
    wanted=$(awk -v s="$1" -v f="${XJ_PAUSE_FPS:-15}" 'BEGIN { printf "%d", s * f }')
    sleep "$1"
    # A program that draws no frames (a load, or its end) holds the pause
    # for two minutes at most.
    while [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null && (($(frames_now) - from < wanted)) && ((t < 1200)); do
        sleep 0.05
        t=$((t + 1))
    done
}

until_true() {
    local test=$1 limit=${2:-60} start=$SECONDS
    until eval "$test"; do
        alive
        ((SECONDS - start < limit)) || return 1
        # The poll's interval: the TEST is what is waited for.
        sleep 0.1
    done
}
to_menu_page() {
    act_until "$1" 'log_since_act "^menu_(build|leave)	"' || fail "'$1' opened no page of the menu panel"
    until_true 'log_since_act "^menu_page	"' 120 || fail "the menu panel's page did not open"
}
act_mark=0
log_since_act() { tail -n +"$((act_mark + 1))" "$work/run.log" | grep -qE "$1"; }
act_until() {
    local action=$1 test=$2 tries=${3:-6} limit=${4:-8} i
    act_mark=$(wc -l <"$work/run.log")
    for ((i = 0; i < tries; i++)); do
        eval "$action"
        until_true "$test" "$limit" && return 0
    done
    return 1
}

log_since_mark() { tail -n +"$((mark + 1))" "$work/run.log" | grep -qE "$1"; }
expect_log() { grep -qE "$1" "$work/run.log" || fail "the run log has no line like '$1'"; }
wait_log() {
    local pattern=$1 limit=${2:-30} t=0
    while ! grep -qE "$pattern" "$work/run.log"; do
        alive
        sleep 0.1
        t=$((t + 1))
        [[ $t -lt $((limit * 10)) ]] || fail "waited ${limit} s for a log line like '$pattern'"
    done
}
wait_since_mark() {
    local pattern=$1 limit=$2 what=$3 t=0
    while ! log_since_mark "$pattern"; do
        alive
        sleep 0.1
        t=$((t + 1))
        [[ $t -lt $((limit * 10)) ]] || fail "waited ${limit} s for $what"
    done
}
# The set-up (screen 11) uncovers itself over its first frames and takes no
# click until its "setup_open" line: waiting for it is waiting for the
# screen.
wait_screen() {
    wait_since_mark "^screen	[0-9]+	$1\$" "${2:-30}" "screen $1"
    [[ $1 != 11 ]] || wait_since_mark "^setup_open\$" "${2:-30}" "the set-up to take input"
}
wait_frame() { wait_since_mark "^frame	[0-9]+	$1\$" "${2:-30}" "frame $1"; }
wait_start_menu() {
    wait_screen 13 "${1:-30}"
    wait_since_mark '^start_menu_open$' "${1:-30}" "the start menu's opening zoom to end"
}

dump() {
    local d found=0
    for d in "${declared_dumps[@]}"; do [[ $d == "$1" ]] && found=1; done
    [[ $found -eq 1 ]] || fail "dump $1 was not declared with dumps before start"
    touch "$work/dump-$1"
    # Its last line: a reader of the first may be ahead of the rest. A
    # dump asked for during a load comes after it.
    wait_log "^dumped	[0-9]+	$1\$" 120
}

looked=0
look() { looked=$((looked + 1)); at="d$looked"; dump "$at"; }
frame_after_input() {
    local from
    from=$(frames_now)
    until_true "((\$(frames_now) >= $from + 3))" 120 || fail "the program drew no frame for two minutes"
}

shot() {
    alive
    sleep "${XJ_SHOT_SETTLE:-0.4}"
    local png="$XJ_OUT/$name-$1.png"
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$png"
    shots+=("$png")
    shot_fewest+=("${2:-16}")
}

snap() {
    alive
    xwd -root -silent >"$work/snap-$1.xwd"
}
snap_shot() {
    local png="$XJ_OUT/$name-$1.png"
    xwdtopnm <"$work/snap-$1.xwd" 2>/dev/null | pnmtopng >"$png"
    shots+=("$png")
    shot_fewest+=("${2:-16}")
}

small_disk() {
    local kb=${1:?kilobytes} used
    used=$(du -sk "$work/data" | cut -f1)
    mv "$work/data" "$work/data-set"
    mkdir "$work/data"
    if ! mount -t tmpfs -o "size=$((used + kb))k" tmpfs "$work/data" 2>/dev/null; then
        rmdir "$work/data"
        mv "$work/data-set" "$work/data"
        return 1
    fi
    cp -R "$work/data-set/." "$work/data/" || fail "the data set does not fit its file system"
    rm -rf "$work/data-set"
}

fill_disk() {
    dd if=/dev/zero of="$work/data/filler" bs=4k status=none 2>/dev/null || true
    # The last blocks a file of its own can take.
    local n
    for n in 1 2 3 4 5 6 7 8; do head -c 512 /dev/zero >"$work/data/filler-$n" 2>/dev/null || true; done
    [[ $(df -k --output=avail "$work/data" | tail -1 | tr -d ' ') -eq 0 ]] || fail "the data folder's file system is not full"
}

finish() {
    if [[ -n "$pid" ]]; then
        local t
        for t in $(seq 1 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        if kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
        wait "$pid" 2>/dev/null || true
        pid=""
        one_window
    fi
}

# From its start to its end the program mapped one window, once: the one
# the journey found (besides the boxes it showed).
one_window() {
    local fault
    fault=$(one_window_fault "$xev_log" "$window" "${boxes[@]}") || fail "$fault"
}

box() {
    local pattern=$1 limit=${2:-30} i id
    for i in $(seq 1 $((limit * 10))); do
        for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null || true); do
            id=$(printf '0x%x' "$id")
            [[ "$id" == "$window" ]] && continue
            box=$id
            boxes+=("$box")
            eval "$(xdotool getwindowgeometry --shell "$box" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=/box_\1=/p')"
            box_x=$box_X box_y=$box_Y box_w=$box_WIDTH box_h=$box_HEIGHT
            echo "x_journey $name: a box \"$(xdotool getwindowname "$box")\" at ($box_x, $box_y), $box_w x $box_h"
            return 0
        done
        alive
        sleep 0.1
    done
    fail "no box like '$pattern' showed in $limit s"
}
click_box() {
    alive
    xdotool mousemove --window "$box" "$1" "$2" 2>/dev/null || fail "the pointer could not be moved into the box"
    sleep 0.05
    input_begin
    xdotool click 1
    input_done
}
no_box() {
    local id
    for id in "${boxes[@]}"; do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then fail "the box $id still shows"; fi
    done
}
wait_end() {
    local wanted=$1 limit=${2:-30} t=0 status=0
    while kill -0 "$pid" 2>/dev/null; do
        sleep 0.1
        t=$((t + 1))
        [[ $t -lt $((limit * 10)) ]] || fail "the program still runs ${limit} s later"
    done
    wait "$pid" || status=$?
    pid=""
    [[ $status -eq $wanted ]] || fail "the program ended with status $status, not $wanted"
    echo "x_journey $name: the program ended with status $status"
    one_window
}

timed_gap() {
    local gap=$1 first=$2 second=$3 from
    from=$(($(wc -l <"$work/run.log") + 1))
    rm -f "$work/gap-$gap"
    # Each new line of the log is stamped as it arrives: tail follows the
    # file (woken by the kernel where it can, else every 10 ms) and the
    # loop reads the clock per line, so the timing does not depend on how
    # quickly a busy machine starts a poll's processes.
    (
        exec {follow}< <(exec tail -s 0.01 -n +"$from" -f "$work/run.log")
        follower=$!
        t1=""
        while IFS= read -r -t 60 line <&"$follow"; do
            now=${EPOCHREALTIME/./}
            if [[ -z "$t1" && $line =~ $first ]]; then t1=$now; fi
            if [[ -n "$t1" && $line =~ $second ]]; then
                echo $(((now - t1) / 1000)) >"$work/gap-$gap.part"
                mv "$work/gap-$gap.part" "$work/gap-$gap"
                break
            fi
        done
        kill "$follower" 2>/dev/null || true
    ) &
    helpers+=($!)
}
gap_ms() {
    local limit=${2:-30} t=0
    while [[ ! -e "$work/gap-$1" ]]; do
        sleep 0.1
        t=$((t + 1))
        [[ $t -lt $((limit * 10)) ]] || fail "waited ${limit} s for the timing $1"
    done
    cat "$work/gap-$1"
}

peer() {
    local who=$1 script=$2 dir="$work/peer-$1"
    mkdir -p "$dir/home"
    cp -R "$XJ_SET" "$dir/data"
    sed "s|@SHARED@|$work/shared|g" "$script" >"$dir/input"
    : >"$dir/run.log"
    (
        cd "$dir/data"
        exec env HOME="$dir/home" XDG_DATA_HOME="$dir/home" XDG_CONFIG_HOME="$dir/home" \
            XDG_RUNTIME_DIR="$dir/home" USER="$who" VELMORA_HEADLESS=1 SDL_VIDEODRIVER=dummy \
            SDL_AUDIODRIVER=dummy VELMORA_FRAME_MS=33 VELMORA_SEED="${XJ_SEED:-1}" \
            VELMORA_RUN_LOG="$dir/run.log" VELMORA_INPUT_SCRIPT="$dir/input" \
            timeout "${XJ_TIMEOUT:-900}" "$XJ_PROGRAM" window nointro
    ) >"$dir/stdout" 2>&1 &
    peer_pid[$who]=$!
}
peer_log() { echo "$work/peer-$1/run.log"; }
peer_done() {
    local who=$1 limit=${2:-60} t=0 status=0
    while kill -0 "${peer_pid[$who]}" 2>/dev/null; do
        sleep 0.1
        t=$((t + 1))
        [[ $t -lt $((limit * 10)) ]] || fail "the copy $who still runs after ${limit} s (its last lines: $(tail -3 "$work/peer-$who/run.log" | tr '\t\n' ' ;'))"
    done
    wait "${peer_pid[$who]}" || status=$?
    [[ $status -eq 0 ]] || fail "the copy $who ended with status $status: $(grep -v '^==' "$work/peer-$who/stdout" | tail -3 | tr '\n' ' ')"
    if grep -qE '^script' "$work/peer-$who/run.log"; then
        fail "the copy $who gave up: $(grep -E '^script' "$work/peer-$who/run.log" | head -1)"
    fi
}
setting() { apply_run_settings "$work/data" <(echo "setting $1 $2"); }
signal() { : >"$work/shared/$1"; }
await() {
    local limit=${2:-60} t=0
    while [[ ! -e "$work/shared/$1" ]]; do
        alive
        sleep 0.1
        t=$((t + 1))
        [[ $t -lt $((limit * 10)) ]] || fail "waited ${limit} s for the signal $1$(peers_last_lines)"
    done
}
# Where each headless copy stood: its run log's last lines (for a failed
# wait on a signal one of them was to give).
peers_last_lines() {
    local who
    for who in "${!peer_pid[@]}"; do
        printf '\n--- the copy %s, its last lines:\n' "$who"
        tail -8 "$work/peer-$who/run.log"
    done
}

XJ_SCREEN=""
source "$XJ_JOURNEY"
finish
for i in "${!shots[@]}"; do
    png=${shots[$i]}
    colours=$(pngtopnm "$png" | ppmhist -noheader | wc -l)
    [[ $colours -ge ${shot_fewest[$i]} ]] || { echo "x_journey $name: $png has $colours colours" >&2; exit 1; }
    echo "x_journey $name: $png ($colours colours)"
done
echo "x_journey $name: passed"

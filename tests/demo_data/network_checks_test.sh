#!/usr/bin/env bash
# The network runner's checks across machines, on run logs made up here:
#   network_checks_test.sh <network_run.sh>
# Each case gives every machine its run log (a stand-in program writes it
# where the runner asks) and one check, and says whether the runner must
# pass or fail it; a check that passes a fault, or fails a good run, fails
# this test.
set -uo pipefail
runner="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/set" "$work/logs"
# The stand-in program: the log kept for its machine (USER) is its run log.
# Its script's "signal FILE EPOCH" lines make the signal files, dated then.
cat >"$work/program" <<'EOF'
#!/usr/bin/env bash
cp "$CHECKS_LOGS/$USER.log" "$VELMORA_RUN_LOG"
while read -r _ verb path when; do
    if [[ "$verb" == signal && -n "$when" ]]; then touch -d "@$when" "$path"; fi
done <"$VELMORA_INPUT_SCRIPT"
EOF
chmod +x "$work/program"

# A fortress line of dump DUMP: id, whether the machine owns it, hexes, units.
fort() {
    printf 'fort\t%s\tid=%s\towner=0\tlocal=%s\tx=1.00\ty=50.00\tz=2.00\theading=0.5000\thexes=%s\tgrid=%s\tunits=%s\n' \
        "$1" "$2" "$3" "$4" "g$4" "$5"
}
# Machine a owns fortress 1, b fortress 2; both build between "before"
# and "after". $1, $2: a's fortress 1 in "after" as a and b see it
# (hexes), $3: b's fortress 2 as b and a see it, $4: units of fortress 1
# on b; $5: whether b wrote "after" at all.
logs() {
    for m in a b; do
        {
            printf 'dump\t10\tbefore\n'
            fort before 1 "$([[ $m == a ]] && echo 1 || echo 0)" 49 5
            fort before 2 "$([[ $m == b ]] && echo 1 || echo 0)" 81 1
            if [[ $m == a || "$5" == yes ]]; then
                printf 'dump\t20\tafter\n'
                if [[ $m == a ]]; then fort after 1 1 "$1" 6; fort after 2 0 "$3" 2; fi
                if [[ $m == b ]]; then fort after 1 0 "$2" "$4"; fort after 2 1 "$3" 2; fi
            fi
        } >"$work/logs/$m.log"
    done
}

failures=0
expect() {  # expect pass|fail CHECK
    local want="$1"
    shift
    rm -rf "$work/journey" "$work/pictures"
    mkdir -p "$work/journey"
    printf '%s' "${signals:-}" >"$work/journey/a.run"
    : >"$work/journey/b.run"
    echo "$*" >"$work/journey/checks"
    if CHECKS_LOGS="$work/logs" "$runner" "$work/program" "$work/set" "$work/journey" "$work/pictures" 0 30 \
        >"$work/out" 2>&1; then got=pass; else got=fail; fi
    if [[ "$got" != "$want" ]]; then
        echo "\"$*\" on $case_name: the runner says $got, not $want:" >&2
        sed 's/^/    /' "$work/out" >&2
        failures=$((failures + 1))
    fi
}

case_name="every copy grew with its owner"
logs 50 50 83 6 yes
expect pass grew before after hexes 1 a
expect pass grew before after hexes 2 b
expect pass grew before after units 1
expect fail grew before after hexes 1
expect fail grew before after hexes 2 a
expect fail grew before after units 2 own
expect fail grew before after nosuchfield 1

case_name="b's copy of a's fortress missed a hex"
logs 50 49 83 6 yes
expect pass grew before after hexes 1 own a
expect fail grew before after hexes 1 a

case_name="b's copy of a's fortress missed the unit"
logs 50 50 83 5 yes
expect fail grew before after units 1
expect pass grew before after units 1 own

case_name="b never wrote the second dump"
logs 50 50 83 6 no
expect fail grew before after hexes 1 a

case_name="one line shown once everywhere, another twice on b"
printf 'shown\tb: hello\nshown\ta: other\n' >"$work/logs/a.log"
printf 'shown\tb: hello\nshown\ta: other\nshown\ta: other\n' >"$work/logs/b.log"
expect pass once b: hello
expect fail once a: other
expect fail once never shown

case_name="a name shown as a line of its own on both, another only inside a line on b"
printf 'shown\thost\nshown\tjoin1\n' >"$work/logs/a.log"
printf 'shown\thello from join1\nshown\thost\n' >"$work/logs/b.log"
expect pass line host
expect fail line join1
expect fail line hos
expect pass chat join1

case_name="a departure shown on b before the dump, another on a only after it"
printf 'dump\t20\tmid\nshown\tb has left the game.\n' >"$work/logs/a.log"
printf 'box\tc has left the game.\ndump\t20\tmid\n' >"$work/logs/b.log"
expect pass none mid b has left the game.
expect fail none mid c has left the game.
expect fail none nosuchdump b has left the game.

case_name="a's two lines in order on a, the other way round on b, b's line after both"
printf 'shown\ta: first\nshown\tb: hello\nshown\ta: second\n' >"$work/logs/a.log"
printf 'shown\ta: second\nshown\ta: first\nshown\tb: hello\n' >"$work/logs/b.log"
expect fail order "a: first | a: second"
expect pass order "a: first | b: hello"
expect fail order "a: first | a: third"

case_name="a's player rows sum f6 to 1 in its dump, b never wrote it"
printf 'dump\t10\tend\nstat\tend\t0\tf6=0\nstat\tend\t1\tf6=1\n' >"$work/logs/a.log"
printf 'dump\t5\tearlier\n' >"$work/logs/b.log"
expect pass statsum end stat f6 1 a
expect fail statsum end stat f6 2 a
expect fail statsum end stat f6 1
expect fail statsum end stat f6 1 a,b
expect fail statsum end stat nosuchfield 1 a

# Statistics rows: a books 50 crystal (f11) to its player 1, sent to b.
stat_logs() {  # stat_logs A_F11 B_F11 B_LINES_AFTER_ITS_DUMP
    printf 'statistic\t1000\tsent\tadd\tplayer=1\tf11\t50\ngathered\t1000\tfort=10000001\tplayer=1\tkind=0\tamount=50.000\tbooked=50\ndump\t10\tend\nfort\tend\tid=10000001\towner=1\tlocal=1\nstat\tend\t1\tf10=0\tf11=%s\n' "$1" >"$work/logs/a.log"
    printf 'caught\t990\tfort=10000001\tlocal=0\tobject=00000007\tkind=10000\tamount=50.000\ndump\t10\tend\nstat\tend\t1\tf10=0\tf11=%s\n%b' "$2" "$3" >"$work/logs/b.log"
}
case_name="a booked 50 to its row before its dump, b took it after its own"
stat_logs 50 0 'statistic\t1010\tgot\tadd\tplayer=1\tf11\t50\n'
expect pass stats end
case_name="a booked 50 to its row, b never took it"
stat_logs 50 0 ''
expect fail stats end
case_name="a booked 50 to its row, b took it twice before its dump"
stat_logs 50 100 ''
expect fail stats end
case_name="a booked 50 to its row, b took 40 after its dump"
stat_logs 50 0 'statistic\t1010\tgot\tadd\tplayer=1\tf11\t40\n'
expect fail stats end
case_name="the rows agree"
stat_logs 50 50 ''
expect pass stats end

case_name="a's session sent 40 messages again between its dumps, b's no session line in the second"
printf 'dump\t10\tkill\nsession\tkill\tresends=100\tduplicates=0\ndump\t20\treported\nsession\treported\tresends=140\tduplicates=3\n' >"$work/logs/a.log"
printf 'dump\t10\tkill\nsession\tkill\tresends=5\tduplicates=0\n' >"$work/logs/b.log"
expect pass resends a kill reported 40
expect fail resends a kill reported 39
expect fail resends b kill reported 1000

case_name="a's session sent 3 messages a second again over 10 s of its clock between its dumps, b's no traffic line between them"
printf 'dump\t10\tkill\ntraffic\thost\tt=5.0\tspan=5.0\tresends=2.0\ntraffic\thost\tt=10.0\tspan=5.0\tresends=4.0\ndump\t20\treported\ntraffic\thost\tt=15.0\tspan=5.0\tresends=90.0\n' >"$work/logs/a.log"
printf 'traffic\thost\tt=5.0\tspan=5.0\tresends=2.0\ndump\t10\tkill\ndump\t20\treported\n' >"$work/logs/b.log"
expect pass resendrate a kill reported 3
expect fail resendrate a kill reported 2.9
expect fail resendrate b kill reported 1000

case_name="a sent row 2 1.5 messages a second again over 10 s between its dumps, and row 1 20; b's traffic names row 2"
printf 'dump\t10\tkill\ntraffic\thost\trow=0\tt=5.0\tspan=5.0\tresends=21.0\tresend-r1=500/20.0\tresend-r2=30/1.0\ntraffic\thost\trow=0\tt=10.0\tspan=5.0\tresends=22.0\tresend-r1=500/20.0\tresend-r2=60/2.0\ndump\t20\treported\n' >"$work/logs/a.log"
printf 'traffic\tclient\trow=2\tt=5.0\tspan=5.0\tresends=0.0\n' >"$work/logs/b.log"
expect pass "resendrate a>b kill reported 1.5"
expect fail "resendrate a>b kill reported 1.4"
expect fail "resendrate a kill reported 6"
case_name="the same, b's traffic names row 1"
printf 'traffic\tclient\trow=1\tt=5.0\tspan=5.0\tresends=0.0\n' >"$work/logs/b.log"
expect fail "resendrate a>b kill reported 6"
case_name="the same, b wrote no traffic line"
printf 'dump\t10\tkill\n' >"$work/logs/b.log"
expect fail "resendrate a>b kill reported 1000"

# Track lines: a owns fortress 1 and flies it along x from 1000 s to 1010 s
# of the wall clock (the signals "fly" and "landed"); b's copy follows it
# 0.4 s behind, but for the stand given (its first and last second), and
# b's own fortress 2 stands still all along, its copy on a too.
track() {  # track STAND_FROM STAND_TO (seconds into the flight; b's copy stands between)
    : >"$work/logs/a.log"
    : >"$work/logs/b.log"
    for ((i = 0; i <= 100; i++)); do
        t=$((1000000 + i * 100))
        x=$(awk -v i="$i" 'BEGIN { printf "%.3f", i * 2 }')
        copy=$(awk -v i="$i" -v a="$1" -v b="$2" 'BEGIN { j = i - 4; if (j < 0) j = 0
            if (i >= a * 10 && i <= b * 10) j = a * 10 - 4; if (j < 0) j = 0; printf "%.3f", j * 2 }')
        printf 'track	%d	id=10000001	local=1	x=%s	z=5.000
track	%d	id=20000001	local=0	x=9.000	z=9.000
'             "$t" "$x" "$t" >>"$work/logs/a.log"
        printf 'track	%d	id=10000001	local=0	x=%s	z=5.000
track	%d	id=20000001	local=1	x=9.000	z=9.000
'             "$t" "$copy" "$t" >>"$work/logs/b.log"
    done
}
signals=$'1 signal @SHARED@/fly 1000
2 signal @SHARED@/landed 1010
'
case_name="b's copy follows a's fortress 0.4 s behind, without standing"
track 20 20
expect pass still fly landed 1
case_name="b's copy stands still for three seconds while a flies"
track 3 6
expect fail still fly landed 2
expect pass still fly landed 3.5
expect fail still fly nosuchsignal 10
# The first move: b's copy follows 0.4 s after a's fortress first moved,
# or stands for the first three seconds of the flight.
case_name="b's copy first moves 0.4 s after a's fortress"
track 20 20
expect pass firstmove fly landed 1
expect fail firstmove fly landed 0.3
case_name="b's copy first moves three seconds after a's fortress"
track 0 3
expect fail firstmove fly landed 2
expect pass firstmove fly landed 3.5
case_name="b's copy never moves while a's fortress flies"
track 0 20
expect fail firstmove fly landed 30
# Traffic lines placed by the track lines before them: a sent message 64
# (a deposit's health states) at 3.6 a second in the line written 4 s into
# the flight (1000 s to 1010 s), at 0.4 in those before and after it.
sent_logs() {  # sent_logs RATE_IN_THE_FLIGHT (none: no line in the flight)
    : >"$work/logs/a.log"
    local i rate times=(994000 999000 1004000 1011000)
    for ((i = 0; i <= 3; i++)); do
        printf 'track\t%d\tid=10000001\tlocal=1\tx=1.000\tz=5.000\n' "${times[$i]}" >>"$work/logs/a.log"
        rate=0.4
        if ((i == 2)); then
            [[ "$1" == none ]] && continue
            rate="$1"
        fi
        printf 'traffic\thost\trow=0\tt=%d.0\tspan=5.0\tbytes=900\tkind8=800/20.0\tkind64=30/%s\n' $((i * 5)) "$rate" \
            >>"$work/logs/a.log"
    done
    : >"$work/logs/b.log"
}
case_name="a sends message 64 at 3.6 a second while its fortress flies"
sent_logs 3.6
expect pass sent a 64 fly landed 1
expect fail sent a 64 fly landed 5
expect fail sent a 8 fly landed 30
expect fail sent a 64 fly nosuchsignal 1
expect fail sent nosuchmachine 64 fly landed 1
case_name="a sends message 64 only before and after the flight"
sent_logs 0.4
expect fail sent a 64 fly landed 1
case_name="a writes no traffic line while its fortress flies"
sent_logs none
expect fail sent a 64 fly landed 0
signals=""

# Chat lines with the wall clock's time: a (row 0, resend interval 250 ms)
# sends three lines, the first two to b (row 1) and to row 2, the third
# to row 2 alone; b shows them 40 and 60 ms later, or the second 400 ms
# or 3 s later, or never.
chat_logs() {  # chat_logs DELAY_OF_THE_SECOND (none: never)
    printf 'link	host	latency=63	resend=250	lifetime=189
chat	5000	sent	self=0	to=1,2	q 1
chat	6000	sent	self=0	to=1,2	q 2
chat	7000	sent	self=0	to=2	q 3
'         >"$work/logs/a.log"
    printf 'chat	5040	got	self=1	from=0	q 1
' >"$work/logs/b.log"
    if [[ "$1" != none ]]; then printf 'chat	%d	got	self=1	from=0	q 2
' $((6000 + $1)) >>"$work/logs/b.log"; fi
}
case_name="b shows a's lines within a's resend interval"
chat_logs 60
expect pass chatwithin a b 0.25 q
expect fail chatwithin a b 0.05 q
expect fail chatwithin a b 0.25 nosuchline
case_name="b shows a's second line 400 ms after it was sent"
chat_logs 400
expect fail chatwithin a b 0.25 q
expect pass chatwithin a b 0.5 q
case_name="b shows a's second line 3 s after it was sent"
chat_logs 3000
expect fail chatwithin a b 2 q
case_name="b never shows a's second line"
chat_logs none
expect fail chatwithin a b 3 q

# Boxes: an error report's box at the start of the battle on b, a lost
# connection on a after its dump.
case_name="b showed an error box before its dump, a a lost connection after its own"
printf 'frame\t5\tEnterGame\ndump\t10\tgame1\nbox\tConnection lost.\n' >"$work/logs/a.log"
printf 'frame\t5\tEnterGame\nbox\tError writing model .\\models\\units\\ct1.geo\ndump\t10\tgame1\n' >"$work/logs/b.log"
expect fail nobox
expect fail nobox game1 Connection lost.
expect fail nobox "game1 Error writing | Something else"
case_name="a lost connection after the dump, nothing on b"
printf 'dump\t10\tgame1\n' >"$work/logs/b.log"
expect pass nobox game1 Connection lost.
expect pass nobox "game1 Server is full. | Connection lost."
expect fail nobox game1 Server is full.
expect fail nobox
expect fail nobox nosuchdump Connection lost.
case_name="a lost connection before the dump"
printf 'box\tConnection lost.\ndump\t10\tgame1\n' >"$work/logs/a.log"
expect fail nobox game1 Connection lost.

# Conversions: each machine opens a temporary per model it converts.
convert() {  # convert MACHINE MODEL...: one conversion each, at the start of the battle
    printf 'frame\t5\tEnterGame\n' >"$work/logs/$1.log"
    local m="$1" n=0
    shift
    for model in "$@"; do
        n=$((n + 1))
        printf 'open\trb\t%s.geo\tfailed\nopen\twb\t.\\models\\units\\%s.geo.4242-%d.tmp\tloose\n' "$model" "$model" "$n" >>"$work/logs/$m.log"
    done
    printf 'frame\t6\tGameFrame\n' >>"$work/logs/$m.log"
}
case_name="both machines converted their models at the start of the battle, once each"
convert a ct1 cowshop
convert b ct1 4a
expect pass fresh
case_name="b converted ct1 twice (a second conversion during the first)"
convert b ct1 4a CT1
expect fail fresh
case_name="b converted nothing at the start (its copy held the converted models)"
printf 'frame\t5\tEnterGame\nopen\trb\tct1.geo\tloose\nframe\t6\tGameFrame\n' >"$work/logs/b.log"
expect fail fresh

# Score pages: the last figures of each column.
score_logs() {  # score_logs A_COLUMN_1 B_COLUMN_1_FIRST B_COLUMN_1_LAST
    printf 'score\t0\tunits_lost=0\tforts_lost=0\nscore\t1\tunits_lost=%s\tforts_lost=1\n' "$1" >"$work/logs/a.log"
    printf 'score\t0\tunits_lost=0\tforts_lost=0\nscore\t1\tunits_lost=%s\tforts_lost=1\n' "$2" >"$work/logs/b.log"
    [[ -z "${3:-}" ]] || printf 'score\t1\tunits_lost=%s\tforts_lost=1\n' "$3" >>"$work/logs/b.log"
}
case_name="b's page showed player 1 with 1 unit lost, then the 6 a shows"
score_logs 6 1 6
expect pass scores
expect pass scores a,b
case_name="b's page kept player 1 with 1 unit lost"
score_logs 6 6 1
expect fail scores
expect pass scores a
case_name="b showed no score page"
score_logs 6 6
printf 'dump\t10\tgame1\n' >"$work/logs/b.log"
expect fail scores
case_name="b's page has no column 0"
score_logs 6 6
printf 'score\t1\tunits_lost=6\tforts_lost=1\n' >"$work/logs/b.log"
expect fail scores

# A variant run: the base's scripts and checks with the variant's added; a
# machine's own "env" line reaches that machine alone (here it points a's
# stand-in at other logs), and a message box counts as shown.
case_name="a variant whose machine a has its own setting"
variant() {  # variant pass|fail: the runner on the variant
    local want="$1"
    rm -rf "$work/runs" "$work/pictures"
    mkdir -p "$work/runs/base" "$work/runs/variant"
    : >"$work/runs/base/a.run"
    : >"$work/runs/base/b.run"
    echo "once b: hello" >"$work/runs/base/checks"
    echo base >"$work/runs/variant/base"
    echo "env CHECKS_LOGS=$work/alt" >"$work/runs/variant/a.run"
    echo "chaton a Connection lost." >"$work/runs/variant/checks"
    if CHECKS_LOGS="$work/logs" "$runner" "$work/program" "$work/set" "$work/runs/variant" "$work/pictures" 0 30 \
        >"$work/out" 2>&1; then got=pass; else got=fail; fi
    if [[ "$got" != "$want" ]]; then
        echo "the variant on $case_name: the runner says $got, not $want:" >&2
        sed 's/^/    /' "$work/out" >&2
        failures=$((failures + 1))
    fi
}
mkdir -p "$work/alt"
printf 'shown\tb: hello\n' >"$work/logs/b.log"
printf 'shown\tb: hello\nbox\tConnection lost.\n' >"$work/alt/a.log"
variant pass
case_name="the base's check fails on a's own logs"
printf 'shown\tb: hello\nshown\tb: hello\nbox\tConnection lost.\n' >"$work/alt/a.log"
variant fail
case_name="the variant's check fails on a's own logs"
printf 'shown\tb: hello\n' >"$work/alt/a.log"
variant fail

((failures == 0)) || exit 1
echo "network checks: every case as expected"

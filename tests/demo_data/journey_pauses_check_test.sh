#!/usr/bin/env bash
# The check that journeys wait for states rather than for fixed pauses, on
# journeys made up here:
#   journey_pauses_check_test.sh <check_journey_pauses.sh>
# Each case writes a folder of journey files (and, when it gives one, the
# list of journeys with pauses left) and says whether the check must pass
# or fail it; a check that passes a bare pause, or fails a journey whose
# pauses say why, fails this test.
set -uo pipefail
check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
# expect pass|fail NAME: runs the check on $work/case (list $work/list
# when there is one).
expect() {
    local status=0 out
    out=$("$check" "$work/case" "$work/list" 2>&1) || status=$?
    if [[ $1 == pass && $status -ne 0 ]] || [[ $1 == fail && $status -eq 0 ]]; then
        echo "FAILED: $2: the check should $1, it said (status $status):"
        sed 's/^/    /' <<<"$out"
        failures=$((failures + 1))
    else
        echo "ok: $2"
    fi
}
fresh() { rm -rf "$work/case" "$work/list"; mkdir -p "$work/case"; }

fresh
printf 'click 10 10\npause 1\nshot a\n' >"$work/case/a.journey"
expect fail "a bare pause after a click"

fresh
printf 'click 10 10\nwait_screen 1\nshot a\n' >"$work/case/a.journey"
expect pass "a wait for the screen"

fresh
printf 'hold Up 2\npause 1  # real time: the fortress drifts on\n' >"$work/case/a.journey"
expect pass "a pause that says why real time is the point"

fresh
printf 'f() {\n    for i in 1 2; do look; sleep 0.1; done\n}\n' >"$work/case/a.steps"
expect fail "a bare sleep in a sourced steps file"

fresh
printf 'x=1; pause 2\n' >"$work/case/a.journey"
expect fail "a bare pause after a semicolon"

fresh
printf '# pause 3 in a comment is no call\necho "then pause here"\n' >"$work/case/a.journey"
expect pass "the word in a comment or a string"

fresh
printf 'pause 1\npause 2\n' >"$work/case/a.journey"
printf 'a.journey 2\n' >"$work/list"
expect pass "a listed journey with as many pauses as its count"

fresh
printf 'pause 1\npause 2\npause 3\n' >"$work/case/a.journey"
printf 'a.journey 2\n' >"$work/list"
expect fail "a listed journey with more pauses than its count"

fresh
printf 'pause 1\n' >"$work/case/a.journey"
printf 'a.journey 2\n' >"$work/list"
expect fail "a listed journey with fewer pauses than its count"

fresh
printf 'pause 1\n' >"$work/case/a.journey"
printf 'pause 1\n' >"$work/case/b.journey"
printf 'a.journey 1\n' >"$work/list"
expect fail "a journey not listed beside a listed one"

fresh
printf 'wait_log x\n' >"$work/case/a.journey"
printf 'gone.journey 1\n' >"$work/list"
expect fail "a list naming a journey that is not there"

((failures == 0)) || { echo "$failures cases failed"; exit 1; }
echo "every case as expected"

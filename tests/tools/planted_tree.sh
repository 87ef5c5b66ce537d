# What the tests of the source tree checks share (sourced): a scratch
# folder $work, removed at the end; files planted under $work/src;
# failures named and counted; a run of the check with its output and
# status kept; the ending.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

plant() {  # plant <file> <line>...
    local file="$work/src/$1"; shift
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$@" > "$file"
}

# Runs a command: what it wrote (stderr too) in $out, its status in $status.
run_check() {  # run_check <command> <argument>...
    out="$("$@" 2>&1)"
    status=$?
}

# Status 1 after any failure, else the line that says every case behaved.
finish() {  # finish <check's name>
    if [ "$failures" -ne 0 ]; then exit 1; fi
    echo "$1: all cases behave"
}

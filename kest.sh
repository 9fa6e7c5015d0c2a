#!/usr/bin/env bash
# qtKEST's commands:
#   ./kest.sh run    install what is missing, build the release program and
#                    open the editor on the project's sample mission (or in
#                    the sample game folder with the switches given)
#   ./kest.sh test   install what is missing, build the fast-debug flavour, check
#                    the sources for iterator ranges that mix containers and for
#                    what outlives its memory, run every test, then build the
#                    release program and start it once
#   ./kest.sh asan   install what is missing, build the fast-debug flavour with
#                    the address and undefined-behaviour sanitizers (failing
#                    on a compiler warning) and run every test under them,
#                    leak checking on
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$ROOT"

JOBS="${KEST_JOBS:-$(nproc)}"

# The editor on the single-player sample mission: what "run" shows without
# arguments, and what the smoke run starts.
SAMPLE_RUN=(-start_mission sample.mv2)

setup_ccache() {
    # Objects are built with paths relative to the clone's root, so a clone in
    # another folder hits what earlier builds on this machine left in the cache.
    export CCACHE_BASEDIR="$ROOT"
    export CCACHE_NOHASHDIR=1
    export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
    export CCACHE_COMPILERCHECK=content
    export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
}

# Builds a preset; its output is kept in build/<preset>.log for the warning
# check.
build() {
    local preset="$1"
    cmake --preset "$preset" >/dev/null
    mkdir -p "$ROOT/build"
    local rc=0
    cmake --build --preset "$preset" -j "$JOBS" 2>&1 | tee "$ROOT/build/$preset.log" || rc=$?
    [[ $rc -eq 0 ]] || exit "$rc"
}

# Fails when the build log holds a compiler or linker warning. CI builds a
# fresh clone, so every object is compiled (ccache replays the warnings of
# the objects it has), and no warning goes unseen. Warnings inside system
# headers are not reported by the compilers unless our code causes them.
fail_on_warnings() {
    local what="$1"
    local log="$2"
    local found
    found="$(grep -E ': warning: ' "$log" | sort -u || true)"
    if [[ -n "$found" ]]; then
        echo "kest.sh: the $what build gave compiler warnings:" >&2
        echo "$found" >&2
        exit 1
    fi
}

# The X server the tests share. Without -noreset it resets whenever its last
# client goes, and a test that connects during the reset is refused: tests
# that start and end one after another would fail now and then.
XVFB_ARGS=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")

# Runs a command with a display: the real one when there is one, else Xvfb.
with_display() {
    if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
        "$@"
    else
        "${XVFB_ARGS[@]}" "$@"
    fi
}

cmd_test() {
    scripts/install_deps.sh
    setup_ccache
    build fastdbg
    fail_on_warnings fastdbg "$ROOT/build/fastdbg.log"
    # A range whose ends come from two containers (two temporaries among them)
    # is undefined behaviour that neither the sanitizers nor the tests need
    # see; the checker reads the build's compile commands.
    if ! python3 tools/cppcheck/run.py --build build/fastdbg --jobs "$JOBS"; then
        echo "kest.sh: the source check failed" >&2
        exit 1
    fi
    # The file readers' fuzz targets (a clang build of their own) run briefly
    # on their seed corpus; a crash fails the run.
    fuzz/run.sh 5
    fail_on_warnings fuzz "$ROOT/build/fuzz/build.log"
    # Always under Xvfb, as CI runs them: a desktop's own GL driver, screen
    # and window manager would change what the tests draw and see.
    local rc=0
    "${XVFB_ARGS[@]}" ctest --preset fastdbg -j "$JOBS" --timeout 600 || rc=$?
    if [[ $rc -ne 0 ]]; then
        echo "kest.sh: tests failed" >&2
        exit $rc
    fi
    build release
    fail_on_warnings release "$ROOT/build/release.log"
    echo "kest.sh: smoke run of qtkest_release"
    (cd "$ROOT/sample" && with_display "$ROOT/scripts/smoke_run.sh" "$ROOT/build/release/bin/qtkest_release" \
        "$ROOT/build/release/bin/kest_smoke_client" --check-grid -- "${SAMPLE_RUN[@]}")
    echo "kest.sh: all tests passed and both programs were built"
}

cmd_asan() {
    scripts/install_deps.sh
    setup_ccache
    build asan
    fail_on_warnings asan "$ROOT/build/asan.log"
    # The test preset carries the sanitizers' options and the leak suppression
    # list (test/lsan.supp). Always under Xvfb: the test programs keep only the
    # software drivers loaded, so a desktop's own GL driver would add the
    # blocks it holds to the leak reports.
    local rc=0
    "${XVFB_ARGS[@]}" ctest --preset asan -j "$JOBS" --timeout 1800 || rc=$?
    if [[ $rc -ne 0 ]]; then
        echo "kest.sh: tests failed under the sanitizers" >&2
        exit $rc
    fi
    echo "kest.sh: all tests passed under the sanitizers"
}

cmd_run() {
    scripts/install_deps.sh
    setup_ccache
    build release
    cd "$ROOT/sample"
    if [[ $# -eq 0 ]]; then
        set -- "${SAMPLE_RUN[@]}"
    fi
    with_display "$ROOT/build/release/bin/qtkest_release" "$@"
}

case "${1:-}" in
    test) shift; cmd_test "$@" ;;
    run) shift; cmd_run "$@" ;;
    asan) shift; cmd_asan "$@" ;;
    *)
        echo "usage: $0 run|test|asan" >&2
        exit 2
        ;;
esac

#!/usr/bin/env bash
# Builds the file readers' fuzz targets (clang, libFuzzer, address and
# undefined-behaviour sanitizers; a project apart from the main build) and runs
# each on a seed corpus of fixture files.
#
#   fuzz/run.sh [seconds per target] [target...]
#
# Targets: png apng dds tga pcx jpg ani model tables sexp mission post wave netsexp nettransport netpacket neb movie joystick loadout scriptargs scriptvalues scriptrecords shipapi scriptobjects scripthandles scriptsubsystems pilot csg luajson scriptasync scriptweapons scriptmedia scriptmission scriptfile scriptgraphics html mdns pcp chatline cvobanners scriptui nettracker mvalid (default all), 5 seconds each by default.
# New inputs are kept in build/fuzz/corpus/<target>, so later runs start from
# what earlier ones found; a crash leaves its input in build/fuzz/artifacts/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KEST_FUZZ_BUILD:-$ROOT/build/fuzz}"
SECONDS_PER_TARGET="${1:-5}"
shift || true
TARGETS=("$@")
if [[ ${#TARGETS[@]} -eq 0 ]]; then
    TARGETS=(png apng dds tga pcx jpg ani model tables sexp mission post wave netsexp nettransport netpacket neb movie joystick loadout scriptargs scriptvalues scriptrecords shipapi scriptobjects scripthandles scriptsubsystems pilot csg luajson scriptasync scriptweapons scriptmedia scriptmission scriptfile scriptgraphics html mdns pcp chatline cvobanners scriptui nettracker mvalid)
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT/fuzz" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
build_targets=(fuzz_seeds)
for target in "${TARGETS[@]}"; do
    build_targets+=("fuzz_$target")
done
# The build's output is kept in build.log for the caller's warning check.
rc=0
cmake --build "$BUILD" -j "${KEST_JOBS:-$(nproc)}" --target "${build_targets[@]}" 2>&1 | tee "$BUILD/build.log" || rc=$?
[[ $rc -eq 0 ]] || exit "$rc"

rm -rf "$BUILD/seeds"
"$BUILD/bin/fuzz_seeds" "$BUILD/seeds"
mkdir -p "$BUILD/artifacts"

passed=0
failed=0
for target in "${TARGETS[@]}"; do
    mkdir -p "$BUILD/corpus/$target"
    echo "fuzz: $target for ${SECONDS_PER_TARGET}s"
    # The document reader holds a document to far less than the others' limit.
    # Its sanitizer's quarantine of freed blocks is kept small, so that the
    # limit measures what a document holds.
    rss_limit=3072
    timeout=20
    asan_extra=""
    if [[ $target == html ]]; then
        rss_limit=1024
        asan_extra=":quarantine_size_mb=32:allocator_release_to_os_interval_ms=500"
        # A document may take litehtml a second and a half to style and a
        # second to lay out (fast-debug): several times that here.
        timeout=60
    fi
    # The leak check leaves out the blocks system libraries keep until exit,
    # as the tests' sanitizer build does (with a desktop session, SDL opens
    # the session bus).
    if ASAN_OPTIONS="detect_leaks=1:abort_on_error=1$asan_extra" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        LSAN_OPTIONS="suppressions=$ROOT/test/lsan.supp:print_suppressions=0" \
        "$BUILD/bin/fuzz_$target" -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb="$rss_limit" -timeout="$timeout" -max_len=1048576 \
        -print_final_stats=0 -artifact_prefix="$BUILD/artifacts/$target-" \
        "$BUILD/corpus/$target" "$BUILD/seeds/$target" >"$BUILD/$target.log" 2>&1; then
        passed=$((passed + 1))
        echo "fuzz: $target found nothing ($(grep -c . "$BUILD/$target.log") log lines, $BUILD/$target.log)"
    else
        failed=$((failed + 1))
        echo "fuzz: $target FAILED, see $BUILD/$target.log and $BUILD/artifacts/" >&2
        tail -n 40 "$BUILD/$target.log" >&2
    fi
done

echo "fuzz: $passed passed, $failed failed"
[[ $failed -eq 0 ]]

#!/usr/bin/env bash
# Tallyvane developer entry point.
#   ./dev.sh run     install what is missing, build the program (only it), start it
#                    (./dev.sh run --help: what follows "run" goes to the program)
#   ./dev.sh test    install what is missing (packages, the de_DE.UTF-8 locale the tests use),
#                    build with sanitizers, run every test
#   ./dev.sh build   install what is missing and build (no sanitizers)
#   ./dev.sh bench   build and list the benchmark programs
#   ./dev.sh fuzz [SECONDS] [TARGET...]
#                    build the libFuzzer targets (clang, ASan, UBSan) in build-fuzz and run each
#                    for SECONDS (default 180), two at a time; targets are named as in fuzz/
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
start_dir=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

packages=(
    build-essential cmake ninja-build ccache pkg-config git
    libsqlite3-dev libsodium-dev libgtk-3-dev libx11-dev libxdamage-dev libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
    xvfb xauth xdotool x11-utils fonts-liberation poppler-utils imagemagick locales
    librsvg2-common desktop-file-utils appstream python3 sqlite3
    openbox weston xwayland at-spi2-core libatk-adaptor python3-pyatspi dbus-daemon
    iso-codes colord-data libxml2-dev libqpdf-dev libxml2-utils default-jre-headless libsaxonhe-java qpdf
)

# Only the fuzz command needs clang and its libFuzzer runtime.
fuzz_packages=(clang libclang-rt-dev)

# Tests read and write numbers under a locale whose decimal separator is a comma.
test_locale=de_DE.UTF-8

have_locale() {
    locale -a 2>/dev/null | grep -qix "${1/UTF-8/utf8}"
}

setup_locale() {
    have_locale "$test_locale" && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "The locale $test_locale is missing (the tests need it)." >&2
        echo "Add it with:  sudo localedef -i ${test_locale%%.*} -f UTF-8 $test_locale" >&2
        echo "or run this command as root." >&2
        exit 1
    fi
    echo "Generating the locale $test_locale"
    # Listed in locale.gen as well, so a later locale-gen (a glibc upgrade) keeps it.
    if [ -f /etc/locale.gen ] && ! grep -q "^$test_locale UTF-8" /etc/locale.gen; then
        if grep -q "^# *$test_locale UTF-8" /etc/locale.gen; then
            sed -i "s/^# *$test_locale UTF-8/$test_locale UTF-8/" /etc/locale.gen
        else
            echo "$test_locale UTF-8" >>/etc/locale.gen
        fi
    fi
    localedef -i "${test_locale%%.*}" -f UTF-8 "$test_locale" >/dev/null
    have_locale "$test_locale" || { echo "Could not generate $test_locale." >&2; exit 1; }
}

setup() {
    local missing=()
    for p in "${packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    else
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
        echo "or run this command as root." >&2
        exit 1
    fi
}

# configure_and_build DIR [--target NAME] [CMAKE OPTIONS...]
configure_and_build() {
    local dir=$1; shift
    local target=()
    if [ "${1:-}" = --target ]; then
        target=(--target "$2")
        shift 2
    fi
    local gen=()
    command -v ninja >/dev/null && gen=(-G Ninja)
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$here" -B "$dir" "${gen[@]}" "$@" >/dev/null
    else
        cmake -S "$here" -B "$dir" "$@" >/dev/null
    fi
    cmake --build "$dir" -j "$jobs" "${target[@]}"
}

cmd=${1:-}
case "$cmd" in
run)
    setup
    # Only the program: the test suites and benchmarks wait for `./dev.sh test` and `build`.
    configure_and_build "$here/build" --target tallyvane -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTV_SANITIZE=OFF
    exe="$here/build/src/app/tallyvane"
    shift
    # With options the program works without a window (backups, exports, invoice PDFs).
    if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "Tallyvane needs a graphical display and none is set (DISPLAY is empty)." >&2
        echo "Run it from a desktop session, or on a virtual one:  xvfb-run -a ./dev.sh run" >&2
        exit 1
    fi
    cd "$start_dir"
    exec "$exe" "$@"
    ;;
test)
    setup
    setup_locale
    configure_and_build "$here/build-check" -DCMAKE_BUILD_TYPE=Debug -DTV_SANITIZE=ON
    cd "$here/build-check"
    # The end-to-end tests start their own X servers; the rest need none, but give the whole run a
    # display so nothing depends on the caller's session.
    wrap=()
    [ -z "${DISPLAY:-}" ] && wrap=(xvfb-run -a -s "-screen 0 1920x1080x24")
    if "${wrap[@]}" ctest --output-on-failure -j "$jobs"; then
        echo "All tests passed; 0 retried."
        exit 0
    fi
    # End-to-end tests drive a real X server with xdotool, and a loaded machine can drop a key;
    # they get one more try. Any other failure stands. A retry hides a flaky test, so every one
    # is named at the end and counted in the closing line.
    failed=$(cut -d: -f2 Testing/Temporary/LastTestsFailed.log 2>/dev/null || true)
    if [ -z "$failed" ] || grep -qv '^e2e\.' <<<"$failed"; then
        exit 1
    fi
    echo "Trying the failed end-to-end tests once more:"
    status=0
    "${wrap[@]}" ctest --output-on-failure --rerun-failed || status=$?
    retried=$(grep -c . <<<"$failed")
    while read -r t; do
        echo "retried: $t"
    done <<<"$failed"
    if [ "$status" -eq 0 ]; then
        echo "All tests passed; $retried retried (flaky: each passed only on its retry)."
    else
        echo "Tests failed; $retried retried."
    fi
    exit "$status"
    ;;
build)
    setup
    configure_and_build "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTV_SANITIZE=OFF
    ;;
bench)
    setup
    configure_and_build "$here/build-bench" -DCMAKE_BUILD_TYPE=Release -DTV_SANITIZE=OFF -DTV_BUILD_TESTS=OFF
    echo "Benchmark programs:"
    find "$here/build-bench/bench" -maxdepth 2 -type f -executable -name 'bench_*' | sort
    ;;
fuzz)
    shift
    seconds=180
    if [[ ${1:-} =~ ^[0-9]+$ ]]; then
        seconds=$1
        shift
    fi
    setup "${fuzz_packages[@]}"
    dir="$here/build-fuzz"
    targets=("$@")
    if [ ${#targets[@]} -eq 0 ]; then
        for seeds in "$here"/fuzz/corpus/*/; do
            targets+=("$(basename "$seeds")")
        done
    fi
    gen=()
    command -v ninja >/dev/null && gen=(-G Ninja)
    [ -f "$dir/CMakeCache.txt" ] || CC=clang CXX=clang++ cmake -S "$here" -B "$dir" "${gen[@]}" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTV_FUZZ=ON -DTV_BUILD_TESTS=OFF -DTV_BUILD_BENCH=OFF >/dev/null
    cmake --build "$dir" -j "$jobs" --target "${targets[@]/#/fuzz_}"
    # Each target grows its own corpus in build-fuzz/corpus/<target> from the small seed corpus
    # kept in fuzz/corpus/<target>; what it finds lands in build-fuzz/artifacts/<target>.
    fuzz_one() {
        local t=$1
        mkdir -p "$dir/corpus/$t" "$dir/artifacts/$t" "$dir/runs"
        rm -f "$dir/artifacts/$t"/* # what an earlier run found is reported by that run only
        (cd "$dir" && "./fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=4096 \
            -print_final_stats=1 -artifact_prefix="artifacts/$t/" "corpus/$t" "$here/fuzz/corpus/$t" \
            >"runs/$t.log" 2>&1) || true
        local runs found
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/runs/$t.log")
        found=$(find "$dir/artifacts/$t" -type f | wc -l)
        echo "$t: ${runs:-?} executions in ${seconds}s, $found finding(s) (log: build-fuzz/runs/$t.log)"
    }
    # Two at a time: each fuzzer keeps one core busy.
    running=0
    for t in "${targets[@]}"; do
        if [ "$running" -ge 2 ]; then
            wait -n || true
            running=$((running - 1))
        fi
        fuzz_one "$t" &
        running=$((running + 1))
    done
    wait
    if [ -n "$(find "$dir/artifacts" -type f 2>/dev/null)" ]; then
        echo "Findings (reproduce with build-fuzz/fuzz/fuzz_<target> <file>):"
        find "$dir/artifacts" -type f | sort
        exit 1
    fi
    ;;
*)
    echo "usage: ./dev.sh run | test | build | bench | fuzz [SECONDS] [TARGET...]" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# The line coverage the seed corpora alone reach in each parser and state machine, with clang's
# source-based coverage:
#
#   fuzz/coverage_report.sh [CORPUS_ROOT]
#
# Builds the fuzz targets with coverage instrumentation in build-fuzz-cov, runs every target once
# over its corpus (CORPUS_ROOT/TARGET, default tests/data/fuzz/TARGET; a long run's grown corpus
# is build-fuzz/corpus), and prints each file's line coverage from llvm-cov, then the uncovered
# lines of the files below 85 % (TESSARO_COVERAGE_LINES=0 leaves them out). Needs Debian's
# clang and llvm-14 (llvm-profdata-14, llvm-cov-14).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup-env.sh
tessaro_install_packages "${TESSARO_FUZZ_PACKAGES[@]}"
corpus_root=${1:-tests/data/fuzz}
build=${BUILD_FUZZ_COV:-build-fuzz-cov}
profdata=$(command -v llvm-profdata-14 || command -v llvm-profdata)
llvmcov=$(command -v llvm-cov-14 || command -v llvm-cov)

# The files the targets are there for.
files=(
    src/report/zip_reader.cpp src/report/xml_check.cpp
    src/model/record_file.cpp src/model/record_data.cpp
    src/protocol/report_codec.cpp src/protocol/command_workflows.cpp
    src/protocol/meter_protocol.cpp src/protocol/download_plan.cpp
    src/link/socket_frame.cpp src/link/socket_hid_transport.cpp src/link/report_descriptor.cpp
    src/sim/hid_socket_server.cpp src/sim/sim_meter.cpp src/sim/meter_choice.cpp
    src/sim/sim_program_options.cpp src/cli/cli_options.cpp
    src/archive/archive_url.cpp src/archive/recording_facts.cpp src/archive/sqlite_store.cpp
    src/report/marks_sidecar.cpp src/report/json_value.cpp src/report/survey_marks.cpp
    src/report/survey_days.cpp src/report/local_clock.cpp src/cli/survey_commands.cpp
    src/cli/record_file_args.cpp src/monitor/monitor_config.cpp src/monitor/mqtt_url.cpp
    src/cli/archive_commands.cpp src/cli/monitor_command.cpp
    src/app/app_settings.cpp src/ui_base/file_names.cpp src/ui_base/folder_listing.cpp
)
# Files a target reaches only a part of (the commands of one file besides the one fuzzed): the
# functions that part is made of, as FILE:FUNCTION (the name as llvm-cov shows it).
parts=(
    "src/cli/archive_commands.cpp:ArchiveImport"
    "src/cli/archive_commands.cpp:AddOne"
    "src/cli/monitor_command.cpp:ConfigOptions"
    "src/cli/monitor_command.cpp:CmdMonitor"
    "src/cli/monitor_command.cpp:ParseDuration"
)

flags="-fprofile-instr-generate -fcoverage-mapping"
configure() {
    CC=clang CXX=clang++ cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTESSARO_FUZZ=ON -DTESSARO_WITH_QT="$2" -DTESSARO_BUILD_TESTS=OFF \
        -DTESSARO_BUILD_BENCH=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
}
configure "$build" OFF
cmake --build "$build" -j "$(tessaro_jobs)" >/dev/null
# The targets over what the windows keep need Qt Core: built alone in a second folder.
configure "$build-qt" ON
cmake --build "$build-qt" -j "$(tessaro_jobs)" --target fuzz_qt_targets >/dev/null

# The profiles stay in the build folder for llvm-cov show afterwards. The two builds each have
# their own: the core is compiled in both, and one profile of both would mix them up.
profiles=$build/profiles
rm -rf "$profiles"
mkdir -p "$profiles/main" "$profiles/qt"
summary=(-show-region-summary=false -show-branch-summary=false -show-instantiation-summary=false)
# Runs the targets of one build over their corpora: SET BUILD. Leaves SET.profdata, SET.objects
# (the first object bare, the rest with -object, one a line) and SET.txt, llvm-cov's report:
# "Filename Functions Missed Executed Lines Missed Cover", one row per file.
run_targets() {
    local set=$1 dir=$2 objects=() fuzzer name options
    for fuzzer in "$dir"/fuzz/fuzz_*; do
        [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
        name=$(basename "$fuzzer")
        [ -d "$corpus_root/$name" ] || { echo "$name: no corpus in $corpus_root/$name"; continue; }
        options=()
        if [ -f "fuzz/$name.options" ]; then
            mapfile -t options < <(grep -Ev '^[[:space:]]*(#|$)' "fuzz/$name.options")
        fi
        # -runs=0: each input of the corpus once, nothing new.
        LLVM_PROFILE_FILE="$profiles/$set/$name.%p.profraw" UBSAN_OPTIONS=halt_on_error=1 \
            "$fuzzer" -runs=0 "${options[@]}" "$corpus_root/$name" >"$profiles/$name.log" 2>&1 ||
            { cat "$profiles/$name.log" >&2; exit 1; }
        objects+=(-object "$fuzzer")
    done
    [ ${#objects[@]} -gt 0 ] || return 0
    "$profdata" merge -sparse "$profiles/$set"/*.profraw -o "$profiles/$set.profdata" 2>/dev/null
    printf '%s\n' "${objects[@]:1}" >"$profiles/$set.objects"
    mapfile -t objects <"$profiles/$set.objects"
    "$llvmcov" report "${objects[@]}" -instr-profile="$profiles/$set.profdata" "${summary[@]}" \
        2>/dev/null >"$profiles/$set.txt"
}
run_targets main "$build"
run_targets qt "$build-qt"

# The set whose report holds `file`, and its row.
row_of() {
    local set
    for set in main qt; do
        [ -f "$profiles/$set.txt" ] || continue
        awk -v f="$1" -v s="$set" 'index($1, f) && substr($1, length($1) - length(f) + 1) == f {
            print s, $0; exit }' "$profiles/$set.txt" | grep . && return 0
    done
    return 0
}

echo "== line coverage from the corpora in $corpus_root"
printf '%-40s %8s %8s %8s\n' file lines missed covered
below=()
for file in "${files[@]}"; do
    row=$(row_of "$file")
    if [ -z "$row" ]; then
        printf '%-40s %s\n' "$file" "not reached by any target"
        continue
    fi
    read -r set _ _ _ _ lines missed cover <<<"$row"
    printf '%-40s %8s %8s %8s\n' "$file" "$lines" "$missed" "$cover"
    if awk -v p="${cover%\%}" 'BEGIN { exit !(p < 85) }'; then below+=("$set:$file"); fi
done
mapfile -t main_objects <"$profiles/main.objects"
if [ ${#parts[@]} -gt 0 ]; then
    echo "== line coverage of the functions a target is there for, in files it reaches a part of"
    for part in "${parts[@]}"; do
        function=${part#*:}
        # Only that function's listing (its mangled name holds its length, then the name);
        # "LINE|COUNT|code" rows are the lines that run, COUNT 0 the ones no input reached.
        "$llvmcov" show "${main_objects[@]}" -instr-profile="$profiles/main.profdata" \
            -use-color=false -name-regex=".*[0-9]${function}E.*" 2>/dev/null |
            awk -v name="$part" '/^ *[0-9]+\| *[0-9][0-9.]*[kMGTPE]?\|/ {
                    split($0, f, "|"); gsub(/ /, "", f[2]); lines++; if (f[2] == "0") missed++ }
                END { printf "%-40s %8d %8d %7.2f%%\n", name, lines, missed,
                      lines ? 100 * (lines - missed) / lines : 0 }'
    done
fi
if [ "${TESSARO_COVERAGE_LINES:-1}" = 1 ] && [ ${#below[@]} -gt 0 ]; then
    for set in main qt; do
        [ -f "$profiles/$set.objects" ] || continue
        mapfile -t objects <"$profiles/$set.objects"
        "$llvmcov" show "${objects[@]}" -instr-profile="$profiles/$set.profdata" \
            -use-color=false 2>/dev/null >"$profiles/$set-show.txt"
    done
    for entry in "${below[@]}"; do
        set=${entry%%:*}
        file=${entry#*:}
        echo "== $file: the lines no input reaches"
        # The file's own section of the listing: from its name to the next file's.
        awk -v f="/$file:" 'substr($0, length($0) - length(f) + 1) == f { on = 1; next }
            /^\/.*:$/ { on = 0 } on && /^ *[0-9]+\| *0\|/' "$profiles/$set-show.txt"
    done
fi

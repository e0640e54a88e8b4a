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

# The profiles stay in the build folder for llvm-cov show afterwards.
profiles=$build/profiles
rm -rf "$profiles"
mkdir -p "$profiles"
objects=()
for fuzzer in "$build"/fuzz/fuzz_* "$build-qt"/fuzz/fuzz_*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    [ -d "$corpus_root/$name" ] || { echo "$name: no corpus in $corpus_root/$name"; continue; }
    options=()
    if [ -f "fuzz/$name.options" ]; then
        mapfile -t options < <(grep -Ev '^[[:space:]]*(#|$)' "fuzz/$name.options")
    fi
    # -runs=0: each input of the corpus once, nothing new.
    LLVM_PROFILE_FILE="$profiles/$name.%p.profraw" UBSAN_OPTIONS=halt_on_error=1 \
        "$fuzzer" -runs=0 "${options[@]}" "$corpus_root/$name" >"$profiles/$name.log" 2>&1 ||
        { cat "$profiles/$name.log" >&2; exit 1; }
    objects+=(-object "$fuzzer")
done
"$profdata" merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata" 2>/dev/null
# The first object is given bare, the rest with -object.
first=${objects[1]}
rest=("${objects[@]:2}")
summary=(-show-region-summary=false -show-branch-summary=false -show-instantiation-summary=false)
# "Filename Functions Missed Executed Lines Missed Cover", one row per file.
"$llvmcov" report "$first" "${rest[@]}" -instr-profile="$profiles/all.profdata" "${summary[@]}" \
    2>/dev/null >"$profiles/report.txt"
echo "== line coverage from the corpora in $corpus_root"
printf '%-40s %8s %8s %8s\n' file lines missed covered
below=()
for file in "${files[@]}"; do
    row=$(awk -v f="$file" 'index($1, f) && substr($1, length($1) - length(f) + 1) == f' \
        "$profiles/report.txt" | head -n 1)
    if [ -z "$row" ]; then
        printf '%-40s %s\n' "$file" "not reached by any target"
        continue
    fi
    read -r _ _ _ _ lines missed cover <<<"$row"
    printf '%-40s %8s %8s %8s\n' "$file" "$lines" "$missed" "$cover"
    if awk -v p="${cover%\%}" 'BEGIN { exit !(p < 85) }'; then below+=("$file"); fi
done
if [ ${#parts[@]} -gt 0 ]; then
    echo "== line coverage of the functions a target is there for, in files it reaches a part of"
    "$llvmcov" report "$first" "${rest[@]}" -instr-profile="$profiles/all.profdata" \
        -show-functions "${summary[@]}" $(printf '%s\n' "${parts[@]%%:*}" | sort -u) \
        2>/dev/null >"$profiles/functions.txt"
    for part in "${parts[@]}"; do
        function=${part#*:}
        # "Name Regions Miss Cover Lines Miss Cover ...": the lines are columns 5 to 7.
        awk -v f="$function" -v file="${part%%:*}" '$1 ~ ("(^|[:])" f "\\(") {
            printf "%-40s %8s %8s %8s\n", file ":" f, $5, $6, $7; exit }' "$profiles/functions.txt"
    done
fi
if [ "${TESSARO_COVERAGE_LINES:-1}" = 1 ] && [ ${#below[@]} -gt 0 ]; then
    "$llvmcov" show "$first" "${rest[@]}" -instr-profile="$profiles/all.profdata" \
        -use-color=false 2>/dev/null >"$profiles/show.txt"
    for file in "${below[@]}"; do
        echo "== $file: the lines no input reaches"
        # The file's own section of the listing: from its name to the next file's.
        awk -v f="$PWD/$file:" '$0 == f { on = 1; next } /^\/.*:$/ { on = 0 }
            on && /^ *[0-9]+\| *0\|/' "$profiles/show.txt"
    done
fi

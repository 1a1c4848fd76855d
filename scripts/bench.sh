#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the filter run (as "Go!" starts it after the analysis, which counted the lines for the
# progress bar), the analysis alone and logsieve-cli as a whole on generated million-QSO logs
# against `wc -l` and `cp` of the same file, in the same run, and reports the ratios and the peak
# memory. Then the desktop program (offscreen): its analysis as the settings load and a run
# started with "Go!" in the main window, with the statistics window open and with it never
# opened, against logsieve-cli of the same round (the median of the rounds' ratios) and against
# the same run without windows, with the longest time the window went without repainting and how
# quickly "Stop" ended a second run.
#
#   scripts/bench.sh [--qsos N] [--runs N] [--big] [--no-settings] [--keep]
#
#   --qsos N        records in the generated logs (default 1000000, about 440 MB)
#   --runs N        N rounds, each running every command once; the fastest run of each counts,
#                   and of the desktop's ratios to logsieve-cli the median (default 3)
#   --big           also a log four times as large for the peak memory (about 1.8 GB of disk,
#                   twice that while the outputs exist)
#
# The generated logs hold one distinct call per 16 QSOs (62,500 for a million, 250,000 for four).
# Then a log of six times as many QSOs with a call of its own in each (6,000,000 for a million),
# run with the QSO-count filter on and then with the unique-CALL filter too, for the peak memory.
#   --no-settings   run without a settings profile (every criterion off)
#   --keep          keep the temporary folder
#
# BUILD_DIR (default build-bench) receives a Release build with the benchmarks; TMPDIR chooses
# where the logs are written.
set -euo pipefail
cd "$(dirname "$0")/.."

qsos=1000000
runs=3
big=0
use_settings=1
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --qsos) qsos=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --big) big=1; shift ;;
    --no-settings) use_settings=0; shift ;;
    --keep) keep=1; shift ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOGSIEVE_BUILD_BENCH=ON \
  -DLOGSIEVE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target logsieve-cli logsieve-genlog logsieve-analyse logsieve-timed-run \
  logsieve-gui-timed-run -j "$(nproc)" >/dev/null
cli=$PWD/$build/src/logsieve-cli
genlog=$PWD/$build/bench/logsieve-genlog
analyse=$PWD/$build/bench/logsieve-analyse
timed_run=$PWD/$build/bench/logsieve-timed-run
gui_timed_run=$PWD/$build/bench/logsieve-gui-timed-run

work=$(mktemp -d "${TMPDIR:-/tmp}/logsieve-bench-XXXXXX")
if [ "$keep" = 1 ]; then echo "logs kept in $work"; else trap 'rm -rf "$work"' EXIT; fi

# Date, band, mode, paper QSL and unique-CALL criteria on; dates in the C locale's short form,
# around the generated QSOs' years, so that records are found and the statistics window has
# counts to follow.
profile=$work/profile.ini
cat >"$profile" <<'EOF'
[General]
Display errors=1
Use unique value filter=1
Unique field=CALL
[Date]
Use date filter=1
Date from=01/01/90
Date to=12/31/20
[Band]
Use band filter=1
40M=1
20M=1
15M=1
[Mode]
Use mode filter=1
FT8=1
CW=1
SSB=1
[QSL]
Use QSL filter=1
Received=1
No QSL=1
EOF
settings_args=()
run_profile=$work/empty.ini
: >"$run_profile"
if [ "$use_settings" = 1 ]; then
  settings_args=(--settings "$profile")
  run_profile=$profile
fi

# Times one run of a command: sets $elapsed (seconds), $rss (peak memory, kB) and $cpu (user and
# system seconds).
elapsed=0
rss=0
cpu=0
time_once() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M %U %S' -o "$work/rss" "$@" >/dev/null 2>"$work/stderr" || {
    echo "failed: $*" >&2
    cat "$work/stderr" >&2
    exit 1
  }
  end=$(date +%s%N)
  elapsed=$(awk -v ns="$((end - start))" 'BEGIN { printf "%.3f", ns / 1e9 }')
  rss=$(tail -1 "$work/rss" | awk '{ print $1 }')
  cpu=$(tail -1 "$work/rss" | awk '{ printf "%.3f", $2 + $3 }')
}

# Times one filter run as "Go!" starts it (taking the analysis's line count for the progress bar;
# the analysis before it not timed), timed inside logsieve-timed-run: sets $elapsed.
time_filter_run() {
  local log=$1
  env LC_ALL=C "$timed_run" "$run_profile" "$log" >"$work/filter" 2>/dev/null || true
  elapsed=$(awk '$1 == "run" { print $2 }' "$work/filter")
  if [ -z "$elapsed" ]; then
    echo "failed: $timed_run $run_profile $log" >&2
    exit 1
  fi
}

# Times a run started with "Go!" in the main window, offscreen, with the statistics window open
# or ("closed") never opened: sets $elapsed; $work/gui-open or $work/gui-closed also holds the
# time of the analysis as the settings load, the CPU times, the longest times without window
# events and without a repaint during the run, and how long "Stop" took to end a second run.
time_gui_run() {
  local log=$1 statistics=$2 options=()
  if [ "$statistics" = closed ]; then options=(--without-statistics); fi
  env LC_ALL=C QT_QPA_PLATFORM=offscreen "$gui_timed_run" "${options[@]}" "$run_profile" "$log" \
    >"$work/gui-$statistics" 2>"$work/stderr" || {
    echo "failed: $gui_timed_run ${options[*]} $run_profile $log" >&2
    cat "$work/stderr" >&2
    exit 1
  }
  elapsed=$(awk '$1 == "run" { print $2 }' "$work/gui-$statistics")
}

# The value of `key` in a report of logsieve-gui-timed-run or logsieve-timed-run.
value_of() { awk -v key="$2" '$1 == key { print $2 }' "$1"; }
# The analysis and the run of such a report together, in wall or (with suffix -cpu) CPU time.
whole_of() {
  awk -v suffix="${2:-}" '$1 == "analysis" suffix { a = $2 } $1 == "run" suffix { r = $2 }
    END { printf "%.3f", a + r }' "$1"
}

# The fastest time of each command over the rounds, by name, and the peak memory of that run.
declare -A best best_rss
keep_best() {
  local name=$1
  if [ -z "${best[$name]:-}" ] || awk -v a="$elapsed" -v b="${best[$name]}" 'BEGIN { exit !(a < b) }'; then
    best[$name]=$elapsed
    best_rss[$name]=$rss
  fi
}

# The desktop's run just timed, with the statistics window open or closed: the fastest one's
# report is kept for the details.
keep_gui_run() {
  local statistics=$1
  keep_best "gui_$statistics"
  if [ "${best[gui_$statistics]}" = "$elapsed" ]; then
    cp "$work/gui-$statistics" "$work/gui-$statistics.best"
  fi
  remove_outputs
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t ? "ok" : "OVER") }'; }

# Written data still waiting for the disk slows every later write down: each timed command
# starts with none.
remove_outputs() {
  rm -f "$work"/*_filtered.* "$work"/*_unfiltered.* "$work"/copy.adi
  sync
}

# Times the baseline and logsieve-cli on one log; prints one report block. Each round runs
# every command once, so that a slow spell of the machine meets the baseline and the program
# alike; the fastest run of each counts.
measure() {
  local label=$1 log=$2 target=$3
  cat "$log" >/dev/null  # the file in the page cache, as for every command that follows
  best=()
  best_rss=()
  declare -A ratios=()
  local round=0
  for _ in $(seq "$runs"); do
    time_once wc -l "$log"
    keep_best wc
    remove_outputs
    time_once cp "$log" "$work/copy.adi"
    keep_best cp
    # cp copies inside the kernel (copy_file_range) where it can; a copy through user space
    # shows what reading and writing the file costs a program.
    remove_outputs
    time_once dd if="$log" of="$work/copy.adi" bs=1M
    keep_best dd
    remove_outputs
    time_filter_run "$log"
    keep_best filter
    local filter_round=$elapsed
    remove_outputs
    # The desktop against the logsieve-cli run of the same round, so that a slow spell of the
    # machine meets both: logsieve-cli runs between the desktop's two runs, whose order turns
    # from round to round; each ratio is taken within its round, and the median of them counts.
    round=$((round + 1))
    local first=open second=closed
    if [ $((round % 2)) = 0 ]; then first=closed second=open; fi
    time_gui_run "$log" "$first"
    keep_gui_run "$first"
    time_once env LC_ALL=C "$cli" "${settings_args[@]}" "$log"
    keep_best cli
    local cli_round=$elapsed cli_round_cpu=$cpu
    remove_outputs
    time_gui_run "$log" "$second"
    keep_gui_run "$second"
    local statistics report
    for statistics in open closed; do
      report=$work/gui-$statistics
      ratios[${statistics}_whole]+=" $(ratio "$(whole_of "$report")" "$cli_round")"
      ratios[${statistics}_whole_cpu]+=" $(ratio "$(whole_of "$report" -cpu)" "$cli_round_cpu")"
      ratios[${statistics}_run]+=" $(ratio "$(value_of "$report" run)" "$cli_round")"
      ratios[${statistics}_filter]+=" $(ratio "$(value_of "$report" run)" "$filter_round")"
    done
    if [ "$label" = "record per line, CR LF" ]; then
      time_once "$analyse" "$log"
      keep_best analysis
    fi
  done
  local base r
  base=$(awk -v a="${best[wc]}" -v b="${best[cp]}" 'BEGIN { printf "%.3f", a + b }')
  r=$(ratio "${best[filter]}" "$base")
  printf '%s (%s bytes)\n' "$label" "$(stat -c %s "$log")"
  printf '  wc -l %ss + cp %ss = %ss (a copy through user space, dd bs=1M: %ss)\n' "${best[wc]}" \
    "${best[cp]}" "$base" "${best[dd]}"
  printf '  filter run after the analysis %ss: ratio %s (target <= %s: %s; to wc -l + dd: %s)\n' \
    "${best[filter]}" "$r" "$target" "$(verdict "$r" "$target")" \
    "$(ratio "${best[filter]}" "$(awk -v a="${best[wc]}" -v b="${best[dd]}" 'BEGIN { print a + b }')")"
  printf '  logsieve-cli (analysis, then the run without a line count) %ss: ratio %s, peak memory %d MB (target <= 50: %s)\n' \
    "${best[cli]}" "$(ratio "${best[cli]}" "$base")" $((best_rss[cli] / 1024)) \
    "$(verdict $((best_rss[cli] / 1024)) 50)"
  # Like for like with logsieve-cli: the desktop's analysis as its settings load (which counts
  # the lines for its progress bar) and its run from "Go!" (which takes that count while the file
  # is unchanged), against logsieve-cli as a whole, which counts no lines.
  printf '  desktop against logsieve-cli in the same round, median of %s rounds:\n' "$runs"
  local statistics report
  for statistics in open closed; do
    report=$work/gui-$statistics.best
    # shellcheck disable=SC2086 # the ratios are words
    {
      r=$(median ${ratios[${statistics}_whole]})
      printf '    statistics window %s: analysis as the settings load + run from "Go!": ratio %s (target <= 1.1: %s; in CPU time of all threads %s); the run from "Go!" alone: %s of logsieve-cli, %s of the same run without windows\n' \
        "$statistics" "$r" "$(verdict "$r" 1.1)" "$(median ${ratios[${statistics}_whole_cpu]})" \
        "$(median ${ratios[${statistics}_run]})" "$(median ${ratios[${statistics}_filter]})"
      printf '      ratios by round (analysis + run): %s; in CPU time: %s\n' \
        "${ratios[${statistics}_whole]# }" "${ratios[${statistics}_whole_cpu]# }"
    }
    local events repaint stop_ms
    events=$(value_of "$report" longest-without-events-ms)
    repaint=$(value_of "$report" longest-without-repaint-ms)
    stop_ms=$(value_of "$report" stop-ms)
    # A repaint needs the window's events to run: the longest time without them is the longest
    # the window could have gone unrepainted, even where nothing in it changed.
    printf '      in its fastest run (%ss + %ss) the window went at most %s ms without its events, so without a chance to repaint (target <= 100: %s), and %s ms between two repaints of the main window; "Stop" ended a run in %s ms (target <= 100: %s)\n' \
      "$(value_of "$report" analysis)" "$(value_of "$report" run)" "$events" \
      "$(verdict "$events" 100)" "$repaint" "$stop_ms" "$(verdict "${stop_ms:-999999}" 100)"
    if [ "$statistics" = open ]; then
      printf '      the statistics window repainted %s times, at most %s ms apart (it repaints what changes)\n' \
        "$(value_of "$report" statistics-repaints)" \
        "$(value_of "$report" statistics-longest-without-repaint-ms)"
    fi
    # Where the window went without events, or without a repaint, for more than 100 ms.
    sed -n -e 's/^gap \(.*\)/        without events: \1/p' \
      -e 's/^repaint-gap \(.*\)/        without a repaint: \1/p' "$report"
  done
  if [ "$label" = "record per line, CR LF" ]; then
    r=$(ratio "${best[analysis]}" "$base")
    printf '  analysis alone %ss: ratio %s (target <= 1.5: %s), peak memory %d MB\n' \
      "${best[analysis]}" "$r" "$(verdict "$r" 1.5)" $((best_rss[analysis] / 1024))
  fi
}

echo "logsieve-cli ${settings_args[*]:-(no settings)}; fastest of $runs runs; $(nproc) cores"
"$genlog" "$qsos" "$work/log.adi"
measure "record per line, CR LF" "$work/log.adi" 3
rm -f "$work/log.adi"
"$genlog" --field-per-line "$qsos" "$work/fields.adi"
measure "field per line, LF" "$work/fields.adi" 3
rm -f "$work/fields.adi"

# Distinct calls: every call once, the QSO-count filter on (the analysis' call counts), then with
# the unique-CALL filter too (its set of the values met).
distinct=$((qsos * 6))
"$genlog" --each-call-once "$distinct" "$work/calls.adi"
printf '[General]\nUse QSO numbers filter=1\nQSO numbers=1\n' >"$work/counts.ini"
printf '[General]\nUse unique value filter=1\nUnique field=CALL\nUse QSO numbers filter=1\nQSO numbers=1\n' \
  >"$work/calls.ini"
for filters in "counts:QSO-count filter" "calls:QSO-count and unique-CALL filters"; do
  remove_outputs
  /usr/bin/time -f %M -o "$work/rss" env LC_ALL=C "$cli" --settings "$work/${filters%%:*}.ini" \
    "$work/calls.adi" >/dev/null
  rss=$(tail -1 "$work/rss")
  printf '%s distinct calls (%s bytes), %s: peak memory %d MB (target <= 300: %s)\n' \
    "$distinct" "$(stat -c %s "$work/calls.adi")" "${filters#*:}" $((rss / 1024)) \
    "$(verdict $((rss / 1024)) 300)"
done
rm -f "$work/calls.adi" "$work"/calls_*

# Duplicate QSOs: a log of which 10 % repeat the QSO before them a few minutes later. The filter
# run as "Go!" starts it with the duplicates filter on (its search over the log, then the run)
# against the same run with the filter off; and logsieve-cli's peak memory with it on.
"$genlog" --near-copies 10 "$qsos" "$work/copies.adi"
printf '[Duplicates]\nUse duplicates filter=1\n' >"$work/duplicates.ini"
printf '[Duplicates]\nUse duplicates filter=0\n' >"$work/no-duplicates.ini"
cat "$work/copies.adi" >/dev/null
best=()
best_rss=()
for _ in $(seq "$runs"); do
  for filter in no-duplicates duplicates; do
    remove_outputs
    env LC_ALL=C "$timed_run" "$work/$filter.ini" "$work/copies.adi" >"$work/filter" 2>/dev/null || true
    elapsed=$(value_of "$work/filter" run)
    [ -n "$elapsed" ] || { echo "failed: $timed_run $work/$filter.ini" >&2; exit 1; }
    keep_best "$filter"
  done
  remove_outputs
  time_once env LC_ALL=C "$cli" --settings "$work/duplicates.ini" "$work/copies.adi"
  keep_best duplicates_cli
done
r=$(ratio "${best[duplicates]}" "${best[no-duplicates]}")
printf '%s QSOs, 10 %% near copies: the run with the duplicates filter %ss, without %ss: ratio %s (target <= 1.5: %s); logsieve-cli with it: peak memory %d MB (target <= 80: %s)\n' \
  "$qsos" "${best[duplicates]}" "${best[no-duplicates]}" "$r" "$(verdict "$r" 1.5)" \
  $((best_rss[duplicates_cli] / 1024)) "$(verdict $((best_rss[duplicates_cli] / 1024)) 80)"
remove_outputs
rm -f "$work/copies.adi"

if [ "$big" = 1 ]; then
  big_qsos=$((qsos * 4))
  "$genlog" "$big_qsos" "$work/big.adi"
  remove_outputs
  /usr/bin/time -f %M -o "$work/rss" env LC_ALL=C "$cli" "${settings_args[@]}" "$work/big.adi" >/dev/null
  rss=$(tail -1 "$work/rss")
  printf '%s QSOs, record per line: peak memory %d MB (target <= 50: %s)\n' "$big_qsos" \
    $((rss / 1024)) "$(verdict $((rss / 1024)) 50)"
  remove_outputs
  rm -f "$work/big.adi"
fi

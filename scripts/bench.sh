#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the filter run (as "Go!" starts it, its line count included), the analysis alone and
# logsieve-cli as a whole on generated million-QSO logs against `wc -l` and `cp` of the same
# file, in the same run, and reports the ratios and the peak memory.
#
#   scripts/bench.sh [--qsos N] [--runs N] [--big] [--no-settings] [--keep]
#
#   --qsos N        records in the generated logs (default 1000000, about 440 MB)
#   --runs N        each command runs N times and the fastest run counts (default 3)
#   --big           also a log four times as large for the peak memory (about 1.8 GB of disk,
#                   twice that while the outputs exist)
#
# The generated logs hold one distinct call per 16 QSOs (62,500 for a million, 250,000 for four).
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
  -j "$(nproc)" >/dev/null
cli=$PWD/$build/src/logsieve-cli
genlog=$PWD/$build/bench/logsieve-genlog
analyse=$PWD/$build/bench/logsieve-analyse
timed_run=$PWD/$build/bench/logsieve-timed-run

work=$(mktemp -d "${TMPDIR:-/tmp}/logsieve-bench-XXXXXX")
if [ "$keep" = 1 ]; then echo "logs kept in $work"; else trap 'rm -rf "$work"' EXIT; fi

# Date, band, mode, paper QSL and unique-CALL criteria on; dates in the C locale's short form.
profile=$work/profile.ini
cat >"$profile" <<'EOF'
[General]
Display errors=1
Use unique value filter=1
Unique field=CALL
[Date]
Use date filter=1
Date from=01/01/00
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

# Sets $best_time to the fastest wall time of `runs` runs, in seconds, and $last_rss to the
# peak memory of that run (kB). `prepare` runs before each run, untimed.
best_time=0
last_rss=0
fastest() {
  local prepare=$1
  shift
  local best="" rss=0
  for _ in $(seq "$runs"); do
    eval "$prepare"
    local start end elapsed
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/stderr" || {
      echo "failed: $*" >&2
      cat "$work/stderr" >&2
      exit 1
    }
    end=$(date +%s%N)
    elapsed=$(( (end - start) / 1000 ))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then
      best=$elapsed
      rss=$(tail -1 "$work/rss")
    fi
  done
  last_rss=$rss
  best_time=$(awk -v us="$best" 'BEGIN { printf "%.3f", us / 1e6 }')
}

# Sets $best_time to the fastest of `runs` filter runs as "Go!" starts them (the line count for
# the progress bar included, the analysis before it not), timed inside logsieve-timed-run.
fastest_filter_run() {
  local log=$1 best="" seconds
  for _ in $(seq "$runs"); do
    remove_outputs
    seconds=$(env LC_ALL=C "$timed_run" "$run_profile" "$log" 2>/dev/null | awk '$1 == "run" { print $2 }')
    if [ -z "$seconds" ]; then
      echo "failed: $timed_run $run_profile $log" >&2
      exit 1
    fi
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$seconds
    fi
  done
  best_time=$best
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t ? "ok" : "OVER") }'; }

# Written data still waiting for the disk slows every later write down: each timed command
# starts with none.
remove_outputs() {
  rm -f "$work"/*_filtered.* "$work"/*_unfiltered.* "$work"/copy.adi
  sync
}

# Times the baseline and logsieve-cli on one log; prints one report block.
measure() {
  local label=$1 log=$2 target=$3
  cat "$log" >/dev/null  # the file in the page cache, as for every command that follows
  local wc_time cp_time dd_time run_time run_rss base
  fastest "" wc -l "$log"
  wc_time=$best_time
  fastest "remove_outputs" cp "$log" "$work/copy.adi"
  cp_time=$best_time
  # cp copies inside the kernel (copy_file_range) where it can; a copy through user space shows
  # what reading and writing the file costs a program.
  fastest "remove_outputs" dd if="$log" of="$work/copy.adi" bs=1M
  dd_time=$best_time
  remove_outputs
  fastest "remove_outputs" env LC_ALL=C "$cli" "${settings_args[@]}" "$log"
  run_time=$best_time
  run_rss=$last_rss
  fastest_filter_run "$log"
  local filter_time=$best_time
  remove_outputs
  base=$(awk -v a="$wc_time" -v b="$cp_time" 'BEGIN { printf "%.3f", a + b }')
  local r
  r=$(ratio "$filter_time" "$base")
  printf '%s (%s bytes)\n' "$label" "$(stat -c %s "$log")"
  printf '  wc -l %ss + cp %ss = %ss (a copy through user space, dd bs=1M: %ss)\n' "$wc_time" \
    "$cp_time" "$base" "$dd_time"
  printf '  filter run with its line count %ss: ratio %s (target <= %s: %s; to wc -l + dd: %s)\n' \
    "$filter_time" "$r" "$target" "$(verdict "$r" "$target")" \
    "$(ratio "$filter_time" "$(awk -v a="$wc_time" -v b="$dd_time" 'BEGIN { print a + b }')")"
  printf '  logsieve-cli (analysis, then the run without a line count) %ss: ratio %s, peak memory %d MB (target <= 50: %s)\n' \
    "$run_time" "$(ratio "$run_time" "$base")" $((run_rss / 1024)) "$(verdict $((run_rss / 1024)) 50)"
  if [ "$label" = "record per line, CR LF" ]; then
    local analysis_time
    fastest "" "$analyse" "$log"
    analysis_time=$best_time
    r=$(ratio "$analysis_time" "$base")
    printf '  analysis alone %ss: ratio %s (target <= 1.5: %s), peak memory %d MB\n' \
      "$analysis_time" "$r" "$(verdict "$r" 1.5)" $((last_rss / 1024))
  fi
}

echo "logsieve-cli ${settings_args[*]:-(no settings)}; fastest of $runs runs; $(nproc) cores"
"$genlog" "$qsos" "$work/log.adi"
measure "record per line, CR LF" "$work/log.adi" 3
rm -f "$work/log.adi"
"$genlog" --field-per-line "$qsos" "$work/fields.adi"
measure "field per line, LF" "$work/fields.adi" 3
rm -f "$work/fields.adi"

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

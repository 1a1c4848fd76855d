#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target of a LOGSIEVE_FUZZ build for a while each.
#   fuzz/run.sh BUILD_DIR SECONDS
# The inputs found interesting stay in BUILD_DIR/fuzz-corpus/<target> for the next run; a crash
# leaves its input in BUILD_DIR/fuzz-crashes and makes the script fail.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: fuzz/run.sh BUILD_DIR SECONDS}" && pwd)
seconds=${2:-20}

crashes=$build/fuzz-crashes
mkdir -p "$crashes"
status=0
for fuzzer in "$build"/fuzz/*_fuzz; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus=$build/fuzz-corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [ -d "$here/seeds/$name" ] && seeds=("$here/seeds/$name")
  echo "== $name: ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=4096 -timeout=20 \
      -print_final_stats=1 -artifact_prefix="$crashes/$name-" "$corpus" "${seeds[@]}" \
      >"$build/fuzz-$name.log" 2>&1; then
    echo "!! $name failed; see $build/fuzz-$name.log and $crashes" >&2
    tail -40 "$build/fuzz-$name.log" >&2
    status=1
  else
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$build/fuzz-$name.log" | tr '\n' ' '
    echo
  fi
done
exit $status

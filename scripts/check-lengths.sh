#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Filters every log of a folder with no settings profile and with two profiles (criteria with the
# text and CSV exports; field extraction), then reads each ADIF output as a program going by the
# declared lengths would, and checks that it finds every field tag and every record end that the
# record-by-record reading finds, in the same order. With a second logsieve-cli, also checks that
# both write the same bytes (the time stamp line aside).
#
#   scripts/check-lengths.sh CLI LOG_FOLDER [REFERENCE_CLI]
set -euo pipefail

cli=$(realpath "$1")
logs=$(realpath "$2")
reference=${3:+$(realpath "$3")}
work=$(mktemp -d "${TMPDIR:-/tmp}/logsieve-lengths-XXXXXX")
trap 'rm -rf "$work"' EXIT

cat >"$work/criteria.ini" <<'EOF'
[General]
Use unique value filter=1
Unique field=CALL
Save as text=1
Save as CSV=1
[Date]
Use date filter=1
Date from=01/01/10
Date to=12/31/30
[Band]
Use band filter=1
80M=1
20M=1
2M=1
[Mode]
Use mode filter=1
FT8=1
CW=1
EOF
cat >"$work/fields.ini" <<'EOF'
[General]
Save as text=1
Save as CSV=1
[ADIF Fields]
Use fields filter=1
Field 0=CALL
Field 1=ADDRESS
Field 2=QSO_DATE
Field 3=NOTES
Field 4=FREQ
Field 5=STATION_CALLSIGN
Field 6=QSO_TRANSCRIPT
Field 7=COMMENT
Field 8=QTH
EOF
: >"$work/none.ini"

# Runs one logsieve-cli on a copy of every log under $work/$2/$profile.
run_all() {
  local binary=$1 name=$2 profile
  for profile in none criteria fields; do
    mkdir -p "$work/$name/$profile"
    cp "$logs"/*.adi "$work/$name/$profile/"
    for log in "$work/$name/$profile"/*.adi; do
      case "$log" in *_filtered.adi | *_unfiltered.adi) continue ;; esac
      LC_ALL=C "$binary" --settings "$work/$profile.ini" --on-data-error ok "$log" \
        >/dev/null 2>&1 || true
    done
  done
}

run_all "$cli" new
python3 - "$work/new" <<'EOF'
import pathlib, re, sys

TAG = re.compile(rb"<([^<>:]+):(\d+)(?::[^<>]*)?>")

def records_by_rule(text):
    """Field names per record as read record by record: tags in order, records ending at <EOR>."""
    records, current = [], []
    for line_record in re.split(rb"(?i)<eor>", text)[:-1]:
        records.append([m.group(1).upper() for m in TAG.finditer(line_record)])
    return records

def records_by_length(text):
    """Field names per record as a reader going by the declared lengths finds them."""
    records, current, pos = [], [], 0
    while True:
        lt = text.find(b"<", pos)
        if lt < 0:
            return records
        gt = text.find(b">", lt)
        if gt < 0:
            return records
        last = text.rfind(b"<", lt, gt)
        if last != lt:
            pos = last
            continue
        tag = text[lt + 1:gt]
        pos = gt + 1
        name, _, rest = tag.partition(b":")
        if not _:
            if name.upper() == b"EOR":
                records.append(current)
            current = []
            continue
        length = rest.split(b":")[0]
        if not length.isdigit():
            continue
        current.append(name.upper())
        pos += int(length)

bad = 0
checked = 0
for output in sorted(pathlib.Path(sys.argv[1]).rglob("*_*filtered.adi")):
    data = output.read_bytes()
    head = re.search(rb"(?i)<eoh>", data)
    body = data[head.end():] if head else data
    by_rule, by_length = records_by_rule(body), records_by_length(body)
    checked += 1
    if by_rule != by_length:
        bad += 1
        first = next((i for i, (a, b) in enumerate(zip(by_rule, by_length)) if a != b),
                     min(len(by_rule), len(by_length)))
        print(f"{output}: record {first + 1} differs "
              f"({len(by_rule)} records by rule, {len(by_length)} by length)")
print(f"{checked} outputs read by declared length, {bad} differ")
sys.exit(1 if bad else 0)
EOF

if [ -n "$reference" ]; then
  run_all "$reference" old
  # The header's comment line carries the time of the run.
  differ=0
  while IFS= read -r -d '' file; do
    relative=${file#"$work/new/"}
    if ! cmp -s <(grep -av '^\(Un\)\?[Ff]iltered  [0-9]' "$file") \
      <(grep -av '^\(Un\)\?[Ff]iltered  [0-9]' "$work/old/$relative"); then
      echo "differs: $relative"
      differ=1
    fi
  done < <(find "$work/new" -type f ! -name '*.ini' -print0)
  count=$(find "$work/new" -type f | wc -l)
  echo "$count files compared with $reference"
  [ "$differ" = 0 ]
fi

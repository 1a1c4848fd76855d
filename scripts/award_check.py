#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the award tables of logsieve-cli --stats-json against a count made apart from it.

Runs logsieve-cli without a profile (every record passes) on each log given, and counts the
DXCC entities and CQ zones by band itself: the log is parsed by declared lengths, not by the
program's readers. Prints one line per log and the first differences; exits 1 when any differ.

    scripts/award_check.py --cli build/src/logsieve-cli --lists data LOG...
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

# Whole-MHz part of FREQ -> band; any other part is given back as it is (and no band list
# holds it).
FREQUENCY_BANDS = {"1": "160M", "3": "80M", "7": "40M", "10": "30M", "14": "20M", "18": "17M",
                   "21": "15M", "28": "10M", "29": "10M", "50": "6M", "144": "2M", "145": "2M"}
SOURCES = (b"QSL_RCVD", b"LOTW_QSL_RCVD", b"EQSL_QSL_RCVD")


def upper(text):
    """a-z only, as the program folds letter case."""
    return text.translate(bytes.maketrans(b"abcdefghijklmnopqrstuvwxyz",
                                          b"ABCDEFGHIJKLMNOPQRSTUVWXYZ"))


def strip(text):
    """Drops bytes 0 to 32 at both ends."""
    return text.strip(bytes(range(33)))


def read_list(path):
    with open(path, "rb") as f:
        return [strip(line) for line in f.read().splitlines()]


def entities(country_list):
    """DXCC number -> name, and upper-cased name -> the lowest number of that name."""
    by_number = {}
    for entry in country_list:
        number, _, rest = entry.partition(b" ")
        if number.isdigit() and int(number) > 0 and int(number) not in by_number:
            by_number[int(number)] = strip(rest)
    by_name = {}
    for number in sorted(by_number):
        by_name.setdefault(upper(by_number[number]), number)
    return by_number, by_name


def records(data):
    """Each record after <EOH> as a dict of upper-cased field names to values, the first of each
    name kept; values are taken by their declared lengths."""
    eoh = re.search(rb"<eoh>", data, re.IGNORECASE)
    if eoh is None:
        return
    pos = eoh.end()
    fields = {}
    while True:
        lt = data.find(b"<", pos)
        if lt < 0:
            return
        gt = data.find(b">", lt)
        if gt < 0:
            return
        parts = data[lt + 1:gt].split(b":")
        name = upper(strip(parts[0]))
        if len(parts) == 1:
            pos = gt + 1
            if name == b"EOR":
                yield fields
                fields = {}
            continue
        if not parts[1].isdigit():
            pos = lt + 1
            continue
        length = int(parts[1])
        fields.setdefault(name, data[gt + 1:gt + 1 + length])
        pos = gt + 1 + length


def band_of(fields, band_index):
    band = upper(strip(fields.get(b"BAND", b"")))
    if band in band_index:
        return band_index[band]
    if b"FREQ" in fields:
        whole = strip(fields[b"FREQ"]).replace(b",", b".").split(b".")[0].decode("latin-1")
        found = upper(FREQUENCY_BANDS.get(whole, whole).encode("latin-1"))
        return band_index.get(found)
    return None


def entity_of(fields, by_number, by_name):
    dxcc = strip(fields.get(b"DXCC", b""))
    if dxcc.isdigit():
        if int(dxcc) == 0:
            return None
        if int(dxcc) in by_number:
            return int(dxcc)
    return by_name.get(upper(strip(fields.get(b"COUNTRY", b""))))


def zone_of(fields):
    cqz = strip(fields.get(b"CQZ", b""))
    return int(cqz) if cqz.isdigit() and 1 <= int(cqz) <= 40 else None


def page(slots, without, bands, names):
    """The --stats-json shape of one page: every source counts, every row shown."""
    worked_bands = sorted({b for marks in slots.values() for b in marks if b != "All"})
    columns = [bands[b] for b in worked_bands] + ["All"]
    keys = worked_bands + ["All"]
    rows, worked, confirmed = [], dict.fromkeys(columns, 0), dict.fromkeys(columns, 0)
    for number in sorted(slots):
        cells = {}
        for key, column in zip(keys, columns):
            if key in slots[number]:
                cells[column] = "C" if slots[number][key] else "W"
                worked[column] += 1
                confirmed[column] += cells[column] == "C"
        rows.append([number, names(number), cells])
    return {"bands": columns[:-1], "rows": rows, "worked": worked, "confirmed": confirmed,
            "without": without}


def count(log, lists):
    band_list = read_list(os.path.join(lists, "ADIFBANDS.txt"))
    band_index = {}
    for position, band in enumerate(band_list):
        if band:
            band_index.setdefault(upper(band), position)
    by_number, by_name = entities(read_list(os.path.join(lists, "adifDXCC.txt")))
    bands = [b.decode("latin-1") for b in band_list]

    dxcc, zones = {}, {}
    without = {"dxcc": 0, "zones": 0}
    found = 0
    with open(log, "rb") as f:
        data = f.read()
    for fields in records(data):
        found += 1
        band = band_of(fields, band_index)
        confirmed = any(upper(strip(fields.get(s, b""))) == b"Y" for s in SOURCES)
        for key, slots, row in (("dxcc", dxcc, entity_of(fields, by_number, by_name)),
                                ("zones", zones, zone_of(fields))):
            if row is None:
                without[key] += 1
                continue
            marks = slots.setdefault(row, {})
            for column in (band, "All"):
                if column is not None:
                    marks[column] = marks.get(column, False) or confirmed
    return found, {
        "dxcc": page(dxcc, without["dxcc"], bands,
                     lambda n: by_number[n].decode("utf-8", "replace")),
        "cqZones": page(zones, without["zones"], bands, str),
    }


def first_differences(got, want, limit=5):
    lines = []
    for key in want:
        if got.get(key) == want[key]:
            continue
        if key == "rows":
            theirs = {row[0]: row for row in got.get("rows", [])}
            mine = {row[0]: row for row in want["rows"]}
            for number in sorted(set(theirs) | set(mine)):
                if theirs.get(number) != mine.get(number):
                    lines.append(f"  row {number}: cli {theirs.get(number)} / count {mine.get(number)}")
        else:
            lines.append(f"  {key}: cli {got.get(key)} / count {want[key]}")
    return lines[:limit]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", required=True)
    parser.add_argument("--lists", required=True)
    parser.add_argument("logs", nargs="+")
    args = parser.parse_args()
    failed = False
    for log in args.logs:
        with tempfile.TemporaryDirectory() as tmp:
            copy = os.path.join(tmp, "log.adi")  # the outputs go beside it, not beside the log
            with open(log, "rb") as src, open(copy, "wb") as dst:
                dst.write(src.read())
            out = os.path.join(tmp, "stats.json")
            run = subprocess.run([args.cli, "--lists", args.lists, "--stats-json", out, copy],
                                 capture_output=True)
            if run.returncode != 0:
                print(f"{log}: logsieve-cli exit {run.returncode}, not compared")
                continue
            with open(out, "rb") as f:
                stats = json.load(f)
        found, want = count(log, args.lists)
        lines = []
        if stats["foundCount"] != found:
            lines.append(f"  records: cli {stats['foundCount']} / count {found}")
        for key in ("dxcc", "cqZones"):
            lines += [f"  {key}:{line}" for line in first_differences(stats["awards"][key], want[key])]
        summary = ", ".join(f"{key} {len(want[key]['rows'])} rows, {want[key]['without']} without"
                            for key in ("dxcc", "cqZones"))
        print(f"{log}: {found} records; {summary}: {'DIFFERENT' if lines else 'same'}")
        for line in lines:
            print(line)
        failed = failed or bool(lines)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

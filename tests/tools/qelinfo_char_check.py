#!/usr/bin/env python3
"""qelinfo char: code points, names and UTF-8 text give one aligned row per
code point (checked against Python's unicodedata for the names); unknown
names and ill-formed input give a message on stderr and status 1.

The East Asian width column is checked against EastAsianWidth.txt of the
UCD folder for a row of each width.

Usage: qelinfo_char_check.py <qelinfo> <data package folder> <UCD folder>
"""
import os
import subprocess
import sys
import unicodedata

qelinfo, data, ucd = sys.argv[1], sys.argv[2], sys.argv[3]
env = dict(os.environ, QEL_DATA=data)
failures = []


def run(*args):
    return subprocess.run([qelinfo, "char", *args], env=env, capture_output=True)


r = run("U+00E9", "0x1F600", "latin small letter a", "<control-0009>", "LATIN CAPITAL LETTER GHA", "\u00ff\u20ac\U0001D49C")
if r.returncode != 0:
    failures.append("good input: status %d, %r" % (r.returncode, r.stderr))
lines = r.stdout.decode().splitlines()
header = lines[0]
cols = [header.index(w) for w in ("CODE", "NAME", "CATEGORY", "SCRIPT", "BLOCK", "AGE", "NUMERIC", "WIDTH", "BIDI",
                                  "LOWER", "UPPER", "TITLE", "FOLD")]
want = [0xE9, 0x1F600, 0x61, 0x9, 0x1A2, 0xFF, 0x20AC, 0x1D49C]
if len(lines) != 1 + len(want):
    failures.append("expected %d rows, got %r" % (len(want), lines))
for line, cp in zip(lines[1:], want):
    # Aligned columns: every field starts where its heading starts.
    fields = [line[cols[i]:cols[i + 1]].strip() if i + 1 < len(cols) else line[cols[i]:].strip()
              for i in range(len(cols))]
    if fields[0] != "U+%04X" % cp:
        failures.append("row %r: code %s" % (line, fields[0]))
    py = unicodedata.name(chr(cp), "")
    if cp == 0x1F600:
        py = "<unassigned-1F600>"  # not yet assigned in Unicode 5.2
    elif cp == 0x9:
        py = "CHARACTER TABULATION"
    if fields[1] != py:
        failures.append("row %r: name %r, expected %r" % (line, fields[1], py))
row = lines[1]
for text in ("Lowercase_Letter", "Latin", "Latin_1_Supplement", "1.1", "Ambiguous", "Left_To_Right", "U+00C9"):
    if text not in row:
        failures.append("U+00E9 row lacks %s: %r" % (text, row))


def fields_of(line):
    return [line[cols[i]:cols[i + 1]].strip() if i + 1 < len(cols) else line[cols[i]:].strip()
            for i in range(len(cols))]


# East_Asian_Width: the file's value, N where it lists nothing (UAX #11).
long_names = {"A": "Ambiguous", "F": "Fullwidth", "H": "Halfwidth", "N": "Neutral", "Na": "Narrow", "W": "Wide"}
ea = {}
with open(os.path.join(ucd, "EastAsianWidth.txt"), encoding="utf-8") as f:
    for raw in f:
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        cps, value = [x.strip() for x in line.split(";")]
        lo, _, hi = cps.partition("..")
        for cp in range(int(lo, 16), int(hi or lo, 16) + 1):
            ea[cp] = value
samples = [0x61, 0xE9, 0x20A9, 0x3042, 0xFF21, 0xFF61, 0x0300, 0xAC00, 0x20000, 0x10FFFD, 0xE0001]
r = run(*["U+%04X" % cp for cp in samples])
rows = r.stdout.decode().splitlines()[1:]
if r.returncode != 0 or len(rows) != len(samples):
    failures.append("width samples: status %d, %r" % (r.returncode, rows))
seen = set()
for line, cp in zip(rows, samples):
    want_width = long_names[ea.get(cp, "N")]
    seen.add(want_width)
    got = fields_of(line)[7]
    if got != want_width:
        failures.append("U+%04X: width %r, EastAsianWidth.txt %r" % (cp, got, want_width))
if seen != set(long_names.values()):
    failures.append("the width samples miss %r" % (set(long_names.values()) - seen))

for bad, what in ((b"NO SUCH CHARACTER NAME", "unknown character name"),
                  (b"\xff\xfe", "well-formed UTF-8"),
                  (b"U+110000", "not a code point")):
    r = subprocess.run([qelinfo, "char", bad], env=env, capture_output=True)
    if r.returncode != 1 or what not in r.stderr.decode(errors="replace"):
        failures.append("%r: status %d, stderr %r" % (bad, r.returncode, r.stderr))

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("qelinfo char: %d rows, %d widths and 3 refusals checked" % (len(want), len(samples)))

#!/usr/bin/env python3
"""qelinfo char: code points, names and UTF-8 text give one aligned row per
code point (checked against Python's unicodedata for the names); unknown
names and ill-formed input give a message on stderr and status 1.

The East Asian width column is checked against EastAsianWidth.txt of the
UCD folder for a row of each width, the NFD and NFKD columns against the
decompositions of UnicodeData.txt (applied recursively, Hangul syllables
by the algorithm of Unicode 5.2 section 3.12, then canonically ordered).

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
HEADINGS = ("CODE", "NAME", "CATEGORY", "SCRIPT", "BLOCK", "AGE", "NUMERIC", "WIDTH", "BIDI", "LOWER", "UPPER",
            "TITLE", "FOLD", "NFD", "NFKD")
cols = [header.index(w) for w in HEADINGS]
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


def table(result):
    """The rows of a run as lists of fields, cut where its own headings start."""
    lines = result.stdout.decode().splitlines()
    starts = [lines[0].index(w) for w in HEADINGS]
    return [[line[starts[i]:starts[i + 1]].strip() if i + 1 < len(starts) else line[starts[i]:].strip()
             for i in range(len(starts))] for line in lines[1:]]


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
rows = table(r)
if r.returncode != 0 or len(rows) != len(samples):
    failures.append("width samples: status %d, %r" % (r.returncode, rows))
seen = set()
for fields, cp in zip(rows, samples):
    want_width = long_names[ea.get(cp, "N")]
    seen.add(want_width)
    got = fields[7]
    if got != want_width:
        failures.append("U+%04X: width %r, EastAsianWidth.txt %r" % (cp, got, want_width))
if seen != set(long_names.values()):
    failures.append("the width samples miss %r" % (set(long_names.values()) - seen))

# Decompositions from UnicodeData.txt.
ccc, decomp = {}, {}
with open(os.path.join(ucd, "UnicodeData.txt"), encoding="utf-8") as f:
    for raw in f:
        fields = raw.rstrip("\n").split(";")
        cp = int(fields[0], 16)
        ccc[cp] = int(fields[3])
        if fields[5]:
            parts = fields[5].split()
            compat = parts[0].startswith("<")
            decomp[cp] = (compat, [int(x, 16) for x in parts[1:] if compat] or [int(x, 16) for x in parts])


def decompose(cp, compat):
    if 0xAC00 <= cp <= 0xD7A3:
        s = cp - 0xAC00
        out = [0x1100 + s // 588, 0x1161 + (s % 588) // 28]
        return out + ([0x11A7 + s % 28] if s % 28 else [])
    d = decomp.get(cp)
    if d is None or (d[0] and not compat):
        return [cp]
    return [x for part in d[1] for x in decompose(part, compat)]


def ordered(cps):
    cps = list(cps)
    for i in range(1, len(cps)):  # a stable insertion sort of each run of marks
        j = i
        while j > 0 and ccc.get(cps[j], 0) != 0 and ccc.get(cps[j - 1], 0) > ccc.get(cps[j], 0):
            cps[j - 1], cps[j] = cps[j], cps[j - 1]
            j -= 1
    return cps


decomposed = [0x61, 0xE9, 0x1E9B, 0x1D5, 0x2126, 0xFB01, 0x3300, 0xAC00, 0xD7A3, 0x1E08, 0x0F73, 0x1D15E, 0x2F800]
r = run(*["U+%04X" % cp for cp in decomposed])
rows = table(r)
if r.returncode != 0 or len(rows) != len(decomposed):
    failures.append("decomposition samples: status %d, %r" % (r.returncode, rows))
for fields, cp in zip(rows, decomposed):
    for column, compat in ((13, False), (14, True)):
        full = ordered(decompose(cp, compat))
        text = "=" if full == [cp] else " ".join("%04X" % x for x in full)
        if fields[column] != text:
            failures.append("U+%04X: %s %r, UnicodeData.txt %r" % (cp, ("NFD", "NFKD")[compat], fields[column], text))

for bad, what in ((b"NO SUCH CHARACTER NAME", "unknown character name"),
                  (b"\xff\xfe", "well-formed UTF-8"),
                  (b"U+110000", "not a code point")):
    r = subprocess.run([qelinfo, "char", bad], env=env, capture_output=True)
    if r.returncode != 1 or what not in r.stderr.decode(errors="replace"):
        failures.append("%r: status %d, stderr %r" % (bad, r.returncode, r.stderr))

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("qelinfo char: %d rows, %d widths, %d decompositions and 3 refusals checked" % (len(want), len(samples), len(decomposed)))

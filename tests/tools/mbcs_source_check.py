#!/usr/bin/env python3
"""Every mapping of the shipped mapping tables against the source it came
from, read here on its own: a glibc charmap (every line of it is in the
table, in one of the kinds, and nothing else is unless a further source of
the table's provenance gives it), Python's codec for the added fallbacks,
the EUC-TW plane 1 rule, the GB 18030 linear ranges, and for the derived
sub-tables the table they come from.

Usage: mbcs_source_check.py <source root> <charmaps dir>
"""

import codecs
import gzip
import os
import re
import sys

errors = []


def error(msg):
    if len(errors) < 50:
        print("mbcs_source_check: " + msg)
    errors.append(msg)


def read_map(path):
    t = {"sources": [], "maps": {}}
    with open(path, encoding="ascii") as f:
        lines = f.read().split("\n")
    inmaps = False
    for line in lines:
        if not line or line.startswith("#"):
            continue
        if inmaps:
            if line == "end":
                break
            cps, bs, kind = line.split()
            key = (tuple(int(c, 16) for c in re.findall(r"U\+([0-9A-F]+)", cps)), bytes.fromhex(bs))
            t["maps"][key] = kind
            continue
        key, _, rest = line.partition(" ")
        if key == "source":
            t["sources"].append(rest)
        elif key == "mappings":
            inmaps = True
        else:
            t[key] = rest
    return t


def charmap_pairs(folder, name):
    """(code points, bytes) of every mapping line, in file order."""
    with gzip.open(os.path.join(folder, name + ".gz"), "rt", encoding="latin-1") as f:
        text = f.read()
    pairs = []
    for line in text.split("\n"):
        s = line.strip()
        multi = s.startswith("%<U")
        if multi:
            s = s[1:]
        m = re.match(r"((?:<U[0-9A-Fa-f]+>)+)(\.\.<U([0-9A-Fa-f]+)>)?\s+((?:/x[0-9a-fA-F]{2})+)", s)
        if not m:
            continue
        cps = tuple(int(x, 16) for x in re.findall(r"<U([0-9A-Fa-f]+)>", m.group(1)))
        if multi and len(cps) < 2:
            continue
        bs = bytes(int(x, 16) for x in re.findall(r"/x([0-9a-fA-F]{2})", m.group(4)))
        if m.group(2):
            for i in range(int(m.group(3), 16) - cps[0] + 1):
                pairs.append(((cps[0] + i,), bs[:-1] + bytes([bs[-1] + i])))
        else:
            pairs.append((cps, bs))
    return pairs


GB = [(0x10000, 0x10FFFF, "90308130"), (0x9FA6, 0xD7FF, "82358F33"), (0x0452, 0x200F, "8130D330"),
      (0xE865, 0xF92B, "8336D030"), (0x2643, 0x2E80, "8137A839"), (0xFA2A, 0xFE2F, "84309C38"),
      (0x3CE1, 0x4055, "8231D438"), (0x361B, 0x3917, "8230A633"), (0x49B8, 0x4C76, "8234A131"),
      (0x4160, 0x4336, "8232C937"), (0x478E, 0x4946, "8233E838"), (0x44D7, 0x464B, "8233A339"),
      (0xFFE6, 0xFFFF, "8431A234")]


def gb_linear(c):
    for lo, hi, start in GB:
        if lo <= c <= hi:
            b = bytes.fromhex(start)
            v = (b[0] - 0x81) * 12600 + (b[1] - 0x30) * 1260 + (b[2] - 0x81) * 10 + (b[3] - 0x30) + c - lo
            return bytes([0x81 + v // 12600, 0x30 + v // 1260 % 10, 0x81 + v // 10 % 126, 0x30 + v % 10])
    return None


def codec_pair_kind(codec, cps, bs):
    """The pair's direction in Python's codec: 'b' decodes, 'f' encodes."""
    s = "".join(chr(c) for c in cps)
    try:
        dec = bs.decode(codec) == s
    except UnicodeDecodeError:
        dec = False
    try:
        enc = s.encode(codec) == bs
    except UnicodeEncodeError:
        enc = False
    return dec, enc


def check_charmap_table(name, t, folder):
    src = [s for s in t["sources"] if s.startswith("glibc charmap ")][0].split()[2]
    pairs = charmap_pairs(folder, src)
    maps = t["maps"]
    gb = "gb18030-ranges" in t
    codec = None
    for s in t["sources"]:
        m = re.search(r"Python's codec (\S+)", s)
        if m:
            codec = m.group(1)
    plane1 = any("plane 1 codes" in s for s in t["sources"])
    first_dec, first_enc = {}, {}
    for cps, bs in pairs:
        first_dec.setdefault(bs, cps)
        first_enc.setdefault(cps, bs)
    seen = set()
    for cps, bs in pairs:
        if (cps, bs) in seen:
            continue
        seen.add((cps, bs))
        want = "r" if first_dec[bs] == cps and first_enc[cps] == bs else "b" if first_dec[bs] == cps else "f"
        got = maps.get((cps, bs))
        if got is None and gb and len(cps) == 1 and gb_linear(cps[0]) == bs:
            continue
        if got != want:
            error("%s: charmap %s line %s %s is %s, the table says %s" % (name, src, cps, bs.hex(), want, got))
    for (cps, bs), k in maps.items():
        if (cps, bs) in seen:
            continue
        if k == "r":
            error("%s: round trip %s %s is not in charmap %s" % (name, cps, bs.hex(), src))
        elif plane1 and k == "b" and bs[:2] == b"\x8e\xa1" and maps.get((cps, bs[2:])) in ("r", "b"):
            continue
        elif codec:
            dec, enc = codec_pair_kind(codec, cps, bs)
            if not (dec if k == "b" else enc):
                error("%s: fallback %s %s %s is in neither charmap %s nor codec %s" % (name, k, cps, bs.hex(), src, codec))
        else:
            error("%s: %s %s %s is not in charmap %s" % (name, k, cps, bs.hex(), src))
    return len(seen)


def derived_pairs(base, how):
    out = {}
    for (cps, bs), k in base["maps"].items():
        if how == "euc-jp" and len(bs) == 3 and bs[0] == 0x8F:
            out[(cps, bytes([bs[1] & 0x7F, bs[2] & 0x7F]))] = k
        elif how in ("gb2312", "euc-kr") and len(bs) == 2 and bs[0] >= 0xA1:
            out[(cps, bytes([bs[0] & 0x7F, bs[1] & 0x7F]))] = k
        elif how == "euc-kr" and len(bs) == 1 and bs[0] < 0x80 and bs[0] not in (0x0E, 0x0F):
            out[(cps, bs)] = k
        elif how == "euc-tw":
            if len(bs) == 1 and bs[0] < 0x80:
                out[(cps, bs)] = k
            elif len(bs) == 2:
                out[(cps, bytes([0x81, bs[0] & 0x7F, bs[1] & 0x7F]))] = k
            elif len(bs) == 4 and bs[0] == 0x8E and 0xA2 <= bs[1] <= 0xA7:
                out[(cps, bytes([0x80 + bs[1] - 0xA0, bs[2] & 0x7F, bs[3] & 0x7F]))] = k
    return out


def main(argv):
    root, folder = argv[1], argv[2]
    mapdir = os.path.join(root, "datapackage", "mappings", "generated")
    tables = {}
    for n in sorted(os.listdir(mapdir)):
        if n.endswith(".map"):
            tables[n[:-4]] = read_map(os.path.join(mapdir, n))
    checked = {"charmap": 0, "derived": 0, "iconv": 0}
    lines = 0
    for name, t in tables.items():
        if t.get("name") != name:
            error("%s: the name line says %s" % (name, t.get("name")))
        src = t["sources"][0]
        if src.startswith("glibc charmap "):
            lines += check_charmap_table(name, t, folder)
            checked["charmap"] += 1
        elif src.startswith("derived from "):
            base = src.split()[2]
            want = derived_pairs(tables[base], base)
            if want != t["maps"]:
                diff = set(want.items()) ^ set(t["maps"].items())
                error("%s: %d mappings differ from what %s gives, e.g. %s" % (name, len(diff), base, sorted(diff)[:3]))
            checked["derived"] += 1
        elif src.startswith("glibc iconv "):
            checked["iconv"] += 1  # classified against iconv itself by mbcs_iconv_conformance
        else:
            error("%s: unknown source %s" % (name, src))
    print("mbcs_source_check: %d charmap tables (%d charmap lines), %d derived tables, %d iconv tables; %d errors"
          % (checked["charmap"], lines, checked["derived"], checked["iconv"], len(errors)))
    return 1 if errors or checked["charmap"] < 100 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Mapping importer: writes one mapping table (<name>.map) per shipped charset.

Usage: mbcsimport.py <charmaps dir> <output root> [name ...]

Sources, named in every table's provenance lines:
  charmap  glibc's charmaps (Debian's locales package), read directly;
  iconv    glibc's iconv(3) through ctypes, for the stateful EBCDIC
           double-byte code pages, by enumerating every byte sequence of
           the structure and every code point;
  codec    Python's codecs, the same enumeration;
  iconv-iso2022cnext-g1
           glibc's iconv(3) on ISO-2022-CN-EXT, for a 94x94 set that glibc
           has only inside that stateful charset: every two-byte code
           decoded after the set's G1 designation and SO, every code point
           encoded and kept where it comes out under that designation;
  derived  a 7-bit double-byte table taken out of another table of this
           list (the ISO-2022 sub-tables).
The output depends on nothing but the sources: no locale is generated or
consulted, iconv is opened on explicit charset names, and everything is
sorted before it is written. The format is described in tools/makecnv/README.md.
"""

import ctypes
import ctypes.util
import gzip
import multiprocessing
import os
import re
import sys

TOOL = "tools/mbcsimport/mbcsimport.py"
OUT_FOLDER = "datapackage/mappings/generated"


def fail(msg):
    sys.stderr.write("mbcsimport: " + msg + "\n")
    sys.exit(1)


# ---------------------------------------------------------------- structures
# A structure is a list of states; a state is a list of (lo, hi, action,
# next). action: 'v' valid (mapped or unassigned), 'u' unassigned without a
# table slot, 'i' illegal, 'c' change only, '>' transition to state next.
# Written in the tables as "state <n>: lo-hi:action[/next] ...".

SBCS = ["00-ff:v"]
def parse_ranges(text):
    out = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        out.append((int(lo, 16), int(hi or lo, 16)))
    return out


def state_line(assign):
    """assign: 256 entries 'action' or 'action/next' strings -> state text."""
    parts = []
    b = 0
    while b < 256:
        e = b
        while e + 1 < 256 and assign[e + 1] == assign[b]:
            e += 1
        parts.append(("%02x" % b if b == e else "%02x-%02x" % (b, e)) + ":" + assign[b])
        b = e + 1
    return " ".join(parts)


def fmt_trail(trails):
    a = ["i"] * 256
    for lo, hi in parse_ranges(trails):
        for b in range(lo, hi + 1):
            a[b] = "v"
    return state_line(a)


def mixed(leads, trails, single_illegal=""):
    """State 0: lead bytes go to state 1, single bytes valid (or illegal);
    state 1: the trail bytes valid, the rest illegal."""
    a = ["v"] * 256
    if single_illegal:
        for lo, hi in parse_ranges(single_illegal):
            for b in range(lo, hi + 1):
                a[b] = "i"
    for lo, hi in parse_ranges(leads):
        for b in range(lo, hi + 1):
            a[b] = ">1"
    return [state_line(a), fmt_trail(trails)]


def dbcs_only(leads, trails):
    a = ["i"] * 256
    for lo, hi in parse_ranges(leads):
        for b in range(lo, hi + 1):
            a[b] = ">1"
    return [state_line(a), fmt_trail(trails)]


EUC_JP = [
    "00-8d:v 8e:>2 8f:>3 90-9f:v a0:i a1-fe:>1 ff:i",
    "00-a0:i a1-fe:v ff:i",
    "00-a0:i a1-df:v e0-ff:i",
    "00-a0:i a1-fe:>1 ff:i",
]
EUC_TW = [
    "00-7f:v 80-8d:i 8e:>2 8f-a0:i a1-fe:>1 ff:i",
    "00-a0:i a1-fe:v ff:i",
    "00-a0:i a1-b0:>3 b1-ff:i",
    "00-a0:i a1-fe:>1 ff:i",
]
# GB 18030: two-byte codes, four-byte codes with lead bytes 81..84 in the
# table, the four-byte codes of the other lead bytes (the algorithmic
# ranges of U+10000..U+10FFFF and what is unassigned) without table slots.
GB18030 = [
    "00-80:v 81-84:>1 85-fe:>4 ff:v",
    "00-2f:i 30-39:>2 3a-3f:i 40-7e:v 7f:i 80-fe:v ff:i",
    "00-80:i 81-fe:>3 ff:i",
    "00-2f:i 30-39:v 3a-ff:i",
    "00-2f:i 30-39:>5 3a-3f:i 40-7e:v 7f:i 80-fe:v ff:i",
    "00-80:i 81-fe:>6 ff:i",
    "00-2f:i 30-39:u 3a-ff:i",
]
# EBCDIC with SO/SI: state 0 single-byte mode, state 1 double-byte mode
# (lead bytes 41..FE and the double-byte space 40 40), state 2 the trail.
EBCDIC_STATEFUL = [
    "00-0d:v 0e:c/1 0f:c 10-ff:v",
    "00-0d:i/1 0e:c/1 0f:c 10-3f:i/1 40-fe:>2 ff:i/1",
    "00-3f:i/1 40-fe:v/1 ff:i/1",
]
# The ISO-2022-KR sub-table of version 1: ASCII, SO/SI, KS C 5601 in 7 bits.
ISO2022_KR_SISO = [
    "00-0d:v 0e:c/1 0f:c 10-7f:v 80-ff:i",
    "00-0d:i/1 0e:c/1 0f:c 10-20:i/1 21-7e:>2 7f-ff:i/1",
    "00-20:i/1 21-7e:v/1 7f-ff:i/1",
]
# CNS 11643 planes 1..7 as 0x80 + plane and two 7-bit bytes, ASCII single.
CNS_3BYTE = [
    "00-7f:v 80:i 81-87:>2 88-ff:i",
    "00-20:i 21-7e:v 7f-ff:i",
    "00-20:i 21-7e:>1 7f-ff:i",
]

# ------------------------------------------------------------ charset list
# The table converters and their glibc names come from the one list of
# converter names, tools/cnvalias/converters.txt. Single-byte charmaps need
# nothing more; the others are described here by canonical name:
# (source kind, source, structure, options). options: sub (substitution
# bytes), sub1 (single-byte substitution), min/max (bytes per character),
# gb18030 (the algorithmic four-byte ranges are left out of the table).
MULTI = {
    "shift_jis": ("charmap", None, mixed("81-9f,e0-fc", "40-7e,80-fc"), {"sub": "1a"}),
    "windows-932": ("charmap", None, mixed("81-9f,e0-fc", "40-7e,80-fc"), {"sub": "1a", "fallbacks": "cp932"}),
    "euc-jp": ("charmap", None, EUC_JP, {"sub": "1a", "max": "3"}),
    "gb18030": ("charmap", None, GB18030, {"sub": "1a", "max": "4", "gb18030": "1"}),
    "gbk": ("charmap", None, mixed("81-fe", "40-7e,80-fe"), {"sub": "1a"}),
    "gb2312": ("charmap", None, mixed("a1-fe", "a1-fe", "80-a0,ff"), {"sub": "1a"}),
    "big5": ("charmap", None, mixed("81-fe", "40-7e,a1-fe"), {"sub": "1a"}),
    "big5-hkscs": ("charmap", None, mixed("81-fe", "40-7e,a1-fe"), {"sub": "1a", "fallbacks": "big5hkscs"}),
    "euc-kr": ("charmap", None, mixed("a1-fe", "a1-fe", "a0,ff"), {"sub": "1a"}),
    "windows-949": ("charmap", None, mixed("81-fe", "41-5a,61-7a,81-fe"), {"sub": "1a", "fallbacks": "cp949"}),
    "euc-tw": ("charmap", None, EUC_TW, {"sub": "1a", "max": "4", "plane1": "1"}),
    # Sub-tables of ISO-2022: 7-bit double-byte codes taken out of the
    # tables above.
    "jisx-212": ("derived", "euc-jp:8f", dbcs_only("21-7e", "21-7e"), {"sub": "2222", "min": "2"}),
    "ibm-5478": ("derived", "gb2312:", dbcs_only("21-7e", "21-7e"), {"sub": "2121", "min": "2"}),
    "qel-internal-25546": ("derived", "euc-kr:siso", ISO2022_KR_SISO, {"sub": "2f2e", "sub1": "1a"}),
    "cns-11643-1992": ("derived", "euc-tw:cns", CNS_3BYTE, {"sub": "1a", "max": "3"}),
    # ISO-IR-165 (GB 2312 with GB 6345.1 and GB 8565.2 added): glibc has it
    # as the G1 set "ESC $ ) E" of ISO-2022-CN-EXT only. The tests check it
    # through the same wrapping (iconv name, bytes before and after a code).
    "iso-ir-165": ("iconv-iso2022cnext-g1", "ISO-2022-CN-EXT:1b242945", dbcs_only("21-7e", "21-7e"),
                   {"sub": "2121", "min": "2", "check": "ISO-2022-CN-EXT 1B2429450E 0F"}),
}
EBCDIC_DBCS = {"IBM930", "IBM933", "IBM935", "IBM937", "IBM939", "IBM1364", "IBM1371", "IBM1388", "IBM1390",
               "IBM1399"}
# Table converters of the list without a source on a Debian system: the
# LMBCS exceptions table is in neither glibc nor Python.
NO_SOURCE = {"lmb-excp"}


def charset_list(src_root, folder):
    path = os.path.join(src_root, "tools", "cnvalias", "converters.txt")
    if not os.path.exists(path):
        fail("%s not found" % path)
    rows = []
    with open(path, encoding="ascii") as f:
        for line in f:
            fields = line.split("#", 1)[0].split()
            if len(fields) >= 6 and fields[1] == "table":
                rows.append(fields)
    cs = []
    for name, kind, charmap, iconv_name, iana, wob in (r[:6] for r in rows):
        cp = int(wob.split("/")[0]) if wob != "-" else 0
        if name in NO_SOURCE:
            continue
        check = iconv_name if iconv_name != "-" else None
        if name in MULTI:
            k, src, structure, opts = MULTI[name]
            cs.append((name, k, src or charmap, cp, structure, dict(opts), opts.get("check", check)))
        elif charmap != "-":
            pairs = read_charmap(folder, charmap)
            if any(len(bs) != 1 for cps, bs in pairs):
                fail("%s: charmap %s is multi-byte and has no structure here" % (name, charmap))
            ebcdic = any(cps == (0x41,) and bs == b"\xc1" for cps, bs in pairs)
            cs.append((name, "charmap", charmap, cp, SBCS, {"sub": "3f" if ebcdic else "1a"}, check))
        elif iconv_name in EBCDIC_DBCS:
            cs.append((name, "iconv", iconv_name, cp, EBCDIC_STATEFUL, {"sub": "fefe", "sub1": "3f"}, check))
        else:
            fail("%s: no source for this table" % name)
    # Derived tables come after their bases.
    cs.sort(key=lambda r: r[1] == "derived")
    return cs


# -------------------------------------------------------------- charmaps
ESC_RE = re.compile(r"/x([0-9a-fA-F]{2})|/d([0-9]{3})|/([0-7]{3})")


def parse_bytes(text):
    out = []
    pos = 0
    while pos < len(text):
        m = ESC_RE.match(text, pos)
        if not m:
            fail("byte sequence %r not understood" % text)
        if m.group(1):
            out.append(int(m.group(1), 16))
        elif m.group(2):
            out.append(int(m.group(2), 10))
        else:
            out.append(int(m.group(3), 8))
        pos = m.end()
    return bytes(out)


LINE_RE = re.compile(r"^((?:<U[0-9A-Fa-f]{4,8}>)+)(?:\.\.<U([0-9A-Fa-f]{4,8})>)?\s+(\S+)")
CP_RE = re.compile(r"<U([0-9A-Fa-f]{4,8})>")


def read_charmap(folder, name):
    path = os.path.join(folder, name + ".gz")
    if not os.path.exists(path):
        path = os.path.join(folder, name)
    if not os.path.exists(path):
        fail("charmap %s not found in %s" % (name, folder))
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", encoding="latin-1") as f:
        lines = f.read().split("\n")
    pairs = []   # (code point tuple, bytes), in file order
    # A few charmaps lack the CHARMAP line: then every mapping line counts.
    in_map = not any(l.strip().startswith("CHARMAP") for l in lines)
    for ln, line in enumerate(lines, 1):
        s = line.strip()
        if s.startswith("CHARMAP"):
            in_map = True
            continue
        if s.startswith("END CHARMAP"):
            in_map = False
            continue
        if not in_map:
            continue
        commented = False
        if s.startswith("%<U"):
            # Mappings to several code points, which localedef cannot take,
            # are listed commented out; iconv has them.
            s = s[1:]
            commented = True
        elif not s.startswith("<U"):
            continue
        m = LINE_RE.match(s)
        if not m:
            fail("%s:%d: line not understood: %s" % (name, ln, line))
        cps = tuple(int(x, 16) for x in CP_RE.findall(m.group(1)))
        if commented and len(cps) < 2:
            continue
        bs = parse_bytes(m.group(3))
        if m.group(2):
            end = int(m.group(2), 16)
            if len(cps) != 1 or end < cps[0]:
                fail("%s:%d: bad range" % (name, ln))
            for i in range(end - cps[0] + 1):
                last = bs[-1] + i
                if last > 0xFF:
                    fail("%s:%d: the range runs over the last byte" % (name, ln))
                pairs.append(((cps[0] + i,), bs[:-1] + bytes([last])))
        else:
            pairs.append((cps, bs))
    return pairs


def classify_pairs(pairs):
    """Charmap pairs -> mappings {(cps, bytes): kind}. The first line of a
    byte sequence decides its decoding and the first line of a code point
    its encoding; a pair that is only one of them is a fallback."""
    first_of_bytes = {}
    first_of_cps = {}
    for cps, bs in pairs:
        first_of_bytes.setdefault(bs, cps)
        first_of_cps.setdefault(cps, bs)
    out = {}
    for cps, bs in pairs:
        dec = first_of_bytes[bs] == cps
        enc = first_of_cps[cps] == bs
        out[(cps, bs)] = "r" if dec and enc else "b" if dec else "f"
    return out


# ----------------------------------------------------------- enumeration
def sequences(states, initial=0):
    """Every byte sequence that ends on a 'v' entry from the initial state,
    with the state it leaves the machine in."""
    out = []

    def walk(s, prefix):
        for lo, hi, act, nxt in states[s]:
            for b in range(lo, hi + 1):
                if act == ">":
                    walk(nxt, prefix + bytes([b]))
                elif act == "v":
                    out.append(prefix + bytes([b]))
    walk(initial, b"")
    return out


def parse_structure(lines):
    states = []
    for text in lines:
        st = []
        for part in text.split():
            rng, _, act = part.partition(":")
            lo, _, hi = rng.partition("-")
            lo = int(lo, 16)
            hi = int(hi or "%x" % lo, 16)
            nxt = 0
            if act.startswith(">"):
                a, nxt = ">", int(act[1:])
            else:
                a, _, n = act.partition("/")
                nxt = int(n) if n else 0
            st.append((lo, hi, a, nxt))
        states.append(st)
    return states


class Iconv:
    """One conversion direction of glibc's iconv(3), reset before each call."""

    def __init__(self, to, frm):
        lib = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        lib.iconv_open.restype = ctypes.c_void_p
        lib.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.conv = lib.iconv
        self.conv.restype = ctypes.c_size_t
        self.conv.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
        self.cd = lib.iconv_open(to.encode(), frm.encode())
        if self.cd in (None, ctypes.c_void_p(-1).value):
            fail("iconv cannot open %s -> %s" % (frm, to))
        self.inbuf = ctypes.create_string_buffer(16)
        self.out = ctypes.create_string_buffer(64)
        self.inp = ctypes.c_void_p()
        self.inl = ctypes.c_size_t()
        self.outp = ctypes.c_void_p()
        self.outl = ctypes.c_size_t()
        self.args = (ctypes.byref(self.inp), ctypes.byref(self.inl), ctypes.byref(self.outp), ctypes.byref(self.outl))
        self.err = ctypes.c_size_t(-1).value

    def run(self, data):
        self.conv(self.cd, None, None, None, None)
        ctypes.memmove(self.inbuf, data, len(data))
        self.inp.value = ctypes.addressof(self.inbuf)
        self.inl.value = len(data)
        self.outp.value = ctypes.addressof(self.out)
        self.outl.value = 64
        if self.conv(self.cd, *self.args) == self.err or self.inl.value != 0:
            return None
        if self.conv(self.cd, None, None, self.args[2], self.args[3]) == self.err:
            return None
        return self.out.raw[:64 - self.outl.value]


def enumerate_iconv(charset, states):
    """Stateful EBCDIC: every single byte in single-byte mode, every
    double-byte code between SO and SI, every code point encoded."""
    to_u, from_u = Iconv("UTF-32LE", charset), Iconv(charset, "UTF-32LE")
    dec = {}
    for seq in sequences(states, 0):
        u = to_u.run(seq)
        if u:
            dec[seq] = tuple(int.from_bytes(u[i:i + 4], "little") for i in range(0, len(u), 4))
    for seq in sequences(states, 1):
        u = to_u.run(b"\x0e" + seq + b"\x0f")
        if u:
            dec[seq] = tuple(int.from_bytes(u[i:i + 4], "little") for i in range(0, len(u), 4))
    enc = {}
    for c in list(range(0, 0xD800)) + list(range(0xE000, 0x30000)):
        b = from_u.run(c.to_bytes(4, "little"))
        if b:
            if b.startswith(b"\x0e") and b.endswith(b"\x0f"):
                b = b[1:-1]
            enc[(c,)] = b
    return dec, enc


def enumerate_iso2022_g1(charset, designation, states):
    """A 94x94 set designated to G1 of a stateful ISO-2022 charset: every
    code decoded as designation SO code SI; every code point encoded, kept
    (as its two bytes) where the encoder writes it as designation SO code SI
    and nothing else."""
    to_u, from_u = Iconv("UTF-32LE", charset), Iconv(charset, "UTF-32LE")
    dec = {}
    for seq in sequences(states, 0):
        u = to_u.run(designation + b"\x0e" + seq + b"\x0f")
        if u:
            dec[seq] = tuple(int.from_bytes(u[i:i + 4], "little") for i in range(0, len(u), 4))
    enc = {}
    prefix = designation + b"\x0e"
    for c in list(range(0, 0xD800)) + list(range(0xE000, 0x30000)):
        b = from_u.run(c.to_bytes(4, "little"))
        if b and len(b) == len(prefix) + 3 and b.startswith(prefix) and b.endswith(b"\x0f"):
            enc[(c,)] = b[len(prefix):-1]
    return dec, enc


def classify_g1(name, dec, enc):
    """Round trips of a G1 set decided by its decoder. The encoder of the
    whole charset picks one of its sets for each code point (GB 2312 before
    ISO-IR-165, a CNS 11643 plane, ASCII): a code point it writes under this
    set's designation round-trips through those bytes; one it writes in
    another set says nothing about this one, and round-trips through the one
    code that decodes to it here. Bytes written under the designation that
    decode to something else are a fallback from Unicode."""
    decoders = {}
    for bs, cps in dec.items():
        decoders.setdefault(cps, []).append(bs)
    out = {}
    for bs, cps in dec.items():
        if cps in enc:
            out[(cps, bs)] = "r" if enc[cps] == bs else "b"
        elif len(decoders[cps]) == 1:
            out[(cps, bs)] = "r"
        else:
            fail("%s: %s decodes from %s and is encoded in another set: no round trip to choose"
                 % (name, cps_text(cps), " ".join(hexb(b) for b in sorted(decoders[cps]))))
    for cps, bs in enc.items():
        if dec.get(bs) != cps:
            out[(cps, bs)] = "f"
    return out


def enumerate_iconv_job(job):
    src, structure = job
    return enumerate_iconv(src, parse_structure(structure))


def enumerate_codec(codec, states):
    dec = {}
    for seq in sequences(states, 0):
        try:
            u = seq.decode(codec)
        except UnicodeDecodeError:
            continue
        dec[seq] = tuple(ord(ch) for ch in u)
    enc = {}
    for c in list(range(0, 0xD800)) + list(range(0xE000, 0x30000)):
        try:
            enc[(c,)] = chr(c).encode(codec)
        except UnicodeEncodeError:
            pass
    return dec, enc


def add_codec_fallbacks(maps, codec, states):
    """Adds the one-way mappings of a Python codec for bytes that the
    charmap does not decode and code points that it does not encode."""
    decodes = {bs for (cps, bs), k in maps.items() if k in "rb"}
    encodes = {cps for (cps, bs), k in maps.items() if k in "rfs"}
    for (cps, bs), k in sorted(classify_enumeration(*enumerate_codec(codec, states)).items()):
        # A pair of the codec is a fallback here when it is one-way there,
        # or when the charmap gives its other side another partner.
        if k in "rb" and bs not in decodes and (k == "b" or cps in encodes):
            maps[(cps, bs)] = "b"
            decodes.add(bs)
        elif k in "rf" and cps not in encodes and (k == "f" or bs in decodes):
            maps[(cps, bs)] = "f"
            encodes.add(cps)


def classify_enumeration(dec, enc):
    out = {}
    for bs, cps in dec.items():
        out[(cps, bs)] = "r" if enc.get(cps) == bs else "b"
    for cps, bs in enc.items():
        if (cps, bs) not in out:
            out[(cps, bs)] = "f"
    return out


# ---------------------------------------------------------------- GB 18030
GB_RANGES = [
    (0x10000, 0x10FFFF, (0x90, 0x30, 0x81, 0x30)),
    (0x9FA6, 0xD7FF, (0x82, 0x35, 0x8F, 0x33)),
    (0x0452, 0x200F, (0x81, 0x30, 0xD3, 0x30)),
    (0xE865, 0xF92B, (0x83, 0x36, 0xD0, 0x30)),
    (0x2643, 0x2E80, (0x81, 0x37, 0xA8, 0x39)),
    (0xFA2A, 0xFE2F, (0x84, 0x30, 0x9C, 0x38)),
    (0x3CE1, 0x4055, (0x82, 0x31, 0xD4, 0x38)),
    (0x361B, 0x3917, (0x82, 0x30, 0xA6, 0x33)),
    (0x49B8, 0x4C76, (0x82, 0x34, 0xA1, 0x31)),
    (0x4160, 0x4336, (0x82, 0x32, 0xC9, 0x37)),
    (0x478E, 0x4946, (0x82, 0x33, 0xE8, 0x38)),
    (0x44D7, 0x464B, (0x82, 0x33, 0xA3, 0x39)),
    (0xFFE6, 0xFFFF, (0x84, 0x31, 0xA2, 0x34)),
]


def gb_linear(b):
    return (((b[0] - 0x81) * 10 + (b[1] - 0x30)) * 126 + (b[2] - 0x81)) * 10 + (b[3] - 0x30)


def gb_algorithmic(c):
    for lo, hi, start in GB_RANGES:
        if lo <= c <= hi:
            v = gb_linear(start) + (c - lo)
            return bytes([0x81 + v // 12600, 0x30 + v // 1260 % 10, 0x81 + v // 10 % 126, 0x30 + v % 10])
    return None


# ------------------------------------------------------------------ output
def hexb(bs):
    return "".join("%02X" % b for b in bs)


def cps_text(cps):
    return "+".join("U+%04X" % c for c in cps)


def check_structure(name, states, maps, minb):
    """Every mapping's bytes must be exactly one character of the structure."""
    initial = {0} | {nxt for st in states for lo, hi, act, nxt in st if act != ">"}
    for (cps, bs), kind in maps.items():
        ok = any(walk_from(states, s, bs) for s in initial)
        if not ok:
            fail("%s: %s %s does not fit the byte structure" % (name, cps_text(cps), hexb(bs)))


def walk_from(states, s, bs):
    for i, b in enumerate(bs):
        for lo, hi, act, nxt in states[s]:
            if lo <= b <= hi:
                break
        else:
            return False
        last = i == len(bs) - 1
        if act == ">":
            if last:
                return False
            s = nxt
        else:
            return last and act in "vu"
    return False


UNICODE_VERSION = "5.2.0"


def read_assigned(src_root):
    """The code points assigned in the library's Unicode version (its
    UnicodeData.txt, with the First/Last ranges), or fail."""
    path = os.path.join(src_root, "refdata", "ucd", UNICODE_VERSION, "UnicodeData.txt")
    if not os.path.exists(path):
        fail("%s not found" % path)
    assigned = bytearray(0x110000)
    first = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            if len(fields) < 3:
                continue
            c = int(fields[0], 16)
            if fields[1].endswith(", First>"):
                first = c
                continue
            if fields[1].endswith(", Last>"):
                assigned[first:c + 1] = b"\x01" * (c + 1 - first)
            else:
                assigned[c] = 1
    return assigned


def write_table(root, name, codepage, structure, opts, maps, provenance, check, assigned):
    states = parse_structure(structure)
    check_structure(name, states, maps, 1)
    # One decoding per byte sequence and one encoding per code point.
    dec_seen, enc_seen = {}, {}
    for (cps, bs), kind in sorted(maps.items()):
        if kind in "rb":
            if bs in dec_seen:
                fail("%s: %s decodes twice" % (name, hexb(bs)))
            dec_seen[bs] = cps
        if kind in "rfs":
            if cps in enc_seen:
                fail("%s: %s encodes twice" % (name, cps_text(cps)))
            enc_seen[cps] = bs
    lens = [len(bs) for (cps, bs) in maps]
    if not lens:
        fail("%s: no mappings" % name)
    minb = int(opts.get("min", min(lens)))
    maxb = int(opts.get("max", max(lens)))
    counts = {k: 0 for k in "rfbs"}
    for k in maps.values():
        counts[k] += 1
    out = []
    out.append("# Generated by %s: do not edit. Rerun: cmake --build --preset release --target regen-mbcsimport" % TOOL)
    out.append("# Mapping table of %s, %d mappings (%d round trip, %d fallback from Unicode, %d fallback to Unicode, %d to the single-byte substitution)."
               % (name, len(maps), counts["r"], counts["f"], counts["b"], counts["s"]))
    unassigned = sum(1 for (cps, bs) in maps if any(not assigned[c] for c in cps))
    out.append("# %d states; %d mappings name code points unassigned in Unicode %s (the library's version), kept as the source gives them."
               % (len(structure), unassigned, UNICODE_VERSION))
    for p in provenance:
        out.append("source " + p)
    out.append("name " + name)
    out.append("codepage %d" % codepage)
    out.append("bytes %d %d" % (minb, maxb))
    out.append("subchar " + opts["sub"].upper())
    if "sub1" in opts:
        out.append("subchar1 " + opts["sub1"].upper())
    if check:
        out.append("iconv " + check)
    if "gb18030" in opts:
        out.append("gb18030-ranges")
    for i, text in enumerate(structure):
        out.append("state %d: %s" % (i, text))
    out.append("mappings %d" % len(maps))
    for (cps, bs), kind in sorted(maps.items(), key=lambda kv: (kv[0][0], kv[0][1])):
        out.append("%s %s %s" % (cps_text(cps), hexb(bs), kind))
    out.append("end")
    path = os.path.join(root, OUT_FOLDER, name + ".map")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = "\n".join(out) + "\n"
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    if len(argv) < 4:
        fail("usage: mbcsimport.py <source root> <charmaps dir> <output root> [name ...]")
    src_root, folder, root = argv[1], argv[2], argv[3]
    only = set(argv[4:])
    if not os.path.isdir(folder):
        fail("charmaps folder %s not found (Debian's locales package)" % folder)
    tables = charset_list(src_root, folder)
    assigned = read_assigned(src_root)
    # The iconv enumerations are the slow part: run them side by side (the
    # results are gathered in list order, so the output does not change).
    jobs = [(src, structure) for name, kind, src, cp, structure, opts, check in tables if kind == "iconv"]
    try:
        with multiprocessing.Pool(max(1, min(4, os.cpu_count() or 1))) as pool:
            results = pool.map(enumerate_iconv_job, jobs)
    except OSError:
        # No process pool on this machine (no shared memory): one by one.
        results = [enumerate_iconv_job(j) for j in jobs]
    enumerated = dict(zip((src for src, structure in jobs), results))
    built = {}
    for name, kind, src, cp, structure, opts, check in tables:
        if kind == "charmap":
            maps = classify_pairs(read_charmap(folder, src))
            prov = ["glibc charmap %s" % src]
        elif kind == "iconv":
            maps = classify_enumeration(*enumerated[src])
            prov = ["glibc iconv %s, every byte sequence of the structure and every code point up to U+2FFFF" % src]
        elif kind == "iconv-iso2022cnext-g1":
            charset, _, designation = src.partition(":")
            dec, enc = enumerate_iso2022_g1(charset, bytes.fromhex(designation), parse_structure(structure))
            maps = classify_g1(name, dec, enc)
            prov = ["glibc iconv %s, the set designated to G1 by %s and invoked by SO: every two-byte code "
                    "21..7E x 21..7E decoded, every code point up to U+2FFFF encoded; a code point the encoder "
                    "writes in another set (GB 2312, a CNS 11643 plane, ASCII) round-trips through the one code "
                    "that decodes to it here" % (charset, " ".join("%02X" % b for b in bytes.fromhex(designation)))]
        elif kind == "codec":
            maps = classify_enumeration(*enumerate_codec(src, parse_structure(structure)))
            prov = ["Python codec %s, every byte sequence of the structure and every code point up to U+2FFFF" % src]
        else:
            base, _, how = src.partition(":")
            if base not in built:
                fail("%s: derived from %s, which is not built" % (name, base))
            maps = derive(name, built[base], how)
            prov = ["derived from %s (%s)" % (base, derive_text(how))]
        if "fallbacks" in opts:
            add_codec_fallbacks(maps, opts["fallbacks"], parse_structure(structure))
            prov.append("fallbacks (one-way mappings) of Python's codec %s (every byte sequence of the structure, "
                        "every code point up to U+2FFFF) where the charmap has no mapping for the bytes or the code "
                        "point" % opts["fallbacks"])
        if "plane1" in opts:
            # EUC-TW reaches CNS 11643 plane 1 also through SS2 (8E A1 xx yy):
            # those codes decode as the two-byte form does.
            for (cps, bs), k in list(maps.items()):
                if len(bs) == 2 and k in "rb" and (cps, b"\x8e\xa1" + bs) not in maps:
                    maps[(cps, b"\x8e\xa1" + bs)] = "b"
            prov.append("the plane 1 codes 8E A1 xx yy decode as xx yy (fallbacks to Unicode)")
        if "gb18030" in opts:
            for (cps, bs), k in list(maps.items()):
                if len(cps) == 1 and k == "r" and len(bs) == 4 and gb_algorithmic(cps[0]) == bs:
                    del maps[(cps, bs)]
                elif len(bs) == 4 and bs[0] >= 0x85 and k != "f":
                    fail("%s: %s %s lies outside the table's four-byte part and is not algorithmic"
                         % (name, cps_text(cps), hexb(bs)))
            prov.append("the four-byte codes of the 13 linear GB 18030 ranges are algorithmic and not listed")
        built[name] = maps
        if only and name not in only:
            continue
        write_table(root, name, cp, structure, opts, maps, prov, check, assigned)


def derive_text(how):
    return {"8f": "the codes 8F xx yy with 0x80 taken off both trail bytes",
            "": "the two-byte codes with 0x80 taken off both bytes",
            "siso": "the two-byte codes with 0x80 taken off both bytes, between SO and SI, and ASCII",
            "cns": "plane 1 (A1A1..FEFE) and the codes 8E A1+p xx yy as 0x80 + plane and two 7-bit bytes, and ASCII"}[how]


def derive(name, base, how):
    out = {}
    for (cps, bs), k in base.items():
        if how == "8f":
            if len(bs) == 3 and bs[0] == 0x8F:
                out[(cps, bytes([bs[1] - 0x80, bs[2] - 0x80]))] = k
        elif how == "":
            if len(bs) == 2 and bs[0] >= 0xA1:
                out[(cps, bytes([bs[0] - 0x80, bs[1] - 0x80]))] = k
        elif how == "siso":
            if len(bs) == 2 and bs[0] >= 0xA1:
                out[(cps, bytes([bs[0] - 0x80, bs[1] - 0x80]))] = k
            elif len(bs) == 1 and bs[0] < 0x80 and bs[0] not in (0x0E, 0x0F):
                out[(cps, bs)] = k
        elif how == "cns":
            if len(bs) == 1 and bs[0] < 0x80:
                out[(cps, bs)] = k
            elif len(bs) == 2:
                out[(cps, bytes([0x81, bs[0] - 0x80, bs[1] - 0x80]))] = k
            elif len(bs) == 4 and bs[0] == 0x8E and 0xA1 <= bs[1] <= 0xA7:
                if bs[1] == 0xA1:
                    continue   # plane 1 again, the same codes as the two-byte form
                out[(cps, bytes([0x80 + bs[1] - 0xA0, bs[2] - 0x80, bs[3] - 0x80]))] = k
    # Decoding and encoding that the base had on codes left out may leave
    # a fallback without its partner; that is what the base does too.
    return out


if __name__ == "__main__":
    main(sys.argv)

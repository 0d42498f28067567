#!/usr/bin/env python3
"""Writes the expected results of Python's codecs for the Unicode converters'
differential test (tests/conversion/ucnv_unicode_diff_test.cpp).

Usage: pycodecs_cases.py <output file>

Each line is one case, fields separated by one space, byte strings and
UTF-16 texts in hex (UTF-16 as 4 hex digits per unit):
  enc <converter> <utf16> <bytes>   converting the text gives the bytes
  dec <converter> <bytes> <utf16>   converting the bytes gives the text
  dec <converter> <bytes> ERR       the bytes are malformed for Python
  dec UTF-7 <bytes> ERR:<reason>    (UTF-7: with Python's reason, words joined by _)
Deterministic: the random texts come from a fixed seed. CESU-8 and the IMAP
mailbox-name form have no Python codec; their bytes are built here from
their definitions (UTR #26: UTF-8 patterns per UTF-16 unit; RFC 3501 5.1.3:
modified base64 of UTF-16BE) over Python's UTF-8 and base64 modules.
"""
import base64
import random
import sys

rng = random.Random(20261221)

POOLS = [
    [chr(c) for c in range(0x20, 0x7f)] + ["\t", "\n", "\r", "\0"],
    list("+-&~\\!/,"),
    [chr(c) for c in range(0xa0, 0x180)],
    [chr(c) for c in (0x391, 0x3b1, 0x430, 0x5d0, 0x627, 0x2262, 0x20ac, 0x3042, 0x4e00, 0x9fa5, 0xac00, 0xd7a3,
                      0xe000, 0xfeff, 0xfffd, 0xfffe, 0xffff, 0x7ff, 0x800, 0x80)],
    [chr(c) for c in (0x10000, 0x1d11e, 0x1f600, 0x20000, 0xfffff, 0x10fffd, 0x10ffff)],
]


def random_text(n):
    out = []
    for _ in range(n):
        pool = POOLS[rng.randrange(len(POOLS))]
        out.append(pool[rng.randrange(len(pool))])
    return "".join(out)


def u16(s):
    b = s.encode("utf-16-le", "surrogatepass")
    return "".join("%04X" % int.from_bytes(b[i:i + 2], "little") for i in range(0, len(b), 2)) or "-"


def hexb(b):
    return b.hex().upper() or "-"


def cesu8(s):
    b = s.encode("utf-16-le", "surrogatepass")
    units = [int.from_bytes(b[i:i + 2], "little") for i in range(0, len(b), 2)]
    return b"".join(chr(u).encode("utf-8", "surrogatepass") for u in units)


def cesu8_decode(b):
    # Valid CESU-8 is UTF-8 with surrogates allowed and no four-byte forms.
    s = b.decode("utf-8", "surrogatepass")
    if any(ord(c) > 0xffff for c in s):
        raise ValueError("four-byte form")
    # Adjacent surrogates form pairs in UTF-16.
    return s.encode("utf-16-le", "surrogatepass").decode("utf-16-le", "surrogatepass")


def imap(s):
    out, run = [], []

    def close():
        if run:
            data = "".join(run).encode("utf-16-be", "surrogatepass")
            out.append("&" + base64.b64encode(data).decode().rstrip("=").replace("/", ",") + "-")
            run.clear()

    for c in s:
        if 0x20 <= ord(c) <= 0x7e:
            close()
            out.append("&-" if c == "&" else c)
        else:
            run.append(c)
    close()
    return "".join(out).encode("ascii")


ENCODERS = {
    "UTF-16BE": lambda s: s.encode("utf-16-be"),
    "UTF-16LE": lambda s: s.encode("utf-16-le"),
    "UTF-32BE": lambda s: s.encode("utf-32-be"),
    "UTF-32LE": lambda s: s.encode("utf-32-le"),
    # Python writes a signature and the platform's byte order, as these do.
    "UTF-16": lambda s: s.encode("utf-16") if s else b"",
    "UTF-32": lambda s: s.encode("utf-32") if s else b"",
    "UTF-7": lambda s: s.encode("utf-7"),
    "CESU-8": cesu8,
    "IMAP-mailbox-name": imap,
}

DECODERS = {
    "UTF-16BE": lambda b: b.decode("utf-16-be"),
    "UTF-16LE": lambda b: b.decode("utf-16-le"),
    "UTF-32BE": lambda b: b.decode("utf-32-be"),
    "UTF-32LE": lambda b: b.decode("utf-32-le"),
    "CESU-8": cesu8_decode,
}

lines = []
texts = [""] + [random_text(rng.randrange(1, 40)) for _ in range(1500)]
texts += ["A\u2262\u0391.", "a+b", "+-", "&", "a-", "\U0001d11e-x", "~\\", "hi!", "\0", "\ufeffA"]
for name, enc in ENCODERS.items():
    for s in texts:
        b = enc(s)
        lines.append("enc %s %s %s" % (name, u16(s), hexb(b)))
        lines.append("dec %s %s %s" % (name, hexb(b), u16(s)))

# Signatures of either order, and none (big-endian), for the detecting forms.
for s in texts[:300]:
    for name, order, bom in (("UTF-16", "utf-16-be", b"\xfe\xff"), ("UTF-16", "utf-16-le", b"\xff\xfe"),
                             ("UTF-32", "utf-32-be", b"\0\0\xfe\xff"), ("UTF-32", "utf-32-le", b"\xff\xfe\0\0")):
        lines.append("dec %s %s %s" % (name, hexb(bom + s.encode(order)), u16(s)))
    if s and s[0] not in "\ufeff\ufffe":  # else the text would begin with a signature
        lines.append("dec UTF-16 %s %s" % (hexb(s.encode("utf-16-be")), u16(s)))
        lines.append("dec UTF-32 %s %s" % (hexb(s.encode("utf-32-be")), u16(s)))

# Malformed and random input: Python's strict decoders say valid or not.
def mutations(b):
    yield b
    for _ in range(3):
        if not b:
            break
        m = bytearray(b)
        kind = rng.randrange(3)
        i = rng.randrange(len(m))
        if kind == 0:
            m[i] = rng.randrange(256)
        elif kind == 1:
            del m[i]
        else:
            m.insert(i, rng.choice([0x00, 0x80, 0xbf, 0xc0, 0xd8, 0xdc, 0xdf, 0xed, 0xf0, 0xff]))
        yield bytes(m)


for name, dec in DECODERS.items():
    for s in texts[:400]:
        for b in mutations(ENCODERS[name](s)):
            try:
                r = u16(dec(b))
            except (UnicodeDecodeError, ValueError):
                r = "ERR"
            lines.append("dec %s %s %s" % (name, hexb(b), r))
    for _ in range(300):
        b = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 13)))
        try:
            r = u16(dec(b))
        except (UnicodeDecodeError, ValueError):
            r = "ERR"
        lines.append("dec %s %s %s" % (name, hexb(b), r))

# UTF-7 decoding of hand-picked and mutated input. Python is lenient where
# RFC 2152 is strict (see the known differences in the test); the test
# compares every case and expects a difference exactly where it lists one.
utf7 = [b"+", b"a+", b"+A", b"+AGE", b"+AGEA", b"+AGE-", b"+AG-", b"+.", b"+-", b"\x80", b"~", b"\\", b"+AGEAYgBj-",
        b"+ImIDkQ.", b"A+ImIDkQ.", b"+2D3dHg-", b"+AGE\x80", b"+AGEAYgBjAGQ-", b"+AGEAYgBjAGQ", b"a\tb\r\n-",
        b"+ZeVnLIqe-", b"+AGEAYg-x", b"+AGEAYgB-", b"+AGEAYgBj.", b"+ACEAKwB+AFwA6Q--"]
for s in texts[:300]:
    for b in mutations(s.encode("utf-7")):
        utf7.append(b)
for b in utf7:
    try:
        r = u16(b.decode("utf-7"))
    except UnicodeDecodeError as e:
        r = "ERR:" + e.reason.replace(" ", "_")
    lines.append("dec UTF-7 %s %s" % (hexb(b), r))

with open(sys.argv[1], "w") as f:
    f.write("\n".join(lines) + "\n")

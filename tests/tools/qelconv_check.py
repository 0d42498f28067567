#!/usr/bin/env python3
"""qelconv as a user runs it: files, pipes, several inputs, -o, the callback
choices, -c and //IGNORE, small read buffers (a character cut between
reads), and the errors (malformed input, unmappable characters, truncated
input, unknown charsets, missing files) with their byte offsets and exit
statuses, which are compared with glibc's iconv where it has the charset.

Usage: qelconv_check.py <qelconv> <data package folder> <scratch folder>
"""
import os
import random
import shutil
import subprocess
import sys

qelconv, data, scratch = sys.argv[1], sys.argv[2], sys.argv[3]
os.makedirs(scratch, exist_ok=True)
env = dict(os.environ, QEL_DATA=data, LC_ALL="C.UTF-8")
iconv = shutil.which("iconv")
failures = []
checks = 0


def run(args, stdin=b""):
    return subprocess.run([qelconv, *args], input=stdin, env=env, capture_output=True, timeout=60)


def check(what, cond, r=None):
    global checks
    checks += 1
    if not cond:
        detail = ""
        if r is not None:
            detail = " (status %d, stdout %r, stderr %r)" % (r.returncode, r.stdout[:200], r.stderr[:300])
        failures.append(what + detail)


def path(name, content=None):
    p = os.path.join(scratch, name)
    if content is not None:
        with open(p, "wb") as f:
            f.write(content)
    return p


rng = random.Random(7)
pool = [chr(c) for c in range(0x20, 0x7f)] + ["\n", "\u00e9", "\u20ac", "\u4e00", "\U0001f600", "+", "-", "&"]
text = "".join(rng.choice(pool) for _ in range(60000))
utf8 = text.encode("utf-8")
big = path("big.txt", utf8)

# Files and pipes, with read buffers that cut characters, into every Unicode form.
for to, py in (("UTF-16LE", "utf-16-le"), ("UTF-16BE", "utf-16-be"), ("UTF-32LE", "utf-32-le"),
               ("UTF-32BE", "utf-32-be"), ("UTF-16", "utf-16"), ("UTF-32", "utf-32"), ("UTF-7", "utf-7")):
    want = text.encode(py)
    for buf in ("65536", "7", "1"):
        if buf == "1" and to not in ("UTF-16LE", "UTF-7"):
            continue
        r = run(["-f", "UTF-8", "-t", to, "--buffer-size=" + buf, big])
        check("file to %s, buffer %s" % (to, buf), r.returncode == 0 and r.stdout == want, r)
    r = run(["-f", "UTF-8", "-t", to], stdin=utf8)
    check("pipe to %s" % to, r.returncode == 0 and r.stdout == want, r)
    # And back, from a file in that form.
    r = run(["--from-code=" + to, "--to-code=UTF-8", "--buffer-size=5", path("in." + to, want)])
    check("file from %s back to UTF-8" % to, r.returncode == 0 and r.stdout == utf8, r)

# Several inputs in turn ("-" is standard input), each a text of its own; -o.
a, b = path("a.txt", "h\u00e9".encode()), path("b.txt", "\u20ac!".encode())
out = path("out.txt")
r = run(["-f", "UTF-8", "-t", "UTF-16", "-o", out, a, "-", b], stdin="\u00e9".encode())
with open(out, "rb") as f:
    got = f.read()
check("several inputs, one signature each, into -o",
      r.returncode == 0 and r.stdout == b"" and got == "h\u00e9".encode("utf-16") + "\u00e9".encode("utf-16")
      + "\u20ac!".encode("utf-16"), r)

# Malformed input: the text before it is written, the offset is the byte's.
bad = b"abc\xe2\x82\xacdef\x80ghi"
for buf in ("65536", "2"):
    r = run(["-f", "UTF-8", "-t", "UTF-16LE", "--buffer-size=" + buf, path("bad.txt", bad)])
    check("malformed input (buffer %s)" % buf,
          r.returncode == 1 and r.stdout == "abc\u20acdef".encode("utf-16-le") and b"byte offset 9" in r.stderr
          and b"illegal input sequence" in r.stderr and b"bad.txt" in r.stderr, r)
r = run(["-f", "UTF-8", "-t", "UTF-16LE"], stdin=b"ab\xe2\x82")
check("truncated input", r.returncode == 1 and b"incomplete character" in r.stderr and b"byte offset 2" in r.stderr
      and r.stdout == "ab".encode("utf-16-le"), r)
r = run(["-f", "UTF-16BE", "-t", "UTF-8", "--buffer-size=3"], stdin=b"\x00a\x00b\xdc\x00\x00c")
check("lone surrogate in UTF-16BE", r.returncode == 1 and r.stdout == b"ab" and b"byte offset 4" in r.stderr, r)

# Unmappable characters and the callbacks.
src = "a\u0100b\U0001f600c".encode()
r = run(["-f", "UTF-8", "-t", "US-ASCII"], stdin=src)
check("unmappable stops", r.returncode == 1 and r.stdout == b"a" and b"U+0100" in r.stderr
      and b"byte offset 1" in r.stderr, r)
r = run(["-f", "UTF-8", "-t", "ISO-8859-1", "--buffer-size=4"], stdin="\u00e9\u00e9\U0001f600".encode())
check("unmappable after a buffer boundary", r.returncode == 1 and r.stdout == b"\xe9\xe9"
      and b"U+1F600" in r.stderr and b"byte offset 4" in r.stderr, r)
for cb, want in (("skip", b"abc"), ("substitute", b"a\x1ab\x1ac"), ("escape", b"a%U0100b%UD83D%UDE00c"),
                 ("escape-icu", b"a%U0100b%UD83D%UDE00c"), ("escape-java", b"a\\u0100b\\uD83D\\uDE00c"),
                 ("escape-c", b"a\\u0100b\\U0001F600c"), ("escape-xml-dec", b"a&#256;b&#128512;c"),
                 ("escape-xml-hex", b"a&#x100;b&#x1F600;c"), ("escape-unicode", b"a{U+0100}b{U+1F600}c"),
                 ("escape-css2", b"a\\100 b\\1F600 c")):
        r = run(["-f", "UTF-8", "-t", "US-ASCII", "--from-callback=" + cb], stdin=src)
        check("--from-callback=%s" % cb, r.returncode == 0 and r.stdout == want, r)
r = run(["-c", "-f", "UTF-8", "-t", "US-ASCII"], stdin=src)
check("-c skips", r.returncode == 0 and r.stdout == b"abc", r)
r = run(["-f", "UTF-8", "-t", "US-ASCII//IGNORE"], stdin=src)
check("//IGNORE skips", r.returncode == 0 and r.stdout == b"abc", r)
for cb, want in (("skip", "ab"), ("substitute", "a\ufffdb"), ("escape", "a%X80b"), ("escape-c", "a\\x80b"),
                 ("escape-xml-dec", "a&#128;b"), ("escape-xml-hex", "a&#x80;b")):
    r = run(["-f", "UTF-8", "-t", "UTF-8", "--to-callback", cb], stdin=b"a\x80b")
    check("--to-callback=%s" % cb, r.returncode == 0 and r.stdout == want.encode(), r)
r = run(["-c", "-f", "UTF-8", "-t", "UTF-16BE"], stdin=b"a\x80b")
check("-c skips malformed input", r.returncode == 0 and r.stdout == "ab".encode("utf-16-be"), r)

# Refusals.
for args, what in ((["-f", "NO-SUCH-CHARSET", "-t", "UTF-8"], b"not supported"),
                   (["-f", "UTF-8", "-t", "NO-SUCH-CHARSET"], b"not supported"),
                   (["-f", "UTF-8", "-t", "UTF-16", path("missing.txt")[:-4] + "-none.txt"], b"cannot open input"),
                   (["--from-callback=explode", "-f", "UTF-8", "-t", "UTF-8"], b"--from-callback"),
                   (["--to-callback=escape-java", "-f", "UTF-8", "-t", "UTF-8"], b"--to-callback"),
                   (["--bogus"], b"unknown option"),
                   (["--buffer-size=0"], b"--buffer-size"),
                   (["-f"], b"needs a value")):
    r = run(args)
    check("refusal %r" % args, r.returncode == 1 and what in r.stderr, r)

r = run(["-l"])
rows = {line.split()[0]: line.split()[1:] for line in r.stdout.decode().splitlines() if line.strip()}
check("-l lists the Unicode converters", r.returncode == 0 and all(
    n in rows for n in ("UTF-8", "UTF-16", "UTF-16BE", "UTF-32LE", "UTF-7", "CESU-8", "IMAP-mailbox-name")), r)
check("-l gives their other names", "csUTF8" in rows.get("UTF-8", []) and "latin1" in rows.get("ISO-8859-1", [])
      and "UTF-7-IMAP" in rows.get("IMAP-mailbox-name", []), r)
# Names from -l open (here an alias of each listed converter). Double-byte
# tables have no mapping of "A": refusing the character shows they opened.
for name, aliases in rows.items():
    for n in [name] + aliases[:1]:
        r = run(["-f", "UTF-8", "-t", n], stdin=b"A")
        check("-l name %s opens" % n, (r.returncode == 0 and len(r.stdout) > 0) or
              (r.returncode == 1 and b"cannot convert U+0041 at byte offset 0" in r.stderr), r)
r = run(["--help"])
check("--help", r.returncode == 0 and b"--from-callback" in r.stdout, r)

# The same exit status as iconv on the same inputs (where glibc has the charsets).
if iconv:
    for args, stdin in ((["-f", "UTF-8", "-t", "UTF-16LE"], bad), (["-f", "UTF-8", "-t", "UTF-16LE"], utf8),
                        (["-f", "UTF-8", "-t", "ISO-8859-1"], src), (["-c", "-f", "UTF-8", "-t", "ISO-8859-1"], src),
                        (["-f", "UTF-8", "-t", "UTF-16LE"], b"ab\xe2\x82"), (["-f", "NO-SUCH", "-t", "UTF-8"], b"")):
        ours = run(args, stdin)
        theirs = subprocess.run([iconv, *args], input=stdin, capture_output=True)
        check("exit status as iconv's for %r" % args, ours.returncode == theirs.returncode
              and (ours.returncode != 0 or ours.stdout == theirs.stdout), ours)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("qelconv: %d checks" % checks)

#!/usr/bin/env python3
"""qelinfo locale: one block of "Label: value" rows per identifier (fields,
normalized, canonical, parent, maximized and minimized forms, BCP 47 tag,
display names in the display locale, orientation), over the locale data
of the locale tests (tests/locale/dispdata); no identifier is a usage
error (status 2), an identifier that does not normalize status 1.

Usage: qelinfo_locale_check.py <qelinfo> <locale data folder>
"""
import os
import subprocess
import sys

qelinfo, data = sys.argv[1], sys.argv[2]
env = dict(os.environ, QEL_DATA=data, LC_ALL="C", LANG="C")
failures = []


def run(*args):
    return subprocess.run([qelinfo, "locale", *args], env=env, capture_output=True)


def blocks(out):
    result = []
    for block in out.decode("utf-8").split("\n\n"):
        rows = {}
        for line in block.strip("\n").split("\n"):
            label, _, value = line.partition(":")
            rows[label.strip()] = value.strip()
        result.append(rows)
    return result


expected = [
    ("sr_Latn_RS", "de", {
        "Locale ID": "sr_Latn_RS", "Language": "sr", "Script": "Latn", "Country": "RS", "Variant": "",
        "Name": "sr_Latn_RS", "Canonical": "sr_Latn_RS", "Parent": "sr_Latn", "Maximized": "sr_Latn_RS",
        "Minimized": "sr_Latn", "BCP 47 tag": "sr-Latn-RS", "Display locale": "de",
        "Display name": "Serbisch (Lateinisch, Serbien)", "language": "Serbisch", "script": "Lateinisch",
        "country": "Serbien", "Characters": "left-to-right", "Lines": "top-to-bottom"}),
    ("de-DE@currency=EUR", "en", {
        "Name": "de_DE@currency=EUR", "Keywords": "currency=EUR", "Maximized": "de_Latn_DE@currency=EUR",
        "Minimized": "de@currency=EUR", "BCP 47 tag": "de-DE-u-cu-eur",
        "Display name": "German (Germany, Currency=Euro)"}),
    ("en_US_POSIX", "en", {
        "Variant": "POSIX", "Maximized": "en_Latn_US_POSIX", "Parent": "en_US",
        "Display name": "English (United States, Computer)"}),
    ("ar_EG", "en", {"Characters": "right-to-left", "Lines": "top-to-bottom", "Display name":
                     "ar (Egypt)   [codes where the data has no names]".replace("Egypt", "EG")}),
]
for ident, display, rows in expected:
    r = run("--display", display, ident)
    if r.returncode != 0:
        failures.append("%s: status %d, %r" % (ident, r.returncode, r.stderr))
        continue
    got = blocks(r.stdout)[0]
    for label, value in rows.items():
        if got.get(label) != value:
            failures.append("%s in %s: %s is %r, expected %r" % (ident, display, label, got.get(label), value))

# Several identifiers give one block each, in order.
r = run("-d", "de", "de", "en", "ja")
got = blocks(r.stdout)
if r.returncode != 0 or [b.get("Display name") for b in got] != ["Deutsch", "Englisch", "ja   [codes where the data has no names]"]:
    failures.append("three identifiers: status %d, %r" % (r.returncode, [b.get("Display name") for b in got]))

r = run()
if r.returncode != 2 or b"usage" not in r.stderr:
    failures.append("no identifier: status %d, %r" % (r.returncode, r.stderr))
r = run("--display")
if r.returncode != 2:
    failures.append("--display without a locale: status %d" % r.returncode)
r = run("a" * 600 + "_DE", "de")
if r.returncode != 1 or b"not a locale ID" not in r.stderr:
    failures.append("an identifier that does not normalize: status %d, %r" % (r.returncode, r.stderr))

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("qelinfo locale: %d identifiers checked" % (len(expected) + 3))

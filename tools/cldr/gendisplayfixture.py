#!/usr/bin/env python3
"""Expected display names for the locale-data tests, resolved straight from
CLDR's XML (Debian's unicode-cldr-core package), independently of the
bundle sources genlocdata.py writes.

Usage: gendisplayfixture.py <CLDR root> <output root>

Writes tests/locale/generated/display_names.txt: for each locale of SAMPLE
and every language, script and region code that en.xml or a file on the
locale's chain names, the value CLDR's inheritance gives: the locale's own
file, then its parent (common/supplemental parentLocales, else truncation),
..., root; an <alias> element met on the way is followed (source="locale",
a relative path to a sibling element set). Values marked draft="unconfirmed"
or "provisional" and alt forms do not count, as in the shipped data.

Each line: locale TAB table TAB code TAB ("=" value | "!" for no value),
with tab, newline and backslash written as \\t, \\n, \\\\.
"""

import os
import re
import sys
import xml.etree.ElementTree as ET

TOOL = "tools/cldr/gendisplayfixture.py"
OUT = "tests/locale/generated/display_names.txt"
SAMPLE = (
    "am", "ar_EG", "az_Cyrl", "bn", "de_AT", "el", "en", "en_GB", "es_AR", "es_MX",
    "fa_AF", "fr_CA", "he", "hi_Latn", "hy", "ja", "ka", "ko", "nb", "pt_AO",
    "pt_BR", "ru", "sr_Latn", "sr_Latn_BA", "ta", "th", "uk", "zh_Hans_SG", "zh_Hant_HK", "zh_Hant_MO",
)
# table of the bundles -> (element set, element) under localeDisplayNames
GROUPS = (("Languages", "languages", "language"), ("Scripts", "scripts", "script"),
          ("Countries", "territories", "territory"))
SKIPPED_DRAFTS = ("unconfirmed", "provisional")


def fail(msg):
    sys.stderr.write("gendisplayfixture: %s\n" % msg)
    sys.exit(1)


class Cldr:
    def __init__(self, root):
        self.main = os.path.join(root, "common", "main")
        self.files = {}
        self.parents = {}
        sup = os.path.join(root, "common", "supplemental", "supplementalData.xml")
        for e in ET.parse(sup).getroot().iter("parentLocale"):
            if e.get("component") is None:
                for loc in e.get("locales").split():
                    self.parents[loc] = e.get("parent")

    def doc(self, loc):
        if loc not in self.files:
            path = os.path.join(self.main, loc + ".xml")
            self.files[loc] = ET.parse(path).getroot() if os.path.isfile(path) else None
        return self.files[loc]

    def parent(self, loc):
        if loc == "root":
            return None
        if loc in self.parents:
            return self.parents[loc]
        return loc[:loc.rfind("_")] if "_" in loc else "root"

    def chain(self, loc):
        out = []
        while loc is not None:
            if self.doc(loc) is None:
                fail("%s.xml is missing" % loc)
            out.append(loc)
            loc = self.parent(loc)
        return out

    def own(self, loc, group, elem, code, depth=0):
        """The value of one file (None: it has none), following an alias of
        the element set."""
        if depth > 8:
            fail("%s: alias loop at %s" % (loc, group))
        g = self.doc(loc).find("localeDisplayNames/" + group)
        if g is None:
            return None
        a = g.find("alias")
        if a is not None:
            m = re.match(r"^\.\./(\w+)$", a.get("path", ""))
            if a.get("source") != "locale" or not m:
                fail("%s: alias %s of %s not understood" % (loc, a.attrib, group))
            return self.own(loc, m.group(1), elem, code, depth + 1)
        for e in g.findall(elem):
            if e.get("type") == code and e.get("alt") is None and e.get("draft") not in SKIPPED_DRAFTS:
                return e.text or ""
        return None

    def codes(self, loc, group, elem):
        g = self.doc(loc).find("localeDisplayNames/" + group)
        return set() if g is None else {e.get("type") for e in g.findall(elem)}

    def resolve(self, loc, group, elem, code):
        for l in self.chain(loc):
            v = self.own(l, group, elem, code)
            if v is not None:
                return v
        return None


def escape(s):
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def main():
    if len(sys.argv) != 3:
        fail("usage: gendisplayfixture.py <CLDR root> <output root>")
    root, out_root = sys.argv[1], sys.argv[2]
    dtd = os.path.join(root, "common", "dtd", "ldml.dtd")
    if not os.path.isfile(dtd):
        fail("no CLDR at %s" % root)
    with open(dtd, encoding="utf-8") as f:
        m = re.search(r'<!ATTLIST version cldrVersion CDATA #FIXED "([0-9.]+)"', f.read())
    if not m:
        fail("%s: no cldrVersion" % dtd)
    cldr = Cldr(root)
    lines = []
    counts = {"=": 0, "!": 0}
    for loc in SAMPLE:
        for table, group, elem in GROUPS:
            codes = cldr.codes("en", group, elem)
            for l in cldr.chain(loc):
                codes |= cldr.codes(l, group, elem)
            for code in sorted(codes):
                v = cldr.resolve(loc, group, elem, code)
                mark = "!" if v is None else "=" + escape(v)
                counts[mark[0]] += 1
                lines.append("%s\t%s\t%s\t%s" % (loc, table, code, mark))
    head = [
        "# Generated by %s from CLDR %s common/main and parentLocales; do not edit." % (TOOL, m.group(1)),
        "# Rerun: cmake --build --preset release --target regen",
        "# (or python3 %s /usr/share/unicode/cldr <source root>)." % TOOL,
        "# Display names resolved by CLDR's inheritance for %d locales: %d values, %d codes without one." % (
            len(SAMPLE), counts["="], counts["!"]),
        "# locale<TAB>table<TAB>code<TAB>=value or ! (no value)",
    ]
    path = os.path.join(out_root, OUT)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(head + lines) + "\n")


if __name__ == "__main__":
    main()

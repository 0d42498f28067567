#!/usr/bin/env python3
"""Writes the converter alias source tools/cnvalias/generated/aliases.txt.

Reads the list of converters (tools/cnvalias/converters.txt), the IANA
charset registry (character-sets.xml, read with the standard XML library),
glibc's charmaps (<code_set_name> and "% alias" lines) and glibc iconv's
module aliases (gconv-modules), and lists for every converter its aliases
with the standards (tags) that name them:

  QEL    the project's names: the canonical name and the extra aliases
  IANA   the registry record's name and aliases
  MIME   the record's preferred MIME name, or else its name (RFC 2978)
  GLIBC  the charmap's code set name (what nl_langinfo(CODESET) returns)
         and aliases, the iconv module's name and aliases
  WOB    the vendor code page names wob-<n> and ibm-<n>

Inside one standard a name belongs to one converter: when two converters
claim it (glibc's charmap IBM1162 calls itself IBM1133, its iconv aliases
MAC-CYRILLIC to MAC-UK), the converter whose own charmap, iconv module,
registry record or canonical name it is keeps it; a claim that rule cannot
settle stops the script. A name that different standards give to different
converters is ambiguous and marked so; the alias table maps it to the
converter of its earliest standard in the order above unless it is some
converter's own name under that rule.

Usage: mkaliassrc.py <converters.txt> <character-sets.xml> <charmap dir>
                     <gconv-modules> <output root>
Writes <output root>/tools/cnvalias/generated/aliases.txt. Deterministic.
"""
import glob
import gzip
import os
import re
import sys
import xml.etree.ElementTree as ET

TAGS = ["QEL", "IANA", "MIME", "GLIBC", "WOB"]
# Invariant characters of names (no '@', '#', '!', ... and no space).
NAME = re.compile(r"[A-Za-z0-9\-_.:/()+%&'*,;<=>?\"]+")


def die(msg):
    sys.exit("mkaliassrc: " + msg)


def loose(name):
    """The comparison form of a name: letters lower-cased, digits kept except
    a leading zero of a number, every other character dropped."""
    out = []
    after_digit = False  # a digit 1..9 written since the last letter or dropped char
    for i, c in enumerate(name):
        if "a" <= c.lower() <= "z" and c.isascii():
            out.append(c.lower())
            after_digit = False
        elif c.isdigit() and c.isascii():
            if c == "0" and not after_digit and i + 1 < len(name) and name[i + 1].isdigit() and name[i + 1].isascii():
                continue
            if c != "0":
                after_digit = True
            out.append(c)
        else:
            after_digit = False
    return "".join(out)


def read_converters(path):
    convs = []
    with open(path, encoding="ascii") as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip() if not line.startswith("#") else ""
            if not line:
                continue
            fld = line.split()
            if len(fld) < 6 or fld[1] not in ("builtin", "table"):
                die("%s:%d: expected canonical kind charmap iconv iana wob [alias...]" % (path, n))
            none = lambda v: [] if v == "-" else v.split("/") if fld.index(v) >= 4 else [v]
            c = {"name": fld[0], "kind": fld[1],
                 "charmap": None if fld[2] == "-" else fld[2],
                 "iconv": None if fld[3] == "-" else fld[3],
                 "iana": [] if fld[4] == "-" else fld[4].split("/"),
                 "wob": [] if fld[5] == "-" else fld[5].split("/"),
                 "extra": fld[6:], "line": n}
            for w in c["wob"]:
                if not w.isdigit() or int(w) > 65535:
                    die("%s:%d: code page %s is no number of 16 bits" % (path, n, w))
            convs.append(c)
    seen = {}
    for c in convs:
        k = loose(c["name"])
        if k in seen:
            die("%s:%d: canonical name %s compares equal to %s" % (path, c["line"], c["name"], seen[k]))
        seen[k] = c["name"]
    return convs


def read_iana(path):
    ns = {"i": "http://www.iana.org/assignments"}
    recs = {}
    for r in ET.parse(path).getroot().iter("{http://www.iana.org/assignments}record"):
        name = r.find("i:name", ns).text.strip()
        pref = r.find("i:preferred_alias", ns)
        aliases = [a.text.strip() for a in r.findall("i:alias", ns) if a.text]
        recs[name] = {"name": name, "mime": pref.text.strip() if pref is not None else None,
                      "aliases": [a for a in aliases if NAME.fullmatch(a)]}
    return recs


def read_charmap(path):
    code_set, aliases = None, []
    with gzip.open(path, "rt", encoding="latin-1") as f:
        for line in f:
            if line.startswith("CHARMAP"):
                break
            m = re.match(r"<code_set_name>\s+(\S+)", line)
            if m:
                code_set = m.group(1)
            m = re.match(r"%\s*alias\s+(\S+)", line)
            if m:
                aliases.append(m.group(1))
    return code_set, aliases


def read_gconv(path):
    files = [path] + sorted(glob.glob(os.path.join(os.path.dirname(path), "gconv-modules.d", "*.conf")))
    modules, aliases = set(), {}
    for p in files:
        with open(p, encoding="latin-1") as f:
            for line in f:
                fld = line.split("#", 1)[0].split()
                if len(fld) >= 3 and fld[0] == "alias":
                    aliases.setdefault(fld[2].rstrip("/"), []).append(fld[1].rstrip("/"))
                elif len(fld) >= 3 and fld[0] == "module":
                    for m in fld[1:3]:
                        if m != "INTERNAL":
                            modules.add(m.rstrip("/"))
    return modules, aliases


def main(argv):
    if len(argv) != 6:
        die("usage: mkaliassrc.py <converters.txt> <character-sets.xml> <charmap dir> <gconv-modules> <output root>")
    conv_path, iana_path, charmap_dir, gconv_path, root = argv[1:]
    for p in (conv_path, iana_path, charmap_dir, gconv_path):
        if not os.path.exists(p):
            die("missing input " + p)
    convs = read_converters(conv_path)
    iana = read_iana(iana_path)
    modules, gconv_aliases = read_gconv(gconv_path)

    charmaps = {loose(c["charmap"]) for c in convs if c["charmap"]}
    dropped = []
    lists = [{t: [] for t in TAGS} for _ in convs]
    own = [set() for _ in convs]  # comparison forms of each converter's own names
    for i, c in enumerate(convs):
        q = lists[i]
        own[i].add(loose(c["name"]))
        q["QEL"] = [c["name"]] + c["extra"]
        for rname in c["iana"]:
            if rname not in iana:
                die("%s: no IANA record named %s" % (c["name"], rname))
            r = iana[rname]
            own[i].add(loose(rname))
            q["IANA"] += [rname] + r["aliases"]
            q["MIME"].append(r["mime"] or rname)
        if c["charmap"]:
            p = os.path.join(charmap_dir, c["charmap"] + ".gz")
            if not os.path.exists(p):
                die("%s: missing charmap %s" % (c["name"], p))
            code_set, aliases = read_charmap(p)
            own[i].add(loose(c["charmap"]))
            if code_set and loose(code_set) != loose(c["charmap"]) and loose(code_set) in charmaps:
                # A charmap under another charmap's name (glibc's IBM1162 says
                # IBM1133): only its file name is trusted.
                dropped.append("GLIBC %s %s (the header of charmap %s names charmap %s)" %
                               (" ".join([code_set] + aliases), c["name"], c["charmap"], code_set))
                code_set, aliases = None, []
            q["GLIBC"] += [n for n in [code_set, c["charmap"]] if n] + aliases
        if c["iconv"]:
            if c["iconv"] not in modules:
                die("%s: glibc iconv has no module %s" % (c["name"], c["iconv"]))
            own[i].add(loose(c["iconv"]))
            q["GLIBC"] += [c["iconv"]] + gconv_aliases.get(c["iconv"], [])
        for w in c["wob"]:
            q["WOB"] += ["wob-" + w, "ibm-" + w]
        for t in TAGS:
            for n in q[t]:
                if not NAME.fullmatch(n) or len(n) >= 60 or not loose(n):
                    die("%s: name '%s' (%s) is not an invariant name of 1 to 59 characters" % (c["name"], n, t))

    # One owner per name inside each standard.
    for t in TAGS:
        claims = {}
        for i in range(len(convs)):
            for n in lists[i][t]:
                claims.setdefault(loose(n), set()).add(i)
        for k, owners in sorted(claims.items()):
            if len(owners) < 2:
                continue
            mine = [i for i in owners if k in own[i]]
            if len(mine) != 1:
                die("%s: %s names converters %s" % (t, k, ", ".join(convs[i]["name"] for i in sorted(owners))))
            for i in sorted(owners - set(mine)):
                for n in lists[i][t]:
                    if loose(n) == k:
                        dropped.append("%s %s %s (%s's own name)" % (t, n, convs[i]["name"], convs[mine[0]]["name"]))
                lists[i][t] = [n for n in lists[i][t] if loose(n) != k]

    # Names of several converters (in different standards): ambiguous.
    owners = {}
    for i in range(len(convs)):
        for t in TAGS:
            for n in lists[i][t]:
                owners.setdefault(loose(n), set()).add(i)
    ambiguous = {k for k, o in owners.items() if len(o) > 1}

    out = []
    out.append("# Converter alias source of qel: generated by tools/cnvalias/mkaliassrc.py; do not edit.")
    out.append("# Rerun: cmake --build --preset release --target regen (edit tools/cnvalias/converters.txt)")
    out.append("# Inputs: tools/cnvalias/converters.txt, refdata/iana/character-sets.xml (updated %s)," %
               ET.parse(iana_path).getroot().find("{http://www.iana.org/assignments}updated").text)
    out.append("# glibc's charmaps (%s) and iconv modules (%s)." % (charmap_dir, gconv_path))
    out.append("#")
    out.append("# Format: 'tags' and the standards in their order; then per converter a line")
    out.append("# 'converter <canonical name> <builtin|table>' and one line per alias: the name,")
    out.append("# the standards that list it ('*' after the standard's preferred name, the first")
    out.append("# of its list), and 'ambiguous' when standards give the name to several converters.")
    out.append("# An alias without standards is only among all aliases of its converter.")
    total = sum(1 for _ in ambiguous)
    out.append("# %d converters, %d distinct names (comparison forms), %d ambiguous." %
               (len(convs), len(owners), total))
    for d in dropped:
        out.append("# dropped: " + d)
    out.append("")
    out.append("tags " + " ".join(TAGS))
    for i, c in enumerate(convs):
        out.append("")
        out.append("converter %s %s" % (c["name"], c["kind"]))
        names, tags_of = [], {}
        for t in TAGS:
            seen = set()
            first = True
            for n in lists[i][t]:
                k = loose(n)
                if k in seen:
                    continue
                seen.add(k)
                if n not in tags_of:
                    names.append(n)
                    tags_of[n] = []
                tags_of[n].append(t + ("*" if first else ""))
                first = False
        for n in names:
            line = "    " + n
            if tags_of[n]:
                line += " " + " ".join(tags_of[n])
            if loose(n) in ambiguous:
                line += " ambiguous"
            out.append(line)
    dest = os.path.join(root, "tools", "cnvalias", "generated")
    os.makedirs(dest, exist_ok=True)
    tmp = os.path.join(dest, "aliases.txt.tmp")
    with open(tmp, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    os.replace(tmp, os.path.join(dest, "aliases.txt"))


if __name__ == "__main__":
    main(sys.argv)

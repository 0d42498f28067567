#!/usr/bin/env python3
"""Locale data: writes the bundle sources of the data package's locale
trees from CLDR's common/main (Debian's unicode-cldr-core package).

Usage: genlocdata.py <CLDR root> <output root>

Writes datapackage/locales/generated/<tree>/<locale>.json (qelrc sources,
tools/qelrc/README.md) for the trees

  main    layout {characters, lines}       (the orientation queries)
  lang    Languages, Scripts, Variants, Keys, Types/<keyword>/<type>,
          localeDisplayPattern {pattern, separator, keyTypePattern}
  region  Countries
  curr    Currencies/<code> = [symbol, display name]

one bundle per locale of common/main and per alias locale, a res_index per
tree, and README.md (what was written, with the table sizes). How CLDR's
inheritance becomes bundles the runtime's fallback reads (flattening of
parentLocales, %%ParentIsRoot, %%ALIAS bundles) is described in
tools/cldr/README.md. Stops on input it cannot represent: a key outside the
invariant characters, a value given twice, an inheritance the bundles cannot
express, an alias that would shadow a real locale.
"""

import os
import re
import sys
import xml.etree.ElementTree as ET

TOOL = "tools/cldr/genlocdata.py"
OUT = "datapackage/locales/generated"
TREES = ("main", "lang", "region", "curr")
# Values CLDR marks as below this level are left out (CLDR's own default
# coverage for products: approved and contributed data only).
SKIPPED_DRAFTS = ("unconfirmed", "provisional")
INVARIANT = re.compile(r"^[A-Za-z0-9 \"%&'()*+,\-./:;<=>?_]+$")
LOCALE = re.compile(r"^([a-z]{2,3}|root)(_[A-Z][a-z]{3})?(_([A-Z]{2}|[0-9]{3}))?(_[A-Z0-9]{4,8})*$")
# Withdrawn language codes that keep alias bundles (the codes older data and
# callers still use): old code -> the replacement CLDR names.
OLD_LANGUAGES = ("in", "iw", "ji", "mo", "sh", "tl")


def fail(msg):
    sys.stderr.write("genlocdata: %s\n" % msg)
    sys.exit(1)


def wanted(e):
    return e.get("alt") is None and e.get("draft") not in SKIPPED_DRAFTS


def read_locale(path):
    """The values of one locale file: {(tree, table, key...): value}."""
    doc = ET.parse(path).getroot()
    values = {}

    def put(key, text):
        if text is None:
            text = ""
        if text == "\u2191\u2191\u2191":  # CLDR's explicit "inherit" marker
            return
        for part in key[1:]:
            if not INVARIANT.match(part):
                fail("%s: key %r is not invariant" % (path, part))
        if key in values:
            fail("%s: %s given twice" % (path, "/".join(key)))
        values[key] = text

    ldn = doc.find("localeDisplayNames")
    if ldn is not None:
        for group, elem, table in (("languages", "language", "Languages"), ("scripts", "script", "Scripts"),
                                   ("variants", "variant", "Variants"), ("keys", "key", "Keys")):
            g = ldn.find(group)
            if g is None:
                continue
            if g.find("alias") is not None:
                fail("%s: alias in %s is not handled" % (path, group))
            for e in g.findall(elem):
                if wanted(e):
                    put(("lang", table, e.get("type")), e.text)
        g = ldn.find("territories")
        if g is not None:
            if g.find("alias") is not None:
                fail("%s: alias in territories is not handled" % path)
            for e in g.findall("territory"):
                if wanted(e):
                    put(("region", "Countries", e.get("type")), e.text)
        g = ldn.find("types")
        if g is not None:
            for e in g.findall("type"):
                if wanted(e):
                    put(("lang", "Types", e.get("key"), e.get("type")), e.text)
        g = ldn.find("localeDisplayPattern")
        if g is not None:
            for elem, name in (("localePattern", "pattern"), ("localeSeparator", "separator"),
                               ("localeKeyTypePattern", "keyTypePattern")):
                e = g.find(elem)
                if e is None or not wanted(e):
                    continue
                text = e.text or ""
                if name == "separator":
                    # CLDR writes the separator as a pattern "{0}, {1}"; the
                    # bundles hold the text between the two parts.
                    m = re.match(r"^\{0\}(.*)\{1\}$", text, re.S)
                    if not m:
                        fail("%s: separator %r is not of the form {0}...{1}" % (path, text))
                    text = m.group(1)
                put(("lang", "localeDisplayPattern", name), text)
    o = doc.find("layout/orientation")
    if o is not None:
        for elem, name in (("characterOrder", "characters"), ("lineOrder", "lines")):
            e = o.find(elem)
            if e is not None and wanted(e):
                put(("main", "layout", name), e.text)
    c = doc.find("numbers/currencies")
    if c is not None:
        for cur in c.findall("currency"):
            code = cur.get("type")
            for elem, slot in (("symbol", "0"), ("displayName", "1")):
                for e in cur.findall(elem):
                    if wanted(e) and e.get("count") is None:
                        put(("curr", "Currencies", code, slot), e.text)
    return values


def parent_locales(root):
    path = os.path.join(root, "common", "supplemental", "supplementalData.xml")
    parents = {}
    for e in ET.parse(path).getroot().iter("parentLocale"):
        if e.get("component") is not None:
            continue
        for loc in e.get("locales", "").split():
            if loc in parents:
                fail("%s: parent of %s given twice" % (path, loc))
            parents[loc] = e.get("parent")
    return parents


def truncation(loc):
    if loc == "root":
        return None
    i = loc.rfind("_")
    return loc[:i] if i > 0 else "root"


def likely_subtags(root):
    path = os.path.join(root, "common", "supplemental", "likelySubtags.xml")
    return {e.get("from"): e.get("to") for e in ET.parse(path).getroot().iter("likelySubtag")}


def old_language_codes(root):
    path = os.path.join(root, "common", "supplemental", "supplementalMetadata.xml")
    found = {}
    for e in ET.parse(path).getroot().iter("languageAlias"):
        if e.get("type") in OLD_LANGUAGES:
            found[e.get("type")] = e.get("replacement")
    for code in OLD_LANGUAGES:
        if code not in found:
            fail("%s: no languageAlias for %s" % (path, code))
    return found


def maximize(likely, loc):
    """lang_REGION maximized by the likely-subtags rows (UTS #35 lookup order)."""
    lang, region = loc.split("_")
    if loc in likely:
        return likely[loc]
    if lang in likely:
        l, s, _ = likely[lang].split("_")
        return "%s_%s_%s" % (l, s, region)
    return None


def alias_locales(locales, likely, old):
    """Bundles that stand for another locale: lang_REGION for a locale
    lang_Script_REGION whose script is the likely one of lang_REGION
    (zh_TW -> zh_Hant_TW), and withdrawn language codes (iw_IL -> he_IL)."""
    aliases = {}
    real = set(locales)
    for loc in locales:
        parts = loc.split("_")
        if len(parts) == 3 and len(parts[1]) == 4:
            short = parts[0] + "_" + parts[2]
            if short not in real and maximize(likely, short) == loc:
                aliases[short] = loc
    for code, repl in sorted(old.items()):
        for loc in locales:
            if loc == repl or loc.startswith(repl + "_"):
                rest = loc[len(repl):]
                if repl == "sr_Latn" or not re.match(r"^_[A-Z][a-z]{3}(_|$)", rest):
                    aliases[code + rest] = loc
    for a, target in aliases.items():
        if a in real:
            fail("alias %s would shadow a locale" % a)
        if target not in real:
            fail("alias %s names %s, which is no locale" % (a, target))
    return aliases


def resolve_bundles(locales, values, parents):
    """Per locale and tree, the entries its bundle holds so that the
    runtime's fallback (truncation, or root after %%ParentIsRoot) finds
    exactly what CLDR's inheritance gives. Returns ({loc: {key: value}},
    {loc: True when the bundle says %%ParentIsRoot})."""
    cldr_cache = {}

    def cldr_parent(loc):
        return parents.get(loc, truncation(loc))

    def cldr_resolved(loc):
        # Whole resolution by CLDR's chain (parentLocales, truncation, root).
        if loc in cldr_cache:
            return cldr_cache[loc]
        p = cldr_parent(loc)
        r = dict(cldr_resolved(p)) if p is not None else {}
        r.update(values.get(loc, {}))
        cldr_cache[loc] = r
        return r

    bundles, parent_is_root, runtime = {}, {}, {}
    # Parents before children: truncations are shorter.
    for loc in sorted(locales, key=lambda l: (l != "root", l.count("_"), l)):
        want = currency_arrays(cldr_resolved(loc))
        if loc == "root":
            bundles[loc], parent_is_root[loc], runtime[loc] = dict(want), False, dict(want)
            continue
        rparent = truncation(loc)
        if rparent not in runtime:
            fail("%s: its truncation %s is no locale" % (loc, rparent))
        to_root = cldr_parent(loc) == "root" and rparent != "root"
        if not to_root and any(k not in want for k in runtime[rparent]):
            # CLDR's parent lacks values the truncation has (hi_Latn -> en_IN):
            # no flattening over the truncation can hide them.
            to_root = True
        base = runtime["root"] if to_root else runtime[rparent]
        if any(k not in want for k in base):
            fail("%s: CLDR gives no value where its runtime parent has one" % loc)
        own = {k: v for k, v in want.items() if base.get(k) != v}
        bundles[loc], parent_is_root[loc] = own, to_root
        r = dict(base)
        r.update(own)
        runtime[loc] = r
        if r != want:
            fail("%s: flattening does not give CLDR's values" % loc)
    return bundles, parent_is_root


def currency_arrays(resolved):
    """Currencies/<code>/0 and /1 become one array [symbol, name]; a part
    CLDR lacks is the code itself."""
    out, codes = {}, set()
    for k, v in resolved.items():
        if k[0] == "curr":
            codes.add(k[2])
        else:
            out[k] = v
    for code in codes:
        sym = resolved.get(("curr", "Currencies", code, "0"), code)
        name = resolved.get(("curr", "Currencies", code, "1"), code)
        out[("curr", "Currencies", code)] = (sym, name)
    return out


def nest(entries):
    t = {}
    for key, v in entries.items():
        node = t
        for part in key[1:-1]:
            node = node.setdefault(part, {})
        node[key[-1]] = list(v) if isinstance(v, tuple) else v
    return t


def dump(obj):
    import json
    return json.dumps(obj, ensure_ascii=False, sort_keys=True, indent=1, separators=(",", ": ")) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    if len(sys.argv) != 3:
        fail("usage: genlocdata.py <CLDR root> <output root>")
    root, out_root = sys.argv[1], sys.argv[2]
    dtd = os.path.join(root, "common", "dtd", "ldml.dtd")
    main_dir = os.path.join(root, "common", "main")
    if not os.path.isfile(dtd) or not os.path.isdir(main_dir):
        fail("no CLDR at %s" % root)
    with open(dtd, encoding="utf-8") as f:
        m = re.search(r'<!ATTLIST version cldrVersion CDATA #FIXED "([0-9.]+)"', f.read())
    if not m:
        fail("%s: no cldrVersion" % dtd)
    version = m.group(1)

    locales, values = [], {}
    for name in sorted(os.listdir(main_dir)):
        if not name.endswith(".xml"):
            continue
        loc = name[:-4]
        if not LOCALE.match(loc):
            fail("%s: unexpected locale name" % name)
        locales.append(loc)
        values[loc] = read_locale(os.path.join(main_dir, name))
    if "root" not in locales:
        fail("no root.xml in %s" % main_dir)
    parents = parent_locales(root)
    # parentLocales also names locales common/main does not have.
    parents = {l: p for l, p in parents.items() if l in values}
    for loc, p in parents.items():
        if p not in values:
            fail("parentLocale %s -> %s names a missing locale" % (loc, p))
    aliases = alias_locales(locales, likely_subtags(root), old_language_codes(root))
    bundles, parent_is_root = resolve_bundles(locales, values, parents)

    out = os.path.join(out_root, OUT)
    stats = {t: [0, 0] for t in TREES}  # bundles, entries
    listed = [l for l in locales if l != "root"]
    for tree in TREES:
        for loc in locales:
            own = {k: v for k, v in bundles[loc].items() if k[0] == tree}
            src = nest(own)
            if loc == "root" and tree == "main":
                src["Version"] = "1.0"
                src["cldrVersion"] = version
            if parent_is_root[loc]:
                src["%%ParentIsRoot"] = ""
            write(os.path.join(out, tree, loc + ".json"), dump(src))
            stats[tree][0] += 1
            stats[tree][1] += len(own)
        for a, target in sorted(aliases.items()):
            write(os.path.join(out, tree, a + ".json"), dump({"%%ALIAS": target}))
            stats[tree][0] += 1
        index = {"$noFallback": True, "InstalledLocales": {l: "" for l in listed}}
        write(os.path.join(out, tree, "res_index.json"), dump(index))
    lines = [
        "# Locale data bundle sources (generated)",
        "",
        "Generated by `%s` from CLDR %s common/main (%d locales) and" % (TOOL, version, len(locales)),
        "common/supplemental (parentLocales, likelySubtags, languageAlias); do not edit.",
        "Rerun: `cmake --build --preset release --target regen` (or",
        "`python3 %s /usr/share/unicode/cldr <source root>`)." % TOOL,
        "",
        "Values marked draft=\"%s\" are left out, as are alt forms." % "\"/\"".join(SKIPPED_DRAFTS),
        "Each bundle holds only what differs from what its runtime parent",
        "resolves to (tools/cldr/README.md).",
        "",
        "| tree | bundles (incl. %d aliases) | entries |" % len(aliases),
        "|---|---|---|",
    ]
    for tree in TREES:
        lines.append("| %s | %d | %d |" % (tree, stats[tree][0], stats[tree][1]))
    lines += ["", "Locales listed in each res_index: %d (root and the aliases are not listed)." % len(listed),
              "Bundles saying %%%%ParentIsRoot: %s." % ", ".join(l for l in locales if parent_is_root[l]),
              "Alias bundles: %s." % ", ".join("%s -> %s" % (a, aliases[a]) for a in sorted(aliases)), ""]
    write(os.path.join(out, "README.md"), "\n".join(lines))


if __name__ == "__main__":
    main()

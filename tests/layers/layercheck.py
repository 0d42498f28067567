#!/usr/bin/env python3
"""The layer check: each family folder of the library uses only itself and
the folders below it in cmake/families.txt (lowest first).

Two views of "uses", both checked:

  includes  every file below a family folder: an `#include "f/..."` (or
            <f/...>) of another family f must name a family at or below
            the file's own. Public headers (qel/...) belong to no layer.
  symbols   every object file of the library (one path per line in the
            objects file, as CMake lists $<TARGET_OBJECTS:qeluc_obj>): a
            symbol it leaves undefined and the library defines must be
            defined in the object's own family or one below it. The family
            of an object is the folder after the target's "*.dir" folder,
            which mirrors the source tree. This catches what the includes
            do not show: a call through a public header, an inline function
            that calls out of line, a vtable.

Usage:
  layercheck.py --families FILE --source-root DIR [--nm NM --objects FILE]
  layercheck.py --self-test --families FILE --source-root DIR --nm NM
                --objects FILE --cc CC

The self-test shows that the check can fail: over a copy of the tree's
family folders with one upward include planted, and over the library's
objects with one planted object whose call goes up a layer, it must report
exactly the planted use; the unplanted copies and a planted downward call
must pass.

Exit status: 0 when the layers hold, 1 on a violation, 2 on a usage or
environment error.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".cc", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([A-Za-z0-9_]+)/[^">]*[">]')
FAMILY_NAME = re.compile(r"[a-z][a-z0-9_]*")


class UsageError(Exception):
    pass


def read_families(path):
    """The family folders, lowest layer first."""
    families = []
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise UsageError("cannot read the family list: %s" % e)
    for n, line in enumerate(lines, 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        if not FAMILY_NAME.fullmatch(line):
            raise UsageError("%s:%d: '%s' is no folder name" % (path, n, line))
        if line in families:
            raise UsageError("%s:%d: '%s' is listed twice" % (path, n, line))
        families.append(line)
    if not families:
        raise UsageError("%s lists no family" % path)
    return families


# ---------------------------------------------------------------------------
# Includes
# ---------------------------------------------------------------------------

def include_violations(families, root, stats=None):
    rank = {f: i for i, f in enumerate(families)}
    found = []
    files = includes = 0
    for fam in families:
        base = os.path.join(root, fam)
        if not os.path.isdir(base):
            continue  # a family still to come
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for fn in sorted(filenames):
                if not fn.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(dirpath, fn)
                rel = os.path.relpath(path, root)
                files += 1
                with open(path, encoding="utf-8", errors="replace") as f:
                    for n, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if target in rank:
                            includes += 1
                        if target in rank and rank[target] > rank[fam]:
                            found.append("%s:%d: %s includes %s, a higher layer: %s"
                                         % (rel, n, fam, target, line.strip()))
    if stats is not None:
        stats.append("%d files, %d includes of family headers" % (files, includes))
    return found


# ---------------------------------------------------------------------------
# Symbols
# ---------------------------------------------------------------------------

def family_of_object(path, families):
    parts = os.path.normpath(path).split(os.sep)
    for i in range(len(parts) - 2, -1, -1):
        if parts[i].endswith(".dir"):
            fam = parts[i + 1]
            return fam if fam in families else None
    return None


def read_objects(path):
    try:
        with open(path, encoding="utf-8") as f:
            objects = [line.strip() for line in f if line.strip()]
    except OSError as e:
        raise UsageError("cannot read the object list: %s" % e)
    if not objects:
        raise UsageError("%s lists no object" % path)
    return objects


def nm_symbols(nm, objects):
    """Maps each object to (defined symbols, undefined symbols, defined
    functions)."""
    result = {o: (set(), set(), set()) for o in objects}
    for start in range(0, len(objects), 200):
        batch = objects[start:start + 200]
        r = subprocess.run([nm, "-A", "-P"] + batch, capture_output=True, text=True)
        if r.returncode != 0:
            raise UsageError("%s failed: %s" % (nm, r.stderr.strip()))
        for line in r.stdout.splitlines():
            # "<object>: <name> <type> [<value> <size>]"; the object path
            # may hold ": " only in its archive form, which is not used here.
            head, sep, rest = line.partition(": ")
            if not sep or head not in result:
                continue
            fields = rest.split()
            if len(fields) < 2:
                continue
            name, kind = fields[0], fields[1]
            defined, undefined, functions = result[head]
            if kind in ("U", "w", "v"):
                undefined.add(name)
            elif kind.isupper() or kind in ("u", "i"):
                defined.add(name)
                if kind == "T":
                    functions.add(name)
    return result


def demangle(names):
    cxxfilt = shutil.which("c++filt")
    if not cxxfilt or not names:
        return {n: n for n in names}
    r = subprocess.run([cxxfilt], input="\n".join(names) + "\n", capture_output=True, text=True)
    out = r.stdout.splitlines()
    if r.returncode != 0 or len(out) != len(names):
        return {n: n for n in names}
    return dict(zip(names, out))


def symbol_violations(families, objects, nm, stats=None):
    rank = {f: i for i, f in enumerate(families)}
    fam_of = {}
    for o in objects:
        fam = family_of_object(o, families)
        if fam is None:
            raise UsageError("%s lies in no family folder of the list" % o)
        fam_of[o] = fam
    symbols = nm_symbols(nm, objects)
    defined_in = {}  # symbol -> {family: first object defining it}
    for o in objects:
        for name in symbols[o][0]:
            defined_in.setdefault(name, {}).setdefault(fam_of[o], o)
    raw = []
    references = 0
    for o in objects:
        fam = fam_of[o]
        for name in sorted(symbols[o][1]):
            homes = defined_in.get(name)
            if not homes:
                continue  # the C/C++ runtime, the dynamic loader, the sanitizers
            references += 1
            lowest = min(homes, key=lambda f: rank[f])
            if rank[lowest] > rank[fam]:
                raw.append((o, fam, name, lowest, homes[lowest]))
    if stats is not None:
        stats.append("%d objects, %d references to symbols of the library"
                     % (len(objects), references))
    names = demangle(sorted({v[2] for v in raw}))
    return ["%s: %s uses %s, defined in %s (%s), a higher layer"
            % (short(o), fam, names[name], lowest, short(home))
            for o, fam, name, lowest, home in raw]


def short(path):
    parts = os.path.normpath(path).split(os.sep)
    for i in range(len(parts) - 2, -1, -1):
        if parts[i].endswith(".dir"):
            return "/".join(parts[i + 1:])
    return path


# ---------------------------------------------------------------------------
# The check and its self-test
# ---------------------------------------------------------------------------

def run_check(families, root, objects, nm, stats):
    found = include_violations(families, root, stats)
    if objects is not None:
        found += symbol_violations(families, objects, nm, stats)
    return found


def report(found, what):
    for v in found:
        print(v)
    if found:
        print("%s: %d upward use(s); the order is in cmake/families.txt" % (what, len(found)))
    else:
        print("%s: every family uses only itself and the families below it" % what)


def expect(ok, message, failures):
    print(("ok:   " if ok else "FAIL: ") + message)
    if not ok:
        failures.append(message)


def copy_families(families, root, dest):
    for fam in families:
        src = os.path.join(root, fam)
        if os.path.isdir(src):
            shutil.copytree(src, os.path.join(dest, fam),
                            ignore=lambda d, names: [n for n in names
                                                     if os.path.isfile(os.path.join(d, n))
                                                     and not n.endswith(SOURCE_SUFFIXES)])


def planted_object(cc, work, family, callee, caller):
    """Compiles an object below <work>/planted.dir/<family>/ that calls callee."""
    folder = os.path.join(work, "planted.dir", family)
    os.makedirs(folder, exist_ok=True)
    src = os.path.join(folder, caller + ".c")
    obj = src + ".o"
    with open(src, "w", encoding="utf-8") as f:
        f.write("extern void %s(void);\nvoid %s(void);\nvoid %s(void) { %s(); }\n"
                % (callee, caller, caller, callee))
    r = subprocess.run([cc, "-c", "-o", obj, src], capture_output=True, text=True)
    if r.returncode != 0:
        raise UsageError("cannot compile the planted object: %s" % r.stderr.strip())
    return obj


def self_test(families, root, objects, nm, cc):
    failures = []
    with tempfile.TemporaryDirectory(prefix="layercheck.") as work:
        # Includes: a copy of the tree passes; one include from the lowest
        # family of a header of the highest family that has one fails.
        tree = os.path.join(work, "tree")
        copy_families(families, root, tree)
        expect(not include_violations(families, tree),
               "a copy of the family folders passes the include check", failures)

        def files_in(fam, suffix):
            return sorted(os.path.join(d, n) for d, _, ns in os.walk(os.path.join(tree, fam))
                          for n in ns if n.endswith(suffix))

        with_headers = [f for f in families if files_in(f, ".h")]
        if len(with_headers) < 2:
            raise UsageError("the self-test needs headers in two family folders of %s" % root)
        low, high = with_headers[0], with_headers[-1]
        header = os.path.relpath(files_in(high, ".h")[0], tree)
        victim = (files_in(low, ".cpp") or files_in(low, ".h"))[0]
        with open(victim, "a", encoding="utf-8") as f:
            f.write('\n#include "%s"\n' % header.replace(os.sep, "/"))
        found = include_violations(families, tree)
        rel = os.path.relpath(victim, tree)
        expect(len(found) == 1 and found[0].startswith(rel + ":")
               and ("includes %s" % high) in found[0],
               "a planted include of %s in %s is reported: %s"
               % (header, rel, found), failures)

        # Symbols: the library's objects pass; a planted call from the lowest
        # family to a function of the highest fails; the reverse passes.
        symbols = nm_symbols(nm, objects)
        fam_of = {o: family_of_object(o, families) for o in objects}

        def c_function_in(fam):
            for o in sorted(objects):
                if fam_of[o] != fam:
                    continue
                for name in sorted(symbols[o][2]):
                    if re.fullmatch(r"u[a-z0-9]*_[A-Za-z0-9_]+", name):
                        return name
            return None

        # The lowest and the highest family that define a flat C function.
        with_c = [f for f in families if c_function_in(f)]
        if len(with_c) < 2:
            raise UsageError("the self-test needs C functions in two families of the objects")
        bottom, top = with_c[0], with_c[-1]
        up_callee, down_callee = c_function_in(top), c_function_in(bottom)
        expect(not symbol_violations(families, objects, nm),
               "the library's objects pass the symbol check", failures)
        down = planted_object(cc, work, top, down_callee, "qel_layercheck_calls_down")
        expect(not symbol_violations(families, objects + [down], nm),
               "a planted call from %s down to %s (%s) passes" % (top, bottom, down_callee),
               failures)
        up = planted_object(cc, work, bottom, up_callee, "qel_layercheck_calls_up")
        found = symbol_violations(families, objects + [up], nm)
        expect(len(found) == 1 and up_callee in found[0]
               and found[0].startswith("%s/qel_layercheck_calls_up.c.o: %s uses" % (bottom, bottom)),
               "a planted call from %s up to %s (%s) is reported: %s"
               % (bottom, top, up_callee, found), failures)

        # An object outside the family folders is an error, not a pass.
        stray = os.path.join(work, "stray.c.o")
        shutil.copy(up, stray)
        try:
            symbol_violations(families, objects + [stray], nm)
            expect(False, "an object outside the family folders is refused", failures)
        except UsageError:
            expect(True, "an object outside the family folders is refused", failures)

    print("self-test: %s" % ("FAILED" if failures else "passed"))
    return 1 if failures else 0


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--families", required=True)
    p.add_argument("--source-root", required=True)
    p.add_argument("--objects")
    p.add_argument("--nm", default="nm")
    p.add_argument("--cc")
    p.add_argument("--self-test", action="store_true")
    a = p.parse_args()
    try:
        families = read_families(a.families)
        objects = read_objects(a.objects) if a.objects else None
        if a.self_test:
            if objects is None or not a.cc:
                raise UsageError("--self-test needs --objects and --cc")
            return self_test(families, a.source_root, objects, a.nm, a.cc)
        stats = []
        found = run_check(families, a.source_root, objects, a.nm, stats)
        print("checked: %s" % "; ".join(stats))
        report(found, "layers")
        return 1 if found else 0
    except UsageError as e:
        print("layercheck: %s" % e)
        return 2


if __name__ == "__main__":
    sys.exit(main())

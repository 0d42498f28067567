#!/usr/bin/env python3
"""Runs every regen step into a scratch root and checks that
  - each step writes only below the root (the source tree's generated files
    and urename.h are untouched, byte for byte and in time stamp),
  - every generated file of the source tree (below a generated/ folder, and
    include/qel/urename.h) is written, and is identical to the tree's copy,
  - nothing else is written.

Usage: regen_steps_check.py <cmake> <build>/regen/all.cmake <source root>
"""
import os
import shutil
import subprocess
import sys
import tempfile


def generated_files(root):
    found = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        if rel == "." :
            dirnames[:] = [d for d in dirnames if d not in ("build", ".git", "refdata")]
        for fn in filenames:
            path = os.path.normpath(os.path.join(rel, fn))
            if "generated" in path.split(os.sep)[:-1] or path == os.path.join("include", "qel", "urename.h"):
                found.append(path)
    return sorted(found)


def snapshot(root, files):
    out = {}
    for f in files:
        p = os.path.join(root, f)
        st = os.stat(p)
        with open(p, "rb") as fh:
            out[f] = (fh.read(), st.st_mtime_ns)
    return out


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    cmake, steps, source = sys.argv[1:]
    expected = generated_files(source)
    if not expected:
        print("no generated files found in %s" % source)
        return 1
    before = snapshot(source, expected)
    scratch = tempfile.mkdtemp(prefix="qel-regen-steps.")
    try:
        out = os.path.join(scratch, "out")
        r = subprocess.run([cmake, "-DQEL_REGEN_ROOT=" + out, "-P", steps], capture_output=True, text=True)
        print(r.stdout + r.stderr, end="")
        if r.returncode != 0:
            print("the regen steps failed")
            return 1
        bad = []
        if snapshot(source, expected) != before:
            bad.append("a step wrote into the source tree")
        written = []
        for dirpath, _, filenames in os.walk(out):
            for fn in filenames:
                written.append(os.path.relpath(os.path.join(dirpath, fn), out))
        for f in sorted(set(expected) - set(written)):
            bad.append("%s is not written below the output root" % f)
        for f in sorted(set(written) - set(expected)):
            bad.append("%s is written but is no generated file of the tree" % f)
        for f in sorted(set(written) & set(expected)):
            with open(os.path.join(out, f), "rb") as fh:
                if fh.read() != before[f][0]:
                    bad.append("%s differs from the tree's copy" % f)
        for b in bad:
            print("FAILED: " + b)
        print("%d generated files checked, %d written" % (len(expected), len(written)))
        return 1 if bad else 0
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    sys.exit(main())

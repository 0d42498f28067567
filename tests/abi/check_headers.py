#!/usr/bin/env python3
"""Compiles every public header (<include dir>/qel/*.h of each include dir,
the source tree's and the build's configured ones, found when the test
runs, so that new headers are covered without changes here):

  - one C99 program and one C++17 translation unit that include all of
    them,
  - each header alone (included twice, for the include guard) as C99 and
    as C++17, syntax only.

All with -Wall -Wextra -Wpedantic -Werror. A C++-only header must wrap its
content in #ifdef __cplusplus, so it compiles as C too. Each header alone
must also provide the UTF-8 and UTF-16 iteration macros (through
qel/utypes.h), except the base headers that utypes.h itself builds on.

Usage: check_headers.py <cc> <c++> <include dir>[:<include dir>...] <work dir>
"""
import concurrent.futures
import glob
import os
import subprocess
import sys

WARN = ["-Wall", "-Wextra", "-Wpedantic", "-Werror"]

# Headers below qel/utypes.h, which need not bring the UTF macros.
BASE_HEADERS = {"umachine.h", "uversion.h", "urename.h", "uvernum.h"}
UTF_MACROS = ["U8_NEXT", "U8_APPEND", "U16_NEXT", "U16_APPEND"]


def compile_one(args, source_text, path):
    with open(path, "w", encoding="utf-8") as f:
        f.write(source_text)
    r = subprocess.run(args + [path], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    cc, cxx, incdirs, work = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    incdirs = [d for d in incdirs.split(":") if d]
    headers = sorted(set(os.path.basename(h) for d in incdirs
                         for h in glob.glob(os.path.join(d, "qel", "*.h"))))
    if not headers:
        print("no public headers found in %s" % ", ".join(d + "/qel" for d in incdirs))
        return 1
    includes = []
    for d in incdirs:
        includes += ["-I", d]

    jobs = []
    all_text = "".join('#include "qel/%s"\n' % h for h in headers)
    all_text += "\nint main(void) { return 0; }\n"
    jobs.append(("all headers as one C99 program",
                 [cc, "-std=c99"] + WARN + includes + ["-c", "-o",
                                            os.path.join(work, "all_headers.o")],
                 all_text, os.path.join(work, "all_headers.c")))
    jobs.append(("all headers as one C++17 translation unit",
                 [cxx, "-std=c++17"] + WARN + includes + ["-fsyntax-only"],
                 all_text, os.path.join(work, "all_headers.cpp")))
    for h in headers:
        stem = h[:-2]
        # The typedef keeps a header that declares nothing in C (a C++-only
        # header) from making an empty translation unit.
        text = '#include "qel/%s"\n#include "qel/%s"\ntypedef int qel_header_check;\n' % (h, h)
        jobs.append(("%s as C99" % h,
                     [cc, "-std=c99"] + WARN + includes + ["-fsyntax-only"],
                     text, os.path.join(work, "alone_%s.c" % stem)))
        cxx_text = text
        if h not in BASE_HEADERS:
            # C++-only headers declare nothing as C, so the macros are
            # required in the C++ compilation.
            cxx_text += "".join('#ifndef %s\n#error "qel/%s does not provide %s"\n#endif\n'
                                % (m, h, m) for m in UTF_MACROS)
        jobs.append(("%s as C++17" % h,
                     [cxx, "-std=c++17"] + WARN + includes + ["-fsyntax-only"],
                     cxx_text, os.path.join(work, "alone_%s.cpp" % stem)))

    failures = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        futures = [(name, pool.submit(compile_one, args, text, path))
                   for name, args, text, path in jobs]
        for name, fut in futures:
            rc, output = fut.result()
            if rc != 0:
                failures += 1
                print("FAILED: %s\n%s" % (name, output))
    print("%d headers, %d compilations, %d failed" % (len(headers), len(jobs), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

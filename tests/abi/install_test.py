#!/usr/bin/env python3
"""Installs the build into a fresh prefix and builds applications against
the installed copy only: a C program through pkg-config (qel-uc) and a C++
program through find_package(qel), once with the target qel::uc and once
with qel::uc_static. Each is run and must succeed.

Usage: install_test.py <cmake> <cc> <c++> <build dir> <consumer sources> <work dir> [flags]
flags: extra compile and link flags (the sanitizer flags of the build).
"""
import glob
import os
import re
import shlex
import shutil
import subprocess
import sys


def run(args, env=None, cwd=None):
    print("+ " + " ".join(shlex.quote(a) for a in args), flush=True)
    r = subprocess.run(args, env=env, cwd=cwd, capture_output=True, text=True)
    if r.stdout:
        print(r.stdout, end="")
    if r.returncode != 0:
        print(r.stderr, end="")
        raise SystemExit("command failed with exit code %d" % r.returncode)
    return r.stdout


def main():
    if len(sys.argv) not in (7, 8):
        print(__doc__)
        return 2
    cmake, cc, cxx, build, sources, work = sys.argv[1:7]
    flags = shlex.split(sys.argv[7]) if len(sys.argv) == 8 else []
    if os.path.exists(work):
        shutil.rmtree(work)
    prefix = os.path.join(work, "prefix")
    run([cmake, "--install", build, "--prefix", prefix])

    pcs = glob.glob(os.path.join(prefix, "**", "pkgconfig", "qel-uc.pc"), recursive=True)
    configs = glob.glob(os.path.join(prefix, "**", "cmake", "qel", "qelConfig.cmake"),
                        recursive=True)
    # The library by its SONAME, libqeluc.so.<major><minor> (whatever the version).
    libs = [p for p in glob.glob(os.path.join(prefix, "**", "libqeluc.so.*"), recursive=True)
            if re.search(r"/libqeluc\.so\.\d+$", p)]
    for what, found in (("qel-uc.pc", pcs), ("qelConfig.cmake", configs),
                        ("libqeluc.so.<soversion>", libs)):
        if len(found) != 1:
            raise SystemExit("installed tree has %d copies of %s" % (len(found), what))
    for h in ("utypes.h", "uclean.h", "uobject.h", "errorcode.h", "uerrcodes.inc", "urename.h",
              "uvernum.h"):
        if not os.path.exists(os.path.join(prefix, "include", "qel", h)):
            raise SystemExit("header qel/%s is not installed" % h)
    libdir = os.path.dirname(libs[0])
    env = dict(os.environ)
    env["LD_LIBRARY_PATH"] = libdir + os.pathsep + env.get("LD_LIBRARY_PATH", "")

    # C, through pkg-config of the installed tree.
    env["PKG_CONFIG_PATH"] = os.path.dirname(pcs[0])
    env.pop("PKG_CONFIG_LIBDIR", None)
    pc = shlex.split(run(["pkg-config", "--cflags", "--libs", "qel-uc"], env=env))
    includes = [os.path.realpath(p[2:]) for p in pc if p.startswith("-I")]
    if os.path.realpath(os.path.join(prefix, "include")) not in includes:
        raise SystemExit("pkg-config does not point into the installed tree: %s" % pc)
    c_exe = os.path.join(work, "c_consumer")
    run([cc, "-std=c99", "-Wall", "-Wextra", "-Werror"] + flags +
        [os.path.join(sources, "consumer.c"), "-o", c_exe] + pc, env=env)
    out = run([c_exe], env=env)
    if "qel C consumer: U_BUFFER_OVERFLOW_ERROR" not in out:
        raise SystemExit("the C consumer printed something else")

    # C++, through the CMake package configuration.
    cxx_build = os.path.join(work, "cxx_build")
    flag_text = " ".join(flags)
    run([cmake, "-S", os.path.join(sources, "cxx"), "-B", cxx_build,
         "-DCMAKE_PREFIX_PATH=" + prefix, "-DCMAKE_CXX_COMPILER=" + cxx,
         "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_CXX_FLAGS=" + flag_text,
         "-DCMAKE_EXE_LINKER_FLAGS=" + flag_text])
    run([cmake, "--build", cxx_build])
    for name in ("qel_consumer", "qel_consumer_static"):
        exes = [p for p in glob.glob(os.path.join(cxx_build, "**", name), recursive=True)
                if os.access(p, os.X_OK) and os.path.isfile(p)]
        if not exes:
            raise SystemExit("the C++ consumer %s was not built" % name)
        out = run([exes[0]], env=env)
        if "qel C++ consumer: U_ILLEGAL_ARGUMENT_ERROR" not in out:
            raise SystemExit("the C++ consumer %s printed something else" % name)
    static_deps = run(["ldd", exes[0]], env=env)
    if "libqeluc" in static_deps:
        raise SystemExit("the static consumer loads the shared library")
    print("install test passed: both consumers built against %s and ran" % prefix)
    return 0


if __name__ == "__main__":
    sys.exit(main())

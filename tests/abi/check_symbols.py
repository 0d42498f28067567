#!/usr/bin/env python3
"""Checks the dynamic symbol tables of the built libraries.

libqeluc.so may export only
  - C functions (and the data tables that public macros read) with the
    version suffix (_43 for 4.3),
  - members of the versioned namespace (qel_43) (functions, static data, and
    the typeinfo, vtables, VTTs and thunks of its classes),
  - the few functions exported under their plain names (the unorm2_ and
    uplug_ families, u_strToJavaModifiedUTF8, u_strFromJavaModifiedUTF8WithSub,
    uprv_dl_open/close/sym, uloc_getTableStringWithFallback).
libqeldata.so may export only the data package (qeldt43_dat).

Both may depend at run time only on the C and C++ runtimes, threads, the
dynamic loader, (for libqeluc) the data library, and in sanitizer builds
the sanitizer runtimes.

The suffix, namespace and data symbol are given by the build, which derives
them from the project version.

Usage: check_symbols.py <nm> <libqeluc.so> <libqeldata.so> <readelf>
                        <version suffix> <namespace> <data symbol>
Prints every offending symbol or dependency and exits 1 when there is one.
"""
import re
import subprocess
import sys

# Symbols the linker defines in every shared object.
LINKER_SYMBOLS = {"_init", "_fini", "__bss_start", "_edata", "_end", "__end__"}
# Instrumentation of sanitizer builds (ODR indicators and the like).
SANITIZER_PREFIXES = ("__odr_asan", "__asan", "__ubsan", "__tsan", "__sanitizer")

UNVERSIONED_PREFIXES = ("unorm2_", "uplug_")
UNVERSIONED_NAMES = {
    "u_strToJavaModifiedUTF8", "u_strFromJavaModifiedUTF8WithSub",
    "uprv_dl_open", "uprv_dl_close", "uprv_dl_sym", "uloc_getTableStringWithFallback",
}

# What the demangler puts before the entity a special symbol belongs to.
SPECIAL_PREFIXES = (
    "typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ",
    "construction vtable for ", "non-virtual thunk to ", "virtual thunk to ",
    "covariant return thunk to ", "guard variable for ", "reference temporary #",
    "TLS init function for ", "TLS wrapper function for ", "transaction clone for ",
)

FUNCTION_TYPES = set("TWi")

RUNTIME_LIBRARIES = re.compile(
    r"^(libc|libm|libstdc\+\+|libgcc_s|libpthread|libdl|ld-linux[\w.-]*|"
    r"libasan|libubsan|libtsan)\.so(\.\d+)*$")
DATA_LIBRARY = re.compile(r"^libqeldata\.so(\.\d+)*$")


def in_namespace(namespace):
    """A (possibly templated) function's demangled name may begin with its
    return type; the qualified name then follows a space."""
    return re.compile(r"^(?:[\w\s\*&]+\s)?" + re.escape(namespace) + "::")


def symbols(nm, path, demangle):
    args = [nm, "-D", "--defined-only"] + (["-C"] if demangle else []) + [path]
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    result = []
    for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3:
            result.append((parts[1], parts[2]))
        elif len(parts) == 2:  # absolute symbols may have no address column
            result.append((parts[0], parts[1]))
    return result


def needed(readelf, path):
    out = subprocess.run([readelf, "-d", path], check=True, capture_output=True,
                         text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def strip_special(name):
    changed = True
    while changed:
        changed = False
        for p in SPECIAL_PREFIXES:
            if name.startswith(p):
                name = name[len(p):]
                if p == "reference temporary #":
                    name = name.split(" for ", 1)[-1]
                changed = True
    return name


def linker_or_sanitizer(name):
    return name in LINKER_SYMBOLS or name.startswith(SANITIZER_PREFIXES)


def allowed_common(kind, mangled, demangled, suffix, namespace_re):
    if linker_or_sanitizer(mangled):
        return True
    if not mangled.startswith("_Z"):
        # A C symbol carries the version suffix; tables that public macros
        # read (utf8_countTrailBytes) are data. Only functions are exported
        # under plain names.
        if mangled.endswith(suffix):
            return True
        return kind in FUNCTION_TYPES and (mangled.startswith(UNVERSIONED_PREFIXES)
                                           or mangled in UNVERSIONED_NAMES)
    return namespace_re.match(strip_special(demangled)) is not None


def main():
    if len(sys.argv) != 8:
        print(__doc__)
        return 2
    nm, common, data, readelf, suffix, namespace, data_symbol = sys.argv[1:8]
    if not re.match(r"^_\d+$", suffix) or not re.match(r"^\w+$", namespace) or \
            not re.match(r"^\w+$", data_symbol):
        print("bad suffix, namespace or data symbol: %s %s %s" % (suffix, namespace, data_symbol))
        return 2
    namespace_re = in_namespace(namespace)
    bad = []
    for lib, allow_data in ((common, True), (data, False)):
        for dep in needed(readelf, lib):
            if not (RUNTIME_LIBRARIES.match(dep) or (allow_data and DATA_LIBRARY.match(dep))):
                bad.append("%s: depends on %s" % (lib, dep))
    plain = symbols(nm, common, False)
    readable = symbols(nm, common, True)
    if len(plain) != len(readable):
        print("nm listed the symbols of %s inconsistently" % common)
        return 1
    for (kind, mangled), (_, demangled) in zip(plain, readable):
        if not allowed_common(kind, mangled, demangled, suffix, namespace_re):
            bad.append("%s: %s %s (%s)" % (common, kind, demangled, mangled))
    print("%s: %d exported symbols checked" % (common, len(plain)))

    data_syms = symbols(nm, data, False)
    for kind, name in data_syms:
        if not linker_or_sanitizer(name) and name != data_symbol:
            bad.append("%s: %s %s" % (data, kind, name))
    if data_symbol not in [n for _, n in data_syms]:
        bad.append("%s: %s is not exported" % (data, data_symbol))
    print("%s: %d exported symbols checked" % (data, len(data_syms)))

    for b in bad:
        print("not allowed: " + b)
    if bad:
        print("%d exported symbols or dependencies break the rules" % len(bad))
        return 1
    print("every exported symbol follows the rules")
    return 0


if __name__ == "__main__":
    sys.exit(main())

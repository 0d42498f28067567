#!/usr/bin/env python3
"""Checks that every test that starts threads says so in its name.

The ThreadSanitizer preset builds only the test files that start threads
(the QEL_TESTS_THREADS_ONLY option of tests/CMakeLists.txt) and its CI stage
runs the tests whose full name matches THREAD_NAME below; a race is only
seen where threads run. A test
that starts threads (std::thread, std::async, pthread_create), directly or
through a helper function of its file, must therefore carry "Thread" or
"Concurren" in its suite or test name, or the stage would skip it.

    threadnames.py --tests-root DIR        exit 1 and list offenders
    threadnames.py --self-test             checks the check on planted cases
"""
import argparse
import pathlib
import re
import sys

THREAD_NAME = re.compile(r"Thread|Concurren")
THREAD_USE = re.compile(r"\bstd::(?:j?thread|async)\b|\bpthread_create\s*\(")
TEST_MACRO = re.compile(r"^\s*TEST(?:_F|_P)?\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)", re.M)
# A definition at the start of a line: "type name(" (helpers of a test file).
FUNC_DEF = re.compile(r"^[A-Za-z_][\w:<>,\s\*&]*?\b(\w+)\s*\([^;]*$")


def body_end(text, start):
    """Index after the brace block that opens at or after start."""
    i = text.index("{", start)
    depth = 0
    while i < len(text):
        ch = text[i]
        if ch == "{":
            depth += 1
        elif ch == "}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return len(text)


def offenders(text, filename="<text>"):
    tests = []
    spans = []
    for m in TEST_MACRO.finditer(text):
        end = body_end(text, m.end())
        tests.append((m.group(1) + "." + m.group(2), text[m.end():end]))
        spans.append((m.start(), end))

    def in_test(pos):
        return any(a <= pos < b for a, b in spans)

    # Functions of the file outside the test bodies, with their bodies.
    funcs = {}
    offset = 0
    for line in text.splitlines(keepends=True):
        fm = FUNC_DEF.match(line)
        if fm and not in_test(offset) and "{" in text[offset:offset + 400]:
            end = body_end(text, offset)
            funcs.setdefault(fm.group(1), text[offset:end])
        offset += len(line)

    def calls(body, names):
        return any(re.search(r"\b%s\s*\(" % re.escape(n), body) for n in names)

    # Helpers that start threads, and helpers that call those, to a fixed point.
    helpers = {n for n, body in funcs.items() if THREAD_USE.search(body)}
    changed = True
    while changed:
        changed = False
        for n, body in funcs.items():
            if n not in helpers and calls(body, helpers):
                helpers.add(n)
                changed = True

    bad = []
    for name, body in tests:
        if (THREAD_USE.search(body) or calls(body, helpers)) and not THREAD_NAME.search(name):
            bad.append("%s: %s starts threads but its name has neither Thread nor Concurren"
                       % (filename, name))
    return bad


def self_test():
    planted = [
        ("TEST(Cache, Race) {\n  std::thread t([] {});\n  t.join();\n}\n", 1),
        ("TEST(CacheThreads, Race) {\n  std::thread t([] {});\n  t.join();\n}\n", 0),
        ("static void runMany(int n) {\n  std::vector<std::thread> v;\n}\n"
         "TEST(Cache, UsesHelper) {\n  runMany(4);\n}\n"
         "TEST(Cache, Concurrently) {\n  runMany(4);\n}\n"
         "TEST(Cache, Plain) {\n  int x = 0;\n}\n", 1),
        ("static void inner() {\n  std::thread t([] {});\n  t.join();\n}\n"
         "void outer() {\n  inner();\n}\n"
         "TEST(Cache, ThroughTwoHelpers) {\n  outer();\n}\n", 1),
        ("TEST_F(Fix, Spawns) {\n  pthread_create(&t, nullptr, f, nullptr);\n}\n", 1),
    ]
    ok = True
    for text, expected in planted:
        got = len(offenders(text))
        if got != expected:
            print("self-test: expected %d offenders, got %d in:\n%s" % (expected, got, text))
            ok = False
    return ok


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tests-root")
    ap.add_argument("--self-test", action="store_true")
    args = ap.parse_args()
    if args.self_test:
        return 0 if self_test() else 1
    bad = []
    count = 0
    for path in sorted(pathlib.Path(args.tests_root).rglob("*.cpp")):
        text = path.read_text(encoding="utf-8", errors="replace")
        if THREAD_USE.search(text):
            count += 1
            bad += offenders(text, str(path.relative_to(args.tests_root)))
    for line in bad:
        print(line)
    print("threadnames: %d test files start threads, %d misnamed tests" % (count, len(bad)))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

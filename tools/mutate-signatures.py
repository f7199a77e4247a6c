#!/usr/bin/env python3
"""Check that the header tests notice a signature that stops matching.

For every byte of every Bytes(...) and Text(...) probe in the given tables,
change that one byte, rebuild the header tests and run them: a mutation that
compiles and leaves every test passing is a row the tests would let stop
matching unseen.
Each worker builds in its own copy of the sources, so the tree you work in is
never touched.

    tools/mutate-signatures.py [-j WORKERS] [FILE ...]

FILE defaults to both signature tables. Takes a few minutes; it is a tool for
developers adding rows, not part of the test run.
"""

import argparse
import multiprocessing
import os
import re
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLES = ["identify/header/signatures_a_to_l.cpp", "identify/header/signatures_m_to_z.cpp"]
PROBE = re.compile(r'\b(Bytes|Text)\((\d+),\s*"((?:[^"\\]|\\.)*)"\)')
# A probe between ".When =" and the row's next field is a row's test; any
# other probe stands in a decoder.
ROW_TEST = re.compile(r"\.When\s*=(?:(?!\.Lines|\.Then|\.Is)[\s\S])*$")


@dataclass
class Mutation:
    file: str
    line: int
    row_test: bool
    row: int  # how many rows of the file come before the probe's row
    probe: str
    start: int  # where the replaced characters start in the file
    end: int
    replacement: str

    def describe(self):
        where = "row" if self.row_test else "decoder"
        return f"{self.file}:{self.line} ({where}) {self.probe} -> {self.replacement!r}"


def flipped(byte):
    # Flipping the low bit changes a letter into another letter, never into its
    # other case, so a case-blind Text probe changes too.
    return byte ^ 0x01


def mutations_of(path):
    text = open(os.path.join(SOURCE, path), encoding="utf-8").read()
    found = []
    for match in PROBE.finditer(text):
        kind, pattern = match.group(1), match.group(3)
        line = text.count("\n", 0, match.start()) + 1
        row_test = ROW_TEST.search(text, 0, match.start()) is not None
        row = text.count(".When =", 0, match.start()) - 1
        base = match.start(3)
        if kind == "Bytes":
            for pair in re.finditer(r"[0-9A-F]{2}", pattern):
                value = f"{flipped(int(pair.group(), 16)):02X}"
                found.append(Mutation(path, line, row_test, row, match.group(), base + pair.start(),
                                      base + pair.end(), value))
        else:
            i = 0
            while i < len(pattern):
                width = 2 if pattern[i] == "\\" else 1
                char = pattern[i + width - 1]
                value = chr(flipped(ord(char)))
                if value in '"\\':
                    value = "\\" + value
                found.append(Mutation(path, line, row_test, row, match.group(), base + i,
                                      base + i + width, value))
                i += width
    return found


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode


def prepare(workdir):
    copy = os.path.join(workdir, "src")
    shutil.copytree(SOURCE, copy, ignore=shutil.ignore_patterns("build", ".git"))
    build = os.path.join(workdir, "build")
    if run(["cmake", "-S", copy, "-B", build, "-DCMAKE_BUILD_TYPE=Debug",
            "-DTARVOLIN_BUILD_APP=OFF", "-DCMAKE_CXX_FLAGS=-O0"], copy) != 0:
        sys.exit("configuring a copy of the sources failed")
    if run(["cmake", "--build", build, "--target", "header_test"], copy) != 0:
        sys.exit("the unmutated header tests do not build")
    if run([os.path.join(build, "tests", "header_test")], copy) != 0:
        sys.exit("the unmutated header tests fail")
    return copy, build


def worker(args):
    mutations, workdir = args
    copy, build = prepare(workdir)
    results = []
    for m in mutations:
        path = os.path.join(copy, m.file)
        original = open(path, encoding="utf-8").read()
        try:
            with open(path, "w", encoding="utf-8") as out:
                out.write(original[:m.start] + m.replacement + original[m.end:])
            # The tables check themselves while compiling (a row an earlier
            # one always beats), so a build that fails has caught the change.
            if run(["cmake", "--build", build, "--target", "header_test"], copy) != 0:
                results.append((m, "rejected by the compiler"))
            elif run([os.path.join(build, "tests", "header_test")], copy) != 0:
                results.append((m, "caught"))
            else:
                results.append((m, "missed"))
        finally:
            with open(path, "w", encoding="utf-8") as out:
                out.write(original)
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("-j", "--workers", type=int, default=3)
    parser.add_argument("files", nargs="*", default=TABLES)
    options = parser.parse_args()

    mutations = [m for f in options.files for m in mutations_of(f)]
    with tempfile.TemporaryDirectory(prefix="mutate-signatures-") as scratch:
        shares = [(mutations[i::options.workers], os.path.join(scratch, str(i)))
                  for i in range(options.workers)]
        with multiprocessing.Pool(options.workers) as pool:
            results = [r for share in pool.map(worker, shares) for r in share]

    failed = 0
    for f in options.files:
        for row_test, what in ((True, "row tests"), (False, "decoder probes")):
            mine = [(m, o) for m, o in results if m.file == f and m.row_test == row_test]
            if not mine:
                continue
            probes = {(m.line, m.probe) for m, _ in mine}
            caught = sum(1 for _, o in mine if o == "caught")
            rejected = sum(1 for _, o in mine if o == "rejected by the compiler")
            summary = (f"{len(probes)} probes, {len(mine)} bytes mutated, {caught} caught by a test, "
                       f"{rejected} by the compiler")
            if row_test:
                rows = {m.row for m, _ in mine}
                missed = {m.row for m, o in mine if o == "missed"}
                summary = f"{len(rows)} rows ({len(rows - missed)} caught at every byte), " + summary
            print(f"{f}: {what}: {summary}")
    for m, outcome in results:
        if outcome == "missed":
            failed += 1
            print(f"  missed: {m.describe()}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

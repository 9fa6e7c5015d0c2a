#!/usr/bin/env python3
"""Checks the project's sources (code/, qtkest/, test/) with cppcheck for
iterator ranges that mix containers and for pointers, references and
iterators that outlive what they point into.

    tools/cppcheck/run.py [--build DIR] [--jobs N] [--all]

Reads the compile commands of a configured build (build/fastdbg by default),
so that every file is checked with its own include folders and definitions
and in that one configuration. The system's and the libraries' headers are
left out: the checker reads the test framework's and Qt's macros from the
files beside this one, and knows the standard library itself. Findings are kept in DIR/cppcheck, so a second run checks
only what changed.

Fails (exit status 1) on any finding of the checked kinds, and on every
file the checker gave up on (a file it could not read is a file nothing was
checked in). A finding that was read and found sound is suppressed on its
own line: a "// cppcheck-suppress <id>" comment on the line before it, under
a comment that gives the reason; never for a whole file. --all also prints
the checker's other warnings, for a review by hand, without failing on them.
"""

import argparse
import json
import os
import shlex
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CHECKED_FOLDERS = ("code", "qtkest", "test")

# A range whose ends come from two containers (two temporaries among them:
# f().begin(), f().end() with f returning by value), an iterator used with
# the wrong container, and what still points into memory that is gone.
FAILING_IDS = {
    "iterators1",
    "iterators2",
    "iterators3",
    "mismatchingContainers",
    "mismatchingContainerIterator",
    "mismatchingContainerExpression",
    "invalidContainer",
    "invalidContainerLoop",
    "invalidIterator1",
    "invalidIterator2",
    "eraseDereference",
    "derefInvalidIterator",
    "danglingLifetime",
    "danglingReference",
    "danglingTempReference",
    "danglingTemporaryLifetime",
    "returnDanglingLifetime",
    "returnTempReference",
    "returnReference",
    "autoVariables",
    "stlcstr",
}

# The checker gave up on the file (or on a part of it) and checked nothing
# there: it could not parse it, met a macro it could not expand, reached an
# #error, or failed itself.
UNREAD_IDS = {
    "syntaxError",
    "unknownMacro",
    "preprocessorErrorDirective",
    "noValidConfiguration",
    "internalAstError",
    "internalError",
    "cppcheckError",
    "instantiationError",
}

TEMPLATE = "{file}:{line}: {severity} [{id}] {message}"


def project_entries(build_dir):
    """The compile commands of the checked folders' sources, each with only
    its include folders below the source or build tree, its definitions and
    its language standard."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as handle:
        commands = json.load(handle)
    trees = (ROOT + os.sep, os.path.abspath(build_dir) + os.sep)
    entries = []
    for entry in commands:
        source = os.path.abspath(os.path.join(entry["directory"], entry["file"]))
        relative = os.path.relpath(source, ROOT)
        if relative.split(os.sep)[0] not in CHECKED_FOLDERS:
            continue
        args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
        kept = [args[0]]
        at = 1
        while at < len(args):
            arg = args[at]
            if arg in ("-I", "-D", "-isystem", "-include"):
                value = args[at + 1] if at + 1 < len(args) else ""
                at += 2
                if arg == "-D":
                    kept += ["-D" + value]
                elif arg == "-I" and os.path.abspath(value).startswith(trees):
                    kept += ["-I" + value]
                continue
            if arg.startswith("-I") and os.path.abspath(arg[2:]).startswith(trees):
                kept.append(arg)
            elif arg.startswith("-D") or arg.startswith("-std="):
                kept.append(arg)
            at += 1
        kept += ["-c", source]
        entries.append({"directory": entry["directory"], "file": source, "command": shlex.join(kept)})
    return entries


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "fastdbg"),
                        help="a configured build folder (default: build/fastdbg)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--all", action="store_true", help="also print the other warnings")
    options = parser.parse_args()

    build_dir = os.path.abspath(options.build)
    work = os.path.join(build_dir, "cppcheck")
    cache = os.path.join(work, "cache")
    os.makedirs(cache, exist_ok=True)
    project = os.path.join(work, "project.json")
    entries = project_entries(build_dir)
    if not entries:
        print("cppcheck: no sources of %s in %s" % ("/".join(CHECKED_FOLDERS), build_dir), file=sys.stderr)
        return 2
    with open(project, "w", encoding="utf-8") as handle:
        json.dump(entries, handle, indent=1)

    command = [
        "cppcheck",
        "--project=" + project,
        "--cppcheck-build-dir=" + cache,
        "--library=" + os.path.join(HERE, "gtest.cfg"),
        "--library=" + os.path.join(HERE, "qt.cfg"),
        "--library=posix",
        "--enable=warning",
        "--inline-suppr",
        "--quiet",
        "-j", str(max(1, options.jobs)),
        "--template=" + TEMPLATE,
    ]
    started = time.monotonic()
    result = subprocess.run(command, cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    seconds = time.monotonic() - started
    if result.returncode != 0:
        print(result.stdout, end="")
        print("cppcheck: the checker itself failed (status %d)" % result.returncode, file=sys.stderr)
        return 2

    failing = []
    others = []
    seen = set()
    for line in result.stdout.splitlines():
        head, sep, _ = line.partition(": ")
        if not sep or " [" not in line:
            continue
        path = os.path.relpath(head.rsplit(":", 1)[0], ROOT)
        check = line.split(" [", 1)[1].split("]", 1)[0]
        if line in seen:
            continue
        seen.add(line)
        shown = path + line[len(head.rsplit(":", 1)[0]):]
        if check in FAILING_IDS or check in UNREAD_IDS:
            failing.append(shown)
        elif options.all:
            others.append(shown)
    for line in others:
        print(line)
    for line in failing:
        print(line)
    print("cppcheck: %d source files in %.0f s, %d finding(s) that fail the check"
          % (len(entries), seconds, len(failing)))
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs every test program of a build whole, each as one process, and reports
those that fail.

    tools/run_whole.py [--preset NAME] [--jobs N] [--timeout SECONDS] [REGEX...]

CTest runs each test in a process of its own; a test program run whole runs
them all in one, in order, so that what one test leaves behind (global
state, a display connection, a child process) meets the tests after it.
Each program runs in the working folder and with the environment CTest gives
its tests (the test preset's environment included), under one X server of
its own (xvfb-run) when there is no display. REGEX picks programs by name.

Each program's output goes to build/<preset>/whole/<program>.log; the report
names the programs that failed, with their failed tests. Exit status 1 when
any failed.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# As kest.sh runs the tests: -noreset keeps the server from resetting (and
# refusing connections meanwhile) whenever its last client goes.
XVFB_ARGS = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -noreset"]


def preset_environment(preset):
    """The test preset's own environment, ${sourceDir} expanded."""
    with open(os.path.join(ROOT, "CMakePresets.json"), encoding="utf-8") as handle:
        presets = json.load(handle)
    for entry in presets.get("testPresets", []):
        if entry.get("name") == preset:
            return {key: value.replace("${sourceDir}", ROOT)
                    for key, value in entry.get("environment", {}).items()}
    return {}


def test_programs(preset):
    """{program path: (working folder, {variable: value}, arguments)} as CTest
    would run the program's tests."""
    listing = subprocess.run(["ctest", "--preset", preset, "--show-only=json-v1"], cwd=ROOT,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True)
    programs = {}
    for test in json.loads(listing.stdout).get("tests", []):
        command = test.get("command")
        if not command:
            continue
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        if properties.get("DISABLED"):
            continue
        environment = {}
        for assignment in properties.get("ENVIRONMENT", []):
            name, _, value = assignment.partition("=")
            environment[name] = value
        # The filter names the one test; the other arguments hold for all.
        arguments = tuple(a for a in command[1:] if not a.startswith("--gtest_filter="))
        entry = (properties.get("WORKING_DIRECTORY", os.path.dirname(command[0])), environment, arguments)
        known = programs.setdefault(command[0], entry)
        if known != entry:
            print("run_whole: the tests of %s differ in folder, environment or arguments; "
                  "the first one's are used" % os.path.basename(command[0]), file=sys.stderr)
    return programs


def failed_tests(output):
    """The names GoogleTest lists as failed in its summary."""
    names = []
    for line in output.splitlines():
        found = re.match(r"\[  FAILED  \] ([A-Za-z0-9_/.]+)(, where| \(|$)", line)
        if found and found.group(1) not in names:
            names.append(found.group(1))
    return names


def run_program(program, folder, environment, arguments, log_dir, timeout):
    """(passed, seconds, status text, failed test names) of one whole run."""
    env = dict(os.environ)
    env.update(environment)
    started = time.monotonic()
    try:
        result = subprocess.run([program] + list(arguments), cwd=folder, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=timeout)
        output = result.stdout.decode("utf-8", "replace")
        status = result.returncode
        status_text = "exit status %d" % status if status >= 0 else "signal %d" % -status
    except subprocess.TimeoutExpired as expired:
        output = (expired.stdout or b"").decode("utf-8", "replace")
        status = None
        status_text = "still running after %d s" % timeout
    seconds = time.monotonic() - started
    with open(os.path.join(log_dir, os.path.basename(program) + ".log"), "w", encoding="utf-8") as log:
        log.write(output)
    failed = failed_tests(output)
    # A program that ends by a signal or never says it passed failed too.
    passed = status == 0 and not failed and "[  PASSED  ]" in output
    return passed, seconds, status_text, failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preset", default="fastdbg", help="the CTest preset (default: fastdbg)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="programs run side by side")
    parser.add_argument("--timeout", type=int, default=3600, help="seconds one program may take")
    parser.add_argument("patterns", nargs="*", metavar="REGEX", help="run only programs whose name matches")
    options = parser.parse_args()

    if not os.environ.get("DISPLAY") and shutil.which("xvfb-run"):
        # One X server for the whole run; the programs share it as CTest's tests do.
        os.execvp(XVFB_ARGS[0], XVFB_ARGS + [sys.executable, os.path.abspath(__file__)] + sys.argv[1:])

    preset_env = preset_environment(options.preset)
    programs = test_programs(options.preset)
    chosen = sorted(p for p in programs
                    if not options.patterns or any(re.search(r, os.path.basename(p)) for r in options.patterns))
    if not chosen:
        print("run_whole: no test programs in the %s preset" % options.preset, file=sys.stderr)
        return 2
    log_dir = os.path.join(ROOT, "build", options.preset, "whole")
    os.makedirs(log_dir, exist_ok=True)

    failures = []
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        futures = {}
        for program in chosen:
            folder, environment, arguments = programs[program]
            env = dict(preset_env)
            env.update(environment)
            futures[pool.submit(run_program, program, folder, env, arguments, log_dir, options.timeout)] = program
        for future in concurrent.futures.as_completed(futures):
            program = os.path.basename(futures[future])
            passed, seconds, status_text, failed = future.result()
            print("%-6s %-40s %6.1f s  %s" % ("ok" if passed else "FAILED", program, seconds, status_text), flush=True)
            if not passed:
                failures.append((program, status_text, failed))

    print("run_whole: %d of %d test programs passed run whole (%.0f s); logs in %s"
          % (len(chosen) - len(failures), len(chosen), time.monotonic() - started, os.path.relpath(log_dir, ROOT)))
    for program, status_text, failed in sorted(failures):
        print("  %s (%s)%s" % (program, status_text, ": " + ", ".join(failed) if failed else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

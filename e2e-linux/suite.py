#!/usr/bin/env python3
"""The Linux end-to-end suite: each case runs in a private desktop of its own
(desktop_session.Session) and is driven with real input (xdotool). Prints a
line per case and, last, "linux-e2e: N passed, N failed".

    suite.py --build-dir build/linux [--shots DIR] [--only NAME ...]"""
import argparse
import os
import sys
import time
import traceback

from registry import CASES


class Context:
    def __init__(self, build_dir, shots):
        self.build_dir = build_dir
        self.shots = shots

    def binary(self, *parts):
        return os.path.join(self.build_dir, *parts)

    def shot(self, session, name):
        if self.shots:
            os.makedirs(self.shots, exist_ok=True)
            session.screenshot(os.path.join(self.shots, name + ".png"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--shots")
    parser.add_argument("--only", nargs="*")
    args = parser.parse_args()
    import services_cases  # noqa: F401  (registers its cases)
    import typing_cases  # noqa: F401
    if os.path.exists(os.path.join(args.build_dir, "quelby")):
        import program_cases  # noqa: F401
        import hotkey_cases  # noqa: F401
        import target_cases  # noqa: F401
    else:
        print("linux-e2e: no quelby program in %s: only the services' cases run" % args.build_dir)
    context = Context(os.path.abspath(args.build_dir), args.shots)
    passed = failed = 0
    for function in CASES:
        if args.only and function.__name__ not in args.only:
            continue
        start = time.monotonic()
        try:
            function(context)
            passed += 1
            print("PASS %s (%.1f s)" % (function.__name__, time.monotonic() - start), flush=True)
        except Exception as error:  # each case's failure is reported, the others still run
            failed += 1
            detail = "".join(traceback.format_exception_only(type(error), error)).strip()
            print("FAIL %s (%.1f s): %s" % (function.__name__, time.monotonic() - start, detail), flush=True)
    print("linux-e2e: %d passed, %d failed" % (passed, failed))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())

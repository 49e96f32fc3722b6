#!/usr/bin/env python3
"""Counts the include arrows between the folders inside src/ui.

An arrow runs from folder A to folder B when a file of A includes a header of B
(`#include "ui/B/..."`; a nested folder such as effects/rack counts as its top folder). The
folders are ranked (the order src/CMakeLists.txt declares and the build enforces):

    0  the kit: the shared controls, look, assets and the keyboard they answer to
    1  services every view uses (help, assign, timing, padservices)
    2  the views
    3  what assembles the views (mainview, overlays)
    4  the window around them (editor)

An arrow is wrong when it runs up to a higher rank, or from one view folder to another. The
script prints every folder pair with its count of include lines, then the wrong arrows, and
a summary line; with --check it prints only the wrong arrows and the summary, and fails (exit
status 1) when there is one (the test suite runs it so):

    tools/uilayers/ui_arrows.py [--root REPO] [--wrong-only | --check]

It reads the files only (no build needed), so it also measures an older checkout.
"""
import argparse
import collections
import os
import re
import sys

KIT = {"kit"}
SERVICES = {"help", "assign", "timing", "padservices"}
ASSEMBLERS = {"mainview", "overlays"}
WINDOW = {"editor"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"ui/([^/"]+)/')


def rank(folder):
    if folder in KIT:
        return 0
    if folder in SERVICES:
        return 1
    if folder in ASSEMBLERS:
        return 3
    if folder in WINDOW:
        return 4
    return 2


def wrong(source, target):
    if rank(target) > rank(source):
        return True
    return rank(source) == 2 and rank(target) == 2


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    parser.add_argument("--wrong-only", action="store_true")
    parser.add_argument("--check", action="store_true", help="fail when any arrow is wrong")
    args = parser.parse_args()

    ui = os.path.join(args.root, "src", "ui")
    if not os.path.isdir(ui):
        sys.exit(f"no src/ui under {args.root}")
    lines = collections.Counter()
    for folder, _, names in os.walk(ui):
        source = os.path.relpath(folder, ui).split(os.sep)[0]
        if source == ".":
            continue
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(folder, name), errors="replace") as file:
                for line in file:
                    match = INCLUDE.match(line)
                    if match and match.group(1) != source:
                        lines[(source, match.group(1))] += 1

    bad = {pair: count for pair, count in lines.items() if wrong(*pair)}
    if not (args.wrong_only or args.check):
        print("all arrows (folder -> folder: include lines)")
        for (source, target), count in sorted(lines.items()):
            print(f"  {source:10} -> {target:10} {count:3}")
    print("wrong arrows (up a rank, or between view folders)")
    for (source, target), count in sorted(bad.items()):
        print(f"  {source:10} -> {target:10} {count:3}")
    print(f"{len(lines)} arrows ({sum(lines.values())} include lines); "
          f"{len(bad)} wrong ({sum(bad.values())} include lines)")
    if args.check and bad:
        sys.exit(1)


if __name__ == "__main__":
    main()

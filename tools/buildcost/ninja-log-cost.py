#!/usr/bin/env python3
"""Sums a build folder's ninja log by kind of step and by target.

    ninja-log-cost.py <build-dir> [--targets N]

Each step's time is its wall time in the log. A compile step runs on one core, so on a machine
with cores to spare that is its CPU time; a link with lld runs on several threads, so its CPU
time is somewhat more than the log shows. The kinds:
  framework    the framework's modules compiled once for the program, tests and benchmarks
  fixtures     the fixture plug-ins: their own framework compile, wrappers and links
  plugin       the plug-in build's wrapper sources and its link
  pch          precompiled headers of the program's and tests' targets (GCC)
  layers       the program's own sources (src/)
  tests        the test programs' own sources and the test support library
  fuzz         the fuzz targets' replay programs (compile; their links are under link)
  bench        the benchmarks' sources
  headers      the header check, its precompiled module sets included
  clang        the clang check of the sources and fuzz targets, its precompiled header included
  link         every executable and shared object linked (archives are under archive)
  archive      static libraries put together
  other        include checks, generated resources, globbing
"""
import collections
import os
import re
import sys


def kind_and_target(output):
    if output.startswith("ovra_header_check/"):
        return "headers", "ovra_header_check"
    if output.startswith("ovra_clang_check/"):
        return "clang", "ovra_clang_check"
    match = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
    target = match.group(1) if match else None
    if output.endswith((".gch", ".pch")) or "cmake_pch" in output:
        return "pch", target or output
    if output.startswith("tests/fixtures/plugins/"):
        return "fixtures", target or "fixture links"
    if target == "ovra_juce":
        return "framework", target
    if output.startswith("src/plugin/") or (target and target.startswith("OvraPlugin")):
        return "plugin", target or output
    if output.endswith(".o"):
        if output.startswith("tests/fuzz/"):
            return "fuzz", "fuzz replays" if target.endswith("Replay") else target
        if output.startswith("bench/"):
            return "bench", target
        if output.startswith("tests/"):
            return "tests", target
        if output.startswith("src/"):
            return "layers", target
        return "other", target or output
    if output.endswith(".a"):
        return "archive", os.path.basename(output)
    if output.endswith(".checked") or output.endswith(".stamp") or "verify_globs" in output:
        return "other", "include checks" if output.startswith("layers/") else output
    name = os.path.basename(output)
    if output.startswith("tests/fuzz/") and name.endswith("Replay"):
        return "link", "fuzz replays (link)"
    if output.startswith("bin/VST3/") or output.endswith(".so"):
        return "link", "plug-in (link)"
    if "/" not in output or output.startswith(("bin/", "tests/", "bench/")):
        return "link", name
    return "other", output


def main():
    args = sys.argv[1:]
    top = 25
    if "--targets" in args:
        index = args.index("--targets")
        top = int(args[index + 1])
        del args[index:index + 2]
    build_dir = args[0]
    seen = set()
    kinds = collections.Counter()
    kind_steps = collections.Counter()
    targets = collections.Counter()
    with open(os.path.join(build_dir, ".ninja_log")) as log:
        for line in log:
            if line.startswith("#"):
                continue
            start, end, _, output, command_hash = line.rstrip("\n").split("\t")
            # One line per output of a step: count the step once.
            key = (start, end, command_hash)
            if key in seen:
                continue
            seen.add(key)
            seconds = (int(end) - int(start)) / 1000.0
            kind, target = kind_and_target(output)
            kinds[kind] += seconds
            kind_steps[kind] += 1
            targets[(kind, target)] += seconds
    total = sum(kinds.values())
    print(f"steps: {len(seen)}, sum of step times: {total:.0f} s")
    print("by kind (s, share, steps):")
    for kind, seconds in kinds.most_common():
        print(f"  {kind:10s} {seconds:8.0f}  {100 * seconds / total:5.1f} %  {kind_steps[kind]:5d}")
    print(f"by target, the {top} dearest (s, kind, target):")
    for (kind, target), seconds in targets.most_common(top):
        print(f"  {seconds:8.0f}  {kind:10s} {target}")


if __name__ == "__main__":
    main()

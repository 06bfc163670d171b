#!/usr/bin/env python3
"""Names the frames of the allocation stacks a benchmark printed with ARENA_ALLOC_STACKS set.

    ARENA_ALLOC_STACKS=1 build-rel/arena_bench --benchmark_filter='BM_GameStep/8$' 2>stacks.txt
    scripts/alloc_stacks.py stacks.txt [--frames N]

Each "module+0xoffset" line becomes a function name (addr2line from binutils, one call per
module); template arguments are folded to <…> so a stack fits on a screen.
"""
import argparse
import collections
import re
import subprocess


def fold_templates(name):
    out, depth = [], 0
    for ch in name:
        if ch == "<":
            if depth == 0:
                out.append("<…>")
            depth += 1
        elif ch == ">" and depth > 0:
            depth -= 1
        elif depth == 0:
            out.append(ch)
    return re.sub(r"\(.*\)", "()", "".join(out))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("stacks")
    parser.add_argument("--frames", type=int, default=12, help="frames shown per stack")
    args = parser.parse_args()
    lines = open(args.stacks, encoding="utf-8", errors="replace").read().splitlines()
    frame = re.compile(r"^  (.+)\+0x([0-9a-f]+)$")
    wanted = collections.defaultdict(set)
    for line in lines:
        if m := frame.match(line):
            wanted[m.group(1)].add(m.group(2))
    names = {}
    for module, offsets in wanted.items():
        ordered = sorted(offsets)
        try:
            result = subprocess.run(["addr2line", "-f", "-C", "-e", module] + ["0x" + o for o in ordered],
                                    capture_output=True, text=True, check=True)
        except (OSError, subprocess.CalledProcessError):
            continue
        out = result.stdout.splitlines()
        for i, o in enumerate(ordered):
            if 2 * i + 1 < len(out):
                where = out[2 * i + 1].split(" ")[0]
                place = "" if where.startswith("??") else "  " + where.rsplit("/", 1)[-1]
                names[(module, o)] = fold_templates(out[2 * i]) + place
    shown = 0
    for line in lines:
        if m := frame.match(line):
            shown += 1
            if shown <= args.frames:
                print("  " + names.get((m.group(1), m.group(2)), line.strip()))
        else:
            shown = 0
            print(line)


if __name__ == "__main__":
    main()

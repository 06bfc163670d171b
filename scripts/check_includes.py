#!/usr/bin/env python3
"""Fails on an include that goes against the folder layers of docs/ARCHITECTURE.md.

Usage: scripts/check_includes.py [SOURCE_ROOT]      (default: the src/ beside this script)
       scripts/check_includes.py --table             (prints the rules as the table the doc shows)

Every #include line of every .h/.cpp below SOURCE_ROOT is read. A project include ("folder/File.h")
must name the file's own folder or one the LAYERS table lets it see; a third-party header of the
engine's libraries (SDL, Box2D, Recast/Detour, SQLite, libpq) may appear only in engine/ and
platform/. Each finding is printed as `path:line: why`; the exit code is 1 when there is any.
"""
import os
import re
import sys

# Top to bottom: each folder may include itself and the folders listed for it, nothing else.
LAYERS = [
    ("app", ["match", "progression", "economy", "account", "ui", "content", "platform", "engine"]),
    ("match", ["progression", "economy", "account", "ui", "content", "platform", "engine"]),
    ("economy", ["progression", "account", "ui", "content", "platform", "engine"]),
    ("progression", ["account", "ui", "content", "platform", "engine"]),
    ("account", ["ui", "content", "platform", "engine"]),
    ("ui", ["content", "platform", "engine"]),
    ("content", ["engine"]),
    ("platform", ["engine"]),
    ("engine", []),
]

# The one permitted upward edge: the game's sound and its text and tier helpers live with the match
# but serve every game folder. Their headers see only the engine, so no match type comes along.
SHARED_FROM_MATCH = ["match/AudioManager.h", "match/UtilitiesManager.h"]
SHARED_WITH = ["progression", "economy", "account", "ui"]

# The store credits the wallet, so economy sits above progression. The wallet still drives the
# currency counters and tells the store of a refused spend through these headers, until those
# calls become events of the wallet.
WALLET_DISPLAY = ["economy/AddAnimScript.h", "economy/CurrencySlot.h", "economy/StoreManager.h"]

# Only these folders talk to the libraries underneath.
THIRD_PARTY_FOLDERS = ["engine", "platform"]
THIRD_PARTY = re.compile(r"^(SDL2?/|SDL[_.]|box2d/|Detour|Recast|DebugDraw|recastnavigation/|sqlite3|libpq|postgresql/|pg_)")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inl")


def allowed_targets(folder):
    for name, targets in LAYERS:
        if name == folder:
            return set(targets) | {folder}
    return None


def check_line(folder, header, quoted):
    """Why `#include header` is forbidden in `folder`, or None when it is allowed."""
    if THIRD_PARTY.match(header):
        if folder in THIRD_PARTY_FOLDERS:
            return None
        return f"{header} is a library header; only {' and '.join(f + '/' for f in THIRD_PARTY_FOLDERS)} include those"
    if not quoted:
        return None  # the standard library and the game's own general libraries (json, CLI11)
    target = header.split("/", 1)[0]
    if "/" not in header or allowed_targets(target) is None:
        return f'"{header}" names no source folder (write the path from src/, e.g. "engine/core/Math.h")'
    if target in allowed_targets(folder):
        return None
    if header in WALLET_DISPLAY and folder == "progression":
        return None
    if header in SHARED_FROM_MATCH and folder in SHARED_WITH:
        return None
    return f'{folder}/ may not include {target}/ ("{header}"); see the layer table in docs/ARCHITECTURE.md'


def check_tree(root):
    """(findings, files read). Each finding is (path relative to root's parent, line, why)."""
    findings = []
    files = 0
    base = os.path.dirname(os.path.abspath(root))
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, base)
            folder = os.path.relpath(path, root).split(os.sep)[0]
            files += 1
            if allowed_targets(folder) is None:
                findings.append((rel, 1, f"{folder}/ is not a folder of the layer table; add it there first"))
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    why = check_line(folder, m.group(2).strip(), m.group(1) == '"')
                    if why:
                        findings.append((rel, number, why))
    return findings, files


def table():
    folders = [name for name, _ in LAYERS]
    rows = ["| folder | may include |", "|---|---|"]
    for name, targets in LAYERS:
        seen = [t for t in folders if t in targets]
        extra = ""
        if name in SHARED_WITH:
            extra = ", and from match/ only " + " and ".join(f"`{h}`" for h in SHARED_FROM_MATCH)
        if name == "progression":
            extra += ", and from economy/ only " + " and ".join(f"`{h}`" for h in WALLET_DISPLAY)
        rows.append(f"| `{name}/` | {', '.join(f'`{t}/`' for t in seen) if seen else 'nothing else'}{extra} |")
    return "\n".join(rows)


def main(argv):
    if argv[1:2] == ["--table"]:
        print(table())
        return 0
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    if not os.path.isdir(root):
        print(f"include check: no folder {root}", file=sys.stderr)
        return 2
    findings, files = check_tree(root)
    if files == 0:
        print(f"include check: no source files below {root}", file=sys.stderr)
        return 2
    for path, line, why in findings:
        print(f"{path}:{line}: {why}")
    print(f"include check: {files} files, {len(findings)} forbidden include(s)")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Reports units that include each other, directly or round a longer loop.

A unit is a .h/.cpp pair (or a lone file) named by its path without the extension; unit A uses
unit B when one of A's files has `#include "B.h"` (or "B.cpp"). Loops are the strongly connected
groups of that graph. Exit status 1 when a loop is found that no --allow unit explains.

  include-cycles.py [--root DIR] [--allow UNIT]...

--allow UNIT: loops through UNIT are listed but do not fail (the graph is checked again without it).
"""
import argparse
import os
import re
import sys

SOURCE_DIRS = ("protocol", "device", "session", "ui", "app", "cli", "sim", "bench", "fuzz")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def unit_of(path):
    return os.path.splitext(path)[0]


def build_graph(root):
    files = []
    for top in SOURCE_DIRS:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    files.append(os.path.relpath(os.path.join(folder, name), root))
    known = set(files)
    graph = {unit_of(f): set() for f in files}
    for path in files:
        source = unit_of(path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for line in text:
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = os.path.normpath(match.group(1))
                if target not in known:  # a sibling named without its folder
                    target = os.path.normpath(os.path.join(os.path.dirname(path), match.group(1)))
                if target in known and unit_of(target) != source:
                    graph[source].add(unit_of(target))
    return graph


def loops(graph):
    """The strongly connected groups of more than one unit (Tarjan, without recursion)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            advanced = False
            for nxt in edges:
                if nxt not in graph:
                    continue
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph[nxt]))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return sorted(groups)


def mutual_pairs(graph, group):
    members = set(group)
    return sorted((a, b) for a in group for b in graph[a] if b in members and a < b and a in graph[b])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--allow", action="append", default=[], metavar="UNIT")
    args = parser.parse_args()

    graph = build_graph(os.path.abspath(args.root))
    found = loops(graph)
    for group in found:
        print("loop: " + " ".join(group))
        for a, b in mutual_pairs(graph, group):
            print(f"  {a} <-> {b}")

    allowed = set(args.allow)
    rest = {unit: {b for b in uses if b not in allowed} for unit, uses in graph.items() if unit not in allowed}
    failing = loops(rest)
    if failing:
        print(f"{len(failing)} loop(s) of units including each other" +
              (f" besides those through {', '.join(sorted(allowed))}" if allowed else ""))
        return 1
    print("no units include each other" + (f" besides through {', '.join(sorted(allowed))}" if allowed else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())

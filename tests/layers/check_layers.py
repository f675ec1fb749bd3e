#!/usr/bin/env python3
"""Checks the includes of src/ against the program's layers.

Fails on an include that runs from a lower layer to a higher one, or from one subsystem to another
of the same layer, and on files that include one another in a loop (a header and its source count
as one file). Prints each such include and loop, then the counts.

    check_layers.py SRC
    check_layers.py SRC --must-catch FILE:INCLUDE

--must-catch adds an include that is not in the sources (FILE includes INCLUDE, both as paths
under SRC) and succeeds only when the check fails on it: the suite's proof that the check catches
an include the wrong way, and a loop.
"""
import os
import re
import sys

# The rule. Folders of src/, lowest layer first: a file may include files of its own folder and of
# the layers below its own, nothing else.
LAYERS = [("base", "resources"), ("remap", "settings", "net"), ("app",)]

SOURCE_ENDINGS = (".h", ".cpp", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def layer_of(folder):
    for level, folders in enumerate(LAYERS):
        if folder in folders:
            return level
    return None


def may_include(folder, target):
    if folder == target:
        return True
    mine, theirs = layer_of(folder), layer_of(target)
    return mine is not None and theirs is not None and theirs < mine


def includes_of(src, plants):
    """(file, included file) pairs, paths relative to src; an include without a folder is its own
    folder's. Includes of files that are not in src (system and library headers) are not looked at."""
    edges = []
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/")
            text = open(os.path.join(folder, name), encoding="utf-8", errors="replace").read()
            for included in INCLUDE.findall(text):
                if "/" not in included:
                    included = path.rsplit("/", 1)[0] + "/" + included
                if os.path.exists(os.path.join(src, included)):
                    edges.append((path, included))
    edges += [tuple(plant.split(":", 1)) for plant in plants]
    return edges


def loops_of(edges):
    """Sets of two or more files (header and source as one) that reach one another through includes."""
    unit = lambda path: os.path.splitext(path)[0]
    graph = {}
    for a, b in edges:
        graph.setdefault(unit(a), set())
        graph.setdefault(unit(b), set())
        if unit(a) != unit(b):
            graph[unit(a)].add(unit(b))
    # Tarjan's strongly connected components.
    index, low, stack, on_stack, loops = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph[node]):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                loops.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return loops


def check(src, plants):
    """The check's report, one line a finding, and whether it failed."""
    edges = includes_of(src, plants)
    lines = []
    for path in sorted({p for edge in edges for p in edge}):
        if layer_of(path.split("/")[0]) is None:
            lines.append(f"{path}: src/{path.split('/')[0]}/ is in no layer (add it to LAYERS)")
    wrong = [(a, b) for a, b in edges if not may_include(a.split("/")[0], b.split("/")[0])]
    lines += [f"{a} includes {b}: {a.split('/')[0]}/ may not know {b.split('/')[0]}/" for a, b in wrong]
    loops = loops_of(edges)
    lines += ["files that include one another in a loop: " + ", ".join(loop) for loop in loops]
    failed = len(lines) > 0
    lines.append(f"includes against the layers: {len(wrong)}")
    lines.append(f"loops: {len(loops)}")
    lines.append("layers, lowest first: " + " < ".join("{" + ", ".join(f + "/" for f in folders) + "}"
                                                        for folders in LAYERS))
    return lines, failed


def main(argv):
    src = argv[1]
    if "--must-catch" not in argv:
        lines, failed = check(src, [])
        print("\n".join(lines))
        return 1 if failed else 0
    plant = argv[argv.index("--must-catch") + 1]
    lines, failed = check(src, [plant])
    print("\n".join(lines))
    names = [os.path.splitext(path)[0] for path in plant.split(":", 1)]
    caught = failed and any(all(name in line for name in names) for line in lines)
    print(("caught: " if caught else "NOT CAUGHT: ") + plant.replace(":", " includes "))
    return 0 if caught else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))

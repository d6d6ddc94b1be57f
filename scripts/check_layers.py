#!/usr/bin/env python3
"""Checks that the includes of the program's sources run with its layers.

  scripts/check_layers.py [SRC_DIR]

Each folder of src/ is a layer and may include only the folders named for it
below (and itself); the include graph of the files must have no cycle. The
folders of SUBLAYERS below are layers of their own inside their folder. Prints
every include that runs against the layers and every cycle, and exits with 1
when there is one; an include of a folder this table does not know counts as
running against the layers, so that a new folder gets its place here.
"""
import os
import re
import sys

# What each layer may use, lowest first: the values and the physics at the
# bottom, the program's entry at the top.
PRINTED = "engine/as_printed"
ALLOWED = {
    "text": set(),                      # fields and records, the mass table's columns
    "engine": set(),                    # the physics: values and pure functions
    PRINTED: {"engine"},                # the dialogue's own arithmetic, on the engine's values
    "io": {"text"},                     # keyboard, screen, files, the working folder
    "masses": {"text", "engine"},       # mass tables and particle files as values
    "stopping": {"text", "engine"},     # stopping tables as values, energy loss and straggling
    "target": {"engine", "stopping"},   # the reaction inside a target: losses, vertex, resolution
    "report": {"text", "io", "engine", PRINTED},  # result blocks and kinematics reports
    "dialogue": {"text", "io", "engine", PRINTED, "masses", "report"},  # the questions and the run
    "main": {"text", "io", "engine", PRINTED, "masses", "report", "dialogue"},
    "export": {"text", "io", "engine", "report"},  # tamsor-export
    "table": {"text"},                  # tamsor-table
    "calc": {"text", "io", "engine", "masses", "report", "table", "stopping", "target"},  # tamsor-calc
}
# Folders inside a layer that are layers of their own: the engine's exact
# kinematics must not lean on the reproduction of the dialogue's printed values.
SUBLAYERS = {PRINTED}


def layer_of(path):
    """The layer of a path relative to src/ ('/'-separated), by its folders."""
    folder = path.rsplit("/", 1)[0] if "/" in path else ""
    for sub in SUBLAYERS:
        if folder == sub or folder.startswith(sub + "/"):
            return sub
    return path.split("/")[0]


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main(argv):
    src = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    src = os.path.normpath(src)
    problems = []
    graph = {}
    for folder, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith((".h", ".cc")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            layer = layer_of(rel)
            graph.setdefault(rel, [])
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if "/" not in target:
                        # A header beside the file itself.
                        target = os.path.dirname(rel) + "/" + target
                    target_layer = layer_of(target)
                    graph[rel].append(target)
                    if layer not in ALLOWED:
                        problems.append(f"{rel}:{number}: folder src/{layer} has no place among the layers")
                    elif target_layer != layer and target_layer not in ALLOWED[layer]:
                        problems.append(f"{rel}:{number}: src/{layer} includes {target} "
                                        f"(src/{target_layer} is not below it)")
    # Cycles in the include graph, by depth-first search.
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in graph.get(node, []):
            if nxt not in graph:
                continue
            if state.get(nxt) == 1:
                cycle = stack[stack.index(nxt):] + [nxt]
                problems.append("include cycle: " + " -> ".join(cycle))
            elif state.get(nxt) is None:
                visit(nxt)
        stack.pop()
        state[node] = 2

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if state.get(node) is None:
            visit(node)
    for p in problems:
        print(p)
    print(f"checked {len(graph)} files: {len(problems)} includes against the layers or cycles")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

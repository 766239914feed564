#!/usr/bin/env python3
"""Fails when a file of src/, tests/ or bench/ includes a header of a layer
above its own, against the layer table tools/layers.txt (see its head), and
when the layers' libraries would depend on each other in a cycle.

A file of tests/X belongs to the layer of tests/X when the table lists it
(tests/support), else to that of src/X (or of X, for bench). Headers
are the quoted includes that name a file under src/; others (the test helpers,
system headers, generated files) are not checked.

The libraries' graph has an arrow from a layer to every layer whose headers
its src/ files include, and one for every allow line of a src/ file, used or
not. An allowed upward include whose target reaches back down to the
including layer is a cycle, which is named with the include behind each
arrow. Tests and bench are programs at the leaves: their includes join no
cycle.

Usage: tools/check_layers.py [ROOT]    (ROOT: the repository, by default the
parent of this script's folder). Prints one line per fault and exits 1 on any.
"""

import fnmatch
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
CHECKED = ("src", "tests", "bench")
SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".in")


class TableError(Exception):
    pass


def read_table(path):
    """The layers in order as (name, folders), and the allowed includes as
    (file pattern, header, reason)."""
    layers, allows = [], []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if words[0] == "layer" and len(words) >= 3:
                layers.append((words[1], words[2:]))
            elif words[0] == "allow" and len(words) >= 4:
                allows.append((words[1], words[2], " ".join(words[3:])))
            else:
                raise TableError(f"{path}:{number}: neither 'layer NAME FOLDER...' nor 'allow FILE HEADER REASON'")
    if not layers:
        raise TableError(f"{path}: no layers")
    return layers, allows


class Layers:
    def __init__(self, layers, allows):
        self.rank = {}
        self.folder_layer = {}
        for rank, (name, folders) in enumerate(layers):
            if name in self.rank:
                raise TableError(f"layer {name} listed twice")
            self.rank[name] = rank
            for folder in folders:
                if folder in self.folder_layer:
                    raise TableError(f"folder {folder} in two layers")
                self.folder_layer[folder] = name
        self.allows = allows

    def of_folder(self, folder):
        """The layer of the deepest listed folder holding `folder`, or None."""
        while folder:
            if folder in self.folder_layer:
                return self.folder_layer[folder]
            folder = os.path.dirname(folder)
        return None

    def of_file(self, path):
        folder = os.path.dirname(path)
        if folder.startswith("tests/"):
            rest = folder[len("tests/"):]
            return self.of_folder(folder) or self.of_folder("src/" + rest) or self.of_folder(rest)
        return self.of_folder(folder)

    def allowed(self, path, header):
        return any(fnmatch.fnmatchcase(header, allowed) and fnmatch.fnmatchcase(path, pattern)
                   for pattern, allowed, _ in self.allows)


def source_files(root):
    for top in CHECKED:
        for folder, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders.sort()
            for name in sorted(files):
                if name.endswith(SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root)


def check(root):
    """The faults found, one text each."""
    layers = Layers(*read_table(os.path.join(root, "tools", "layers.txt")))
    faults = []
    # (from layer, to layer) -> the first include that makes the arrow, as text.
    arrows = {}
    for path in source_files(root):
        own = layers.of_file(path)
        if own is None:
            if path.startswith("src/"):
                faults.append(f"{path}: its folder has no layer in tools/layers.txt")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                header = match.group(1)
                if not os.path.isfile(os.path.join(root, "src", header)):
                    continue
                theirs = layers.of_file(os.path.join("src", header))
                if theirs is None:
                    continue
                if path.startswith("src/") and theirs != own:
                    arrows.setdefault((own, theirs), f"{path} includes {header}")
                if layers.rank[theirs] <= layers.rank[own]:
                    continue
                if layers.allowed(path, header):
                    continue
                faults.append(f"{path}:{number}: layer {own} includes {header} of the higher layer {theirs}")
    for pattern, header, _ in layers.allows:
        if not pattern.startswith("src/"):
            continue
        own = layers.of_file(pattern)
        theirs = layers.of_file(os.path.join("src", header))
        if own is not None and theirs is not None and layers.rank[theirs] > layers.rank[own]:
            arrows.setdefault((own, theirs), f"allow {pattern} {header}")
    return faults + cycles(layers, arrows)


def cycles(layers, arrows):
    """One fault for each upward arrow that a path of arrows leads back from."""
    following = {}
    for start, end in sorted(arrows, key=lambda arrow: (layers.rank[arrow[0]], layers.rank[arrow[1]])):
        following.setdefault(start, []).append(end)
    faults = []
    for (start, end), why in sorted(arrows.items(), key=lambda item: (layers.rank[item[0][0]], item[0][1])):
        if layers.rank[end] <= layers.rank[start]:
            continue
        path = path_between(following, end, start)
        if path is None:
            continue
        ring = [start] + path
        steps = [arrows[(a, b)] for a, b in zip(ring, ring[1:])]
        faults.append(f"cycle of layers {' -> '.join(ring)}: " + "; ".join(steps))
    return faults


def path_between(following, start, goal):
    """The shortest list of layers from start to goal along the arrows, or None."""
    came_from = {start: None}
    queue = [start]
    while queue:
        layer = queue.pop(0)
        if layer == goal:
            path = []
            while layer is not None:
                path.append(layer)
                layer = came_from[layer]
            return path[::-1]
        for after in following.get(layer, []):
            if after not in came_from:
                came_from[after] = layer
                queue.append(after)
    return None


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    try:
        faults = check(root)
    except TableError as e:
        print(f"check_layers: {e}", file=sys.stderr)
        return 2
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

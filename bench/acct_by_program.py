#!/usr/bin/env python3
"""Processor time of a process tree by program, from BSD process accounting.

    acct_by_program.py ACCT_FILE ROOT_PID... [--top N] [--by-root]

Reads the accounting file (through dump-acct), keeps the records of the given
root processes and of every process below them (by the parent each record
names), and prints the user and system seconds summed by command name, most
first, then the total. With --by-root, one line a root instead (each root's
tree). Processes that outlived their parent were given to init (or a
subreaper) before they ended and cannot be placed, nor can what they started
(a tmux server's programs): the line "orphans" shows the processor time of
the records of the file that name init as parent (other users' daemons land
there too).

Accounting is machine-wide: start it with `accton FILE` (the file must
exist) and stop it with `accton off`; bench/test_processes.sh does both
around a ctest run.
"""
import collections
import subprocess
import sys


def records(path):
    out = subprocess.run(["dump-acct", path], check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        fields = [f.strip() for f in line.split("|")]
        if len(fields) < 15:
            continue
        yield {
            "command": fields[0],
            "user": float(fields[2]) / 100.0,
            "system": float(fields[3]) / 100.0,
            "elapsed": float(fields[4]) / 100.0,
            "pid": int(fields[9]),
            "ppid": int(fields[10]),
            "start": fields[14],
        }


def main(argv):
    top = 40
    by_root = False
    args = []
    it = iter(argv[1:])
    for arg in it:
        if arg == "--top":
            top = int(next(it))
        elif arg == "--by-root":
            by_root = True
        else:
            args.append(arg)
    if len(args) < 2:
        sys.stderr.write(__doc__)
        return 2
    path, roots = args[0], [int(a) for a in args[1:]]
    recs = list(records(path))
    # Records come in the order the processes ended, and process ids are
    # reused (quickly, on a busy machine): a record's parent is the next
    # record to end with its parent's id, since the parent still lived
    # when its child ended (a child that outlived it names init instead).
    parent = [None] * len(recs)
    pending = collections.defaultdict(list)  # pid -> indexes waiting for that parent
    for i, r in enumerate(recs):
        for child in pending.pop(r["pid"], []):
            parent[child] = i
        pending[r["ppid"]].append(i)
    children = collections.defaultdict(list)
    for i, p in enumerate(parent):
        if p is not None:
            children[p].append(i)
    last_of = {}
    for i, r in enumerate(recs):
        last_of[r["pid"]] = i

    def tree(root):
        # A root still running has no record yet: its children wait for it.
        found, stack = [], [last_of[root]] if root in last_of else list(pending.get(root, []))
        while stack:
            i = stack.pop()
            found.append(recs[i])
            stack.extend(children.get(i, []))
        return found

    if by_root:
        for root in roots:
            t = tree(root)
            u = sum(r["user"] for r in t)
            s = sum(r["system"] for r in t)
            print(f"{root:>8} {u + s:9.1f} s  (user {u:.1f}, system {s:.1f}, {len(t)} processes)")
        return 0

    kept = {}
    for root in roots:
        for r in tree(root):
            kept[id(r)] = r
    sums = collections.defaultdict(lambda: [0.0, 0.0, 0])
    for r in kept.values():
        s = sums[r["command"]]
        s[0] += r["user"]
        s[1] += r["system"]
        s[2] += 1
    total_u = sum(s[0] for s in sums.values())
    total_s = sum(s[1] for s in sums.values())
    print(f"{'command':<16} {'cpu-s':>9} {'user':>9} {'system':>9} {'runs':>7} {'share':>6}")
    for command, (u, s, n) in sorted(sums.items(), key=lambda kv: -(kv[1][0] + kv[1][1]))[:top]:
        share = 100.0 * (u + s) / max(total_u + total_s, 1e-9)
        print(f"{command:<16} {u + s:9.1f} {u:9.1f} {s:9.1f} {n:7d} {share:5.1f}%")
    print(f"{'total':<16} {total_u + total_s:9.1f} {total_u:9.1f} {total_s:9.1f} {len(kept):7d}")
    orphans = [r for r in recs if r["ppid"] == 1 and id(r) not in kept]
    orphan_sums = collections.Counter()
    for r in orphans:
        orphan_sums[r["command"]] += r["user"] + r["system"]
    print(f"{'orphans':<16} {sum(orphan_sums.values()):9.1f} ({len(orphans)} records naming init as parent: "
          + ", ".join(f"{c} {t:.1f}" for c, t in orphan_sums.most_common(6)) + ")")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

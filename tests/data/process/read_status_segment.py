#!/usr/bin/env python3
"""Reads the installer's status segment (System V key 321456) on its own.

  read_status_segment.py raw     the segment's bytes on standard output
  read_status_segment.py fields  the segment's owner, mode and size, then every
                                 field decoded from its offset, one per line

Exit status 3 when there is no segment. Written apart from the installer's
code: the offsets are those of the status block's published layout.
"""
import ctypes
import struct
import sys

KEY = 321456
SIZE = 20564
IPC_STAT = 2
SHM_RDONLY = 0o10000

libc = ctypes.CDLL(None, use_errno=True)
libc.shmget.argtypes = [ctypes.c_int, ctypes.c_size_t, ctypes.c_int]
libc.shmat.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
libc.shmat.restype = ctypes.c_void_p
libc.shmdt.argtypes = [ctypes.c_void_p]
libc.shmctl.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_void_p]

# (name, offset, kind, size) of the published layout.
FIELDS = [
    ("stage", 0, "i", 4),
    ("stage_n", 4, "i", 4),
    ("stage_id", 8, "text", 80),
    ("stage_title", 88, "text", 4096),
    ("step", 4184, "I", 4),
    ("step_n", 4188, "I", 4),
    ("step_id", 4192, "text", 80),
    ("step_title", 4272, "text", 4096),
    ("finished", 8368, "B", 1),
    ("failed", 8369, "B", 1),
    ("error", 8370, "text", 8096),
    ("cookie", 16466, "text", 4096),
]


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else "fields"
    shmid = libc.shmget(KEY, 0, 0)
    if shmid < 0:
        print("no segment: errno %d" % ctypes.get_errno(), file=sys.stderr)
        return 3
    stat = ctypes.create_string_buffer(256)
    if libc.shmctl(shmid, IPC_STAT, stat) != 0:
        print("IPC_STAT failed: errno %d" % ctypes.get_errno(), file=sys.stderr)
        return 4
    # struct shmid_ds on x86-64: struct ipc_perm (key, uid, gid, cuid, cgid,
    # mode as an unsigned short at 20; 48 bytes in all), then shm_segsz.
    _, uid, _, cuid, _, perm = struct.unpack_from("=iIIIIH", stat.raw, 0)
    (segsz,) = struct.unpack_from("=Q", stat.raw, 48)
    address = libc.shmat(shmid, None, SHM_RDONLY)
    if address is None or address == ctypes.c_void_p(-1).value:
        print("shmat failed: errno %d" % ctypes.get_errno(), file=sys.stderr)
        return 5
    data = ctypes.string_at(address, SIZE)
    libc.shmdt(address)
    if mode == "raw":
        sys.stdout.buffer.write(data)
        return 0
    out = ["uid=%d" % uid, "cuid=%d" % cuid, "mode=%o" % (perm & 0o777), "size=%d" % segsz]
    for name, offset, kind, size in FIELDS:
        if kind == "text":
            value = data[offset:offset + size].split(b"\0", 1)[0].decode("utf-8", "replace")
            out.append("%s=%s" % (name, value))
        else:
            (value,) = struct.unpack_from("=" + kind, data, offset)
            out.append("%s=%d" % (name, value))
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())

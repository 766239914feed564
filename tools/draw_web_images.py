#!/usr/bin/env python3
"""Draws the web interface's images (src/web/resources/images) from the
shapes below: small GIF and PNG pictures of fixed sizes, made with the
standard library alone. Run it from the source root after changing a shape;
the pictures are kept in the repository and compiled into the program."""

import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "web", "resources", "images")

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
GREY = (128, 128, 128, 255)
LIGHT = (200, 200, 200, 255)
DARK = (60, 60, 60, 255)
BLUE = (40, 100, 180, 255)
GREEN = (40, 150, 60, 255)
RED = (200, 40, 40, 255)
YELLOW = (240, 190, 30, 255)
ORANGE = (230, 120, 30, 255)


class Canvas:
    def __init__(self, width, height, fill=CLEAR):
        self.w, self.h = width, height
        self.px = [[fill] * width for _ in range(height)]

    def dot(self, x, y, color):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = color

    def rect(self, x0, y0, x1, y1, color):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, color)

    def frame(self, x0, y0, x1, y1, color):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, color)
            self.dot(x, y1, color)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, color)
            self.dot(x1, y, color)

    def disc(self, cx, cy, r, color):
        for y in range(self.h):
            for x in range(self.w):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.dot(x, y, color)

    def line(self, x0, y0, x1, y1, color, width=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i / steps
            y = y0 + (y1 - y0) * i / steps
            for dy in range(width):
                for dx in range(width):
                    self.dot(int(x) + dx, int(y) + dy, color)

    def triangle(self, points, color):
        (ax, ay), (bx, by), (cx, cy) = points
        def side(px, py, qx, qy, rx, ry):
            return (px - rx) * (qy - ry) - (qx - rx) * (py - ry)
        for y in range(self.h):
            for x in range(self.w):
                p = (x + 0.5, y + 0.5)
                d1 = side(p[0], p[1], ax, ay, bx, by)
                d2 = side(p[0], p[1], bx, by, cx, cy)
                d3 = side(p[0], p[1], cx, cy, ax, ay)
                if not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0)):
                    self.dot(x, y, color)


# Glyphs drawn into a square of side s at (x, y).
def glyph(c, kind, x, y, s, color):
    m = max(1, s // 5)
    mid = s // 2
    w = max(1, s // 8)
    if kind == "plus":
        c.rect(x + m, y + mid - w // 2, x + s - 1 - m, y + mid + (w - 1) // 2, color)
        c.rect(x + mid - w // 2, y + m, x + mid + (w - 1) // 2, y + s - 1 - m, color)
    elif kind == "minus":
        c.rect(x + m, y + mid - w // 2, x + s - 1 - m, y + mid + (w - 1) // 2, color)
    elif kind == "check":
        c.line(x + m, y + mid, x + mid - w, y + s - 1 - m, color, w)
        c.line(x + mid - w, y + s - 1 - m, x + s - 1 - m, y + m, color, w)
    elif kind == "cross":
        c.line(x + m, y + m, x + s - 1 - m, y + s - 1 - m, color, w)
        c.line(x + s - 1 - m, y + m, x + m, y + s - 1 - m, color, w)
    elif kind == "bang":
        c.rect(x + mid - w // 2, y + m, x + mid + (w - 1) // 2, y + s - 2 * m - w, color)
        c.rect(x + mid - w // 2, y + s - m - w, x + mid + (w - 1) // 2, y + s - 1 - m, color)
    elif kind == "right":
        c.triangle([(x + m, y + m), (x + s - m, y + mid + 0.5), (x + m, y + s - m)], color)
    elif kind == "down":
        c.triangle([(x + m, y + m), (x + s - m, y + m), (x + mid + 0.5, y + s - m)], color)
    elif kind == "half":
        c.rect(x + m, y + m, x + mid, y + s - 1 - m, color)
    elif kind == "box":
        c.frame(x + m, y + m, x + s - 1 - m, y + s - 1 - m, color)
    elif kind == "bars":
        for i in range(3):
            c.rect(x + m, y + m + i * (s - 2 * m) // 3, x + s - 1 - m, y + m + i * (s - 2 * m) // 3 + w - 1, color)
    elif kind == "bolt":
        c.line(x + mid + m, y + m, x + mid - m, y + mid, color, w)
        c.line(x + mid - m, y + mid, x + mid + m, y + mid, color, w)
        c.line(x + mid + m, y + mid, x + mid - m, y + s - 1 - m, color, w)


def badge(size, back, kind, fore=WHITE, disabled=False):
    c = Canvas(size, size)
    if disabled:
        back, fore = LIGHT, GREY
    c.disc(size / 2, size / 2, size / 2 - 0.5, back)
    glyph(c, kind, 0, 0, size, fore)
    return c


def tile(width, height, back, kind, fore=WHITE):
    c = Canvas(width, height, back)
    c.frame(0, 0, width - 1, height - 1, DARK)
    s = min(width, height) * 2 // 3
    glyph(c, kind, (width - s) // 2, (height - s) // 2, s, fore)
    return c


def sign(kind):
    c = Canvas(9, 9, WHITE)
    c.frame(0, 0, 8, 8, GREY)
    c.rect(2, 4, 6, 4, DARK)
    if kind == "plus":
        c.rect(4, 2, 4, 6, DARK)
    return c


def dropdown(color):
    c = Canvas(8, 6)
    c.triangle([(0, 1), (8, 1), (4, 6)], color)
    return c


def indicator():
    c = Canvas(16, 16)
    for i in range(8):
        a = i * math.pi / 4
        shade = 60 + i * 22
        c.disc(8 + 5.5 * math.cos(a), 8 + 5.5 * math.sin(a), 1.6, (shade, shade, shade, 255))
    return c


def logo():
    c = Canvas(86, 35)
    c.rect(1, 1, 84, 33, BLUE)
    c.frame(0, 0, 85, 34, DARK)
    # A "T" and three bars: the maker's mark.
    c.rect(8, 7, 28, 11, WHITE)
    c.rect(16, 7, 20, 28, WHITE)
    for i, color in enumerate((YELLOW, ORANGE, WHITE)):
        c.rect(36, 9 + i * 7, 76 - i * 10, 12 + i * 7, color)
    return c


def gauge(kind, filled):
    color = GREEN if filled else LIGHT
    if kind in ("empty", "fill"):
        c = Canvas(1, 12, LIGHT if kind == "empty" else GREEN)
        c.dot(0, 0, DARK)
        c.dot(0, 11, DARK)
        return c
    c = Canvas(4, 12, color)
    x = 0 if kind == "begin" else 3
    for y in range(12):
        c.dot(x, y, DARK)
    c.rect(0, 0, 3, 0, DARK)
    c.rect(0, 11, 3, 11, DARK)
    return c


def png_bytes(c):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in c.px)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", c.w, c.h, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def lzw(indices, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    table = {(i,): i for i in range(clear)}
    size, next_code = min_size + 1, end + 1
    bits, nbits, out = 0, 0, bytearray()
    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    emit(clear)
    current = ()
    for i in indices:
        grown = current + (i,)
        if grown in table:
            current = grown
            continue
        emit(table[current])
        if next_code < 4096:
            table[grown] = next_code
            next_code += 1
            if next_code - 1 == (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(k,): k for k in range(clear)}
            size, next_code = min_size + 1, end + 1
        current = (i,)
    if current:
        emit(table[current])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif_bytes(c):
    palette = [CLEAR]
    for row in c.px:
        for p in row:
            if p[3] != 0 and p not in palette:
                palette.append(p)
    assert len(palette) <= 256
    depth = max(1, (len(palette) - 1).bit_length())
    indices = [0 if p[3] == 0 else palette.index(p) for row in c.px for p in row]
    table = b"".join(bytes(p[:3]) for p in palette) + b"\x00\x00\x00" * ((1 << depth) - len(palette))
    data = lzw(indices, max(2, depth))
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255)) + b"\x00"
    return (b"GIF89a" + struct.pack("<HHBBB", c.w, c.h, 0x80 | (depth - 1), 0, 0) + table +
            b"\x21\xf9\x04\x01\x00\x00\x00\x00" +
            b"\x2c" + struct.pack("<HHHHB", 0, 0, c.w, c.h, 0) + bytes([max(2, depth)]) + blocks + b"\x3b")


PICTURES = {
    "collapse.gif": sign("minus"),
    "dropdown-arrow-active.gif": dropdown(BLUE),
    "dropdown-arrow.gif": dropdown(GREY),
    "expand.gif": sign("plus"),
    "indicator.gif": indicator(),
    "arr_collapse.png": badge(19, GREY, "down"),
    "arr_expand.png": badge(19, GREY, "right"),
    "att_small.png": badge(16, YELLOW, "bang", DARK),
    "company_logo.png": logo(),
    "error.png": badge(16, RED, "cross"),
    "header_add_remove_components_bg.png": tile(62, 62, BLUE, "box"),
    "header_install_upgrade_product_bg.png": tile(62, 62, GREEN, "down"),
    "header_login_bg.png": tile(134, 139, BLUE, "bolt"),
    "header_main_bg.png": tile(62, 62, BLUE, "bars"),
    "header_repair_products_bg.png": tile(62, 62, ORANGE, "check"),
    "header_uninstall_patch_bg.png": tile(62, 62, RED, "minus"),
    "header_uninstall_product_bg.png": tile(62, 62, RED, "cross"),
    "header_update_components_bg.png": tile(62, 62, GREEN, "plus"),
    "icon_add_remove_components_bg.png": badge(32, BLUE, "box"),
    "icon_add_remove_components_disabled_bg.png": badge(32, BLUE, "box", disabled=True),
    "icon_arrow.png": badge(16, BLUE, "right"),
    "icon_arrow_disabled_bg.png": badge(16, BLUE, "right", disabled=True),
    "icon_default_bg.png": badge(32, GREY, "bars"),
    "icon_default_product.png": badge(32, BLUE, "bars"),
    "icon_default_product_disabled.png": badge(32, BLUE, "bars", disabled=True),
    "icon_install_upgrade_product_bg.png": badge(32, GREEN, "down"),
    "icon_installed_bg.png": badge(16, GREEN, "check"),
    "icon_not_installed_bg.png": badge(16, LIGHT, "minus", DARK),
    "icon_partly_installed_bg.png": badge(16, YELLOW, "half", DARK),
    "icon_tlcp.png": badge(32, BLUE, "bolt"),
    "icon_tlpv.png": badge(32, ORANGE, "bolt"),
    "icon_repair_product_bg.png": badge(32, ORANGE, "check"),
    "icon_uninstall_patch_bg.png": badge(32, RED, "minus"),
    "icon_uninstall_product_bg.png": badge(32, RED, "cross"),
    "icon_update_components_bg.png": badge(32, GREEN, "plus"),
    "icon_updates_available_bg.png": badge(16, BLUE, "plus"),
    "installed.png": badge(16, GREEN, "check"),
    "mixed.png": badge(16, YELLOW, "half", DARK),
    "not-installed.png": badge(16, LIGHT, "box", DARK),
    "ok.png": badge(16, GREEN, "check"),
    "gauge/begin-empty.gif": gauge("begin", False),
    "gauge/begin-filled.gif": gauge("begin", True),
    "gauge/empty.gif": gauge("empty", False),
    "gauge/fill.gif": gauge("fill", True),
    "gauge/end-empty.gif": gauge("end", False),
    "gauge/end-filled.gif": gauge("end", True),
}


def main():
    for name, canvas in PICTURES.items():
        path = os.path.join(OUT, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(gif_bytes(canvas) if name.endswith(".gif") else png_bytes(canvas))


if __name__ == "__main__":
    main()

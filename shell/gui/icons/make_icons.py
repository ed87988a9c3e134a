#!/usr/bin/env python3
"""Draws the bundled tool bar icons (24x24 PNG) used when the desktop theme
has none. Run from this folder; it rewrites the PNG files next to it."""
import math
import struct
import zlib

SIZE = 24
SS = 4  # subsamples per pixel side


class Canvas:
    def __init__(self):
        n = SIZE * SS
        self.n = n
        self.px = [[(0, 0, 0, 0)] * n for _ in range(n)]

    def _blend(self, x, y, c):
        r, g, b, a = c
        if a >= 255:
            self.px[y][x] = c
            return
        br, bg, bb, ba = self.px[y][x]
        af = a / 255.0
        out_a = af + ba / 255.0 * (1 - af)
        if out_a <= 0:
            return
        mix = lambda s, d: int((s * af + d * (ba / 255.0) * (1 - af)) / out_a)
        self.px[y][x] = (mix(r, br), mix(g, bg), mix(b, bb), int(out_a * 255))

    def fill(self, inside, colour):
        for y in range(self.n):
            fy = (y + 0.5) / SS
            for x in range(self.n):
                fx = (x + 0.5) / SS
                if inside(fx, fy):
                    self._blend(x, y, colour)

    def polygon(self, pts, colour):
        def inside(x, y):
            res = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    res = not res
                j = i
            return res
        self.fill(inside, colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, colour)

    def circle(self, cx, cy, r, colour, inner=0.0):
        self.fill(lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], colour)

    def arc(self, cx, cy, r, width, a0, a1, colour):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if abs(d - r) > width / 2:
                return False
            ang = math.degrees(math.atan2(cy - y, x - cx)) % 360
            return a0 <= ang <= a1
        self.fill(inside, colour)

    def png(self, path):
        rows = []
        for y in range(SIZE):
            row = bytearray([0])
            for x in range(SIZE):
                acc = [0, 0, 0, 0]
                for sy in range(SS):
                    for sx in range(SS):
                        r, g, b, a = self.px[y * SS + sy][x * SS + sx]
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
                total_a = acc[3]
                if total_a:
                    row += bytes([acc[0] // total_a, acc[1] // total_a, acc[2] // total_a, total_a // (SS * SS)])
                else:
                    row += bytes(4)
            rows.append(bytes(row))
        raw = b"".join(rows)

        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


INK = (60, 60, 70, 255)
PAPER = (250, 250, 250, 255)
BLUE = (40, 110, 200, 255)
GREEN = (40, 160, 60, 255)
RED = (205, 45, 45, 255)
YELLOW = (235, 185, 50, 255)
GREY = (150, 150, 160, 255)


def page(c):
    c.polygon([(5, 2), (15, 2), (20, 7), (20, 22), (5, 22)], INK)
    c.polygon([(6, 3), (14.5, 3), (19, 7.5), (19, 21), (6, 21)], PAPER)
    c.polygon([(14, 2.5), (19.5, 8), (14, 8)], GREY)


def icon_new():
    c = Canvas()
    page(c)
    c.rect(9, 13, 16, 14.6, GREEN)
    c.rect(11.7, 10.3, 13.3, 17.3, GREEN)
    return c


def icon_open():
    c = Canvas()
    c.polygon([(2, 5), (9, 5), (11, 7), (20, 7), (20, 20), (2, 20)], (180, 130, 30, 255))
    c.polygon([(5, 10), (23, 10), (20, 20), (2, 20)], YELLOW)
    return c


def icon_save():
    c = Canvas()
    c.polygon([(3, 3), (18, 3), (21, 6), (21, 21), (3, 21)], BLUE)
    c.rect(7, 3, 16, 9, PAPER)
    c.rect(13, 4, 15, 8, INK)
    c.rect(6, 13, 18, 21, PAPER)
    c.rect(8, 15, 16, 16, GREY)
    c.rect(8, 18, 16, 19, GREY)
    return c


def icon_add():
    c = Canvas()
    c.circle(12, 12, 10, GREEN)
    c.rect(6, 10.8, 18, 13.2, PAPER)
    c.rect(10.8, 6, 13.2, 18, PAPER)
    return c


def icon_edit():
    c = Canvas()
    page(c)
    c.line(8, 19, 20, 7, 3.2, YELLOW)
    c.polygon([(6, 21), (7, 17.5), (9.5, 20)], INK)
    return c


def icon_delete():
    c = Canvas()
    c.line(5, 5, 19, 19, 3.6, RED)
    c.line(19, 5, 5, 19, 3.6, RED)
    return c


def icon_login():
    c = Canvas()
    c.circle(8, 12, 5.5, YELLOW, inner=2.2)
    c.rect(12.5, 11, 22, 13.4, YELLOW)
    c.rect(18, 13, 19.6, 17, YELLOW)
    c.rect(20.4, 13, 22, 16, YELLOW)
    return c


def icon_logout():
    # The key of the login image, in the colour of a live session, with the
    # arrow of leaving it.
    c = Canvas()
    c.circle(8, 14, 5.5, GREEN, inner=2.2)
    c.rect(12.5, 13, 22, 15.4, GREEN)
    c.rect(18, 15, 19.6, 19, GREEN)
    c.rect(20.4, 15, 22, 18, GREEN)
    c.polygon([(22, 4.5), (17, 0.5), (17, 3), (11, 3), (11, 6), (17, 6), (17, 8.5)], RED)
    return c


def receiver(c):
    c.rect(3, 15, 21, 22, INK)
    c.rect(5, 17, 7, 19, GREEN)
    c.rect(9, 17, 11, 19, GREEN)
    c.rect(13, 17, 15, 19, GREY)
    c.rect(17, 17, 19, 19, GREY)


def icon_upload():
    c = Canvas()
    receiver(c)
    c.polygon([(12, 1), (18.5, 7.5), (14.5, 7.5), (14.5, 13), (9.5, 13), (9.5, 7.5), (5.5, 7.5)], BLUE)
    return c


def icon_download():
    c = Canvas()
    receiver(c)
    c.polygon([(12, 14), (18.5, 7.5), (14.5, 7.5), (14.5, 1), (9.5, 1), (9.5, 7.5), (5.5, 7.5)], GREEN)
    return c


def icon_online():
    c = Canvas()
    c.circle(12, 17, 2.5, BLUE)
    c.arc(12, 17, 6, 2.2, 35, 145, BLUE)
    c.arc(12, 17, 11, 2.2, 40, 140, BLUE)
    c.rect(11, 17, 13, 23, INK)
    return c


def icon_monitor():
    c = Canvas()
    c.polygon([(12, 2), (17, 6), (18, 15), (21, 18), (3, 18), (6, 15), (7, 6)], YELLOW)
    c.circle(12, 20, 2.4, INK)
    c.rect(3, 17.5, 21, 18.8, (180, 130, 30, 255))
    return c


def icon_logger():
    c = Canvas()
    c.rect(2, 8, 22, 18, INK)
    c.rect(4, 10, 14, 16, (120, 200, 140, 255))
    c.circle(18, 13, 1.6, RED)
    c.rect(6, 18, 8, 22, GREY)
    c.rect(16, 18, 18, 22, GREY)
    c.arc(12, 8, 4, 1.6, 30, 150, BLUE)
    return c


ICONS = {
    "new": icon_new, "open": icon_open, "save": icon_save, "add": icon_add, "edit": icon_edit,
    "delete": icon_delete, "login": icon_login, "logout": icon_logout, "upload": icon_upload, "download": icon_download,
    "online": icon_online, "monitor": icon_monitor, "logger": icon_logger,
}

if __name__ == "__main__":
    for name, draw in ICONS.items():
        draw().png(name + ".png")

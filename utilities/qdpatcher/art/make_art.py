#!/usr/bin/env python3
# Draws the updater's own bitmaps (24-bit BMP) of the sizes its controls expect; run once, the
# pictures are kept beside this script and compiled in as Qt resources.
import math
import struct


def write_bmp(name, width, height, pixel):
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += bytes(row - width * 3)
        data += line
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(name, 'wb') as out:
        out.write(header + info + data)


def background(x, y):
    # A dark stone gradient with a faint band where the title and the log sit.
    shade = 30 + int(40 * (1 - y / 258.0))
    ripple = int(8 * math.sin(x / 23.0) * math.cos(y / 31.0))
    r, g, b = shade + ripple, shade + ripple // 2, shade + 12
    if 20 <= y <= 60:
        r, g, b = r + 25, g + 18, b + 5
    return max(0, min(255, r)), max(0, min(255, g)), max(0, min(255, b))


def button(x, y):
    cell = x // 125
    cx = x % 125
    edge = cx < 2 or cx > 122 or y < 2 or y > 28
    base = [(70, 52, 30), (40, 30, 18), (110, 84, 44)][cell]
    if edge:
        return (160, 130, 80)
    glow = 20 - abs(y - 15)
    return tuple(max(0, min(255, c + glow)) for c in base)


def arrow(up):
    def pixel(x, y):
        cell = x // 16
        cx = x % 16
        base = [(60, 60, 60), (30, 30, 30), (100, 100, 100)][cell]
        row = y if up else 15 - y
        if 4 <= row <= 11 and abs(cx - 7.5) <= (row - 4) * 0.6 + 0.5:
            return (220, 200, 150)
        if cx == 0 or cx == 15 or y == 0 or y == 15:
            return (128, 128, 128)
        return base
    return pixel


def thumb(x, y):
    cell = x // 12
    cx = x % 12
    if cx < 2 or cx > 9:
        return (0, 0, 0)
    if cell == 0 and y == 0 or cell == 2 and y == 3:
        return (90, 90, 90)
    return (170, 150, 110)


def small(kind, pressed):
    def pixel(x, y):
        if x == 0 or y == 0 or x == 15 or y == 15:
            return (128, 128, 128)
        mark = (230, 230, 230) if not pressed else (160, 160, 160)
        if kind == 'close' and 4 <= x <= 11 and (x == y or x == 15 - y):
            return mark
        if kind == 'minimize' and 4 <= x <= 11 and 10 <= y <= 11:
            return mark
        return (20, 20, 20) if not pressed else (50, 50, 50)
    return pixel


def icon(x, y):
    d = math.hypot(x - 15.5, y - 15.5)
    return (200, 160, 60) if d < 12 else (1, 1, 1)


write_bmp('background129.bmp', 616, 258, background)
write_bmp('arrowup133.bmp', 48, 16, arrow(True))
write_bmp('arrowdown134.bmp', 48, 16, arrow(False))
write_bmp('button135.bmp', 375, 31, button)
write_bmp('thumb140.bmp', 36, 4, thumb)
write_bmp('minimize.bmp', 16, 16, small('minimize', False))
write_bmp('minimize_pressed.bmp', 16, 16, small('minimize', True))
write_bmp('close.bmp', 16, 16, small('close', False))
write_bmp('close_pressed.bmp', 16, 16, small('close', True))
write_bmp('icon128.bmp', 32, 32, icon)

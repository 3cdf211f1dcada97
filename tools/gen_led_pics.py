#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026-2027 The Zorvex Clock developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the lamp strip src/ui/led_pics.xpm (resource "LED_PICS").

24 x 91 pixels in the standard 16-colour palette, cells 12 x 13: column 0 the dark lamps,
column 1 the lit ones; rows 0-5 red, green, yellow, blue, purple, white; row 6 a bare rim
whose inside is transparent. Everything outside the rims is the transparent colour, which is
also the colour of the bottom-left pixel (the lamps replace it by the parent's background).

Usage: tools/gen_led_pics.py > src/ui/led_pics.xpm
"""
import math

PALETTE = {  # key: (name, rgb)
    '.': ('teal (transparent)', '#008080'),
    'k': ('black', '#000000'),
    'g': ('grey', '#808080'),
    'w': ('white', '#FFFFFF'),
    'm': ('maroon', '#800000'),
    'r': ('red', '#FF0000'),
    'd': ('green', '#008000'),
    'l': ('lime', '#00FF00'),
    'o': ('olive', '#808000'),
    'y': ('yellow', '#FFFF00'),
    'n': ('navy', '#000080'),
    'a': ('aqua', '#00FFFF'),
    'p': ('purple', '#800080'),
    'f': ('fuchsia', '#FF00FF'),
}

# (dark, lit) inside colour of each row; None: transparent inside.
ROWS = [('m', 'r'), ('d', 'l'), ('o', 'y'), ('n', 'a'), ('p', 'f'), ('g', 'w'), (None, None)]

CELL_W, CELL_H = 12, 13
CX, CY = 6.0, 6.0  # centre of the round lamp within a cell (the bottom row stays empty)


def cell(inside):
    rows = []
    for y in range(CELL_H):
        line = ''
        for x in range(CELL_W):
            dx, dy = x + 0.5 - CX, y + 0.5 - CY
            d = math.hypot(dx, dy)
            if d > 6.0:
                c = '.'
            elif d > 5.0:  # outer rim: shadow at the top left, light at the bottom right
                c = 'g' if dx + dy < 0 else 'w'
            elif d > 4.0:
                c = 'k'
            elif inside is None:
                c = '.'
            elif 3 <= x <= 4 and 3 <= y <= 4:  # highlight
                c = 'w'
            else:
                c = inside
            line += c
        rows.append(line)
    return rows


def main():
    lines = []
    for dark, lit in ROWS:
        for a, b in zip(cell(dark), cell(lit)):
            lines.append(a + b)
    keys = sorted({c for line in lines for c in line}, key=list(PALETTE).index)
    out = ['/* XPM */', 'static const char *LED_PICS[] = {',
           '"%d %d %d 1",' % (2 * CELL_W, len(ROWS) * CELL_H, len(keys))]
    for k in keys:
        out.append('"%s c %s",' % (k, PALETTE[k][1]))
    out += ['"%s",' % line for line in lines[:-1]]
    out.append('"%s"' % lines[-1])
    out.append('};')
    print('\n'.join(out))


if __name__ == '__main__':
    main()

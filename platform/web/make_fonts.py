#!/usr/bin/env python3
"""Makes the web build's fonts from the desktop font.

Usage: make_fonts.py FONT SUBSET_OUT FULL_OUT SOURCE_DIR...

SUBSET_OUT keeps only the glyphs of the texts the game ships (every character found in the
game's sources and assets, plus printable ASCII), so the first download stays small. FULL_OUT
is the font's first face on its own, fetched later for what a player types.
"""
import os
import sys

import logging

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

TEXT_SUFFIXES = ('.cpp', '.h', '.map', '.txt', '.toml')


def shipped_characters(dirs):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update('…·—–“”‘’×°•\ufffd')  # U+FFFD: what text draws for a missing glyph
    for top in dirs:
        for folder, _, files in os.walk(top):
            for name in files:
                if not name.endswith(TEXT_SUFFIXES):
                    continue
                with open(os.path.join(folder, name), encoding='utf-8', errors='ignore') as f:
                    chars.update(ch for ch in f.read() if ord(ch) >= 0x20)
    return ''.join(sorted(chars))


def first_face(path):
    if path.lower().endswith('.ttc'):
        return TTCollection(path).fonts[0]
    return TTFont(path)


def options():
    o = subset.Options()
    o.hinting = False
    o.name_IDs = ['*']
    o.layout_features = ['*']
    o.notdef_outline = True
    return o


def main():
    logging.disable(logging.WARNING)  # tables it cannot subset are dropped, which is fine
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    font, subset_out, full_out, dirs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    for out in (subset_out, full_out):
        os.makedirs(os.path.dirname(out) or '.', exist_ok=True)

    # Hinting is dropped from both: it is a third of the file and the game draws large text.
    full = first_face(font)
    keep_all = subset.Subsetter(options())
    keep_all.populate(unicodes=full.getBestCmap().keys())
    keep_all.subset(full)
    full.save(full_out)

    small = first_face(font)
    shipped = subset.Subsetter(options())
    shipped.populate(text=shipped_characters(dirs))
    shipped.subset(small)
    small.save(subset_out)


if __name__ == '__main__':
    main()

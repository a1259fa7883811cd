#!/usr/bin/env python3
"""Makes the web build's fonts from the desktop font.

Usage: make_fonts.py [--emoji EMOJI_FONT|none] FONT SUBSET_OUT FULL_OUT SOURCE_DIR...

SUBSET_OUT keeps only the glyphs of the texts the game ships (every character found in the
game's sources and assets, plus printable ASCII), so the first download stays small. FULL_OUT
is fetched later for what a player types: the font's first face and, as a second face of the
same collection, the emoji of EMOJI_FONT (by default Debian's fonts-symbola, when installed),
which the game draws what the first face lacks with.
"""
import os
import sys

import logging

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

DEFAULT_EMOJI = '/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf'
# What a phone's emoji keyboard types: symbols and dingbats (hearts, suns, ticks), flags'
# letters, pictographs, faces, transport and the supplement; the rest of Symbola stays out of
# the download.
EMOJI_RANGES = [(0x2600, 0x27BF), (0x1F1E6, 0x1F1FF), (0x1F300, 0x1F6FF), (0x1F900, 0x1F9FF)]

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


def emoji_face(path, main_face):
    """The emoji of `path` the main face lacks, or None when it has none of them."""
    face = first_face(path)
    have = set(main_face.getBestCmap().keys())
    wanted = [c for c in face.getBestCmap().keys()
              if c not in have and any(lo <= c <= hi for lo, hi in EMOJI_RANGES)]
    if not wanted:
        return None
    keep = subset.Subsetter(options())
    keep.populate(unicodes=wanted)
    keep.subset(face)
    return face


def main():
    logging.disable(logging.WARNING)  # tables it cannot subset are dropped, which is fine
    args = sys.argv[1:]
    emoji = DEFAULT_EMOJI if os.path.exists(DEFAULT_EMOJI) else None
    if len(args) >= 2 and args[0] == '--emoji':
        emoji, args = args[1], args[2:]
        if emoji == 'none':
            emoji = None
        elif not os.path.isfile(emoji):
            sys.exit('make_fonts: no emoji font at ' + emoji)
    if len(args) < 4:
        sys.exit(__doc__)
    font, subset_out, full_out, dirs = args[0], args[1], args[2], args[3:]
    for out in (subset_out, full_out):
        os.makedirs(os.path.dirname(out) or '.', exist_ok=True)

    # Hinting is dropped from both: it is a third of the file and the game draws large text.
    full = first_face(font)
    keep_all = subset.Subsetter(options())
    keep_all.populate(unicodes=full.getBestCmap().keys())
    keep_all.subset(full)
    extra = emoji_face(emoji, full) if emoji else None
    if extra is None:
        print('make_fonts: no emoji font; emoji in names show as U+FFFD '
              '(install the Debian package fonts-symbola)', file=sys.stderr)
        full.save(full_out)
    else:
        both = TTCollection()
        both.fonts = [full, extra]
        both.save(full_out)

    small = first_face(font)
    shipped = subset.Subsetter(options())
    shipped.populate(text=shipped_characters(dirs))
    shipped.subset(small)
    small.save(subset_out)


if __name__ == '__main__':
    main()

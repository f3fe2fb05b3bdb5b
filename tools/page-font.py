#!/usr/bin/python3
# The page's font: Debian's DejaVu Sans Mono (fonts-dejavu-core) cut down to the glyphs of code
# page 437, the only ones the game's screen shows, as WOFF2 inside a script that hands it to the
# page (a FontFace made from bytes: no fetch, which a page from file:// could not make and the
# page's policy would refuse). Usage: page-font.py FONT.ttf CP437_TABLE.cpp OUT.js
#
# One glyph moves: DejaVu's underscore lies in the last 4 % of the font's descent, which
# xterm.js's rows, each clipped to the font's height rounded down to a pixel, cut off at many
# sizes (the faces' mouths vanished). It is raised to end where "\" and "/" end, inside every
# row from 6 px up.
#
# Its rows are shorter: DejaVu's line is 1.164 em, and xterm.js will not set its rows closer
# than the font's line, so 25 rows of a 14 px font would not fit a phone's landscape height
# (390 px). Every glyph is squashed upright by the same factor, to a line of 1.0625 em (at 14 px
# a 15 px row), and the font's line is the squashed one: the shade and block glyphs still fill
# their rows, and nothing stands out of them.
#
# The licence asks a changed font to be renamed: it is "Mean Sneer Mono", its copyright and
# licence kept in its name table.
import base64
import io
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = 'Mean Sneer Mono'


def Cp437Glyphs(table_path):
    """The 256 characters of the console's kUnicode table, in byte order."""
    text = open(table_path, encoding='utf-8').read()
    body = text[text.index('kUnicode'):]
    body = body[body.index('{') + 1:body.index('};')]
    entries = re.findall(r"U'(\\u[0-9A-Fa-f]{4}|\\\\|\\'|[^'])'", body)
    if len(entries) != 256:
        sys.exit(f'{table_path}: {len(entries)} entries in kUnicode, not 256')
    decode = {"\\\\": '\\', "\\'": "'"}
    return [chr(int(e[2:], 16)) if e.startswith('\\u') else decode.get(e, e) for e in entries]


def RaiseUnderscore(font):
    glyf = font['glyf']
    underscore = glyf[font.getBestCmap()[ord('_')]]
    slash = glyf[font.getBestCmap()[ord('/')]]
    shift = slash.yMin - underscore.yMin
    coordinates = underscore.coordinates
    for i in range(len(coordinates)):
        x, y = coordinates[i]
        coordinates[i] = (x, y + shift)
    underscore.recalcBounds(glyf)


# The line, in units of the em: 14 px rows of 14.875 px, which xterm.js rounds up to 15.
ROW_EM = 1.0625
# Of which the descent, in units of the em: under 3 px at 14 px, as Firefox rounds the ascent
# and the descent each up to a pixel, and 15 px rows there too.
DESCENT_EM = 3 / 14


def Squash(font):
    """Scales every glyph and the font's vertical metrics upright, so a line is ROW_EM."""
    hhea = font['hhea']
    os2 = font['OS/2']
    units = font['head'].unitsPerEm
    line = round(ROW_EM * units)
    factor = line / (hhea.ascent - hhea.descent)
    descent = int(DESCENT_EM * units)
    ascent = line - descent
    # The glyphs rise with the ascent, so that they stand in the line as before.
    rise = ascent - round(hhea.ascent * factor)
    glyf = font['glyf']
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        if glyph.isComposite():
            for component in glyph.components:
                component.y = round(component.y * factor)
        elif glyph.numberOfContours > 0:
            coordinates = glyph.coordinates
            for i in range(len(coordinates)):
                x, y = coordinates[i]
                coordinates[i] = (x, round(y * factor) + rise)
    for name in font.getGlyphOrder():
        glyf[name].recalcBounds(glyf)
    # Every engine reads one of the three pairs: they agree, with no gap between lines.
    hhea.ascent, hhea.descent, hhea.lineGap = ascent, -descent, 0
    os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap = ascent, -descent, 0
    os2.usWinAscent, os2.usWinDescent = ascent, descent
    for field in ('sxHeight', 'sCapHeight', 'yStrikeoutSize', 'yStrikeoutPosition',
                  'ySubscriptYSize', 'ySubscriptYOffset', 'ySuperscriptYSize', 'ySuperscriptYOffset'):
        if hasattr(os2, field):
            setattr(os2, field, round(getattr(os2, field) * factor))
    post = font['post']
    post.underlinePosition = round(post.underlinePosition * factor)
    post.underlineThickness = max(1, round(post.underlineThickness * factor))


def Rename(font):
    postscript = FAMILY.replace(' ', '')
    names = {1: FAMILY, 3: postscript + '-Book', 4: FAMILY, 6: postscript, 16: FAMILY, 17: 'Book'}
    for record in font['name'].names:
        if record.nameID in names:
            record.string = names[record.nameID]


def main():
    font_path, table_path, out_path = sys.argv[1:4]
    font = TTFont(font_path)
    options = subset.Options()
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.notdef_outline = True
    options.layout_features = []
    # FontForge's time stamps, which the page has no use for.
    options.drop_tables += ['FFTM']
    # Browsers draw it with their own light hinting, not the font's instructions, which were
    # two fifths of its bytes.
    options.hinting = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in Cp437Glyphs(table_path)])
    subsetter.subset(font)
    Squash(font)
    RaiseUnderscore(font)
    Rename(font)
    font.flavor = 'woff2'
    data = io.BytesIO()
    font.save(data)
    encoded = base64.b64encode(data.getvalue()).decode('ascii')
    with open(out_path, 'w', encoding='ascii') as out:
        out.write("// Made by tools/page-font.py from Debian's DejaVu Sans Mono: code page 437's glyphs,\n"
                  "// squashed upright to a line of 1.0625 em, the underscore raised; the font's copyright and licence are in its name table.\n"
                  "'use strict';\n"
                  "(() => {\n"
                  f"  const text = atob('{encoded}');\n"
                  "  const bytes = new Uint8Array(text.length);\n"
                  "  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);\n"
                  f"  document.fonts.add(new FontFace('{FAMILY}', bytes));\n"
                  "})();\n")


main()

"""Writes a copy of a TrueType font without its hinting programs, under a family name of its own.

Documents are drawn unhinted, yet the PDF writer loads every embedded glyph through the
font's bytecode interpreter to read its advance; without the programs that step is cheap.
The family is renamed (the PostScript name stays) so that the copy is never mistaken for
the same family installed on the machine.
Usage: dehint_font.py SOURCE.ttf TARGET.ttf FAMILY
"""
import logging
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import ttProgram

logging.getLogger("fontTools").setLevel(logging.ERROR)
source, target, family = sys.argv[1], sys.argv[2], sys.argv[3]
font = TTFont(source, recalcTimestamp=False)
for tag in ("fpgm", "prep", "cvt ", "hdmx", "LTSH", "VDMX"):
    if tag in font:
        del font[tag]
glyf = font["glyf"]
for name in glyf.keys():
    glyph = glyf[name]
    if hasattr(glyph, "program"):
        glyph.program = ttProgram.Program()
        glyph.program.fromBytecode(b"")
maxp = font["maxp"]
for attr in ("maxFunctionDefs", "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions",
             "maxTwilightPoints", "maxStorage"):
    if hasattr(maxp, attr):
        setattr(maxp, attr, 0)
maxp.maxZones = 1
names = font["name"]
style = names.getDebugName(2) or "Regular"
for record in list(names.names):
    if record.nameID in (1, 16):
        names.setName(family, record.nameID, record.platformID, record.platEncID, record.langID)
    elif record.nameID in (4, 18):
        names.setName(family + " " + style, record.nameID, record.platformID, record.platEncID, record.langID)
font.save(target)

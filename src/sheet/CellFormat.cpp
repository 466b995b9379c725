#include "sheet/CellFormat.h"

void CellFormat::mergeFrom(const CellFormat& o) {
    if (o.locked) locked = o.locked;
    if (o.hAlign) hAlign = o.hAlign;
    if (o.vAlign) vAlign = o.vAlign;
    if (o.fontName) fontName = o.fontName;
    if (o.fontSize) fontSize = o.fontSize;
    if (o.bold) bold = o.bold;
    if (o.italic) italic = o.italic;
    if (o.underline) underline = o.underline;
    if (o.backColor) backColor = o.backColor;
    if (o.foreColor) foreColor = o.foreColor;
    if (o.borders) borders = o.borders;
    if (o.wrap) wrap = o.wrap;
    if (o.kind) kind = o.kind;
}

void CellFormat::clearWhere(const CellFormat& m) {
    if (m.locked) locked.reset();
    if (m.hAlign) hAlign.reset();
    if (m.vAlign) vAlign.reset();
    if (m.fontName) fontName.reset();
    if (m.fontSize) fontSize.reset();
    if (m.bold) bold.reset();
    if (m.italic) italic.reset();
    if (m.underline) underline.reset();
    if (m.backColor) backColor.reset();
    if (m.foreColor) foreColor.reset();
    if (m.borders) borders.reset();
    if (m.wrap) wrap.reset();
    if (m.kind) kind.reset();
}

bool CellFormat::isEmpty() const {
    return *this == CellFormat();
}

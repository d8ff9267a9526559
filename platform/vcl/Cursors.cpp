/*
 * Translates cursor numbers into the shapes of the windowing layer and supplies the table that
 * pairs cursor names with those numbers. The two functions share no state: one maps a number to a
 * shape, the other serves code that works with names. A new cursor needs an entry in both.
 */
#include "Cursors.h"

namespace vantaro {

CursorShape CursorToShape(TCursor Cursor) {
    switch (Cursor) {
        case crNone: return CursorShape::None;
        case crCross: return CursorShape::Cross;
        case crIBeam: return CursorShape::IBeam;
        case crSizeAll: return CursorShape::SizeAll;
        case crSizeNESW: return CursorShape::SizeNESW;
        case crSizeNS: return CursorShape::SizeNS;
        case crSizeNWSE: return CursorShape::SizeNWSE;
        case crSizeWE: return CursorShape::SizeWE;
        case crUpArrow: return CursorShape::UpArrow;
        case crHourGlass: return CursorShape::Wait;
        case crDrag: return CursorShape::Drag;
        case crNo: return CursorShape::No;
        case crHSplit: return CursorShape::HSplit;
        case crVSplit: return CursorShape::VSplit;
        case crAppStart: return CursorShape::AppStarting;
        case crHelp: return CursorShape::Help;
        case crHandPoint: return CursorShape::HandPoint;
        // crDefault and crArrow have no case of their own and end here, as does a number that is
        // not listed, so the result is always a usable shape.
        default: return CursorShape::Arrow;
    }
}

const TIdentTable& CursorIdents() {
    // crDefault and crArrow keep separate entries although they give the same shape, so a name
    // still leads to its own number.
    static const TIdentTable table = {
        {"crDefault", crDefault}, {"crNone", crNone}, {"crArrow", crArrow}, {"crCross", crCross},
        {"crIBeam", crIBeam}, {"crSizeAll", crSizeAll}, {"crSizeNESW", crSizeNESW}, {"crSizeNS", crSizeNS},
        {"crSizeNWSE", crSizeNWSE}, {"crSizeWE", crSizeWE}, {"crUpArrow", crUpArrow},
        {"crHourGlass", crHourGlass}, {"crDrag", crDrag}, {"crNo", crNo}, {"crHSplit", crHSplit},
        {"crVSplit", crVSplit}, {"crAppStart", crAppStart}, {"crHelp", crHelp}, {"crHandPoint", crHandPoint}};
    return table;
}

}  // namespace vantaro

/*
 * Draws on the current DC in two ways: fills go through a GDI brush, while outlines, lines and
 * text go through a QPainter lent by PaintOnDC. Colours pass through ColorToRGB on each call, so a
 * system colour is looked up when drawing.
 */
#include "Canvas.h"

#include "platform/win/painting/GdiPainter.h"

#include <QColor>
#include <QPainter>
#include <QString>

namespace vantaro {

namespace {
QColor ToQColor(TColor c) {
    COLORREF rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}
}  // namespace

void TCanvas::FillRect(const TRect& R) {
    if (!FHandle) return;
    HBRUSH brush = CreateSolidBrush(ColorToRGB(Brush.Color));
    // The qualified name reaches the GDI function; a plain FillRect here would find this member.
    vantaro::FillRect(FHandle, &R, brush);
    DeleteObject(brush);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    if (!FHandle || X2 <= X1 || Y2 <= Y1) return;
    FillRect(Rect(X1, Y1, X2, Y2));
    if (Pen.Width <= 0) return;
    PaintOnDC(FHandle, [&](QPainter& p) {
        QPen pen(ToQColor(Pen.Color));
        pen.setWidth(Pen.Width);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than the size given to drawRect, so (0,
        // 0)-(10, 10) passes 9 × 9 and paints pixels 0 to 9.
        p.drawRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1);
    });
}

void TCanvas::MoveTo(int X, int Y) { FPenPos = Point(X, Y); }

void TCanvas::LineTo(int X, int Y) {
    if (FHandle && Pen.Width > 0) {
        TPoint from = FPenPos;
        PaintOnDC(FHandle, [&](QPainter& p) {
            QPen pen(ToQColor(Pen.Color));
            pen.setWidth(Pen.Width);
            p.setPen(pen);
            p.drawLine(from.x, from.y, X, Y);
        });
    }
    // The position moves even when nothing was drawn, so later lines start where they should.
    FPenPos = Point(X, Y);
}

void TCanvas::TextOut(int X, int Y, const std::string& Text) {
    if (!FHandle) return;
    PaintOnDC(FHandle, [&](QPainter& p) {
        p.setPen(ToQColor(FontColor));
        // Qt places text by its baseline, so the ascent is added to make Y the top.
        p.drawText(QPoint(X, Y + p.fontMetrics().ascent()), QString::fromStdString(Text));
    });
}

void TCanvas::TextRectCentred(const TRect& R, const std::string& Text) {
    if (!FHandle) return;
    PaintOnDC(FHandle, [&](QPainter& p) {
        p.setPen(ToQColor(FontColor));
        p.drawText(QRect(R.left, R.top, R.right - R.left, R.bottom - R.top), Qt::AlignCenter,
                   QString::fromStdString(Text));
    });
}

}  // namespace vantaro

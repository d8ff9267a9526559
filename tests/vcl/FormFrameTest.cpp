// A form's own frame (drawn by the form where no window manager draws one): every
// pixel of the border and the caption bar as the frame is meant to look, after
// showing, resizing and a new caption, without a picture of the whole window kept
// for it.
#include "platform/vcl/Button.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/MainMenu.h"
#include "platform/vcl/MenuItem.h"

#include "platform/win/painting/SystemColors.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/painting/WindowSurface.h"
#include "platform/win/windows/WindowWidgets.h"
#include "tests/support/ScreenTestSupport.h"

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace vantaro {
namespace {

QColor Sys(int index) {
    const COLORREF c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The frame as it should look: face, caption bar, a one-pixel dark outline and the
// caption's text in the bar, left-aligned and centred vertically.
QImage ExpectedFrame(int w, int h, const std::string& caption) {
    const int side = TForm::kFrameSide, top = TForm::kFrameTop;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w, h, Sys(COLOR_BTNFACE));
    p.fillRect(side, side, w - 2 * side, top - side - 1, Sys(COLOR_ACTIVECAPTION));
    p.setPen(Sys(COLOR_3DDKSHADOW));
    p.drawRect(0, 0, w - 1, h - 1);
    p.setPen(Sys(COLOR_CAPTIONTEXT));
    p.drawText(QRect(side + 6, side, w - 2 * side - 12, top - side - 1), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromStdString(caption));
    return image;
}

// Pixels of the frame (outside the client area) that differ from the expected picture.
int FrameMismatches(TForm& form) {
    RECT outer{};
    GetWindowRect(form.FrameHandle(), &outer);
    const int w = outer.right - outer.left, h = outer.bottom - outer.top;
    const QImage shown = test::GrabScreen(outer);
    const QImage expected = ExpectedFrame(w, h, form.Caption());
    // Inside the frame: the menu bar and the client area.
    const QRect client(TForm::kFrameSide, TForm::kFrameTop, w - 2 * TForm::kFrameSide,
                       h - TForm::kFrameTop - TForm::kFrameSide);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!client.contains(x, y) && (shown.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF)) ++wrong;
    return wrong;
}

bool HoldsWholeWindowPicture(HWND frame) {
    const WindowSurface* record = FindWindowSurface(frame);
    return record && !record->surface.isNull();
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST(FormFrame, DrawsBorderAndCaptionExactlyWithoutAWindowSizedPicture) {
    TForm form(nullptr);
    form.SetCaption("Video Window");
    auto* menu = new TMainMenu(&form);
    auto* item = new TMenuItem(&form);
    item->SetCaption("&File");
    menu->Items()->Add(item);
    form.SetMenu(menu);
    auto* button = new TButton(&form);  // a toolkit control: its parents paint beneath it
    button->SetParent(&form);
    button->SetBounds(10, 10, 120, 25);
    button->SetCaption("Change");
    form.SetBounds(60, 70, 454, 324);
    form.Show();
    ASSERT_TRUE(test::WaitPainted(form.FrameHandle()));

    struct Step {
        const char* name;
        void (*change)(TForm&);
    };
    const Step steps[] = {
        {"shown", [](TForm&) {}},
        {"grown", [](TForm& f) { f.SetBounds(40, 50, 700, 420); }},
        {"shrunk", [](TForm& f) { f.SetBounds(40, 50, 230, 160); }},
        {"new caption", [](TForm& f) { f.SetCaption("Another, longer caption: Ünïcode — ok"); }},
        {"caption wider than the bar", [](TForm& f) { f.SetCaption(std::string(80, 'W')); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(form);
        EXPECT_TRUE(test::WaitUntil([&] { return FrameMismatches(form) == 0; })) << FrameMismatches(form);
        EXPECT_FALSE(HoldsWholeWindowPicture(form.FrameHandle()));
        // Once drawn, the frame is left alone: painting it again changes nothing, so
        // it asks for no further paint.
        // A repaint of part of it (as when the menu bar changes) paints that part
        // and the rest once at most.
        test::Settle(100);
        QWidget* frame = WidgetFromHandle(form.FrameHandle());
        PaintCounter counter;
        frame->installEventFilter(&counter);
        frame->update(QRect(0, 0, 20, 3));
        test::Settle(300);
        frame->removeEventFilter(&counter);
        EXPECT_LE(counter.paints, 2);
    }
}

}  // namespace
}  // namespace vantaro

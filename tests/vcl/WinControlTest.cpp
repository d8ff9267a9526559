// Windowed controls on real windows: handles made on demand and made again under a
// new parent, alignment, painting into the retained surface.
#include "platform/vcl/CustomControl.h"
#include "platform/vcl/Exception.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panel.h"

#include "platform/win/painting/Gdi.h"
#include "platform/win/loop/Gui.h"
#include "platform/win/handles/Messages.h"
#include "platform/win/windows/Window.h"
#include "platform/win/painting/Painting.h"
#include "platform/win/windows/WindowPlacement.h"
#include "platform/win/windows/WindowTree.h"

#include <gtest/gtest.h>

#include <memory>

namespace vantaro {
namespace {

// Checks windowed controls on real windows: when a handle appears and is replaced, how aligned
// children share a form's client area, and that drawing can be read back afterwards. The probe
// counts its Resize and Paint calls and notes each message number before handing the message to
// the base class, so a test can see what reached the control. The constructor names the owner,
// while SetParent decides which window a handle is made under.
class TProbeControl : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int Resizes = 0;
    int Paints = 0;
    std::vector<UINT> Seen;

protected:
    void Resize() override {
        ++Resizes;
        TCustomControl::Resize();
    }
    void Paint() override {
        ++Paints;
        Canvas()->Brush.Color = clRed;
        Canvas()->FillRect(Rect(0, 0, 5, 5));
    }
    void WndProc(TMessage& Message) override {
        Seen.push_back(Message.Msg);
        TCustomControl::WndProc(Message);
    }
};

TEST(WinControl, HandleIsMadeAgainUnderANewParent) {
    auto form = std::make_unique<TForm>(nullptr);
    auto* a = new TPanel(form.get());
    a->SetParent(form.get());
    auto* b = new TPanel(form.get());
    b->SetParent(form.get());
    auto* c = new TProbeControl(form.get());
    c->SetParent(a);
    // A parent that has no window yet does not cause one to be made; creation waits for the first
    // call of Handle().
    EXPECT_FALSE(c->HandleAllocated());
    HWND first = c->Handle();  // makes a's and the form's first
    ASSERT_TRUE(IsWindow(first));
    EXPECT_TRUE(a->HandleAllocated());
    EXPECT_EQ(GetParent(first), a->Handle());

    c->SetParent(b);
    EXPECT_FALSE(IsWindow(first));  // the old one is gone for good
    ASSERT_TRUE(c->HandleAllocated());  // the new parent has a window, so it is made now
    HWND second = c->Handle();
    EXPECT_NE(second, first);
    EXPECT_EQ(GetParent(second), b->Handle());
    EXPECT_EQ(c->Parent(), b);
    EXPECT_EQ(b->ControlCount(), 1);
    EXPECT_EQ(a->ControlCount(), 0);
}

TEST(WinControl, ControlWithoutParentWindowReportsIt) {
    TPanel lone(nullptr);
    lone.SetName("Lone");
    try {
        lone.Handle();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Control 'Lone' has no parent window");
    }
    // A control that is its own parent would make the parent chain endless, so SetParent refuses
    // it.
    EXPECT_THROW(lone.SetParent(&lone), Exception);
}

TEST(WinControl, AlignedChildrenFillTheClientArea) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 308, 234);  // client 300 x 200
    auto* bottom = new TPanel(&form);
    bottom->SetParent(&form);
    bottom->SetHeight(30);
    bottom->SetAlign(alBottom);
    auto* client = new TProbeControl(&form);
    client->SetParent(&form);
    client->SetAlign(alClient);
    // The bottom strip takes its 30 pixels first: 200 - 30 = 170 is both its top and the height
    // left for the client-aligned control.
    EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 170, 300, 30));
    EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, 300, 170));
    int before = client->Resizes;
    form.SetClientHeight(250);
    // The strip keeps its height, so 250 - 30 = 220 is its new top and the new client height; the
    // whole change counts as one Resize.
    EXPECT_EQ(bottom->Top(), 220);
    EXPECT_EQ(client->Height(), 220);
    EXPECT_EQ(client->Resizes, before + 1);
    client->SetLeft(3);  // a pure move does not resize
    EXPECT_EQ(client->Resizes, before + 1);
}

TEST(WinControl, PaintDrawsIntoTheRetainedSurfaceAndBoundsFollow) {
    TForm form(nullptr);
    auto* c = new TProbeControl(&form);
    c->SetParent(&form);
    c->SetBounds(10, 20, 40, 30);
    form.Show();
    HWND h = c->Handle();
    RECT r{};
    GetClientRect(h, &r);
    EXPECT_EQ(r, Rect(0, 0, 40, 30));
    InvalidateRect(h, nullptr, TRUE);
    // Paints is not reset after Show(), so an earlier paint ends the loop at once; otherwise it
    // gives up after 100 rounds.
    for (int i = 0; i < 100 && c->Paints == 0; ++i) {
        ProcessMessages();
        UpdateWindow(h);
    }
    EXPECT_GE(c->Paints, 1);
    HDC dc = GetDC(h);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
    ReleaseDC(h, dc);
    c->SetBounds(10, 20, 60, 30);
    GetClientRect(h, &r);
    EXPECT_EQ(r.right, 60);
    // Messages reach WndProc.
    SendMessage(h, WM_USER + 5, 0, 0);
    // SendMessage returns only after the procedure has run, so its message is the last one noted.
    EXPECT_EQ(c->Seen.back(), WM_USER + 5);
}

}  // namespace
}  // namespace vantaro

// Forms: outer bounds as stored, client area below the frame and menu bar.
#include "platform/vcl/Form.h"
#include "platform/vcl/MainMenu.h"
#include "platform/vcl/MenuItem.h"

#include "platform/win/windows/WindowPlacement.h"

#include <gtest/gtest.h>

namespace vantaro {
namespace {

TEST(Form, OuterBoundsAndClientAreaFollowTheFrame) {
    TForm form(nullptr);
    form.SetBounds(100, 120, 454, 324);
    EXPECT_EQ(form.ClientWidth(), 446);
    EXPECT_EQ(form.ClientHeight(), 290);
    auto* menu = new TMainMenu(&form);
    auto* item = new TMenuItem(&form);
    item->SetCaption("&File");
    menu->Items()->Add(item);
    form.SetMenu(menu);
    EXPECT_EQ(form.ClientHeight(), 270);
    form.Show();
    RECT client{};
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client, Rect(0, 0, 446, 270));
    RECT outer{};
    GetWindowRect(form.FrameHandle(), &outer);
    EXPECT_EQ(outer.right - outer.left, 454);  // the frame is ours under a bare X server
    EXPECT_EQ(outer.bottom - outer.top, 324);
    delete menu;  // the form forgets it and gets its client height back
    EXPECT_EQ(form.Menu(), nullptr);
    EXPECT_EQ(form.ClientHeight(), 290);

    form.SetBorderStyle(bsNone);
    EXPECT_EQ(form.ClientWidth(), 454);
}

TEST(Form, CloseQueryCanRefuseAndCloseHidesByDefault) {
    TForm form(nullptr);
    form.Show();
    EXPECT_TRUE(form.Visible());
    bool allow = false;
    form.SetOnCloseQuery([&](TObject*, bool& CanClose) { CanClose = allow; });
    form.Close();
    EXPECT_TRUE(form.Visible());
    allow = true;
    form.Close();
    EXPECT_FALSE(form.Visible());
}

}  // namespace
}  // namespace vantaro

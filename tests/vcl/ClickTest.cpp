// Clicks from real input on the X server: a control pressed and let go over it clicks
// once; pressed, then dragged off before letting go, it does not click.
#include "platform/vcl/Button.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Panel.h"
#include "platform/win/windows/WindowPlacement.h"
#include "tests/support/ScreenTestSupport.h"
#include "tests/support/Xdotool.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vantaro {
namespace {

TEST(Click, OnlyALetGoOverTheControlClicks) {
    struct Case {
        const char* what;
        std::function<TWinControl*(TForm&)> make;
    };
    const Case cases[] = {
        {"a toolkit button", [](TForm& form) -> TWinControl* { return new TButton(&form); }},
        {"a control of our own", [](TForm& form) -> TWinControl* { return new TPanel(&form); }},
    };
    for (const Case& c : cases) {
        TForm form(nullptr);
        form.SetBounds(100, 100, 300, 200);
        TWinControl* control = c.make(form);
        control->SetParent(&form);
        control->SetBounds(20, 20, 100, 40);
        int clicks = 0;
        control->SetOnClick([&](TObject*) { ++clicks; });
        form.Show();
        ASSERT_TRUE(test::WaitPainted(control->Handle())) << c.what;
        POINT on{50, 20}, off{50, 120};
        ClientToScreen(control->Handle(), &on);
        ClientToScreen(control->Handle(), &off);
        auto at = [](POINT p) { return std::vector<std::string>{"mousemove", std::to_string(p.x), std::to_string(p.y)}; };
        auto commands = at(on);
        commands.insert(commands.end(), {"mousedown", "1"});
        for (const std::string& s : at(off)) commands.push_back(s);
        commands.insert(commands.end(), {"mouseup", "1"});
        ASSERT_TRUE(test::Xdotool(commands)) << c.what;
        // Long enough that the next press is a click of its own, not the second of a double click.
        test::Settle(700);
        EXPECT_EQ(clicks, 0) << c.what << ": dragged off before letting go";

        commands = at(on);
        commands.insert(commands.end(), {"click", "1"});
        ASSERT_TRUE(test::Xdotool(commands)) << c.what;
        test::WaitUntil([&] { return clicks > 0; });
        test::Settle(300);
        EXPECT_EQ(clicks, 1) << c.what << ": one click in all, from letting go over it";
    }
}

}  // namespace
}  // namespace vantaro

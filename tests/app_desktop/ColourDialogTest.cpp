// The colour dialog of the picture menu in the running player, driven by real
// input: it offers a slider for each colour control the overlay reports, moving
// the brightness slider with the keyboard brightens the playing picture on the
// screen, and Reset brings the picture back.
#include "DesktopPlayer.h"

#include "app/ColourDialog.h"
#include "app/PictureMenu.h"

#include "tests/player_e2e/PlayerDriving.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace vantaro {
namespace {

using test::Input;
using test::MeanLuma;
using test::OnScreen;
using test::WaitFor;

// The test bodies are lambdas called by RunWith, so a failed ASSERT in one returns from that
// lambda only.
class ColourDialogTest : public test::DesktopPlayer {
protected:
    // Opens the dialog through the picture's menu, with the mouse.
    TColourDialog& OpenDialog() {
        // Casting to a reference throws std::bad_cast if the window's menu is of another type,
        // which ends the test before any click.
        auto& menu = dynamic_cast<TPictureMenu&>(*Window().PopupMenu());
        EXPECT_TRUE(test::RightClickOn(Window()));
        // ShownMenu() can still be null just after the click, so it is tested before isVisible().
        EXPECT_TRUE(WaitFor([&] { return menu.ShownMenu() && menu.ShownMenu()->isVisible(); }));
        for (QAction* action : menu.ShownMenu()->actions())
            if (action->text() == "C&olour ...") {
                // actionGeometry() is relative to the menu, while the mouse is moved in screen
                // coordinates.
                const QPoint at = menu.ShownMenu()->mapToGlobal(menu.ShownMenu()->actionGeometry(action).center());
                test::Settle();
                EXPECT_TRUE(Input({"mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"}));
            }
        EXPECT_TRUE(WaitFor([&] { return menu.ColourDialog() && menu.ColourDialog()->Visible(); }));
        // A failed EXPECT does not stop the function, and ASSERT cannot be used in one that
        // returns a reference, so a missing dialog has to throw.
        if (!menu.ColourDialog()) throw std::runtime_error("no colour dialog");
        return *menu.ColourDialog();
    }
    // Clicks the middle of a control.
    bool Click(TWinControl& Control) {
        const RECT r = OnScreen(Control);
        return Input({"mousemove", std::to_string((r.left + r.right) / 2), std::to_string((r.top + r.bottom) / 2),
                      "click", "1"});
    }
    // The inside of the picture in the slot.
    RECT Picture() {
        // Leaves out a border of 12 pixels left and right and 4 above and below: a window 182 wide
        // is measured over 158.
        RECT r = OnScreen(Window());
        return RECT{r.left + 12, r.top + 4, r.right - 12, r.bottom - 4};
    }
};

TEST_F(ColourDialogTest, OffersASliderForEachSupportedControl) {
    RunWith("bench_640x480.mp4", [this] {
        TColourDialog& dialog = OpenDialog();
        const TDSVideoWindowEx2Caps& caps = *Window().Capabilities();
        const struct {
            const char* caption;
            bool supported;
        } controls[] = {
            {"Brightness", caps.GetCanControlBrigtness()}, {"Contrast", caps.GetCanControlContrast()},
            {"Hue", caps.GetCanControlHue()},              {"Saturation", caps.GetCanControlSaturation()},
            {"Sharpness", caps.GetCanControlSharpness()},  {"Gamma", caps.GetCanControlGamma()},
            {"Colour", caps.GetCanControlUtilizedColor()},
        };
        // Comparing the two booleans fails in both directions: for a supported control without a
        // slider and for a slider whose control is unsupported.
        for (const auto& c : controls) EXPECT_EQ(dialog.Slider(c.caption) != nullptr, c.supported) << c.caption;
        ASSERT_NE(dialog.Slider("Brightness"), nullptr) << "the overlay offers no brightness";
        EXPECT_EQ(dialog.Slider("Brightness")->Position(), Window().ColorControl()->GetBrightness());
    });
}

TEST_F(ColourDialogTest, BrightnessSliderBrightensThePlayingPictureAndResetUndoesIt) {
    RunWith("bench_640x480.mp4", [this] {
        TColourDialog& dialog = OpenDialog();
        TTrackBar* brightness = dialog.Slider("Brightness");
        ASSERT_NE(brightness, nullptr);
        test::Settle();
        // The baseline for both later comparisons, so it has to be taken before any input reaches
        // the slider.
        const double before = MeanLuma(Picture());

        // The click directs the following End key to the slider. Wherever it moves the thumb, End
        // then takes it to the maximum.
        ASSERT_TRUE(Click(*brightness));
        ASSERT_TRUE(Input({"key", "End"}));
        ASSERT_TRUE(WaitFor([&] { return brightness->Position() == brightness->Max(); }));
        EXPECT_EQ(Window().ColorControl()->GetBrightness(), brightness->Max());
        // The clip plays on, so the mean drifts and margins are needed: from 90 it must rise above
        // 130 here, and fall below 100 after Reset. The screen is grabbed anew on every poll.
        EXPECT_TRUE(WaitFor([&] { return MeanLuma(Picture()) > before + 40; }))
            << "before " << before << ", now " << MeanLuma(Picture());
        EXPECT_EQ(Graph().GetState(), gsPlaying);

        ASSERT_TRUE(Click(*dialog.ResetButton()));
        // Checks only that the slider has left its maximum; the pixels below show that the picture
        // followed.
        EXPECT_TRUE(WaitFor([&] { return brightness->Position() != brightness->Max(); }));
        EXPECT_TRUE(WaitFor([&] { return MeanLuma(Picture()) < before + 10; }))
            << "before " << before << ", now " << MeanLuma(Picture());
    });
}

}  // namespace
}  // namespace vantaro

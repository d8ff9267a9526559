// The whole player with a generated clip playing, for tests that drive what it
// adds at run time (the picture's context menu, the colour dialog, the media
// controls on the session bus) with real input and read the result on the screen.
#pragma once

#include "app/DockingVideo.h"
#include "app/MainForm.h"

#include "platform/com/Types.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vantaro::test {

class DesktopPlayer : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the player, opens `Clip` (a fixture's name) through its File menu and,
    // once it plays in the main form's slot, runs `Script` inside the loop.
    void RunWith(const std::string& Clip, const std::function<void()>& Script);

    TDSVideoWindowEx2& Window() { return *frmVideoForm->VideoWindow; }
    TFilterGraph& Graph() { return *frmVideoForm->FilterGraph; }

    std::vector<std::string> messages;  // what the player showed in message boxes
    bool scriptRan = false;

private:
    std::string FClip;
};

// Real input through xdotool ("key", "f" ...); whether it ran.
bool Input(const std::vector<std::string>& Commands);
// A right click at the middle of the control, as the user gives it.
bool RightClickOn(TWinControl& Control);
// The control's client area on the screen.
RECT OnScreen(TWinControl& Control);
QImage Grab(const RECT& Area);
// A moving picture's frame: many colours.
bool ShowsPicture(const RECT& Area);
// The mean luminance (0..255) of the area.
double MeanLuma(const RECT& Area);

}  // namespace vantaro::test

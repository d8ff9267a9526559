/*
 * Runs the whole player for a test and supplies the input and screen readings the tests share.
 * SetUp hooks the message boxes and the open dialog, so no dialog waits for a user. RunWith stores
 * the clip's name, opens it through the menu and calls the script only once the graph plays and
 * the slot shows a picture. TearDown unhooks both and fails the test if the script did not start
 * or a message appeared.
 */
#include "DesktopPlayer.h"

#include "tests/player_e2e/PlayerDriving.h"
#include "tests/support/Xdotool.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/OpenDialog.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdlib>
#include <set>

namespace vantaro::test {

void DesktopPlayer::SetUp() {
    // The final 0 keeps a device already set in the environment.
    setenv("VANTARO_AUDIO_DEVICE", "null", 0);
    TApplication::MessageShower = [this](const std::string& Text) { messages.push_back(Text); };
    // FClip is read when the dialog is asked for, so RunWith can set it after SetUp.
    TOpenDialog::Answerer = [this](TOpenDialog&) { return std::string(VANTARO_FIXTURE_DIR) + "/" + FClip; };
}

void DesktopPlayer::TearDown() {
    TApplication::MessageShower = nullptr;
    TOpenDialog::Answerer = nullptr;
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

void DesktopPlayer::RunWith(const std::string& Clip, const std::function<void()>& Script) {
    FClip = Clip;
    EXPECT_EQ(RunPlayerWithScript([&] {
                  scriptRan = true;
                  ASSERT_TRUE(WaitFor([] { return MainForm->Visible(); }));
                  ChooseMenuItem(*MainForm, "&Open File ...");
                  ASSERT_TRUE(WaitFor([this] { return Graph().GetState() == gsPlaying; }))
                      << (messages.empty() ? "" : messages.front());
                  // The graph's state alone does not prove that pixels have reached the screen.
                  ASSERT_TRUE(WaitFor([this] { return ShowsPicture(OnScreen(Window())); }))
                      << "no picture in the slot";
                  Script();
              }),
              0);
}

bool Input(const std::vector<std::string>& Commands) { return Xdotool(Commands); }

RECT OnScreen(TWinControl& Control) {
    TPoint a = Control.ClientToScreen(TPoint{0, 0});
    return RECT{a.x, a.y, a.x + Control.Width(), a.y + Control.Height()};
}

bool RightClickOn(TWinControl& Control) {
    const RECT r = OnScreen(Control);
    return Input({"mousemove", std::to_string((r.left + r.right) / 2), std::to_string((r.top + r.bottom) / 2),
                  "click", "3"});
}

QImage Grab(const RECT& Area) {
    // Window 0 means the whole screen, so whatever covers the area is grabbed too.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, Area.left, Area.top, Area.right - Area.left, Area.bottom - Area.top)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool ShowsPicture(const RECT& Area) {
    QImage shot = Grab(Area);
    std::set<QRgb> colours;
    // Samples every second pixel both ways, about a quarter of them. A flat area gives one colour
    // and an empty grab none, both below 16.
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) colours.insert(shot.pixel(x, y) | 0xFF000000u);
    return colours.size() >= 16;
}

double MeanLuma(const RECT& Area) {
    QImage shot = Grab(Area);
    double sum = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            // The weights add up to 1, so white gives 255 and pure green about 150.
            sum += 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
        }
    const double count = double(shot.width()) * shot.height();
    return count > 0 ? sum / count : 0;
}

}  // namespace vantaro::test

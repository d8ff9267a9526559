// The player as a user drives it with the keyboard and the mouse, under a real window
// manager: started with a file, given files dropped on its forms, and sent keys, a
// double-click and wheel turns by xdotool. Each test runs the whole program (RunPlayer)
// with a script inside its loop and checks the state each input must reach.
#include "app/DockingVideo.h"
#include "app/MainForm.h"
#include "app/PlayerKeys.h"
#include "tests/player_e2e/PlayerDriving.h"

#include "platform/vcl/Application.h"
#include "platform/win/windows/WindowWidgets.h"

#include "tests/support/RunProgram.h"
#include "tests/support/Xdotool.h"
#include "tests/support/XdndDrop.h"

#include <QApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vantaro {
namespace {

using test::RunPlayerWithScript;
using test::Settle;
using test::WaitFor;
using test::Xdotool;

const std::string FixtureDir = VANTARO_FIXTURE_DIR;
const std::string Clip = FixtureDir + "/av.mp4";                     // 3 s
const std::string LongClip = FixtureDir + "/bench_640x480_long.mp4";  // 240 s
constexpr double Unit = 1e7;                                          // seeking units a second

// Needs frmVideoForm, so it is for use inside a running script.
TFilterGraph& Graph() { return *frmVideoForm->FilterGraph; }

// Delivers messages for up to WaitFor's default of ten seconds and returns the outcome, so that
// the caller chooses between EXPECT and ASSERT.
bool Reaches(TGraphState State) {
    return WaitFor([State] { return Graph().GetState() == State; });
}

double PositionSeconds() {
    LONGLONG position = 0;
    // A missing seeking interface or a failed query gives -1, which cannot be taken for a
    // position. Otherwise 25,000,000 units come out as 2.5 s.
    if (!frmVideoForm->MediaSeeking || FAILED(frmVideoForm->MediaSeeking->GetCurrentPosition(&position))) return -1;
    return static_cast<double>(position) / Unit;
}

// The frame is the top-level widget that the window manager activates and that xdotool names by
// its window id. Drop works on the widget behind Handle() instead.
QWidget* FrameWidget(TForm& Form) { return WidgetFromHandle(Form.FrameHandle()); }

// Makes the form the active window through the window manager, as a click on it would.
void Activate(TForm& Form) {
    QWidget* frame = FrameWidget(Form);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(Xdotool({"windowactivate", std::to_string(frame->winId())}));
    // xdotool can return before the toolkit has heard of the activation. Keys sent too early could
    // reach another window, so this waits until Qt itself reports the frame as active.
    ASSERT_TRUE(WaitFor([frame] { return QApplication::activeWindow() == frame; })) << "the form never became active";
}

// The key is sent to no particular window: it lands in the one that has the focus, so a test calls
// Activate first. Settle then gives the key about 100 ms to arrive and take effect.
void PressKey(const char* Name) {
    ASSERT_TRUE(Xdotool({"key", Name}));
    Settle();
}

// The screen point at the middle of a control.
TPoint MiddleOf(TControl& Control) {
    // The middle is worked out in the control's own coordinates and then mapped to the screen: a
    // picture of 182 by 129 gives (91, 64) before the mapping.
    return Control.ClientToScreen({Control.Width() / 2, Control.Height() / 2});
}

// One xdotool call moves the pointer and clicks twice, 60 ms apart, close enough for the toolkit
// to join the clicks into a double-click.
void DoubleClickAt(TPoint At) {
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(At.x), std::to_string(At.y), "click", "--repeat", "2",
                         "--delay", "60", "1"}));
    Settle();
}

// Collects the texts of message boxes instead of showing them, so that no box blocks a script and
// a test can check what was reported.
class PlayerInput : public ::testing::Test {
protected:
    void SetUp() override {
        TApplication::MessageShower = [this](const std::string& Text) { messages.push_back(Text); };
    }
    // The collector holds a pointer to this fixture, so it must be gone before the fixture is.
    void TearDown() override { TApplication::MessageShower = nullptr; }

    // Runs the player started with File; Script runs once it plays.
    void Run(const std::string& File, const std::function<void()>& Script) {
        // Tells a script that was called from a player that ended before it; the result of
        // RunPlayer is not looked at here.
        bool ran = false;
        // The readiness condition also holds once a message was reported. A file that fails to
        // open then reaches the assertion below, which prints that message; waiting for gsPlaying
        // alone would keep polling for as long as the player runs.
        RunPlayerWithScript(
            [&] {
                ran = true;
                ASSERT_TRUE(Reaches(gsPlaying)) << "the file given at start never played: "
                                                << MainForm->MediaFileName() << " " << Graph().GetState() << " " << (messages.empty() ? "" : messages[0]);
                Script();
            },
            File, [this] { return MainForm && (Graph().GetState() == gsPlaying || !messages.empty()); });
        EXPECT_TRUE(ran) << "the player did not run";
    }

    std::vector<std::string> messages;
};

TEST_F(PlayerInput, TheFileOfTheCommandLinePlaysInTheSlot) {
    Run(Clip, [this] {
        TMainForm& main = *MainForm;
        EXPECT_EQ(main.MediaFileName(), Clip);
        EXPECT_EQ(frmVideoForm->VideoWindow->Parent(), main.Panel1);
        EXPECT_EQ(frmVideoForm->VideoWindow->Width(), 182);
        EXPECT_EQ(frmVideoForm->VideoWindow->Height(), 129);
        // Tag is 1 while the picture is in the main form's slot and 0 while it is in the video
        // form; the other tests rely on the same two values.
        EXPECT_EQ(main.BtnChange->Tag(), 1);
        EXPECT_FALSE(frmVideoForm->Visible());
        EXPECT_TRUE(messages.empty());
    });
}

TEST_F(PlayerInput, AFileThatCannotBePlayedIsReportedAndThePlayerStaysOpen) {
    // Run cannot be used here, since it insists that the file given at start plays. This script
    // starts on the first message instead.
    bool ran = false;
    RunPlayerWithScript(
        [&] {
            ASSERT_TRUE(WaitFor([&] { return !messages.empty(); })) << "no message box";
            EXPECT_NE(messages[0].find(" ($"), std::string::npos) << messages[0];
            EXPECT_FALSE(Application->Terminated());
            EXPECT_TRUE(MainForm->Visible());
            EXPECT_NE(Graph().GetState(), gsPlaying);
            // The player goes on: a good file still opens.
            MainForm->OpenFile(Clip);
            EXPECT_TRUE(Reaches(gsPlaying));
            ran = true;
        },
        FixtureDir + "/random.mp4", [this] { return !messages.empty(); });
    EXPECT_TRUE(ran);
    // Still one: opening the good clip afterwards must not have added a message.
    EXPECT_EQ(messages.size(), 1u);
}

// Needs neither the fixture nor a script: each case runs the player as a separate process and
// looks at its exit code and output.
TEST(PlayerProgram, HelpVersionAndBadArguments) {
    test::ProgramResult help = test::RunProgram(VANTARO_PLAYER, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: vantaro [FILE]"), std::string::npos) << help.out;
    test::ProgramResult version = test::RunProgram(VANTARO_PLAYER, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(version.out.rfind("vantaro ", 0), 0u) << version.out;
    // One case is an unknown option, the other has two files where the usage line allows one. Both
    // must end with code 2 and print the usage to the error output, while --help prints it to the
    // standard output and ends with 0.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--bogus"}, {"a.mkv", "b.mkv"}}) {
        test::ProgramResult r = test::RunProgram(VANTARO_PLAYER, bad);
        EXPECT_EQ(r.exitCode, 2) << bad[0];
        EXPECT_NE(r.err.find("Usage:"), std::string::npos) << r.err;
    }
}

// The toolkit's drop event, as a drag from a file manager ends on the window.
void Drop(TForm& Form, QMimeData* Data) {
    // The events go straight to the client widget, without the window system. Data stays the
    // caller's and only has to live until this returns, because sendEvent delivers at once.
    QWidget* client = WidgetFromHandle(Form.Handle());
    ASSERT_NE(client, nullptr);
    const QPointF at(client->width() / 2.0, client->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(client, &enter);
    // The answer to the drag is known as soon as sendEvent returns. A drop is sent only after an
    // accepted enter, the order in which a real drag reaches a widget.
    ASSERT_TRUE(enter.isAccepted()) << "the form refused the drag";
    QDropEvent drop(at, Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(client, &drop);
    Settle();
}

// The caller owns the result.
QMimeData* UriList(const std::string& File) {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(File))});
    return data;
}

TEST_F(PlayerInput, AFileDroppedOnEitherFormOpensAndPlaysButNotWhilePlaying) {
    Run(Clip, [this] {
        TMainForm& main = *MainForm;
        // While playing, a drop is left, as the menu is.
        std::unique_ptr<QMimeData> other(UriList(LongClip));
        // Drop insists that the drag itself is accepted even now, so only the unchanged file name
        // shows that the dropped file was left alone.
        Drop(main, other.get());
        EXPECT_EQ(main.MediaFileName(), Clip);

        // A pause is enough for the same data to be taken; the graph need not be stopped.
        main.tbPause->Click();
        ASSERT_TRUE(Reaches(gsPaused));
        Drop(main, other.get());
        EXPECT_EQ(main.MediaFileName(), LongClip);
        EXPECT_TRUE(Reaches(gsPlaying));

        // On the video form, as a file:// URI given as text; the picture goes to the slot.
        main.BtnChangeClick(main.BtnChange);
        // Makes sure that the picture has left the slot. Without this, the later check that its
        // parent is Panel1 could pass although the drop moved nothing.
        ASSERT_TRUE(frmVideoForm->Visible());
        main.tbStop->Click();
        ASSERT_TRUE(Reaches(gsStopped));
        QMimeData text;
        text.setText(QUrl::fromLocalFile(QString::fromStdString(Clip)).toString());
        Drop(*frmVideoForm, &text);
        EXPECT_EQ(main.MediaFileName(), Clip);
        EXPECT_TRUE(Reaches(gsPlaying));
        EXPECT_EQ(frmVideoForm->VideoWindow->Parent(), main.Panel1);
        EXPECT_EQ(main.BtnChange->Tag(), 1);

        // A drag that carries no local file is refused.
        QMimeData web;
        web.setUrls({QUrl("https://example.org/film.mkv")});
        QWidget* client = WidgetFromHandle(main.Handle());
        // The event is built by hand because Drop treats a refused drag as a failure, and here the
        // refusal is the expected result.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(client, &enter);
        EXPECT_FALSE(enter.isAccepted());
        EXPECT_TRUE(messages.empty());
    });
}

TEST_F(PlayerInput, AFileDraggedFromAnotherProgramOpensAndPlays) {
    Run(Clip, [] {
        TMainForm& main = *MainForm;
        // A player that is playing ignores dropped files, so it is stopped first.
        main.tbStop->Click();
        ASSERT_TRUE(Reaches(gsStopped));
        const TPoint at = MiddleOf(*main.Panel1);
        const std::string uri = QUrl::fromLocalFile(QString::fromStdString(LongClip)).toString().toStdString();
        // A URI list ends each line with a carriage return and a line feed, which the other
        // program has to supply itself.
        test::XdndDrop drag(FrameWidget(main)->winId(), at.x, at.y, uri + "\r\n");
        std::atomic<bool> done = false;
        test::XdndResult result;
        // Join blocks until the drag is over, and the drag needs answers from the player's window.
        // A second thread therefore waits for it while this one keeps delivering messages; joining
        // here directly would leave the drag unanswered.
        std::thread wait([&] {
            result = drag.Join();
            done = true;
        });
        WaitFor([&done] { return done.load(); }, 8);
        // The result is read only after this join, which makes the other thread's write to it
        // visible here. The atomic flag serves just to end the wait above.
        wait.join();
        EXPECT_TRUE(result.accepted) << result.problem;
        EXPECT_TRUE(result.dataSent) << result.problem;
        EXPECT_TRUE(result.finished) << result.problem;
        // The file may be opened a little after the drag has been reported as finished, hence a
        // further wait of up to 3 s.
        EXPECT_TRUE(WaitFor([&main] { return main.MediaFileName() == LongClip; }, 3)) << main.MediaFileName();
        EXPECT_TRUE(Reaches(gsPlaying));
        EXPECT_EQ(frmVideoForm->VideoWindow->Parent(), main.Panel1);
    });
}

TEST_F(PlayerInput, SpacePausesAndPlaysOnBothForms) {
    // With 240 s of film the clip does not run out during the test, so a change of state comes
    // from a key and not from the end of the file.
    Run(LongClip, [] {
        TMainForm& main = *MainForm;
        Activate(main);
        // The button has the focus: Space is the player's, not a click of it.
        main.BtnChange->SetFocus();
        Settle();
        PressKey("space");
        EXPECT_TRUE(Reaches(gsPaused));
        EXPECT_EQ(main.BtnChange->Tag(), 1) << "Space clicked the focused button";
        PressKey("space");
        EXPECT_TRUE(Reaches(gsPlaying));

        PressKey("c");  // Change Display: the picture in the video form
        ASSERT_TRUE(WaitFor([] { return frmVideoForm->Visible(); }));
        EXPECT_EQ(main.BtnChange->Tag(), 0);
        // Showing the form does not settle which window gets the keys. Activating it makes sure
        // that the next Space is handled by the video form and not by the main one.
        Activate(*frmVideoForm);
        PressKey("space");
        EXPECT_TRUE(Reaches(gsPaused));
        PressKey("space");
        EXPECT_TRUE(Reaches(gsPlaying));
        // Sent while the video form is active, so this also checks that the key works from there.
        PressKey("c");
        EXPECT_TRUE(WaitFor([&main] { return main.BtnChange->Tag() == 1; }));
        EXPECT_EQ(frmVideoForm->VideoWindow->Parent(), main.Panel1);
    });
}

TEST_F(PlayerInput, ArrowsAndPageKeysSeek) {
    Run(LongClip, [] {
        TMainForm& main = *MainForm;
        Activate(main);
        // Playback would move the position between a key and its check; in pause only the keys
        // move it.
        PressKey("space");
        ASSERT_TRUE(Reaches(gsPaused));
        // The offsets add up: Page_Up gives 60, two steps of 5 give 65 and 70, Left goes back to
        // 65, and Page_Down takes off 60 and leaves 5. The last Page_Down would pass the
        // beginning, where the position has to stop at 0.
        struct Step {
            const char* key;
            double expected;  // seconds, from the start
        } steps[] = {{"Page_Up", 60}, {"Right", 65}, {"Right", 70}, {"Left", 65}, {"Page_Down", 5}, {"Left", 0},
                     {"Page_Down", 0}};
        double start = PositionSeconds();
        ASSERT_GE(start, 0);
        for (const Step& step : steps) {
            PressKey(step.key);
            // An expected 0 means the beginning of the file itself; other values count from where
            // the pause happened. With a start of 0.3 s, Page_Up should reach 60.3 s.
            const double want = step.expected == 0 ? 0 : start + step.expected;
            // The tolerance of 0.5 s is a tenth of the smallest step, so a Left or Right that did
            // nothing fails.
            EXPECT_TRUE(WaitFor([want] { return std::abs(PositionSeconds() - want) < 0.5; }, 5))
                << step.key << ": at " << PositionSeconds() << " s, not " << want;
            EXPECT_EQ(Graph().GetState(), gsPaused) << step.key;
        }
    });
}

TEST_F(PlayerInput, VolumeKeysAndTheWheelGoThroughTheGraphsVolume) {
    Run(LongClip, [] {
        TMainForm& main = *MainForm;
        TFilterGraph& graph = Graph();
        Activate(main);
        // The expected values below are all counted from full volume, so the test stops here if it
        // starts elsewhere.
        ASSERT_EQ(graph.Volume(), 10000);
        PressKey("Down");
        EXPECT_EQ(graph.Volume(), 10000 - TPlayerKeys::VolumeStep);
        PressKey("Down");
        EXPECT_EQ(graph.Volume(), 10000 - 2 * TPlayerKeys::VolumeStep);
        PressKey("Up");
        EXPECT_EQ(graph.Volume(), 10000 - TPlayerKeys::VolumeStep);
        PressKey("m");
        EXPECT_EQ(graph.Volume(), 0);
        // Brings back the level from before the mute, one step below full, and not full volume.
        PressKey("m");
        EXPECT_EQ(graph.Volume(), 10000 - TPlayerKeys::VolumeStep);
        PressKey("m");
        PressKey("Up");  // unmutes at the level before, one step up
        EXPECT_EQ(graph.Volume(), 10000);
        PressKey("Up");  // the graph keeps it within 0..10000
        EXPECT_EQ(graph.Volume(), 10000);

        // The wheel over the picture: one notch, one step.
        TPoint at = MiddleOf(*frmVideoForm->VideoWindow);
        // X reports wheel turns as mouse buttons: 5 is one notch down and 4 one notch up. The
        // pointer stays over the picture, so the second turn needs no move.
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "5"}));
        EXPECT_TRUE(WaitFor([&graph] { return graph.Volume() == 10000 - TPlayerKeys::VolumeStep; }, 3))
            << graph.Volume();
        ASSERT_TRUE(Xdotool({"click", "4"}));
        EXPECT_TRUE(WaitFor([&graph] { return graph.Volume() == 10000; }, 3)) << graph.Volume();
    });
}

// Whether the picture covers the whole monitor on a host of its own.
bool CoversTheMonitor() {
    TDSVideoWindowEx2& picture = *frmVideoForm->VideoWindow;
    TForm* host = picture.FullScreenForm();
    // While the change is under way there may be no host yet, or the picture may not have moved to
    // it. The test then gives false, so WaitFor can simply ask again, and nothing below uses a
    // missing host.
    if (!picture.FullScreen() || !host || picture.Parent() != host) return false;
    QWidget* frame = FrameWidget(*host);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Both the frame and the picture must match the monitor, since a frame of full size could
    // still hold a picture of the old size.
    return frame && frame->isVisible() && frame->geometry() == screen && picture.Width() == screen.width() &&
           picture.Height() == screen.height();
}

// Text for a failed wait, made to work in any state in between: parts that need a host or its
// frame are left out when there is none. On a covered monitor of 1024x768 at the origin it reads
// "full 1 host 1 parent-ok 1 frame 1 0,0 1024x768 picture 1024x768".
std::string Describe() {
    TDSVideoWindowEx2& picture = *frmVideoForm->VideoWindow;
    TForm* host = picture.FullScreenForm();
    std::string s = "full " + std::to_string(picture.FullScreen()) + " host " + std::to_string(host != nullptr);
    if (host) {
        QWidget* frame = FrameWidget(*host);
        s += " parent-ok " + std::to_string(picture.Parent() == host);
        if (frame)
            s += " frame " + std::to_string(frame->isVisible()) + " " + std::to_string(frame->geometry().x()) + "," +
                 std::to_string(frame->geometry().y()) + " " + std::to_string(frame->geometry().width()) + "x" +
                 std::to_string(frame->geometry().height());
    }
    return s + " picture " + std::to_string(picture.Width()) + "x" + std::to_string(picture.Height());
}

bool BackInTheSlot() {
    TDSVideoWindowEx2& picture = *frmVideoForm->VideoWindow;
    // The size is checked along with the parent, because a picture that came back to Panel1 with
    // its full-screen size would not fit the slot.
    return !picture.FullScreen() && picture.Parent() == MainForm->Panel1 && picture.Width() == 182 &&
           picture.Height() == 129;
}

TEST_F(PlayerInput, FullScreenByKeysAndByADoubleClickOnThePicture) {
    Run(LongClip, [] {
        TMainForm& main = *MainForm;
        Activate(main);
        PressKey("f");
        EXPECT_TRUE(WaitFor(CoversTheMonitor, 5)) << "F did not cover the monitor: " << Describe();
        // The full-screen host is a window of its own, so it has to be active before it can get
        // the key that ends full screen.
        Activate(*frmVideoForm->VideoWindow->FullScreenForm());
        PressKey("f");
        EXPECT_TRUE(WaitFor(BackInTheSlot, 5)) << "F did not leave full screen";

        Activate(main);
        PressKey("f");
        ASSERT_TRUE(WaitFor(CoversTheMonitor, 5));
        Activate(*frmVideoForm->VideoWindow->FullScreenForm());
        PressKey("Escape");
        EXPECT_TRUE(WaitFor(BackInTheSlot, 5)) << "Esc did not leave full screen";

        // No activation is needed, as clicks go to whatever is under the pointer. The middle is
        // worked out anew for each double-click, because the picture has moved and changed its
        // size in between.
        DoubleClickAt(MiddleOf(*frmVideoForm->VideoWindow));
        EXPECT_TRUE(WaitFor(CoversTheMonitor, 5)) << "the double-click did not cover the monitor";
        DoubleClickAt(MiddleOf(*frmVideoForm->VideoWindow));
        EXPECT_TRUE(WaitFor(BackInTheSlot, 5)) << "the double-click did not leave full screen";
        // Six changes in and out of full screen must not have interrupted playback.
        EXPECT_EQ(Graph().GetState(), gsPlaying);
    });
}

// The middle of the slider's thumb, on the screen.
TPoint ThumbOf(TTrackBar& Slider) {
    auto* slider = qobject_cast<QSlider*>(WidgetFromHandle(Slider.Handle()));
    // A control that is not backed by a QSlider gives the point (0, 0).
    if (!slider) return {};
    // The style places the thumb from these values, so they are copied from the live slider. They
    // are filled in one by one because QSlider's own function for this is protected.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.tickPosition = slider->tickPosition();
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    // The rectangle is in the slider's coordinates, while xdotool needs a point on the screen.
    const QPoint global = slider->mapToGlobal(handle.center());
    return {global.x(), global.y()};
}

TEST_F(PlayerInput, TheSliderAndTheCaptionFollowPlaybackWithoutSeeking) {
    Run(Clip, [] {
        TMainForm& main = *MainForm;
        TTrackBar& slider = *main.TrackBar2;
        // Every seek of the slider goes through its OnChange: count them.
        int seeks = 0;
        TNotifyEvent seek = slider.OnChange();
        // The counter wraps the form's own handler and still calls it, so a seek would behave as
        // usual and be counted too.
        slider.SetOnChange([&seeks, seek](TObject* Sender) {
            ++seeks;
            seek(Sender);
        });
        // Starts with the present position, so back() is valid from the first call and only
        // changes are recorded.
        std::vector<int> seen{slider.Position()};
        // Used for sampling rather than for its result: each call of the condition notes a new
        // position, and the wait ends at 90 or when the clip stops playing.
        WaitFor(
            [&] {
                if (slider.Position() != seen.back()) seen.push_back(slider.Position());
                return Graph().GetState() != gsPlaying || slider.Position() >= 90;
            },
            8);
        EXPECT_GE(seen.size(), 4u) << "the slider did not follow";
        // Repeated positions were never recorded, so what this rejects is a slider that jumped
        // backwards.
        for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
        // The slider must be moved without its OnChange firing; otherwise following playback would
        // itself seek the graph again and again.
        EXPECT_EQ(seeks, 0);
        const std::string caption = frmVideoForm->Caption();
        // Only the part of the time that stays the same is compared: "0:0" fits every second from
        // 0:00 to 0:09, so it does not matter how far the clip has come.
        EXPECT_EQ(caption.rfind("av.mp4 \u2014 0:0", 0), 0u) << caption;
        EXPECT_NE(caption.find(" / 0:03"), std::string::npos) << caption;
        EXPECT_TRUE(slider.ShowHint());
        EXPECT_NE(slider.Hint().find(" / 0:03"), std::string::npos) << slider.Hint();
        // The counting handler refers to a local variable of this script, and the form lives on
        // after it, so the original handler goes back first.
        slider.SetOnChange(seek);
    });
}

TEST_F(PlayerInput, ADragInProgressIsNotPulledBack) {
    Run(LongClip, [] {
        TMainForm& main = *MainForm;
        TTrackBar& slider = *main.TrackBar2;
        // Half way: the slider then moves a step every 2.4 s of playback.
        main.TrackBar2->SetPosition(50);
        // Position 50 of 100 in a clip of 240 s is 120 s. The thumb is looked up only once the
        // seek has arrived.
        ASSERT_TRUE(WaitFor([] { return PositionSeconds() >= 120; }, 5));
        const TPoint thumb = ThumbOf(slider);
        // The button is pressed and not released, so it stays down over the following xdotool
        // calls until the mouseup.
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string(thumb.x), std::to_string(thumb.y), "mousedown", "1"}));
        ASSERT_TRUE(WaitFor([&slider] { return slider.Tracking(); }, 3)) << "the thumb was not taken";
        // Dragged to the start and held there while the file plays on.
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string(thumb.x - 150), std::to_string(thumb.y)}));
        // The pointer goes 150 pixels to the left, which has to bring the thumb to the slider's
        // lowest position.
        ASSERT_TRUE(WaitFor([&slider] { return slider.Position() == 0; }, 3)) << slider.Position();
        // A condition that never holds just lets the player run for 3 s. That is longer than the
        // 2.4 s between two steps, so at least one update of the slider falls due while the thumb
        // is held.
        WaitFor([] { return false; }, 3);
        EXPECT_EQ(slider.Position(), 0) << "the drag was pulled back";
        ASSERT_TRUE(Xdotool({"mouseup", "1"}));
        Settle();
        EXPECT_FALSE(slider.Tracking());
        // Playback was past 120 s before the drag, so a position under 10 s can only come from a
        // seek to the start; the margin allows for what has played since.
        EXPECT_LT(PositionSeconds(), 10) << "the drag did not seek";
    });
}

}  // namespace
}  // namespace vantaro

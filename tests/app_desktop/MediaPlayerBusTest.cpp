// The player's media controls on a session bus of the test's own (the suite runs
// under dbus-run-session), driven from outside with dbus-send as a desktop shell
// or playerctl does, and heard with dbus-monitor: the metadata names the playing
// file by its title tag, PlayPause pauses, Seek moves, the volume follows, and
// PropertiesChanged arrives. Without a session bus the player plays on.
#include "DesktopPlayer.h"

#include "tests/player_e2e/PlayerDriving.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace vantaro {
namespace {

using test::ProgramResult;
using test::RunProgram;
using test::WaitFor;

const std::string Service = "org.mpris.MediaPlayer2.vantaro";
const std::string Path = "/org/mpris/MediaPlayer2";
const std::string Player = "org.mpris.MediaPlayer2.Player";

// Runs a program beside the player's loop, which has to answer it.
ProgramResult Beside(const std::string& Program, const std::vector<std::string>& Args) {
    // The program runs on another thread because this one must stay free for the player to answer.
    // Capturing by reference works since get() returns only after that thread is done with the
    // arguments.
    std::future<ProgramResult> done = std::async(std::launch::async, [&] { return RunProgram(Program, Args); });
    // The result is ignored: if the limit runs out, get() below still blocks until the program
    // ends.
    WaitFor([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30);
    return done.get();
}

ProgramResult Send(std::vector<std::string> Args) {
    // The fixed options go in front, so the caller's list starts with the message name, followed
    // by its typed arguments.
    Args.insert(Args.begin(), {"dbus-send", "--session", "--print-reply", "--dest=" + Service, Path});
    return Beside("/usr/bin/env", Args);
}

ProgramResult Call(const std::string& Method, std::vector<std::string> Args = {}) {
    // Call("Seek", {"int64:2000000"}) sends org.mpris.MediaPlayer2.Player.Seek with that one
    // argument.
    Args.insert(Args.begin(), Player + "." + Method);
    return Send(Args);
}

std::string Property(const std::string& Name) {
    // Returns the reply as dbus-send prints it, type names included, so callers search it for
    // text. The exit code is dropped; a failed call shows up as text that is not found.
    return Send({"org.freedesktop.DBus.Properties.Get", "string:" + Player, "string:" + Name}).out;
}

class MediaPlayerBusTest : public test::DesktopPlayer {
protected:
    LONGLONG Position() {
        // Stays -1 if the call writes nothing, which no position check here accepts.
        LONGLONG position = -1;
        frmVideoForm->MediaSeeking->GetCurrentPosition(&position);
        return position;
    }
};

TEST_F(MediaPlayerBusTest, MetadataNamesTheFileByItsTitleTag) {
    RunWith("titled.mkv", [] {
        const std::string metadata = Property("Metadata");
        EXPECT_NE(metadata.find("\"Démo Clip\""), std::string::npos) << metadata;
        EXPECT_NE(metadata.find("\"file://" VANTARO_FIXTURE_DIR "/titled.mkv\""), std::string::npos) << metadata;
        // MPRIS gives lengths in microseconds, so this is a clip of 6 s.
        EXPECT_NE(metadata.find("int64 6000000"), std::string::npos) << metadata;
        // The path has no closing quote here, because the part after the prefix is left open.
        EXPECT_NE(metadata.find("object path \"/org/vantaro/Track/"), std::string::npos) << metadata;
        EXPECT_NE(Property("PlaybackStatus").find("\"Playing\""), std::string::npos);
        // Identity belongs to the root interface, while Property() asks the Player interface, so
        // the request is spelled out.
        const ProgramResult identity =
            Send({"org.freedesktop.DBus.Properties.Get", "string:org.mpris.MediaPlayer2", "string:Identity"});
        EXPECT_NE(identity.out.find("\"Vantaro\""), std::string::npos) << identity.out << identity.err;
    });
}

TEST_F(MediaPlayerBusTest, MetadataFallsBackToTheFileName) {
    RunWith("video.mp4", [] {
        const std::string metadata = Property("Metadata");
        // The quote right before the name matters: without it, the end of the file's URL would
        // match as well.
        EXPECT_NE(metadata.find("string \"video.mp4\""), std::string::npos) << metadata;
    });
}

TEST_F(MediaPlayerBusTest, PlayPausePausesAndPropertiesChangedArrives) {
    RunWith("titled.mkv", [this] {
        // dbus-monitor hears the player's signals for a few seconds meanwhile.
        std::future<ProgramResult> heard = std::async(std::launch::async, [] {
            // dbus-monitor does not end by itself, so timeout stops it after 4 seconds. That makes
            // the exit code useless, and only the output is read.
            return RunProgram("/usr/bin/env",
                              {"timeout", "4", "dbus-monitor", "--session",
                               "type='signal',path='" + Path + "',member='PropertiesChanged'"});
        });
        // The condition is never true, so this waits out its full limit. A signal sent before the
        // monitor has subscribed would be lost to it.
        test::WaitFor([] { return false; }, 1);  // the monitor is listening
        // Exit code 0 says that the call was answered; the change of state is awaited separately.
        ASSERT_EQ(Call("PlayPause").exitCode, 0);
        EXPECT_TRUE(WaitFor([this] { return Graph().GetState() == gsPaused; }));
        EXPECT_NE(Property("PlaybackStatus").find("\"Paused\""), std::string::npos);
        // The output is complete only once the monitor has ended, and waiting this way does not
        // block the player meanwhile.
        WaitFor([&] { return heard.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10);
        const std::string received = heard.get().out;
        EXPECT_NE(received.find("string \"" + Player + "\""), std::string::npos) << received;
        EXPECT_NE(received.find("string \"PlaybackStatus\""), std::string::npos) << received;
        EXPECT_NE(received.find("string \"Paused\""), std::string::npos) << received;

        // Comes after the monitor has ended, so the text checked above can only stem from the
        // first toggle and what preceded it.
        ASSERT_EQ(Call("PlayPause").exitCode, 0);
        EXPECT_TRUE(WaitFor([this] { return Graph().GetState() == gsPlaying; }));
    });
}

TEST_F(MediaPlayerBusTest, SeekMovesAndVolumeFollows) {
    RunWith("titled.mkv", [this] {
        // Paused, the position changes only through the seeks, so it can be compared with exact
        // bounds.
        ASSERT_EQ(Call("Pause").exitCode, 0);
        ASSERT_TRUE(WaitFor([this] { return Graph().GetState() == gsPaused; }));
        const LONGLONG before = Position();
        ASSERT_EQ(Call("Seek", {"int64:2000000"}).exitCode, 0);  // 2 s on
        // Seek takes microseconds while the graph counts in units of 100 ns, so 2000000 becomes
        // 20000000. The bounds allow 0.1 s either way: from 5000000, the position must land
        // between 24000000 and 26000000.
        EXPECT_TRUE(WaitFor([&] { return Position() >= before + 19'000'000 && Position() <= before + 21'000'000; }))
            << "from " << before << " to " << Position();
        ASSERT_EQ(Call("Seek", {"int64:-60000000"}).exitCode, 0);  // far before the start: the start
        EXPECT_TRUE(WaitFor([&] { return Position() == 0; })) << Position();
        // Neither seek may have started playback.
        EXPECT_EQ(Graph().GetState(), gsPaused);

        // Properties.Set takes its value as a variant, hence the double prefix. The graph's scale
        // is 10000 times larger, so 0.25 arrives as 2500.
        ASSERT_EQ(Send({"org.freedesktop.DBus.Properties.Set", "string:" + Player, "string:Volume",
                        "variant:double:0.25"})
                      .exitCode,
                  0);
        EXPECT_TRUE(WaitFor([this] { return Graph().Volume() == 2500; })) << Graph().Volume();
        EXPECT_NE(Property("Volume").find("double 0.25"), std::string::npos) << Property("Volume");

        ASSERT_EQ(Call("Stop").exitCode, 0);
        EXPECT_TRUE(WaitFor([this] { return Graph().GetState() == gsStopped; }));
    });
}

// Run with DBUS_SESSION_BUS_ADDRESS naming no bus.
TEST_F(MediaPlayerBusTest, WithoutASessionBusThePlayerPlaysOn) {
    RunWith("titled.mkv", [this] {
        // RunWith returns control once playback has begun; passing 5000000, or 0.5 s, shows that
        // the clip really advances.
        EXPECT_TRUE(WaitFor([this] { return Position() > 5'000'000; })) << "it does not play on";
        EXPECT_EQ(Graph().GetState(), gsPlaying);
    });
}

}  // namespace
}  // namespace vantaro

// The build log: what the graph writes into LogFile while it renders, a path
// that cannot be created (logging stays off, LogFile keeps its value), and a
// log file that belongs to one graph at a time.
#include "TestComponents.h"

#include "platform/com/Utf16.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace vantaro::test {
namespace {

namespace fs = std::filesystem;

std::string FixturePath(const char* name) { return std::string(VANTARO_FIXTURE_DIR) + "/" + name; }
// Test paths are built as UTF-8, while RenderFile is given UTF-16, hence the conversion. The log
// text is compared with the UTF-8 form from FixturePath.
std::u16string Fixture(const char* name) { return Utf8ToUtf16(FixturePath(name)).value(); }

// Reads through a stream of its own, so it can be called while a graph still has the log open and
// then sees what has reached the file by that moment. A file that cannot be opened reads as an
// empty string.
std::string Contents(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogFile : public ::testing::Test {
protected:
    fs::path dir;
    std::unique_ptr<TFilterGraph> graph = std::make_unique<TFilterGraph>(nullptr);

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep the directories of parallel runs apart. A leftover from an
        // earlier process with the same id is removed before the directory is created.
        dir = fs::temp_directory_path() / ("fg_log_" + std::to_string(::getpid()) + "_" + test->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The graph is deactivated before the directory goes, because an active graph may still
        // have its log open in there.
        graph->ClearGraph();
        graph->SetActive(false);
        fs::remove_all(dir);
    }
};

TEST_F(LogFile, AfterARenderTheLogTellsHowTheGraphWasBuilt) {
    const std::string path = (dir / "build.log").string();
    graph->SetLogFile(path);
    // Returning false for one name puts the refusal line into the log, while the other filters are
    // built as usual.
    graph->SetOnSelectedFilter(
        [](IMoniker*, const std::u16string& name, const CLSID&) { return name != u"Audio Decoder"; });
    graph->SetActive(true);
    graph->RenderFile(Fixture("av.mp4"));
    const std::string log = Contents(path);
    for (const std::string& expected : {std::string("Build log started"), "RenderFile " + FixturePath("av.mp4"),
                                        "Opened " + FixturePath("av.mp4") + " with File Source",
                                        std::string("Video Decoder"), std::string("Video Renderer"),
                                        std::string("Filter Audio Decoder refused by the application before creation")})
        EXPECT_NE(log.find(expected), std::string::npos) << "missing \"" << expected << "\" in:\n" << log;

    // Deactivation closes it; the next activation starts it anew.
    graph->ClearGraph();
    graph->SetActive(false);
    graph->SetActive(true);
    EXPECT_EQ(Contents(path).find("RenderFile"), std::string::npos);
}

TEST_F(LogFile, APathThatCannotBeCreatedLeavesLoggingOffAndTheNameUnchanged) {
    const std::string first = (dir / "first.log").string();
    graph->SetLogFile(first);
    graph->SetActive(true);
    // The first path lies in a directory that was not created, the second is a directory itself,
    // so neither can be opened as a file for writing.
    for (const fs::path& bad : {dir / "missing" / "x.log", dir}) {
        SCOPED_TRACE(bad.string());
        graph->SetLogFile(bad.string());
        EXPECT_EQ(graph->LogFile(), first);
    }
    // Measured after both failed attempts, so whatever the log got up to its closing is already
    // counted and a difference can come only from the render below.
    const auto size = fs::file_size(first);
    graph->RenderFile(Fixture("audio.wav"));
    EXPECT_EQ(fs::file_size(first), size) << "the previous log was closed: nothing more is written to it";

    const std::string second = (dir / "second.log").string();
    graph->SetLogFile(second);
    EXPECT_EQ(graph->LogFile(), second);
    // Clears the previous build so that the same file can be rendered again; the new log takes
    // effect without a new activation.
    graph->ClearGraph();
    graph->RenderFile(Fixture("audio.wav"));
    EXPECT_NE(Contents(second).find("RenderFile"), std::string::npos);

    graph->SetLogFile("");
    EXPECT_EQ(graph->LogFile(), "");
    // Measured after logging is turned off, for the same reason as with the first log.
    const auto secondSize = fs::file_size(second);
    graph->ClearGraph();
    graph->RenderFile(Fixture("audio.wav"));
    EXPECT_EQ(fs::file_size(second), secondSize) << "an empty name turns logging off";
}

TEST_F(LogFile, ALogFileBelongsToOneGraphAtATime) {
    const std::string path = (dir / "shared.log").string();
    graph->SetLogFile(path);
    graph->SetActive(true);
    graph->RenderFile(Fixture("audio.wav"));
    const std::string written = Contents(path);
    ASSERT_NE(written.find("RenderFile"), std::string::npos);

    TFilterGraph other(nullptr);
    other.SetLogFile(path);
    other.SetActive(true);  // cannot have the file: it logs nothing and leaves it intact
    // A different media file from the first graph's, so the two graphs' lines can be told apart
    // below.
    other.RenderFile(Fixture("video.mp4"));
    EXPECT_EQ(Contents(path), written);
    other.ClearGraph();
    other.SetActive(false);

    graph->ClearGraph();
    // Deactivation gives the file up. The other graph has to be activated again, since its first
    // activation went by without a log.
    graph->SetActive(false);
    other.SetActive(true);  // released now
    other.RenderFile(Fixture("video.mp4"));
    const std::string now = Contents(path);
    EXPECT_NE(now.find("video.mp4"), std::string::npos);
    EXPECT_EQ(now.find("audio.wav"), std::string::npos) << "created anew";
    other.ClearGraph();
    other.SetActive(false);
}

}  // namespace
}  // namespace vantaro::test

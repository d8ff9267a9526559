// The decoding library's log goes through ours: silent on standard error unless
// asked for, and into the graph's build log when one is set.
#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/ffmpeg/FfmpegLog.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace vantaro::test {
namespace {

// A Theora stream whose setup header is damaged: its decoder complains while it opens.
std::u16string DamagedFile() {
    std::string path = std::string(VANTARO_FIXTURE_DIR) + "/dmg_theora_header.ogg";
    return std::u16string(path.begin(), path.end());
}

// Renders the damaged file, with a build log when withLog; returns the log.
std::string Render(bool withLog) {
    RegisterMediaClasses();
    ComPtr<IGraphBuilder> graph;
    EXPECT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()), S_OK);
    char name[] = "/tmp/vantaro_ffmpeglog_XXXXXX";
    int fd = ::mkstemp(name);
    if (withLog) graph->SetLogFile(static_cast<DWORD_PTR>(fd));
    EXPECT_EQ(graph->RenderFile(DamagedFile().c_str(), nullptr), VFW_S_VIDEO_NOT_RENDERED);
    graph->SetLogFile(0);
    graph = nullptr;
    std::string log;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) log.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    std::remove(name);
    return log;
}

TEST(FfmpegLog, SilentByDefaultAndWrittenToTheBuildLog) {
    FfmpegLog::ConfigureEcho(nullptr);
    testing::internal::CaptureStderr();
    std::string log = Render(true);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("huffman"), std::string::npos) << err;
    EXPECT_NE(log.find("FFmpeg: [theora @ "), std::string::npos) << log;
    EXPECT_NE(log.find("huffman tree overflow"), std::string::npos) << log;
}

TEST(FfmpegLog, WrittenToStandardErrorWhenAsked) {
    FfmpegLog::ConfigureEcho("error");
    testing::internal::CaptureStderr();
    std::string log = Render(false);
    std::string err = testing::internal::GetCapturedStderr();
    FfmpegLog::ConfigureEcho(nullptr);
    EXPECT_NE(err.find("huffman tree overflow"), std::string::npos) << err;
    EXPECT_TRUE(log.empty()) << log;
}

}  // namespace
}  // namespace vantaro::test

// TASFWriter on a TFilterGraph: what the graph renders goes into the file, in
// the profile's size and rate.
#include "WriterSupport.h"

#include "media/ASFWriter.h"
#include "media/DirectShowError.h"
#include "media/FilterGraph.h"
#include "platform/com/Utf16.h"
#include "platform/vcl/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vantaro::test {
namespace {

// The writer gets its file name and profile before it joins the graph, and it is attached before
// RenderFile, so rendering can connect the streams to it.
TEST(WriterComponentTest, WritesWhatTheGraphRendersInTheProfile) {
    const std::string out = OutputFolder("component") + "/out.webm";
    TFilterGraph graph(nullptr);
    TASFWriter writer(nullptr);
    writer.SetFileName(out);
    writer.SetProfile(wp360p);
    writer.SetFilterGraph(&graph);
    bool complete = false;
    HRESULT result = E_FAIL;
    graph.SetOnGraphComplete([&](TObject*, HRESULT hr, IBaseFilter*) {
        complete = true;
        result = hr;
    });
    graph.SetActive(true);
    ASSERT_EQ(graph.RenderFile(Utf8ToUtf16(FixturePath("av.mp4")).value()), S_OK);
    ASSERT_TRUE(graph.Play());
    // A deadline turns a graph that never completes into a failure instead of a hang.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The loop pumps application messages while it waits, so a completion that is handed over as a
    // message can reach the callback.
    while (!complete && std::chrono::steady_clock::now() < end) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(complete) << writer.ErrorText();
    EXPECT_EQ(result, S_OK);
    graph.Stop();
    EXPECT_EQ(Probe(out, "", "stream=codec_name"), "vp9\nopus");
    // ConvertTest gets 640 by 480 from the same fixture with default settings, so the height of
    // 360 shows the profile at work.
    EXPECT_EQ(Probe(out, "v:0", "stream=width,height,r_frame_rate"), "640\n360\n30/1");
    EXPECT_EQ(writer.ErrorText(), "");

    EXPECT_THROW(writer.SetFileName("clip.xyz"), EDirectShowException);
    // A refused name must leave the earlier one in place.
    EXPECT_EQ(writer.FileName(), out);
    // The writer is detached while the graph is still active.
    writer.SetFilterGraph(nullptr);
    graph.SetActive(false);
}

}  // namespace
}  // namespace vantaro::test

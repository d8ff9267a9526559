// A device recorded to a file while its preview plays: a TFilterGraph in gmCapture
// with a video window and a TASFWriter attached renders the second screen's capture
// pin into the writer and its preview into the control (one pin for both: the
// builder puts a Smart Tee in between). Each container's file is read back: its one
// video stream, codec, size, a duration that agrees with its frames and with the
// time recorded, the captured colours in a picture, and a play through our graph.
#include "CapturePreview.h"

#include "media/ASFWriter.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "tests/support/RunProgram.h"
#include "tests/writer/WriterSupport.h"

#include <chrono>
#include <cstdlib>

namespace vantaro::test {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::string& text) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) return std::atof(text.c_str());
    return std::atof(text.substr(0, slash).c_str()) / std::atof(text.substr(slash + 1).c_str());
}

// The file's picture at `at` seconds, as 0xRRGGBB per pixel; empty when it could not be read.
std::vector<unsigned> PictureAt(const std::string& file, double at, int width, int height) {
    ProgramResult r = RunProgram("/usr/bin/ffmpeg", {"-v", "error", "-ss", std::to_string(at), "-i", file,
                                                     "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (r.exitCode != 0 || r.out.size() != count * 3) return {};
    std::vector<unsigned> pixels(count);
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = static_cast<unsigned char>(r.out[i * 3]) << 16 | static_cast<unsigned char>(r.out[i * 3 + 1]) << 8 |
                    static_cast<unsigned char>(r.out[i * 3 + 2]);
    return pixels;
}

bool NearRgb(unsigned a, unsigned b) {
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 39) return false;
    return true;
}

class CaptureRecord : public CapturePreview {
protected:
    // Rebuilds the component's graph with `writer` attached (it adds its filter then).
    void Attach(TASFWriter& writer) {
        builder = nullptr;
        capture = nullptr;
        graph->SetActive(false);
        writer.SetFilterGraph(graph.get());
        graph->SetActive(true);
        graph->QueryInterface(IGraphBuilder::iid, builder.PutVoid());
        graph->QueryInterface(ICaptureGraphBuilder2::iid, capture.PutVoid());
    }
};

TEST_F(CaptureRecord, RecordsTheScreenToEachContainerWhileThePreviewShowsIt) {
    constexpr double kRecord = 3.0;
    struct Container {
        const char* extension;
        const char* codec;
    };
    const Container containers[] = {
        {".asf", "wmv2"}, {".wmv", "wmv2"}, {".mkv", "vp8"}, {".webm", "vp9"}, {".mp4", "h264"}};
    const std::string folder = OutputFolder("capture_record");
    form->Show();
    ASSERT_TRUE(WaitPainted(window->Handle()));
    for (const Container& c : containers) {
        SCOPED_TRACE(c.extension);
        const std::string file = folder + "/screen" + c.extension;
        TASFWriter writer(nullptr);
        writer.SetFileName(file);
        Attach(writer);
        ASSERT_TRUE(builder && capture);
        ComPtr<IBaseFilter> source = AddScreenSource();
        ASSERT_TRUE(source);
        ComPtr<IBaseFilter> sink = writer.GetFilter();
        ASSERT_EQ(capture->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, source.Get(), nullptr, sink.Get()),
                  S_OK);
        ASSERT_EQ(capture->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, source.Get(), nullptr, nullptr),
                  VFW_S_NOPREVIEWPIN);

        ASSERT_TRUE(graph->Play());
        const auto start = Clock::now();
        EXPECT_TRUE(WaitUntil([&] { return ShowsQuadrants(); }, 10000)) << "preview while recording " << Seen();
        WaitUntil([&] { return Clock::now() - start >= std::chrono::duration<double>(kRecord); }, 10000);
        graph->Stop();
        const double recorded = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_EQ(writer.ErrorText(), "");
        writer.SetFilterGraph(nullptr);

        EXPECT_EQ(Probe(file, "", "stream=codec_type"), "video") << "one stream, the picture";
        EXPECT_EQ(Probe(file, "v:0", "stream=codec_name"), c.codec);
        EXPECT_EQ(Probe(file, "v:0", "stream=width,height"), "320\n240");
        const double rate = Seconds(Probe(file, "v:0", "stream=avg_frame_rate"));
        const double frames = std::atof(Probe(file, "v:0", "stream=nb_read_frames", {"-count_frames"}).c_str());
        // The pictures keep their stream times: the first one, a capture after Run,
        // starts the file a little after zero.
        const double duration =
            Seconds(Probe(file, "", "format=duration")) - Seconds(Probe(file, "", "format=start_time"));
        ASSERT_GT(rate, 0);
        EXPECT_NEAR(duration, frames / rate, 1.0 / rate) << frames << " frames at " << rate;
        // Recorded from the first picture after Play to Stop: the first picture's
        // latency and the stop's frame at most apart.
        EXPECT_NEAR(duration, recorded, 0.25) << "recorded " << recorded << " s";

        const auto picture = PictureAt(file, duration / 2, 320, 240);
        ASSERT_FALSE(picture.empty());
        const int spots[4][2] = {{80, 60}, {240, 60}, {80, 180}, {240, 180}};
        for (int q = 0; q < 4; ++q)
            EXPECT_TRUE(NearRgb(picture[spots[q][1] * 320 + spots[q][0]], colours[q]))
                << std::hex << picture[spots[q][1] * 320 + spots[q][0]] << " for " << colours[q];
        EXPECT_EQ(PlayToEnd(file), EC_COMPLETE);
    }
}

TEST_F(CaptureRecord, APreviewRenderedFirstMovesBehindTheTeeAndKeepsShowing) {
    const std::string file = OutputFolder("capture_record_preview_first") + "/screen.mkv";
    TASFWriter writer(nullptr);
    writer.SetFileName(file);
    Attach(writer);
    ComPtr<IBaseFilter> source = AddScreenSource();
    ASSERT_TRUE(source);
    ASSERT_EQ(capture->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, source.Get(), nullptr, nullptr),
              VFW_S_NOPREVIEWPIN);
    ASSERT_EQ(capture->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, source.Get(), nullptr,
                                    writer.GetFilter().Get()),
              S_OK);
    ComPtr<IBaseFilter> tee;
    EXPECT_EQ(builder->FindFilterByName(u"Smart Tee", tee.Put()), S_OK);
    // Both outputs are taken: a third chain has no pin.
    EXPECT_EQ(capture->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, source.Get(), nullptr, nullptr),
              VFW_E_NOT_FOUND);

    form->Show();
    ASSERT_TRUE(WaitPainted(window->Handle()));
    ASSERT_TRUE(graph->Play());
    EXPECT_TRUE(WaitUntil([&] { return ShowsQuadrants(); }, 10000)) << Seen();
    const auto start = Clock::now();
    WaitUntil([&] { return Clock::now() - start >= std::chrono::seconds(1); }, 5000);
    graph->Stop();
    writer.SetFilterGraph(nullptr);
    EXPECT_EQ(Probe(file, "v:0", "stream=codec_name"), "vp8");
    EXPECT_GE(std::atoi(Probe(file, "v:0", "stream=nb_read_frames", {"-count_frames"}).c_str()), 20);
}

}  // namespace
}  // namespace vantaro::test

// Converting media files into each container the writer knows: the written files
// are checked with ffprobe and played back through the graph to their end.
#include "WriterSupport.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/TaskMem.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/interfaces/BuilderInterfaces.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace vantaro::test {
namespace {

// An empty probe result becomes -1, which then fails the caller's comparison instead of making
// std::stod throw. Text that is not empty but holds no number still throws.
double Seconds(const std::string& text) { return text.empty() ? -1 : std::stod(text); }

// From the first picture's time to the end of the last one (at `perPicture` each).
double VideoSpan(const std::string& file, double perPicture) {
    // ffprobe lists packets in file order, which need not be display order, so the smallest and
    // largest times are searched for rather than taken from the first and last line.
    std::istringstream times(Probe(file, "v:0", "packet=pts_time"));
    // Both start beyond any real time, so the first line replaces them. With no packets at all the
    // result is hugely negative and fails the comparison.
    double first = 1e9, last = -1e9;
    for (std::string line; std::getline(times, line);) {
        first = std::min(first, Seconds(line));
        last = std::max(last, Seconds(line));
    }
    // The last packet's time is only its start, so one picture's length is added: 75 pictures at
    // 25 a second start between 0 and 2.96 s and span 3.0 s.
    return last - first + perPicture;
}

TEST(ConvertTest, ConvertsIntoEachContainer) {
    struct Row {
        const char* extension;
        const char* video;
        const char* audio;
        // Added to the source's duration before it is compared with the one the file states. For
        // .wmv it is 4096 / 44100, about 0.093 s, more than the tolerance of 0.04 s, so the
        // comparison would fail without it.
        double lead;  // what the container counts in front of the streams
    };
    // ASF counts the 46 ms lead of the wmav2 encoder before both streams.
    const Row rows[] = {{".wmv", "wmv2", "wmav2", 2 * 2048 / 44100.0},
                        {".mkv", "vp8", "opus", 0},
                        {".webm", "vp9", "opus", 0},
                        {".mp4", "h264", "aac", 0}};
    const std::string source = FixturePath("av.mp4");
    const double sourceDuration = Seconds(Probe(source, "", "format=duration"));
    // All rows write into this one folder, which lets the count after the loop cover every
    // conversion at once.
    const std::string folder = OutputFolder("convert");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.extension);
        const std::string out = folder + "/out" + row.extension;
        Conversion c = Convert(source, out);
        // A failed assertion here ends the whole test, not just the row, since the probes below
        // need a finished file.
        ASSERT_TRUE(SUCCEEDED(c.run)) << c.errorText;
        ASSERT_EQ(c.event, EC_COMPLETE) << c.errorText;
        EXPECT_EQ(Probe(out, "v:0", "stream=codec_name"), row.video);
        EXPECT_EQ(Probe(out, "a:0", "stream=codec_name"), row.audio);
        EXPECT_EQ(Probe(out, "v:0", "stream=width,height"), "640\n480");
        // Every picture is there, each in its place: within one picture of the source.
        EXPECT_EQ(Probe(out, "v:0", "stream=nb_read_packets", {"-count_packets"}), "75");
        EXPECT_NEAR(VideoSpan(out, 1.0 / 25), sourceDuration, 1.0 / 25);
        // The file says how long it is.
        EXPECT_NEAR(Seconds(Probe(out, "", "format=duration")), sourceDuration + row.lead, 1.0 / 25);
        EXPECT_EQ(std::filesystem::status(out).permissions() & std::filesystem::perms::group_read,
                  std::filesystem::perms::group_read);  // a file like any other, not a private temporary one
        // Reading the file with ffprobe does not show that this project's own graph can play it,
        // so it is also rendered and run to its end.
        EXPECT_EQ(PlayToEnd(out), EC_COMPLETE);
    }
    // One file per row is expected; a temporary file left beside them would raise the count.
    EXPECT_EQ(FilesIn(folder).size(), std::size(rows));  // nothing beside the written files
}

// Both conversions share one settings object and differ only in the bit rate, so a difference in
// file size comes from that setting alone.
TEST(ConvertTest, SizeFrameRateAndBitRateAreSettable) {
    const std::string folder = OutputFolder("settings");
    const std::string small = folder + "/small.mp4", large = folder + "/large.mp4";
    WriterSettings settings;
    settings.width = 160;
    settings.height = 120;
    settings.frameRateNum = 10;
    settings.videoBitRate = 100000;
    ASSERT_EQ(Convert(FixturePath("video.mp4"), small, settings).event, EC_COMPLETE);
    settings.videoBitRate = 1000000;
    ASSERT_EQ(Convert(FixturePath("video.mp4"), large, settings).event, EC_COMPLETE);
    EXPECT_EQ(Probe(small, "v:0", "stream=width,height"), "160\n120");
    EXPECT_EQ(Probe(small, "v:0", "stream=r_frame_rate"), "10/1");
    // 2 s of 25 pictures a second (0 to 1.96 s), each written in the nearest of the
    // output's places 0.1 s apart: 0 to 2.0 s.
    EXPECT_EQ(Probe(small, "v:0", "stream=nb_read_packets", {"-count_packets"}), "21");
    // Ten times the bit rate is only required to more than double the size, because container
    // overhead and the encoder's rate control keep the size from following the setting exactly.
    EXPECT_GT(std::filesystem::file_size(large), 2 * std::filesystem::file_size(small));
}

// Here the builder creates the writer from a file name and makes the connections itself, instead
// of the by-hand setup that Convert uses.
TEST(ConvertTest, TheCaptureBuilderAddsAWriterByFileName) {
    RegisterMediaClasses();
    const std::string out = OutputFolder("builder") + "/out.mp4";
    ComPtr<ICaptureGraphBuilder2> builder;
    ASSERT_EQ(CoCreateInstanceAs(CLSID_CaptureGraphBuilder2, builder.Put()), S_OK);
    ComPtr<IBaseFilter> writer;
    ComPtr<IFileSinkFilter> sink;
    // No output type is given, so the container has to follow from the name; the probe further
    // down expects the .mp4 pair of codecs.
    ASSERT_EQ(builder->SetOutputFileName(nullptr, Wide(out).c_str(), writer.Put(), sink.Put()), S_OK);
    LPWSTR name = nullptr;
    // GetCurFile hands over a string the caller owns, so it is compared first and then released
    // with CoTaskMemFree.
    ASSERT_EQ(sink->GetCurFile(&name, nullptr), S_OK);
    EXPECT_EQ(std::u16string(name), Wide(out));
    CoTaskMemFree(name);
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(builder->GetFiltergraph(graph.Put()), S_OK);
    ComPtr<IBaseFilter> source;
    ASSERT_EQ(graph->AddSourceFilter(Wide(FixturePath("av.mp4")).c_str(), u"Source", source.Put()), S_OK);
    // The two calls name the same source and writer and differ in the major type, so each one
    // connects one stream to the same file.
    EXPECT_EQ(builder->RenderStream(nullptr, &MEDIATYPE_Video, source.Get(), nullptr, writer.Get()), S_OK);
    EXPECT_EQ(builder->RenderStream(nullptr, &MEDIATYPE_Audio, source.Get(), nullptr, writer.Get()), S_OK);
    // Without a clock the graph runs as fast as it can instead of in real time.
    graph.As<IMediaFilter>()->SetSyncSource(nullptr);
    ASSERT_TRUE(SUCCEEDED(graph.As<IMediaControl>()->Run()));
    LONG code = 0;
    EXPECT_EQ(graph.As<IMediaEvent>()->WaitForCompletion(60000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    // The graph is stopped before ffprobe reads the file.
    graph.As<IMediaControl>()->Stop();
    EXPECT_EQ(Probe(out, "", "stream=codec_name"), "h264\naac");

    ComPtr<IBaseFilter> none;
    // An unknown extension must fail without handing out a filter, which the check on the empty
    // pointer confirms.
    EXPECT_EQ(builder->SetOutputFileName(nullptr, u"/tmp/out.unknown", none.Put(), nullptr), E_INVALIDARG);
    EXPECT_FALSE(none);
}

// Stopping before the end must still finish the file: it has its final name, states a duration and
// plays to its end.
TEST(ConvertTest, StoppingMidwayLeavesACompleteFile) {
    RegisterMediaClasses();
    const std::string folder = OutputFolder("stop");
    const std::string out = folder + "/cut.mkv";
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()), S_OK);
    ComPtr<IBaseFilter> source;
    ASSERT_EQ(graph->AddSourceFilter(Wide(FixturePath("bench_640x480.mp4")).c_str(), u"Source", source.Put()), S_OK);
    ComPtr<MediaFileWriter> writer = MakeFilter<MediaFileWriter>();
    ASSERT_EQ(writer->SetFileName(Wide(out).c_str(), nullptr), S_OK);
    ASSERT_EQ(graph->AddFilter(writer.Get(), u"Writer"), S_OK);
    ComPtr<IPin> in;
    ASSERT_EQ(writer->FindPin(u"Video", in.Put()), S_OK);
    // The graph is connected by hand from the source's first output to the writer's Video input,
    // so no audio takes part.
    ComPtr<IEnumPins> pins;
    source->EnumPins(pins.Put());
    ComPtr<IPin> outPin;
    ASSERT_EQ(pins->Next(1, outPin.Put(), nullptr), S_OK);
    // Connect may insert the filters needed between the two pins, such as a decoder.
    ASSERT_EQ(graph->Connect(outPin.Get(), in.Get()), S_OK);
    auto control = graph.As<IMediaControl>();
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    // Long enough for some pictures to be written. How many depends on the machine, so the
    // duration below is checked against a range and not an exact value.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(control->Stop(), S_OK);
    // Checked right after Stop returns, so the file must have its final name by then, with nothing
    // else beside it.
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"cut.mkv"});
    const double duration = Seconds(Probe(out, "", "format=duration"));
    EXPECT_GT(duration, 0.0);
    EXPECT_LE(duration, 10.05);
    EXPECT_EQ(PlayToEnd(out), EC_COMPLETE);
}

}  // namespace
}  // namespace vantaro::test

/*
 * Builds and runs the graphs for the writer tests and reads back what they produced. Convert and
 * PlayToEnd each register the media classes before they create a graph, run it without a clock and
 * stop it before returning their result. Failures come back as values rather than test assertions,
 * so a test can also expect them. Probe and FilesIn then inspect the files on disk, independently
 * of the graph that wrote them.
 */
#include "WriterSupport.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "tests/support/RunProgram.h"

#include <filesystem>

namespace vantaro::test {

std::string FixturePath(const std::string& name) { return std::string(VANTARO_FIXTURE_DIR) + "/" + name; }

// Widens char by char without decoding UTF-8, so it gives the right text for ASCII paths.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The folder name depends only on `test`, so the outputs of an earlier run are deleted first. Two
// tests that use the same name would delete each other's files.
std::string OutputFolder(const std::string& test) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vantaro_writer_" + test);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

// If the graph or the source cannot be set up, the defaults come back: E_FAIL, no event and no
// text.
Conversion Convert(const std::string& source, const std::string& output, const WriterSettings& settings) {
    RegisterMediaClasses();
    Conversion result;
    ComPtr<IGraphBuilder> graph;
    if (FAILED(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()))) return result;
    ComPtr<IBaseFilter> file;
    if (FAILED(graph->AddSourceFilter(Wide(source).c_str(), u"Source", file.Put()))) return result;
    ComPtr<MediaFileWriter> writer = MakeFilter<MediaFileWriter>();
    // The first failing step skips the others and its code is returned as `run`, although the
    // graph never ran. This is how a refused file name reaches the caller.
    HRESULT hr = writer->SetFileName(Wide(output).c_str(), nullptr);
    if (SUCCEEDED(hr)) hr = writer->SetSettings(settings);
    if (SUCCEEDED(hr)) hr = graph->AddFilter(writer.Get(), u"Writer");
    if (FAILED(hr)) {
        result.run = hr;
        result.errorText = writer->ErrorText();
        return result;
    }
    // Every output of the source, through whatever decoder it takes, into the writer.
    ComPtr<IEnumPins> pins;
    file->EnumPins(pins.Put());
    for (ComPtr<IPin> out; pins->Next(1, out.Put(), nullptr) == S_OK;) {
        // An input that is already connected is passed over, and so is one that refuses the
        // stream. An audio output that Video rejects is therefore tried on Audio next; an output
        // that neither takes stays unconnected without an error.
        for (const char16_t* name : {u"Video", u"Audio"}) {
            ComPtr<IPin> in;
            ComPtr<IPin> peer;
            if (SUCCEEDED(writer->FindPin(name, in.Put())) && FAILED(in->ConnectedTo(peer.Put())) &&
                SUCCEEDED(graph->Connect(out.Get(), in.Get())))
                break;
        }
    }
    graph.As<IMediaFilter>()->SetSyncSource(nullptr);
    auto control = graph.As<IMediaControl>();
    result.run = control->Run();
    if (SUCCEEDED(result.run)) {
        LONG code = 0;
        // If nothing completes within 60 s, the event stays 0.
        if (graph.As<IMediaEvent>()->WaitForCompletion(60000, &code) == S_OK) result.event = code;
        // The completion's parameter: the first event with that code.
        auto events = graph.As<IMediaEvent>();
        LONG c = 0;
        LONG_PTR p1 = 0, p2 = 0;
        // The zero timeout drains only what is already queued. The parameter is copied before
        // FreeEventParams, which may release what it refers to.
        while (events->GetEvent(&c, &p1, &p2, 0) == S_OK) {
            if (c == result.event && !result.eventParam) result.eventParam = p1;
            events->FreeEventParams(c, p1, p2);
        }
    }
    // Stopping comes before the error text is read, so a message set while stopping is included.
    control->Stop();
    result.errorText = writer->ErrorText();
    return result;
}

// Returns 0 both when the file cannot be rendered and when no completion arrives within 30 s.
LONG PlayToEnd(const std::string& file) {
    RegisterMediaClasses();
    ComPtr<IGraphBuilder> graph;
    if (FAILED(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()))) return 0;
    if (FAILED(graph->RenderFile(Wide(file).c_str(), nullptr))) return 0;
    graph.As<IMediaFilter>()->SetSyncSource(nullptr);
    auto control = graph.As<IMediaControl>();
    LONG code = 0;
    if (SUCCEEDED(control->Run())) graph.As<IMediaEvent>()->WaitForCompletion(30000, &code);
    control->Stop();
    return code;
}

std::string Probe(const std::string& file, const std::string& stream, const std::string& entry,
                  const std::vector<std::string>& extra) {
    std::vector<std::string> args{"-v", "error"};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!stream.empty()) args.insert(args.end(), {"-select_streams", stream});
    // These output options leave bare values, one per line, so a width and height query gives
    // "640\n480" once the trailing line break is trimmed.
    args.insert(args.end(), {"-show_entries", entry, "-of", "default=noprint_wrappers=1:nokey=1", file});
    ProgramResult r = RunProgram("/usr/bin/ffprobe", args);
    std::string out = r.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    // The directory's order is unspecified, so callers should compare counts or single names
    // unless they sort.
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

}  // namespace vantaro::test

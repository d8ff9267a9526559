// Graph files: a rendered graph saved, built again in another graph and played
// to the end; the bytes decoded as they were written; and hostile files, each
// refused with its reason and the graph left as it was.
#include "GraphTestFilters.h"

#include "platform/com/CoCreateInstance.h"
#include "platform/com/CompoundFileIo.h"
#include "platform/com/PersistStream.h"
#include "platform/dshow/MediaClasses.h"
#include "platform/dshow/base/BuildLog.h"
#include "platform/dshow/base/InputPinBase.h"
#include "platform/dshow/base/MakeFilter.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/graph/GraphFile.h"
#include "platform/dshow/graph/GraphFileFormat.h"
#include "platform/dshow/graph/GraphTopology.h"
#include "platform/dshow/interfaces/EventCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace vantaro::test {
namespace {

// Whole graphs go through SaveGraphFile and LoadGraphFile, bare bytes through EncodeGraphFile and
// DecodeGraphFile. The fixture registers four classes under the ids here, so that the loader can
// create filters from the class ids it reads. The first test compares the saved and the loaded
// graph by their Shape, the second compares single fields, and the last spoils a valid file in one
// way per row and expects an error code, a piece of the reason and an empty graph.
constexpr CLSID kSinkId = MakeGuid("{7E57C020-0000-4000-8000-000000000000}");
constexpr CLSID kSettingsId = MakeGuid("{7E57C021-0000-4000-8000-000000000000}");
constexpr CLSID kUpId = MakeGuid("{7E57C022-0000-4000-8000-000000000000}");
constexpr CLSID kDownId = MakeGuid("{7E57C023-0000-4000-8000-000000000000}");

// Stands in for the video renderer: takes decoded video and reports the end.
class VideoSink : public FilterBase {
public:
    VideoSink() : FilterBase(kSinkId) { AddPin(std::make_unique<InputPinBase>(this, u"Input")); }
    // Only these uncompressed formats pass, so the graph has to put a decoder in front when the
    // file holds compressed video.
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE& mt) override {
        bool ok = mt.majortype == MEDIATYPE_Video &&
                  (mt.subtype == MEDIASUBTYPE_RGB32 || mt.subtype == MEDIASUBTYPE_YV12 || mt.subtype == MEDIASUBTYPE_I420);
        return ok ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT ReceiveSample(InputPinBase*, const SamplePtr&) override { return S_OK; }
    HRESULT ReceiveEndOfStream(InputPinBase*) override {
        // The graph counts completions per renderer, so the event names this filter; without it
        // WaitForCompletion would run into its timeout. The cast to IBaseFilter comes first
        // because the address of a base can differ from that of the whole object.
        NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
        return S_OK;
    }
};

// A filter without pins that persists one number.
class SettingsFilter : public FilterBase, public IPersistStream {
public:
    SettingsFilter() : FilterBase(kSettingsId) {}
    // Both bases declare the IUnknown methods. Sending them all to FilterBase gives the object one
    // reference count and one identity, whichever interface a caller holds.
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return FilterBase::QueryInterface(riid, ppv); }
    ULONG AddRef() override { return FilterBase::AddRef(); }
    ULONG Release() override { return FilterBase::Release(); }
    HRESULT GetClassID(CLSID* id) override { return FilterBase::GetClassID(id); }
    // Without pins there is no type to check, so a call here would be a mistake.
    HRESULT CheckPinType(PinBase*, const AM_MEDIA_TYPE&) override { return E_UNEXPECTED; }
    // S_OK means changed since the last save, so the settings always count as worth saving.
    HRESULT IsDirty() override { return S_OK; }
    HRESULT Load(IStream* stream) override {
        ULONG read = 0;
        HRESULT hr = stream->Read(&value, sizeof value, &read);
        // A stream may end early and still report success, so the number of bytes is checked as
        // well. Otherwise a cut stream would leave a half-filled value.
        return SUCCEEDED(hr) && read == sizeof value ? S_OK : E_FAIL;
    }
    HRESULT Save(IStream* stream, BOOL) override { return stream->Write(&value, sizeof value, nullptr); }
    HRESULT GetSizeMax(ULONGLONG* size) override {
        *size = sizeof value;
        return S_OK;
    }
    int value = 0;

protected:
    // Adds IPersistStream to what the base answers; without it a query for that interface would
    // not find Load and Save.
    void* QueryOther(REFIID riid) override {
        if (IPersistStream::Implements(riid)) return static_cast<IPersistStream*>(this);
        return FilterBase::QueryOther(riid);
    }
};

// Widens byte by byte, which is right for ASCII text only.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The returned pointers hold references, so the filters stay valid even if the graph changes while
// the caller walks the list.
std::vector<ComPtr<IBaseFilter>> Filters(IFilterGraph* graph) {
    std::vector<ComPtr<IBaseFilter>> filters;
    ComPtr<IEnumFilters> e;
    graph->EnumFilters(e.Put());
    ComPtr<IBaseFilter> f;
    while (e->Next(1, f.Put(), nullptr) == S_OK) filters.push_back(f);
    return filters;
}

// Each filter (name, class) and each connection (pins and type), sorted.
std::vector<std::string> Shape(IFilterGraph* graph) {
    std::vector<std::string> lines;
    for (auto& f : Filters(graph)) {
        CLSID id{};
        f->GetClassID(&id);
        lines.push_back(Narrow(NameOf(f.Get())) + " " + GuidToString(id));
        // Only output pins are walked, so each connection is listed once, from its upstream end.
        for (auto& pin : PinsOf(f.Get(), PINDIR_OUTPUT)) {
            ComPtr<IPin> peer;
            // An unconnected pin has no peer and no connection type, so it adds no line.
            if (pin->ConnectedTo(peer.Put()) != S_OK) continue;
            AM_MEDIA_TYPE mt{};
            // Fills mt with a format block allocated for the caller, which FreeMediaType releases
            // after the text is made.
            pin->ConnectionMediaType(&mt);
            lines.push_back(Narrow(NameOf(f.Get())) + "/" + Narrow(NameOf(pin.Get())) + " -> " +
                            Narrow(NameOf(OwnerOf(peer.Get()).Get())) + "/" + Narrow(NameOf(peer.Get())) + " " +
                            DescribeMediaType(mt));
            FreeMediaType(mt);
        }
    }
    // Sorting makes the result independent of the order in which filters were added, which may
    // differ between a graph that was rendered and one that was loaded.
    std::sort(lines.begin(), lines.end());
    return lines;
}

class GraphFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterMediaClasses();
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/graphfile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    ComPtr<IGraphBuilder> NewGraph() {
        ComPtr<IGraphBuilder> graph;
        // ASSERT_EQ works only in functions that return void, so a failure is recorded here and
        // the empty pointer goes back to the caller.
        EXPECT_EQ(CoCreateInstanceAs(CLSID_FilterGraph, graph.Put()), S_OK);
        return graph;
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
    // The high merit lets RenderFile choose this sink for video by itself.
    ClassOverride sink{RegisteredClass{kSinkId, kFilterCategory, u"Test Video Sink", MERIT_PREFERRED,
                                       FilterFactoryOf<VideoSink>()}};
    // MERIT_DO_NOT_USE keeps this class, and the two below, out of the graph's own search. They
    // are created only where a graph file names their class id.
    ClassOverride settings{RegisteredClass{kSettingsId, kFilterCategory, u"Test Settings", MERIT_DO_NOT_USE,
                                           FilterFactoryOf<SettingsFilter>()}};
    RegisteredTestFilter up{{"Up", kUpId, 0, GUID_NULL, 1, kTypeA}, u"Test Up", MERIT_DO_NOT_USE};
    RegisteredTestFilter down{{"Down", kDownId, 1, kTypeA, 0, GUID_NULL}, u"Test Down", MERIT_DO_NOT_USE};
};

TEST_F(GraphFileTest, ASavedGraphLoadsWithItsSettingsAndPlaysToTheEnd) {
    ComPtr<IGraphBuilder> first = NewGraph();
    ASSERT_EQ(first->RenderFile(Wide(std::string(VANTARO_FIXTURE_DIR) + "/av.mp4").c_str(), nullptr), S_OK);
    ComPtr<SettingsFilter> kept = MakeFilter<SettingsFilter>();
    // Differs from the initial 0, so the same number in the loaded filter can only have come
    // through the file.
    kept->value = 4711;
    ASSERT_EQ(first->AddFilter(kept.Get(), u"Settings"), S_OK);
    std::string reason;
    ASSERT_EQ(SaveGraphFile(first.Get(), Path("av.graph"), &reason), S_OK) << reason;

    ComPtr<IGraphBuilder> second = NewGraph();
    ASSERT_EQ(LoadGraphFile(second.Get(), Path("av.graph"), &reason), S_OK) << reason;
    EXPECT_EQ(Shape(second.Get()), Shape(first.Get()));
    ComPtr<IBaseFilter> loaded;
    ASSERT_EQ(second->FindFilterByName(u"Settings", loaded.Put()), S_OK);
    // The second graph must hold a new object, not the one the first graph still uses.
    EXPECT_NE(loaded.Get(), static_cast<IBaseFilter*>(kept.Get()));
    // The downcast is valid because the factory registered for this class id makes a
    // SettingsFilter.
    EXPECT_EQ(static_cast<SettingsFilter*>(loaded.Get())->value, 4711);

    // Without a clock samples are not held back until their time, so playback runs as fast as it
    // decodes.
    ASSERT_EQ(second.As<IMediaFilter>()->SetSyncSource(nullptr), S_OK);
    ComPtr<IMediaControl> control = second.As<IMediaControl>();
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    LONG code = 0;
    // Waits at most 20 seconds, so a graph that never reaches its end fails the test and does not
    // hang it.
    EXPECT_EQ(second.As<IMediaEventEx>()->WaitForCompletion(20000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    EXPECT_EQ(control->Stop(), S_OK);
}

TEST_F(GraphFileTest, BytesDecodeAsTheyWereWritten) {
    GraphFileContents contents;
    // The first filter carries a file name with letters outside ASCII and some settings; the
    // second leaves both empty, so zero lengths are covered too.
    contents.filters = {{kUpId, u"Up", u"/media/ünïcode.mkv", {1, 2, 3}}, {kDownId, u"Down", u"", {}}};
    // Reads as output pin Out0 of filter 0 to input pin In0 of filter 1; the numbers are positions
    // in the filter list. The two flags differ, so swapping them while encoding or decoding would
    // show.
    GraphFileConnection c{0, u"Out0", 1, u"In0", {kTestMajor, kTypeA, GUID_NULL, false, true, 1234, {9, 8, 7, 6}}};
    contents.connections = {c};
    std::vector<BYTE> bytes;
    std::string reason;
    ASSERT_EQ(EncodeGraphFile(contents, &bytes, &reason), S_OK) << reason;
    GraphFileContents back;
    ASSERT_EQ(DecodeGraphFile(bytes.data(), bytes.size(), &back, &reason), S_OK) << reason;
    ASSERT_EQ(back.filters.size(), 2u);
    EXPECT_EQ(back.filters[0].clsid, kUpId);
    EXPECT_EQ(back.filters[0].fileName, u"/media/ünïcode.mkv");
    EXPECT_EQ(back.filters[0].settings, (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(back.filters[1].name, u"Down");
    ASSERT_EQ(back.connections.size(), 1u);
    const GraphFileConnection& b = back.connections[0];
    EXPECT_EQ(b.outputFilter, 0u);
    EXPECT_EQ(b.inputPin, u"In0");
    EXPECT_EQ(b.type.subtype, kTypeA);
    EXPECT_FALSE(b.type.fixedSizeSamples);
    EXPECT_TRUE(b.type.temporalCompression);
    EXPECT_EQ(b.type.sampleSize, 1234u);
    EXPECT_EQ(b.type.format, (std::vector<BYTE>{9, 8, 7, 6}));

    // Every shorter prefix is refused as damaged, never read past.
    for (std::size_t n = 4; n < bytes.size(); ++n)
        EXPECT_EQ(DecodeGraphFile(bytes.data(), n, &back, &reason), VFW_E_CORRUPT_GRAPH_FILE) << n;
}

TEST_F(GraphFileTest, HostileFilesAreRefusedWithTheirReason) {
    // A valid two-filter graph that each row spoils in one way.
    auto valid = [] {
        GraphFileContents contents;
        // The byte offsets used further down depend on these names. "Up" makes the first record 16
        // bytes of class id, 3 lengths of 4 and 2 characters of 2, together 32; "Down" has two
        // characters more, so 36. With the 12 bytes in front and the connection count of 4 after
        // them, the connection starts at 84. Changing a name here means changing the offsets.
        contents.filters = {{kUpId, u"Up", u"", {}}, {kDownId, u"Down", u"", {}}};
        contents.connections = {{0, u"Out0", 1, u"In0", {kTestMajor, kTypeA, GUID_NULL, true, false, 0, {}}}};
        return contents;
    };
    auto encode = [](const GraphFileContents& contents) {
        std::vector<BYTE> bytes;
        std::string reason;
        EXPECT_EQ(EncodeGraphFile(contents, &bytes, &reason), S_OK) << reason;
        return bytes;
    };
    // Writes the value with its lowest byte first, so 2 becomes 02 00 00 00. The bytes are taken
    // by value, which leaves the caller's valid copy untouched for the next row.
    auto put32 = [](std::vector<BYTE> bytes, std::size_t at, DWORD v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
        return bytes;
    };
    // Offsets in the valid graph: magic and version, the filter count, the first
    // filter's class id, ...; the connection after both filters and its count.
    const std::size_t filterCountAt = 8, firstNameLengthAt = 12 + 16, connectionAt = 12 + 32 + 36 + 4;
    const std::string text = Path("text.graph");
    // The temporary stream closes at the end of the statement, so the text is on disk before a row
    // reads it.
    std::ofstream(text) << "Up -> Down\n";
    const std::string fifo = Path("fifo");
    // Opening a pipe for reading normally blocks until a writer comes, and none ever does here. A
    // loader that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Row {
        const char* what;
        std::vector<CompoundFileStream> streams;  // empty: the file is `path` as it is
        std::string path;
        HRESULT expected;
        // Must occur somewhere in the reported reason, which may say more.
        std::string reasonHas;
    };
    // Wraps the bytes as the one stream "Graph", the name that the wrong stream row shows to be
    // required.
    auto graph = [](std::vector<BYTE> bytes) { return std::vector<CompoundFileStream>{{"Graph", std::move(bytes)}}; };
    // Changes the contents before they are encoded, for files whose bytes are well formed but
    // whose graph cannot be built. Damage to the bytes themselves goes through put32 or a cut
    // copy.
    auto with = [&](std::function<void(GraphFileContents&)> spoil) {
        GraphFileContents contents = valid();
        spoil(contents);
        return graph(encode(contents));
    };
    std::vector<BYTE> whole = encode(valid());
    const GUID unknown = MakeGuid("{DEADBEEF-0000-4000-8000-000000000001}");
    // Each row has one thing wrong, so the code and the reason can be tied to it. For example, the
    // absurd filter count puts FF into bytes 8 to 11, which reads back as 4294967295 and must be
    // reported against the limit of 256.
    const Row rows[] = {
        {"truncated", graph({whole.begin(), whole.begin() + whole.size() / 2}), "", VFW_E_CORRUPT_GRAPH_FILE, "ends inside"},
        {"trailing bytes", graph([&] { auto b = whole; b.push_back(0); return b; }()), "", VFW_E_CORRUPT_GRAPH_FILE,
         "follow the last connection"},
        {"wrong stream", {{"BookMark", whole}}, "", VFW_E_INVALID_FILE_FORMAT, "no stream \"Graph\""},
        {"not a graph", graph({'R', 'I', 'F', 'F', 0, 0}), "", VFW_E_INVALID_FILE_FORMAT, "does not start"},
        {"later version", graph(put32(whole, 4, 2)), "", VFW_E_INVALID_FILE_VERSION, "version 2"},
        {"absurd filter count", graph(put32(whole, filterCountAt, 0xFFFFFFFF)), "", VFW_E_CORRUPT_GRAPH_FILE,
         "4294967295, more than the 256"},
        {"absurd name length", graph(put32(whole, firstNameLengthAt, 0x7FFFFFFF)), "", VFW_E_CORRUPT_GRAPH_FILE,
         "length of filter 0's name"},
        {"unknown class id", with([&](auto& c) { c.filters[1].clsid = unknown; }), "", REGDB_E_CLASSNOTREG,
         "{DEADBEEF-0000-4000-8000-000000000001}"},
        {"missing pin", with([](auto& c) { c.connections[0].inputPin = u"In7"; }), "", VFW_E_NOT_FOUND,
         "\"Down\" has no pin \"In7\""},
        {"pins the wrong way round", with([](auto& c) {
             // Both filters and both pin names exist, so only the direction is wrong. The new
             // connection is built in full before it is assigned, so the type is copied from the
             // old one in time.
             c.connections[0] = {1, u"In0", 0, u"Out0", c.connections[0].type};
         }), "", VFW_E_INVALID_DIRECTION, "was refused"},
        {"filter out of range", graph(put32(whole, connectionAt, 5)), "", VFW_E_CORRUPT_GRAPH_FILE,
         "names filter 5 of 2"},
        {"source is a device", with([](auto& c) { c.filters[0] = {CLSID_FFmpegSource, u"Src", u"/dev/zero", {}}; }), "",
         HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE), "\"/dev/zero\""},
        {"source is a pipe", with([&](auto& c) { c.filters[0] = {CLSID_FFmpegSource, u"Src", Wide(fifo), {}}; }), "",
         HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE), "fifo"},
        {"graph file is a pipe", {}, fifo, HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE), "cannot be read"},
        {"graph file is a device", {}, "/dev/zero", HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE), "cannot be read"},
        {"no compound file", {}, text, STG_E_INVALIDHEADER, "not a readable compound file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string path = row.path;
        // Rows without a path of their own are written to one shared name, each replacing the file
        // of the row before.
        if (path.empty()) {
            path = Path("hostile.graph");
            ASSERT_EQ(WriteCompoundFile(path, row.streams), S_OK);
        }
        // A new graph for every row keeps one failed load from affecting the next.
        ComPtr<IGraphBuilder> target = NewGraph();
        std::string reason;
        EXPECT_EQ(LoadGraphFile(target.Get(), path, &reason), row.expected) << reason;
        EXPECT_NE(reason.find(row.reasonHas), std::string::npos) << reason;
        // Some rows, such as the missing pin, can only fail once a filter exists to be asked, so
        // whatever the loader had added by then must have been taken out again.
        EXPECT_TRUE(Filters(target.Get()).empty());
    }
}

}  // namespace
}  // namespace vantaro::test

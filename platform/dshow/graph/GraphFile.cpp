/*
 * Saves a graph's filters and connections to a compound file and builds them again from it. Saving
 * orders the filters, describes each one and its connections in a GraphFileContents, encodes that
 * to bytes and writes the file last. Loading runs the other way: it reads and decodes the stream,
 * checks the contents, then makes or finds the filters and connects them. Connections name filters
 * by index, so the filter vectors here must keep the same order and length as contents.filters.
 * Refusals pass through Refuse, which pairs the result code with a reason.
 */
#include "platform/dshow/graph/GraphFile.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/com/CompoundFileIo.h"
#include "platform/com/Guid.h"
#include "platform/com/MemoryStream.h"
#include "platform/com/PersistStream.h"
#include "platform/com/TaskMem.h"
#include "platform/com/Utf16.h"
#include "platform/dshow/base/MediaFileCheck.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/graph/GraphFileFormat.h"
#include "platform/dshow/graph/GraphTopology.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"

#include <algorithm>

namespace vantaro {

namespace {

std::string Quoted(std::u16string_view text) {
    auto utf8 = Utf16ToUtf8(text);
    return "\"" + (utf8 ? *utf8 : std::string("?")) + "\"";
}

LPCWSTR Wide(const std::u16string& text) { return reinterpret_cast<LPCWSTR>(text.c_str()); }

// The reason as a sentence: it starts with a capital.
HRESULT Refuse(HRESULT hr, std::string* reason, std::string why) {
    // Only a plain ASCII letter is changed: "filter 2 has ..." becomes "Filter 2 has ...". The
    // messages are put together in lower case so that they can also stand inside a longer
    // sentence.
    if (!why.empty() && why[0] >= 'a' && why[0] <= 'z') why[0] = static_cast<char>(why[0] - 'a' + 'A');
    *reason = std::move(why);
    // Handed back unchanged, so a caller can set the reason and return the code in one statement.
    return hr;
}

std::vector<ComPtr<IBaseFilter>> FiltersOf(IFilterGraph* graph) {
    std::vector<ComPtr<IBaseFilter>> filters;
    ComPtr<IEnumFilters> e;
    // A graph that cannot list its filters is treated as one without filters.
    if (FAILED(graph->EnumFilters(e.Put())) || !e) return filters;
    ComPtr<IBaseFilter> f;
    while (e->Next(1, f.Put(), nullptr) == S_OK) filters.push_back(f);
    return filters;
}

std::u16string PinId(IPin* pin) {
    LPWSTR id = nullptr;
    if (FAILED(pin->QueryId(&id)) || !id) return {};
    // QueryId hands over a string from the task allocator, so it is copied before it is freed.
    std::u16string text(WideView(id));
    CoTaskMemFree(id);
    return text;
}

// ---- saving ----------------------------------------------------------------

HRESULT DescribeFilter(IBaseFilter* filter, GraphFileFilter* out, std::string* reason) {
    out->name = NameOf(filter);
    // The saved name may be all a user knows a filter by, so it leads every message below.
    const std::string label = "filter " + Quoted(out->name);
    if (FAILED(filter->GetClassID(&out->clsid)) || out->clsid == GUID_NULL)
        return Refuse(VFW_E_NOT_ALLOWED_TO_SAVE, reason, label + " has no class id");
    // Loading makes filters by class id and refuses unregistered classes, so such a graph is
    // turned away now rather than when someone tries to open the file.
    if (!ClassRegistry::Instance().Find(out->clsid))
        return Refuse(VFW_E_NOT_ALLOWED_TO_SAVE, reason,
                      label + " is of class " + GuidToString(out->clsid) + ", which is not registered");

    // Both interfaces are optional. A filter without them is saved with an empty file name and
    // empty settings, and CreateSavedFilter skips the matching step for an empty field.
    ComPtr<IFileSourceFilter> source;
    if (SUCCEEDED(filter->QueryInterface(IFileSourceFilter::iid, source.PutVoid())) && source) {
        LPWSTR name = nullptr;
        if (SUCCEEDED(source->GetCurFile(&name, nullptr)) && name) {
            out->fileName = WideView(name);
            CoTaskMemFree(name);
        }
    }

    ComPtr<IPersistStream> persist;
    if (SUCCEEDED(filter->QueryInterface(IPersistStream::iid, persist.PutVoid())) && persist) {
        ComPtr<MemoryStream> stream = MakeCom<MemoryStream>();
        // FALSE leaves the filter's own record of unsaved changes as it is; the graph file is a
        // copy, not the place the filter was loaded from.
        HRESULT hr = persist->Save(stream.Get(), FALSE);
        // The filter's own code is replaced, so callers see the one code that means this graph
        // cannot be saved.
        if (FAILED(hr)) return Refuse(VFW_E_NOT_ALLOWED_TO_SAVE, reason, label + " could not save its settings");
        out->settings = stream->Bytes();
    }
    return S_OK;
}

// Walks output pins only, so a connection is recorded once, from its upstream end. The numbers
// stored are positions in filters, which SaveGraphFile also uses as the order of contents.filters.
HRESULT DescribeConnections(const std::vector<ComPtr<IBaseFilter>>& filters, GraphFileContents* out) {
    for (std::size_t i = 0; i < filters.size(); ++i) {
        for (auto& pin : PinsOf(filters[i].Get(), PINDIR_OUTPUT)) {
            ComPtr<IPin> peer;
            if (pin->ConnectedTo(peer.Put()) != S_OK || !peer) continue;
            ComPtr<IBaseFilter> owner = OwnerOf(peer.Get());
            // Compares interface pointers, so both sides must be the IBaseFilter pointer of the
            // same object.
            auto at = std::find_if(filters.begin(), filters.end(), [&](auto& f) { return f.Get() == owner.Get(); });
            if (at == filters.end()) continue;  // a peer outside the graph is not ours to save
            AM_MEDIA_TYPE mt{};
            // The pin was connected a moment ago, so a failure here means the connection went away
            // in between. The whole save stops, because a file lacking one connection would look
            // complete.
            if (FAILED(pin->ConnectionMediaType(&mt))) return VFW_E_NOT_CONNECTED;
            GraphFileConnection c;
            c.outputFilter = static_cast<DWORD>(i);
            c.outputPin = PinId(pin.Get());
            c.inputFilter = static_cast<DWORD>(at - filters.begin());
            c.inputPin = PinId(peer.Get());
            c.type.majortype = mt.majortype;
            c.type.subtype = mt.subtype;
            c.type.formattype = mt.formattype;
            c.type.fixedSizeSamples = mt.bFixedSizeSamples != FALSE;
            c.type.temporalCompression = mt.bTemporalCompression != FALSE;
            c.type.sampleSize = mt.lSampleSize;
            // The format bytes are copied while mt still owns them; FreeMediaType on the next line
            // releases the block.
            if (mt.pbFormat) c.type.format.assign(mt.pbFormat, mt.pbFormat + mt.cbFormat);
            FreeMediaType(mt);
            out->connections.push_back(std::move(c));
        }
    }
    return S_OK;
}

// ---- loading ---------------------------------------------------------------

HRESULT ReadGraphStream(const std::string& path, GraphFileContents* contents, std::string* reason) {
    auto wide = Utf8ToUtf16(path);
    if (!wide) return Refuse(HRESULT_FROM_WIN32(ERROR_INVALID_NAME), reason, "the graph file's name is not UTF-8");
    // Before anything opens it: a pipe or device would block or never end.
    if (HRESULT hr = CheckMediaFile(Wide(*wide)); FAILED(hr))
        return Refuse(hr, reason, "the graph file cannot be read");
    CompoundFileContents file;
    if (HRESULT hr = ReadCompoundFile(path, &file); FAILED(hr))
        return Refuse(hr, reason, "the graph file is not a readable compound file");
    // The stream is found by name, so other streams in the file do no harm and are ignored.
    auto stream = std::find_if(file.streams.begin(), file.streams.end(),
                               [](const CompoundFileStream& s) { return s.name == "Graph"; });
    if (stream == file.streams.end())
        return Refuse(VFW_E_INVALID_FILE_FORMAT, reason, "the file holds no graph (no stream \"Graph\")");
    std::string why;
    // The decoder's reason goes to a separate string, because it is a fragment such as "it does
    // not start as a graph file" that needs the words put before it here.
    if (HRESULT hr = DecodeGraphFile(stream->bytes.data(), stream->bytes.size(), contents, &why); FAILED(hr))
        return Refuse(hr, reason, "the graph file is damaged: " + why);
    return S_OK;
}

// Everything that can be refused without touching the graph or any file.
HRESULT CheckGraphContents(const GraphFileContents& contents, std::string* reason) {
    // Runs over all filters before LoadGraphFile makes the first one, so a bad last entry costs no
    // work on the graph. It also applies to entries that AlreadyThere will later match with a
    // filter in the graph.
    for (std::size_t i = 0; i < contents.filters.size(); ++i) {
        const GraphFileFilter& f = contents.filters[i];
        const std::string label = "filter " + std::to_string(i) + " (" + Quoted(f.name) + ")";
        if (!ClassRegistry::Instance().Find(f.clsid))
            return Refuse(REGDB_E_CLASSNOTREG, reason,
                          label + " is of class " + GuidToString(f.clsid) + ", which is not registered");
        // An empty name means that the filter had no file when it was saved, so there is nothing
        // to check.
        if (!f.fileName.empty())
            if (HRESULT hr = CheckMediaFile(Wide(f.fileName)); FAILED(hr))
                return Refuse(hr, reason, label + " reads " + Quoted(f.fileName) + ", which cannot be played");
    }
    return S_OK;
}

// Makes the filter, then loads its settings, then opens its file, so the file is opened with the
// settings already in place. The filter is not in the graph yet: on failure nothing has to be
// removed for it, and the caller's reference is all that keeps it.
HRESULT CreateSavedFilter(const GraphFileFilter& f, ComPtr<IBaseFilter>* out, std::string* reason) {
    const std::string label = "filter " + Quoted(f.name);
    HRESULT hr = CoCreateInstance(f.clsid, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid, out->PutVoid());
    // A success code without an object still counts as a failure, and then needs a failing code of
    // its own.
    if (FAILED(hr) || !*out) return Refuse(FAILED(hr) ? hr : E_NOINTERFACE, reason, label + " could not be made");
    if (!f.settings.empty()) {
        ComPtr<IPersistStream> persist;
        // Settings were saved only from a filter that had IPersistStream, so the class registered
        // now behaves differently from the one that was saved. Going on would give a filter with
        // default settings and no word about it.
        if (FAILED((*out)->QueryInterface(IPersistStream::iid, persist.PutVoid())) || !persist)
            return Refuse(E_NOINTERFACE, reason, label + " has saved settings but cannot load them");
        ComPtr<MemoryStream> stream = MakeCom<MemoryStream>(f.settings);
        if (hr = persist->Load(stream.Get()); FAILED(hr))
            return Refuse(hr, reason, label + " refused its saved settings");
    }
    if (!f.fileName.empty()) {
        ComPtr<IFileSourceFilter> source;
        if (FAILED((*out)->QueryInterface(IFileSourceFilter::iid, source.PutVoid())) || !source)
            return Refuse(E_NOINTERFACE, reason, label + " has a file name but reads no files");
        // The null media type leaves it to the source to find out what the file holds.
        if (hr = source->Load(Wide(f.fileName), nullptr); FAILED(hr))
            return Refuse(hr, reason, label + " could not open " + Quoted(f.fileName));
    }
    return S_OK;
}

// A filter the graph holds already under the saved name and of the saved class
// (one an application keeps in its graph, say a renderer): used as it is.
ComPtr<IBaseFilter> AlreadyThere(IFilterGraph* graph, const GraphFileFilter& f) {
    ComPtr<IBaseFilter> filter;
    CLSID clsid{};
    // All conditions must hold: a filter of the same name but another class is not taken, and a
    // nameless entry is never looked up. Null tells LoadGraphFile to make a new filter.
    if (f.name.empty() || FAILED(graph->FindFilterByName(Wide(f.name), filter.Put())) || !filter ||
        FAILED(filter->GetClassID(&clsid)) || clsid != f.clsid)
        return nullptr;
    return filter;
}

// Makes one saved connection. The pins are looked up here and not ahead of time for all
// connections, because some pins appear only after an earlier connection has been made.
HRESULT Connect(IFilterGraph* graph, const std::vector<ComPtr<IBaseFilter>>& filters,
                const GraphFileContents& contents, std::size_t index, std::string* reason) {
    const GraphFileConnection& c = contents.connections[index];
    // The filter index needs no check: DecodeGraphFile refuses indexes outside the filter list,
    // and LoadGraphFile fills filters with one entry per saved filter.
    auto findPin = [&](DWORD filter, const std::u16string& id, ComPtr<IPin>* pin) {
        if (SUCCEEDED(filters[filter]->FindPin(Wide(id), pin->Put())) && *pin) return S_OK;
        return Refuse(VFW_E_NOT_FOUND, reason,
                      "connection " + std::to_string(index) + ": filter " + Quoted(contents.filters[filter].name) +
                          " has no pin " + Quoted(id));
    };
    ComPtr<IPin> out, in;
    // Both pins are found before the media type is built, so these early returns have no format
    // block to free.
    if (HRESULT hr = findPin(c.outputFilter, c.outputPin, &out); FAILED(hr)) return hr;
    if (HRESULT hr = findPin(c.inputFilter, c.inputPin, &in); FAILED(hr)) return hr;

    // The saved type is given in full, so the pins are asked for the same type as before instead
    // of choosing one themselves. Fields that are not in the file stay zero from the initializer.
    AM_MEDIA_TYPE mt{};
    mt.majortype = c.type.majortype;
    mt.subtype = c.type.subtype;
    mt.formattype = c.type.formattype;
    mt.bFixedSizeSamples = c.type.fixedSizeSamples;
    mt.bTemporalCompression = c.type.temporalCompression;
    mt.lSampleSize = c.type.sampleSize;
    if (!c.type.format.empty()) {
        BYTE* block = AllocFormatBuffer(mt, static_cast<ULONG>(c.type.format.size()));
        if (!block) return E_OUTOFMEMORY;
        std::copy(c.type.format.begin(), c.type.format.end(), block);
    }
    HRESULT hr = graph->ConnectDirect(out.Get(), in.Get(), &mt);
    // Freed before hr is examined, so a refused connection does not leak the format block.
    FreeMediaType(mt);
    if (FAILED(hr))
        return Refuse(hr, reason,
                      "connection " + std::to_string(index) + " from " + Quoted(contents.filters[c.outputFilter].name) +
                          " pin " + Quoted(c.outputPin) + " to " + Quoted(contents.filters[c.inputFilter].name) +
                          " pin " + Quoted(c.inputPin) + " was refused");
    return S_OK;
}

}  // namespace

HRESULT SaveGraphFile(IFilterGraph* graph, const std::string& path, std::string* reason) {
    if (!graph || !reason) return E_POINTER;
    // Sources first, so that a loader connects each filter's input before its
    // outputs (a demultiplexer's outputs exist only once its input is connected).
    std::vector<ComPtr<IBaseFilter>> filters = DownstreamFirst(FiltersOf(graph));
    // For source -> decoder -> renderer the list arrives as renderer, decoder, source and is
    // turned to source 0, decoder 1, renderer 2. DescribeConnections walks in that order, so the
    // file lists 0 -> 1 before 1 -> 2 and Connect can take them as they come.
    std::reverse(filters.begin(), filters.end());

    GraphFileContents contents;
    // One entry per filter and no skipping: the index of an entry must equal the filter's index in
    // filters.
    for (auto& filter : filters) {
        GraphFileFilter f;
        if (HRESULT hr = DescribeFilter(filter.Get(), &f, reason); FAILED(hr)) return hr;
        contents.filters.push_back(std::move(f));
    }
    if (HRESULT hr = DescribeConnections(filters, &contents); FAILED(hr))
        return Refuse(hr, reason, "a connection changed while the graph was being saved");

    std::vector<CompoundFileStream> streams(1);
    streams[0].name = "Graph";
    // Refuse takes its text by value, so *reason is copied before it is overwritten. This pass
    // gives it a capital and swaps the encoder's E_INVALIDARG for the code that callers of a save
    // expect.
    if (HRESULT hr = EncodeGraphFile(contents, &streams[0].bytes, reason); FAILED(hr))
        return Refuse(VFW_E_NOT_ALLOWED_TO_SAVE, reason, *reason);
    // Writing comes last, so a graph that is refused above leaves an existing file at path
    // untouched.
    if (HRESULT hr = WriteCompoundFile(path, streams); FAILED(hr))
        return Refuse(hr, reason, "the graph file could not be written");
    return S_OK;
}

HRESULT LoadGraphFile(IFilterGraph* graph, const std::string& path, std::string* reason) {
    if (!graph || !reason) return E_POINTER;
    GraphFileContents contents;
    if (HRESULT hr = ReadGraphStream(path, &contents, reason); FAILED(hr)) return hr;
    if (HRESULT hr = CheckGraphContents(contents, reason); FAILED(hr)) return hr;

    // Two lists with different jobs: added holds only what this call put into the graph and is
    // what undo removes, while filters has an entry for every saved filter, so the saved indexes
    // fit it.
    std::vector<ComPtr<IBaseFilter>> added;
    auto undo = [&](HRESULT hr) {
        for (auto& filter : added) graph->RemoveFilter(filter.Get());
        return hr;
    };
    std::vector<ComPtr<IBaseFilter>> filters;
    for (const GraphFileFilter& f : contents.filters) {
        ComPtr<IBaseFilter> filter = AlreadyThere(graph, f);
        if (filter) {
            // Goes into filters only; in added, a later failure would take the application's own
            // filter out of its graph.
            filters.push_back(filter);
            continue;
        }
        if (HRESULT hr = CreateSavedFilter(f, &filter, reason); FAILED(hr)) return undo(hr);
        if (HRESULT hr = graph->AddFilter(filter.Get(), Wide(f.name)); FAILED(hr))
            return undo(Refuse(hr, reason, "filter " + Quoted(f.name) + " could not join the graph"));
        // Recorded only after AddFilter succeeded, so undo does not remove a filter that never
        // joined.
        added.push_back(filter);
        filters.push_back(filter);
    }
    // Starts once all filters are in the graph, and keeps the saved order, on which pins that
    // appear late depend.
    for (std::size_t i = 0; i < contents.connections.size(); ++i)
        if (HRESULT hr = Connect(graph, filters, contents, i, reason); FAILED(hr)) return undo(hr);
    return S_OK;
}

}  // namespace vantaro

/*
 * Turns a file name into a loaded source filter. The file is checked first, so a bad name fails
 * before any source is created. Each registered source is then created, announced through the
 * callback and asked to load, and the first success ends the search.
 */
#include "platform/dshow/graph/SourceSelection.h"

#include "platform/dshow/base/BuildLog.h"
#include "platform/dshow/base/MediaFileCheck.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"

namespace vantaro {

HRESULT LoadFileSource(LPCWSTR fileName, const std::function<bool(IUnknown* source)>& starting,
                       ComPtr<IBaseFilter>* source, std::vector<std::string>* log) {
    if (!source || !log) return E_POINTER;
    *source = nullptr;
    HRESULT hr = CheckMediaFile(fileName);
    std::string shown = fileName ? Narrow(WideView(fileName)) : std::string("(none)");
    if (FAILED(hr)) {
        log->push_back("Cannot open " + shown + ": " + HResultText(hr));
        return hr;
    }
    // Stays the result when no registered class can be created and offers IFileSourceFilter.
    HRESULT verdict = VFW_E_CANNOT_LOAD_SOURCE_FILTER;
    bool tried = false;
    for (const RegisteredClass& entry : ClassRegistry::Instance().Entries(kSourceCategory)) {
        ComPtr<IBaseFilter> filter;
        if (FAILED(CoCreateInstance(entry.clsid, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid, filter.PutVoid())))
            continue;
        ComPtr<IFileSourceFilter> file;
        if (FAILED(QueryInterfaceAs(filter.Get(), file.Put())) || !file) continue;
        // Called before Load, which may block for long, so that a canceller already holds the
        // source by then.
        if (starting && !starting(filter.Get())) return E_ABORT;
        hr = file->Load(fileName, nullptr);
        if (SUCCEEDED(hr)) {
            log->push_back("Opened " + shown + " with " + Narrow(entry.friendlyName));
            *source = filter;
            return S_OK;
        }
        log->push_back(Narrow(entry.friendlyName) + " cannot open " + shown + ": " + HResultText(hr));
        if (hr == E_ABORT) return hr;
        // If the first source reports a damaged file and the second an unknown format, the caller
        // gets the damaged file.
        if (!tried) verdict = hr;  // the best source's reason is the one reported
        tried = true;
    }
    return verdict;
}

}  // namespace vantaro

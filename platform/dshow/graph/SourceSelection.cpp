#include "platform/dshow/graph/SourceSelection.h"

#include "platform/dshow/base/BuildLog.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/GraphInterfaces.h"
#include "platform/dshow/interfaces/Uuids.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/CoCreateInstance.h"
#include "platform/com/Utf16.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vantaro {

HRESULT CheckMediaFile(LPCWSTR fileName) {
    if (!fileName) return E_POINTER;
    auto path = Utf16ToUtf8(WideView(fileName));
    if (!path || path->empty() || path->find('\0') != std::string::npos) return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    struct stat info {};
    if (::stat(path->c_str(), &info) != 0) {
        switch (errno) {
            case ENOENT: return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
            case ENOTDIR: return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
            case EACCES: return E_ACCESSDENIED;
            case ENAMETOOLONG: return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
            case ELOOP: return HRESULT_FROM_WIN32(ERROR_CANT_RESOLVE_FILENAME);
            default: return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
        }
    }
    if (S_ISDIR(info.st_mode)) return HRESULT_FROM_WIN32(ERROR_DIRECTORY);
    // Pipes and devices could block the reader for ever or never end; only plain files play.
    if (!S_ISREG(info.st_mode)) return HRESULT_FROM_WIN32(ERROR_BAD_FILE_TYPE);
    if (::access(path->c_str(), R_OK) != 0) return E_ACCESSDENIED;
    if (info.st_size == 0) return VFW_E_UNKNOWN_FILE_TYPE;  // nothing to recognise
    return S_OK;
}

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
    HRESULT verdict = VFW_E_CANNOT_LOAD_SOURCE_FILTER;
    bool tried = false;
    for (const RegisteredClass& entry : ClassRegistry::Instance().Entries(kSourceCategory)) {
        ComPtr<IBaseFilter> filter;
        if (FAILED(CoCreateInstance(entry.clsid, nullptr, CLSCTX_INPROC_SERVER, IBaseFilter::iid, filter.PutVoid())))
            continue;
        ComPtr<IFileSourceFilter> file;
        if (FAILED(QueryInterfaceAs(filter.Get(), file.Put())) || !file) continue;
        if (starting && !starting(filter.Get())) return E_ABORT;
        hr = file->Load(fileName, nullptr);
        if (SUCCEEDED(hr)) {
            log->push_back("Opened " + shown + " with " + Narrow(entry.friendlyName));
            *source = filter;
            return S_OK;
        }
        log->push_back(Narrow(entry.friendlyName) + " cannot open " + shown + ": " + HResultText(hr));
        if (hr == E_ABORT) return hr;
        if (!tried) verdict = hr;  // the best source's reason is the one reported
        tried = true;
    }
    return verdict;
}

}  // namespace vantaro

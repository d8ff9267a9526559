// DVD rendering through the DVD graph builder, and bookmarks: the navigator's
// state saved into and restored from a compound file with one stream "BookMark".
#include "FilterGraph.h"

#include "DirectShowError.h"

#include "platform/com/ObjectStream.h"
#include "platform/com/StorageTypes.h"
#include "platform/com/StructuredStorage.h"
#include "platform/dshow/interfaces/Errors.h"

namespace vantaro {

namespace {

// STGM_CREATE replaces a file of the same name, so saving again overwrites the earlier bookmark.
// Streams inside a storage have to be opened with STGM_SHARE_EXCLUSIVE, hence its use for both
// file and stream.
constexpr DWORD kCreateForWriting = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;  // 0x1011
constexpr DWORD kOpenForReading = STGM_SHARE_EXCLUSIVE | STGM_READ;                   // 0x10
const char16_t kBookmarkStream[] = u"BookMark";

// Reinterprets without copying, relying on the 16-bit wchar_t of Windows; the result lives only as
// long as the text passed in.
LPCWSTR Wide(const char16_t* text) { return reinterpret_cast<LPCWSTR>(text); }

}  // namespace

HRESULT TFilterGraph::RenderDVD(AM_DVD_RENDERSTATUS& Status, const std::u16string& FileName, int Flags) {
    if (!FDVDBuilder) return VFW_E_DVD_RENDERFAIL;
    ControlEvents(ceDVDRendering, Flags);
    // A null path makes the builder search for a DVD volume itself.
    const LPCWSTR path = FileName.empty() ? nullptr : Wide(FileName.c_str());
    HRESULT hr = CheckDSError(FDVDBuilder->RenderDvdVideoVolume(path, static_cast<DWORD>(Flags), &Status));
    // S_FALSE means the graph was built but not completely; Status then tells what is lacking.
    // Both results count as rendered.
    if (hr == S_OK || hr == S_FALSE) {
        ControlEvents(ceDVDRendered, Flags);
        UpdateGraph();
    }
    return hr;
}

// Returns silently when a step fails. The navigator's state is fetched before the file is created,
// so a failed GetState leaves an existing bookmark as it was.
void TFilterGraph::DVDSaveBookmark(const std::u16string& FileName) {
    if (!FActive || FMode != gmDVD) return;
    ComPtr<IDvdInfo2> info = Query<IDvdInfo2>();
    if (!info) return;
    ComPtr<IDvdState> state;
    if (FAILED(info->GetState(state.Put())) || !state) return;
    ComPtr<IStorage> storage;
    if (FAILED(StgCreateDocfile(Wide(FileName.c_str()), kCreateForWriting, 0, storage.Put())) || !storage) return;
    ComPtr<IStream> stream;
    if (FAILED(storage->CreateStream(Wide(kBookmarkStream), kCreateForWriting, 0, 0, stream.Put())) || !stream) return;
    ComPtr<IPersistStream> persist;
    // OleSaveToStream writes the object's class id ahead of its data; OleLoadFromStream needs that
    // id to recreate the state when restoring.
    if (SUCCEEDED(state->QueryInterface(IPersistStream::iid, persist.PutVoid()))) OleSaveToStream(persist.Get(), stream.Get());
}

void TFilterGraph::DVDRestoreBookmark(const std::u16string& FileName) {
    ComPtr<IDvdControl2> control = Query<IDvdControl2>();
    if (!control) return;
    ComPtr<IStorage> storage;
    if (FAILED(StgOpenStorage(Wide(FileName.c_str()), nullptr, kOpenForReading, nullptr, 0, storage.Put())) || !storage)
        return;
    ComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(Wide(kBookmarkStream), nullptr, kOpenForReading, 0, stream.Put())) || !stream) return;
    ComPtr<IDvdState> state;
    if (FAILED(OleLoadFromStream(stream.Get(), IDvdState::iid, state.PutVoid())) || !state) return;
    ComPtr<IDvdCmd> cmd;
    CheckDSError(control->SetState(state.Get(), 0, cmd.Put()));
    // SetState may finish later, so this blocks until the navigator is done with the command.
    if (cmd) cmd->WaitForEnd();
    // The references are dropped from the inside out, the stream before the storage that contains
    // it.
    cmd = nullptr;
    control = nullptr;
    state = nullptr;
    stream = nullptr;
    storage = nullptr;
}

}  // namespace vantaro

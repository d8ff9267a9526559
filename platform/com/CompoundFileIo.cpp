/*
 * Reads and writes the top-level streams of OLE compound files through libgsf and translates
 * failures into STG_E codes. Both directions check the path with the file system first, then
 * initialise libgsf and open the file. Reading tests the signature, copies each stream into memory
 * and merely flags sub-storages; the caller's result is filled only once everything has been read.
 * Writing adds the streams one by one to a container on top of a file sink, and the closing steps
 * decide whether the target is replaced.
 */
#include "CompoundFileIo.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <array>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <memory>

namespace vantaro {

namespace {

// Lets unique_ptr drop a GObject reference, so the early returns below release whatever libgsf
// objects are open by then.
struct GObjectUnref {
    void operator()(gpointer p) const {
        if (p) g_object_unref(p);
    }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
    void operator()(GError* e) const {
        if (e) g_error_free(e);
    }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

// The first bytes of every compound file.
constexpr std::array<guint8, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Largest piece read at once, so that a corrupt size field cannot make us
// allocate more than the file actually delivers.
constexpr gsf_off_t kReadChunk = 64 * 1024;

HRESULT FileErrorToStg(const GError* error, bool creating) {
    if (!error || error->domain != G_FILE_ERROR) return creating ? STG_E_WRITEFAULT : STG_E_ACCESSDENIED;
    switch (error->code) {
        // When reading, the file itself is missing; when creating, a missing target is normal, so
        // the error points to its folder.
        case G_FILE_ERROR_NOENT: return creating ? STG_E_PATHNOTFOUND : STG_E_FILENOTFOUND;
        case G_FILE_ERROR_NOTDIR:
        case G_FILE_ERROR_NAMETOOLONG: return STG_E_PATHNOTFOUND;
        case G_FILE_ERROR_ACCES:
        case G_FILE_ERROR_PERM:
        case G_FILE_ERROR_ROFS:
        case G_FILE_ERROR_ISDIR: return STG_E_ACCESSDENIED;
        case G_FILE_ERROR_NOSPC: return STG_E_MEDIUMFULL;
        default: return creating ? STG_E_WRITEFAULT : STG_E_READFAULT;
    }
}

// File system conditions libgsf reports only vaguely, checked first.
HRESULT CheckReadablePath(const std::string& path) {
    std::error_code ec;
    // With an error code, a missing path does not throw. It is no directory either, so it passes
    // here and the open call reports it.
    auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) return STG_E_ACCESSDENIED;
    return S_OK;
}

HRESULT CheckWritablePath(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return STG_E_ACCESSDENIED;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent path, which means the current folder.
    if (parent.empty()) parent = ".";
    if (!std::filesystem::is_directory(parent, ec)) return STG_E_PATHNOTFOUND;
    // The file is written beside its target and renamed over it, so the folder must
    // take new entries; libgsf would only report a vague write failure.
    if (::access(parent.c_str(), W_OK | X_OK) != 0) return STG_E_ACCESSDENIED;
    // Renaming over a file needs rights on the folder only, so without this test a write-protected
    // target would be replaced.
    if (std::filesystem::exists(path, ec) && ::access(path.c_str(), W_OK) != 0) return STG_E_ACCESSDENIED;
    return S_OK;
}

void EnsureGsfInitialised() {
    // Initialising a local static runs gsf_init once, even when several threads arrive together.
    static const bool initialised = [] {
        gsf_init();
        return true;
    }();
    (void)initialised;
}

bool HasSignature(GsfInput* input) {
    if (gsf_input_size(input) < static_cast<gsf_off_t>(kSignature.size())) return false;
    const guint8* head = gsf_input_read(input, kSignature.size(), nullptr);
    bool ok = head && std::memcmp(head, kSignature.data(), kSignature.size()) == 0;
    // The read moved the position, so it goes back to the start for the container parser.
    gsf_input_seek(input, 0, G_SEEK_SET);
    return ok;
}

bool ReadAll(GsfInput* input, std::vector<BYTE>* out) {
    gsf_off_t left = gsf_input_size(input);
    if (left < 0) return false;
    while (left > 0) {
        // A stream of 150000 bytes is read in pieces of 65536, 65536 and 18928 bytes.
        gsf_off_t chunk = std::min(left, kReadChunk);
        const guint8* data = gsf_input_read(input, static_cast<size_t>(chunk), nullptr);
        if (!data) return false;
        // The data pointer belongs to libgsf and may be reused by the next read, so each piece is
        // copied at once.
        out->insert(out->end(), data, data + chunk);
        left -= chunk;
    }
    return true;
}

}  // namespace

HRESULT ReadCompoundFile(const std::string& path, CompoundFileContents* out) {
    if (!out) return STG_E_INVALIDPOINTER;
    if (HRESULT hr = CheckReadablePath(path); FAILED(hr)) return hr;
    EnsureGsfInitialised();
    GError* raw = nullptr;
    GPtr<GsfInput> input(gsf_input_stdio_new(path.c_str(), &raw));
    ErrorPtr error(raw);
    if (!input) return FileErrorToStg(error.get(), false);
    if (!HasSignature(input.get())) return STG_E_INVALIDHEADER;

    // GLib expects a null error slot on entry; an earlier error is already owned by the smart
    // pointer.
    raw = nullptr;
    GPtr<GsfInfile> root(gsf_infile_msole_new(input.get(), &raw));
    error.reset(raw);
    if (!root) return STG_E_DOCFILECORRUPT;

    CompoundFileContents contents;
    int count = gsf_infile_num_children(root.get());
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(root.get(), i);
        GPtr<GsfInput> child(gsf_infile_child_by_index(root.get(), i));
        if (!name || !child) return STG_E_DOCFILECORRUPT;
        // libgsf can present a plain stream as an infile too, with -1 children. Testing for 0 or
        // more therefore also recognises an empty storage.
        if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0) {
            contents.hasSubStorages = true;
            continue;
        }
        CompoundFileStream stream{name, {}};
        if (!ReadAll(child.get(), &stream.bytes)) return STG_E_DOCFILECORRUPT;
        contents.streams.push_back(std::move(stream));
    }
    *out = std::move(contents);
    return S_OK;
}

HRESULT WriteCompoundFile(const std::string& path, const std::vector<CompoundFileStream>& streams) {
    if (HRESULT hr = CheckWritablePath(path); FAILED(hr)) return hr;
    EnsureGsfInitialised();
    GError* raw = nullptr;
    // The stdio sink writes to a temporary file beside the target and renames
    // it over the target on a clean close; after an error it drops it.
    GPtr<GsfOutput> sink(gsf_output_stdio_new(path.c_str(), &raw));
    ErrorPtr error(raw);
    if (!sink) return FileErrorToStg(error.get(), true);

    GPtr<GsfOutfile> root(gsf_outfile_msole_new(sink.get()));
    bool ok = root != nullptr;
    for (const auto& stream : streams) {
        if (!ok) break;
        GPtr<GsfOutput> child(gsf_outfile_new_child(root.get(), stream.name.c_str(), FALSE));
        // An empty stream skips the write but still exists in the file, because its child has been
        // created and is closed below.
        ok = child && (stream.bytes.empty() ||
                       gsf_output_write(child.get(), stream.bytes.size(), stream.bytes.data()));
        // The close stands left of && so that it runs even after a failed write, while the earlier
        // failure is still kept.
        if (child) ok = gsf_output_close(child.get()) && ok;
    }
    // The error must be set before the closes below, since a clean close would rename an
    // incomplete file over the target.
    if (!ok) gsf_output_set_error(sink.get(), 0, "compound file not written");
    if (root) ok = gsf_output_close(GSF_OUTPUT(root.get())) && ok;
    // Closing the sink performs the rename, so its result counts towards success; the test avoids
    // closing it a second time.
    if (!gsf_output_is_closed(sink.get())) ok = gsf_output_close(sink.get()) && ok;
    return ok ? S_OK : STG_E_WRITEFAULT;
}

}  // namespace vantaro

/*
 * Saves a playback position and its settings to a stream and restores them. Save packs data_
 * through Writer behind an 8-byte head of version and body length; Load checks that head, unpacks
 * the body through Reader and lets Plausible judge the values before they replace data_. Both must
 * handle the fields in the same order and widths, since nothing in the body names them.
 */
#include "platform/dshow/filters/dvd/DvdState.h"

#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/Uuids.h"

#include <array>

namespace vantaro {

namespace {

class Writer {
public:
    // Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
    // There is no bounds check, so what Save writes must fit bytes_.
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[n_++] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void U64(std::uint64_t v) {
        U32(static_cast<std::uint32_t>(v));
        U32(static_cast<std::uint32_t>(v >> 32));
    }
    const std::uint8_t* Data() const { return bytes_.data(); }
    std::size_t Size() const { return n_; }

private:
    std::array<std::uint8_t, 8 + DvdState::kLength> bytes_{};
    std::size_t n_ = 0;
};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint32_t U32() {
        std::uint32_t v = 0;
        // Stops at the end of the data; bytes that are not there count as zero.
        for (int i = 0; i < 4 && n_ < size_; ++i) v |= static_cast<std::uint32_t>(data_[n_++]) << (8 * i);
        return v;
    }
    std::uint64_t U64() {
        // The low half needs its own statement: within one expression the two U32 calls could run
        // in either order and swap the halves.
        std::uint64_t low = U32();
        return low | (static_cast<std::uint64_t>(U32()) << 32);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t n_ = 0;
};

// Reads exactly cb bytes; false when the stream ends first or fails.
bool ReadAll(IStream* stream, void* into, ULONG cb) {
    ULONG got = 0;
    HRESULT hr = stream->Read(into, cb, &got);
    return SUCCEEDED(hr) && got == cb;
}

// Range checks for values read from a stream. Title and chapter may be 0 except in the title
// domain, where both count from 1.
bool Plausible(const DvdStateData& d) {
    if (d.domain < DVD_DOMAIN_FirstPlay || d.domain > DVD_DOMAIN_Stop) return false;
    if (d.title > 99 || d.chapter > 999) return false;
    if (d.domain == DVD_DOMAIN_Title && (d.title < 1 || d.chapter < 1)) return false;
    // In 90 kHz ticks a day is 7,776,000,000, too large for 32 bits, hence the ULL.
    if (d.titleTime > 90000ULL * 60 * 60 * 24) return false;  // a day
    return d.audioStream <= 7 && d.subpictureStream <= 31 && d.subpictureShown <= 1 && d.parentalLevel >= 1 &&
           d.parentalLevel <= 8;
}

}  // namespace

HRESULT DvdState::GetDiscID(ULONGLONG* pullUniqueID) {
    if (!pullUniqueID) return E_POINTER;
    *pullUniqueID = data_.discId;
    return S_OK;
}

HRESULT DvdState::GetParentalLevel(ULONG* pulParentalLevel) {
    if (!pulParentalLevel) return E_POINTER;
    *pulParentalLevel = data_.parentalLevel;
    return S_OK;
}

HRESULT DvdState::GetClassID(CLSID* pClassID) {
    if (!pClassID) return E_POINTER;
    *pClassID = CLSID_DvdState;
    return S_OK;
}

HRESULT DvdState::Save(IStream* pStm, BOOL) {
    if (!pStm) return E_POINTER;
    Writer w;
    // The head takes 8 bytes and the fields after it 44; a field added here needs room in kLength
    // and a matching read in Load.
    w.U32(kVersion);
    w.U32(kLength);
    w.U64(data_.discId);
    w.U32(data_.domain);
    w.U32(data_.title);
    w.U32(data_.chapter);
    w.U64(data_.titleTime);
    w.U32(data_.audioStream);
    w.U32(data_.subpictureStream);
    w.U32(data_.subpictureShown);
    w.U32(data_.parentalLevel);
    ULONG written = 0;
    HRESULT hr = pStm->Write(w.Data(), static_cast<ULONG>(w.Size()), &written);
    if (FAILED(hr)) return hr;
    // A stream may report success yet take fewer bytes; that counts as a failure too.
    return written == w.Size() ? S_OK : STG_E_WRITEFAULT;
}

HRESULT DvdState::Load(IStream* pStm) {
    if (!pStm) return E_POINTER;
    std::uint8_t head[8];
    if (!ReadAll(pStm, head, sizeof head)) return VFW_E_DVD_STATE_CORRUPT;
    Reader h(head, sizeof head);
    const std::uint32_t version = h.U32();
    const std::uint32_t length = h.U32();
    if (version != kVersion) return VFW_E_DVD_STATE_WRONG_VERSION;
    // The length leaves out the head. A longer body is accepted, but only its first kLength bytes
    // are read.
    if (length < kLength || length > 4096) return VFW_E_DVD_STATE_CORRUPT;
    std::array<std::uint8_t, kLength> body{};
    if (!ReadAll(pStm, body.data(), kLength)) return VFW_E_DVD_STATE_CORRUPT;
    Reader r(body.data(), body.size());
    // Filled apart from data_, so that a failed load leaves the present state as it was.
    DvdStateData d;
    d.discId = r.U64();
    d.domain = r.U32();
    d.title = r.U32();
    d.chapter = r.U32();
    d.titleTime = r.U64();
    d.audioStream = r.U32();
    d.subpictureStream = r.U32();
    d.subpictureShown = r.U32();
    d.parentalLevel = r.U32();
    if (!Plausible(d)) return VFW_E_DVD_STATE_CORRUPT;
    data_ = d;
    return S_OK;
}

HRESULT DvdState::GetSizeMax(ULONGLONG* pcbSize) {
    if (!pcbSize) return E_POINTER;
    *pcbSize = 8 + kLength;
    return S_OK;
}

}  // namespace vantaro

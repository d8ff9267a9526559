// The DVD navigator's saved playback state (CLSID_DvdState): which volume, where
// on it (domain, title, chapter, title time) and the viewer's choices (audio and
// sub-picture stream, sub-pictures shown, parental level). It persists itself
// through IPersistStream so that a bookmark file can bring it back in another run.
//
// Stream layout, little-endian: version (4 bytes, now 1), the length of what
// follows (4 bytes), then the fields of DvdStateData in order. A later version
// may append fields (a longer length); Load reads what it knows and leaves the
// rest unread. Load refuses, and leaves the object as it was, data that is short,
// of another version, of an impossible length or with values out of range.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/PersistStream.h"
#include "platform/dshow/interfaces/DvdInterfaces.h"

#include <cstdint>

namespace vantaro {

struct DvdStateData {
    std::uint64_t discId = 0;
    std::uint32_t domain = DVD_DOMAIN_Title;  // DVD_DOMAIN
    std::uint32_t title = 1;                  // 1..99 in the title domain
    std::uint32_t chapter = 1;
    std::uint64_t titleTime = 0;              // 90 kHz ticks from the title's start
    std::uint32_t audioStream = 0;            // 0..7
    std::uint32_t subpictureStream = 0;       // 0..31
    std::uint32_t subpictureShown = 0;        // 0 or 1
    std::uint32_t parentalLevel = 8;          // 1..8
};

class DvdState : public ComObject<IDvdState, IPersistStream> {
public:
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::uint32_t kLength = 44;  // bytes of the version 1 fields

    DvdState() = default;
    explicit DvdState(const DvdStateData& data) : data_(data) {}
    const DvdStateData& Data() const { return data_; }

    // IDvdState
    HRESULT GetDiscID(ULONGLONG* pullUniqueID) override;
    HRESULT GetParentalLevel(ULONG* pulParentalLevel) override;
    // IPersistStream
    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override { return S_FALSE; }
    // VFW_E_DVD_STATE_WRONG_VERSION for another version, VFW_E_DVD_STATE_CORRUPT
    // for short or impossible data.
    HRESULT Load(IStream* pStm) override;
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
    HRESULT GetSizeMax(ULONGLONG* pcbSize) override;

private:
    DvdStateData data_;
};

}  // namespace vantaro

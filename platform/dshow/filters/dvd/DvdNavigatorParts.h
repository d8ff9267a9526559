// What the files of DvdNavigator share inside the filter: the open volume, an
// output stream, the queue sizes, the time conversions and what the title set's
// information files say. Not for other code.
#pragma once

#include "platform/dshow/filters/dvd/DvdCommand.h"
#include "platform/dshow/filters/dvd/DvdNavigator.h"
#include "platform/dshow/filters/dvd/DvdStreamAssembler.h"

#include "platform/dshow/interfaces/DvdSubpictureControl.h"
#include "platform/dshow/interfaces/Errors.h"
#include "platform/dshow/interfaces/EventCodes.h"
#include "platform/dshow/base/MediaType.h"
#include "platform/dshow/base/OutputPinBase.h"
#include "platform/dshow/base/SamplePool.h"
#include "platform/dshow/interfaces/Uuids.h"

extern "C" {
#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
}

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vantaro {
namespace dvdnav_parts {

inline constexpr std::size_t kVideoQueue = 24;
inline constexpr std::size_t kAudioQueue = 48;
inline constexpr std::size_t kSubpictureQueue = 16;
inline constexpr std::size_t kHardLimit = 1024;  // a full queue may grow to this while another starves
inline constexpr int kMaxReadErrors = 16;         // in a row, before playback gives up

inline REFERENCE_TIME To100ns(std::int64_t ticks90k) { return ticks90k * 1000 / 9; }
inline std::int64_t To90k(REFERENCE_TIME t) { return t * 9 / 1000; }

inline DVD_HMSF_TIMECODE ToHmsf(std::int64_t ticks90k, int fps) {
    if (ticks90k < 0) ticks90k = 0;
    const std::int64_t seconds = ticks90k / 90000;
    DVD_HMSF_TIMECODE tc;
    tc.bHours = static_cast<BYTE>(std::min<std::int64_t>(seconds / 3600, 255));
    tc.bMinutes = static_cast<BYTE>(seconds / 60 % 60);
    tc.bSeconds = static_cast<BYTE>(seconds % 60);
    tc.bFrames = static_cast<BYTE>(ticks90k % 90000 * fps / 90000);
    return tc;
}

inline ULONG TimeCodeFlags(int fps) { return fps == 25 ? DVD_TC_FLAG_25fps : DVD_TC_FLAG_30fps; }

inline std::int64_t FromHmsf(const DVD_HMSF_TIMECODE& tc, int fps) {
    return ((tc.bHours * 3600LL + tc.bMinutes * 60LL + tc.bSeconds) * 90000) + tc.bFrames * 90000LL / fps;
}

// The packed binary-coded time code of EC_DVD_CURRENT_TIME: digits from the
// top (hours units, hours tens, ...), frame tens in two bits, the rate code last.
inline LONG PackTimeCode(const DVD_HMSF_TIMECODE& tc, int fps) {
    auto digit = [](unsigned v, unsigned shift) { return static_cast<std::uint32_t>(v & 0xF) << shift; };
    std::uint32_t v = digit(tc.bHours % 10, 28) | digit(tc.bHours / 10, 24) | digit(tc.bMinutes % 10, 20) |
                      digit(tc.bMinutes / 10, 16) | digit(tc.bSeconds % 10, 12) | digit(tc.bSeconds / 10, 8) |
                      digit(tc.bFrames % 10, 4) | (static_cast<std::uint32_t>(tc.bFrames / 10 & 0x3) << 2) |
                      (fps == 25 ? 1u : 3u);
    return static_cast<LONG>(v);
}

inline LONG PackHmsf(const DVD_HMSF_TIMECODE& tc) {
    return static_cast<LONG>(static_cast<std::uint32_t>(tc.bHours) | static_cast<std::uint32_t>(tc.bMinutes) << 8 |
                             static_cast<std::uint32_t>(tc.bSeconds) << 16 |
                             static_cast<std::uint32_t>(tc.bFrames) << 24);
}

// The reading libraries' chatter (missing decryption, device names of image
// files, ...) is not for the user: failures reach callers as results.
inline void Quiet(void*, dvd_logger_level_t, const char*, va_list) {}
inline void QuietNav(void*, dvdnav_logger_level_t, const char*, va_list) {}
inline const dvd_logger_cb kQuietReader{Quiet};
inline const dvdnav_logger_cb kQuietNavigation{QuietNav};

struct VolumeFacts {
    std::uint64_t discId = 0;
    int width = 720, height = 576, fps = 25;
    int aspectNum = 4, aspectDen = 3;
    int audioFormat = 0;  // as the title set states it: 0 AC-3, 2/3 MPEG, 4 LPCM
    int channels = 2;
};

// What the information files say about the first title set, and the disc id
// (the first 8 bytes of the library's digest of the information files).
std::optional<VolumeFacts> ReadFacts(const std::string& path);

}  // namespace dvdnav_parts

struct DvdNavigator::Volume {
    ~Volume() {
        if (nav) dvdnav_close(nav);
    }
    dvdnav_t* nav = nullptr;
    std::string path;
    std::uint64_t discId = 0;
    int fps = 25;
};

struct DvdNavigator::Output {
    OutputPinBase* pin = nullptr;
    AM_MEDIA_TYPE type{};
    std::unique_ptr<SamplePool> pool;
    std::unique_ptr<DvdStreamAssembler> assembler;
    DvdStreamAssembler::Coding coding = DvdStreamAssembler::Coding::Mpeg2Video;
    bool first = true;
    const AM_MEDIA_TYPE* announce = nullptr;  // a new type the next sample carries
    ~Output() { FreeMediaType(type); }
};

}  // namespace vantaro

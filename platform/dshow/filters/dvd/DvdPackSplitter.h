// Splits one 2048-byte DVD pack (an MPEG-2 program stream pack) into the
// payloads of its PES packets, named by the stream they belong to: MPEG video,
// MPEG audio, and in private stream 1 the AC-3, LPCM and sub-picture streams.
// The payload starts after the PES header (and, in private stream 1, after the
// sub-stream number and the audio frame header DVDs put there). Packs that are
// not well formed are skipped as a whole; nothing reads past the pack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace vantaro {

struct DvdPayload {
    enum class Kind { Video, MpegAudio, Ac3, Lpcm, Subpicture };
    Kind kind = Kind::Video;
    int stream = 0;                      // 0-based number within its kind
    std::optional<std::int64_t> pts;     // 90 kHz, as the packet states it
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

inline constexpr std::size_t kDvdPackSize = 2048;

// Calls `out` for every payload in the pack, in order. False when the pack is
// not a program stream pack (a navigation pack is one, with no payloads we use).
bool SplitDvdPack(const std::uint8_t* pack, std::size_t size, const std::function<void(const DvdPayload&)>& out);

}  // namespace vantaro

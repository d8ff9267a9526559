/*
 * Walks one pack front to back and hands each playable payload to the callback. SplitDvdPack
 * checks the pack header, then steps from packet to packet by their stated lengths, and ReadPts
 * decodes a time stamp where a packet has one. Nothing is kept between calls, and payloads point
 * into the caller's buffer, so they last only as long as it does.
 */
#include "platform/dshow/filters/dvd/DvdPackSplitter.h"

namespace vantaro {

namespace {

// Joins the 33 bits spread over five bytes, leaving out the marker bit that ends the first, third
// and fifth. Bytes 21 00 05 BF 21 (hex) give 65536 + 24448 + 16 = 90000, one second.
std::int64_t ReadPts(const std::uint8_t* p) {
    return (static_cast<std::int64_t>(p[0] & 0x0E) << 29) | (static_cast<std::int64_t>(p[1]) << 22) |
           (static_cast<std::int64_t>(p[2] & 0xFE) << 14) | (static_cast<std::int64_t>(p[3]) << 7) | (p[4] >> 1);
}

}  // namespace

bool SplitDvdPack(const std::uint8_t* pack, std::size_t size, const std::function<void(const DvdPayload&)>& out) {
    if (size < 14 || pack[0] != 0 || pack[1] != 0 || pack[2] != 1 || pack[3] != 0xBA) return false;
    if ((pack[4] & 0xC0) != 0x40) return false;  // MPEG-2 packs only, as on every DVD
    std::size_t pos = 14 + (pack[13] & 0x07);
    while (pos + 6 <= size) {
        const std::uint8_t* p = pack + pos;
        if (p[0] != 0 || p[1] != 0 || p[2] != 1) break;
        const std::uint8_t id = p[3];
        const std::size_t length = (static_cast<std::size_t>(p[4]) << 8) | p[5];
        const std::size_t end = pos + 6 + length;
        // A length running past the pack ends the walk; payloads already handed out stand, and the
        // result is still true.
        if (end > size) break;
        // Moves on before the checks below, so that each continue goes to the next packet.
        pos = end;
        const bool video = id == 0xE0;
        const bool mpegAudio = id >= 0xC0 && id <= 0xC7;
        const bool private1 = id == 0xBD;
        if (!video && !mpegAudio && !private1) continue;  // system header, padding, private stream 2 (navigation)
        if (length < 3 || (p[6] & 0xC0) != 0x80) continue;
        const std::size_t headerLength = p[8];
        std::size_t body = 9 + headerLength;
        // Keeps the subtraction for left from wrapping, and the time stamp read inside the packet.
        // With length 20 and headerLength 5, body is 14 and left is 12.
        if (6 + length < body) continue;
        DvdPayload payload;
        if ((p[7] & 0x80) && headerLength >= 5) payload.pts = ReadPts(p + 9);
        const std::uint8_t* data = p + body;
        std::size_t left = 6 + length - body;
        if (video) {
            payload.kind = DvdPayload::Kind::Video;
        } else if (mpegAudio) {
            payload.kind = DvdPayload::Kind::MpegAudio;
            payload.stream = id - 0xC0;
        } else {
            if (left < 1) continue;
            const std::uint8_t sub = data[0];
            if (sub >= 0x20 && sub <= 0x3F) {
                payload.kind = DvdPayload::Kind::Subpicture;
                payload.stream = sub - 0x20;
                data += 1, left -= 1;
            } else if (sub >= 0x80 && sub <= 0x87) {
                if (left < 4) continue;  // number, frame count, first access unit
                payload.kind = DvdPayload::Kind::Ac3;
                payload.stream = sub - 0x80;
                data += 4, left -= 4;
            } else if (sub >= 0xA0 && sub <= 0xA7) {
                if (left < 4) continue;  // the 3-byte LPCM header stays: its decoder reads it
                payload.kind = DvdPayload::Kind::Lpcm;
                payload.stream = sub - 0xA0;
                data += 4, left -= 4;
            } else {
                continue;  // DTS and others: not played
            }
        }
        payload.data = data;
        payload.size = left;
        out(payload);
    }
    return true;
}

}  // namespace vantaro

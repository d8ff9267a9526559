/*
 * Maps a file name to a container and its two encoders by looking up the lower-cased extension in
 * a fixed table. The list of extensions is built from the same table, so a new row serves both.
 */
#include "platform/dshow/filters/writers/WriterProfile.h"

#include <algorithm>
#include <cctype>

namespace vantaro {

namespace {

struct Entry {
    const char* extension;
    ContainerProfile profile;
};

constexpr Entry kProfiles[] = {
    {".asf", {"asf", "wmv2", "wmav2"}},
    {".wmv", {"asf", "wmv2", "wmav2"}},
    {".mkv", {"matroska", "libvpx", "libopus"}},
    {".webm", {"webm", "libvpx-vp9", "libopus"}},
    {".mp4", {"mp4", "libx264", "aac"}},
};

}  // namespace

std::optional<ContainerProfile> ProfileForFile(std::string_view path) {
    std::size_t slash = path.find_last_of('/');
    // Cutting the directories off first keeps their dots out: "/a.b/clip" has no extension.
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return std::nullopt;
    // The dot stays, as in the table: "take.1.MP4" gives ".mp4".
    std::string extension(name.substr(dot));
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Entry& e : kProfiles)
        if (extension == e.extension) return e.profile;
    return std::nullopt;
}

std::string KnownExtensions() {
    std::string list;
    for (const Entry& e : kProfiles) list += (list.empty() ? "" : " ") + std::string(e.extension);
    return list;
}

}  // namespace vantaro

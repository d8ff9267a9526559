/*
 * Settles on the path of a DVD volume, from a given name or by searching. With a name,
 * FindDvdVolume tests it as a folder first, then as a file or block device; with none it asks
 * MountedDisc, which scans the mount table, and falls back to device nodes. Nothing found comes
 * back as nullopt, and the file tests take an error_code so that a path that cannot be examined
 * counts as absent and does not throw.
 */
#include "platform/dshow/filters/dvd/DvdVolume.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vantaro {

namespace {

namespace fs = std::filesystem;

bool HoldsVideoTs(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "VIDEO_TS" / "VIDEO_TS.IFO", ec) ||
           fs::is_regular_file(folder / "video_ts" / "video_ts.ifo", ec);
}

// /proc/mounts escapes blanks and a few other bytes as \ooo.
std::string Unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // "\040" is 4 × 8 = 32, a blank, so "/media/My\040Disc" becomes "/media/My Disc"; a
        // backslash without three octal digits after it is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            int v = 0;
            bool octal = true;
            for (std::size_t k = 1; k <= 3; ++k) {
                char c = field[i + k];
                if (c < '0' || c > '7') octal = false;
                v = v * 8 + (c - '0');
            }
            if (octal) {
                out += static_cast<char>(v);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::optional<std::string> MountedDisc() {
    std::ifstream mounts("/proc/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, where, type;
        if (!(fields >> device >> where >> type)) continue;
        if (type != "udf" && type != "iso9660") continue;
        // Unescaped only after the line is split at blanks; done earlier, a decoded blank would
        // break the field in two.
        fs::path folder = Unescape(where);
        if (HoldsVideoTs(folder)) return folder.string();
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> FindDvdVolume(const std::string& name) {
    std::error_code ec;
    if (name.empty()) {
        if (auto mounted = MountedDisc()) return mounted;
        for (const char* device : {"/dev/dvd", "/dev/sr0"})
            if (fs::exists(device, ec)) return std::string(device);
        return std::nullopt;
    }
    fs::path path = name;
    if (fs::is_directory(path, ec)) {
        if (HoldsVideoTs(path)) return path.string();
        // The VIDEO_TS folder itself: the volume is its parent.
        if (fs::is_regular_file(path / "VIDEO_TS.IFO", ec) || fs::is_regular_file(path / "video_ts.ifo", ec))
            return path.parent_path().string();
        return std::nullopt;
    }
    if (fs::is_regular_file(path, ec) || fs::is_block_file(path, ec)) return path.string();
    return std::nullopt;
}

}  // namespace vantaro

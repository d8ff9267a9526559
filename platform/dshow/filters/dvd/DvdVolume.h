// Where a DVD-Video volume is: a folder holding VIDEO_TS (or the VIDEO_TS folder
// itself), an image file, or a disc device. With no name given, the first
// mounted UDF or ISO 9660 file system holding VIDEO_TS (from /proc/mounts), else
// the first of /dev/dvd and /dev/sr0 that exists.
#pragma once

#include <optional>
#include <string>

namespace vantaro {

// The path to hand to the DVD reading library, or nothing when `name` (UTF-8;
// empty: find one) names no readable volume.
std::optional<std::string> FindDvdVolume(const std::string& name);

}  // namespace vantaro

// The raw picture formats a Video4Linux2 capture device offers (layout, frame
// size, frame intervals), asked of the device itself. Compressed formats and
// layouts the picture path cannot show are left out; a device that answers
// none of the questions gives an empty list.
#pragma once

#include "platform/dshow/filters/devices/VideoCaptureFormat.h"

#include <string>
#include <vector>

namespace vantaro {

std::vector<VideoCaptureFormat> V4l2Formats(const std::string& device);

}  // namespace vantaro

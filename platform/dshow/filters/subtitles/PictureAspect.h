// The shape of the picture a layer is stretched over: a layer source connected to a
// mixer's layer input asks the mixer what its main picture is, so that what it draws
// keeps its shape however wide the picture is shown. Controlling thread (the pins'
// types are read).
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <optional>

namespace vantaro {

// The display aspect (width over height) of the video connected to the filter that
// owns `layerInput`: its picture aspect ratio when the type gives one, else its size.
// None when that filter shows no video (yet).
std::optional<double> PictureAspectBeside(IPin* layerInput);

}  // namespace vantaro

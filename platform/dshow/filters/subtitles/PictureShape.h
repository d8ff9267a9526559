// The shape of the picture a layer is stretched over: a layer source connected to a
// mixer's layer input asks the mixer what its main picture is, so that what it draws
// keeps its shape however wide the picture is shown. Controlling thread (the pins'
// types are read).
#pragma once

#include "platform/dshow/interfaces/FilterInterfaces.h"

#include <optional>

namespace vantaro {

// How wide the video connected to the filter that owns `layerInput` is shown, as its
// width over its height: the shown proportions when the type gives them, else its
// size. None when that filter shows no video (yet).
std::optional<double> PictureShapeBeside(IPin* layerInput);

}  // namespace vantaro

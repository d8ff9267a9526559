// A form resource as parsed, before anything is created from it: one object with its
// properties in stored order and its nested objects.
#pragma once

#include "StreamValue.h"

#include <string>
#include <vector>

namespace vantaro {

struct TResourceProperty {
    std::string Name;  // possibly dotted: "Font.Name", "ColorControl.Brightness"
    TStreamValue Value;
    int Line = 0;
};

struct TResourceObject {
    std::string Name;
    std::string ClassName;
    int Line = 0;
    std::vector<TResourceProperty> Properties;
    std::vector<TResourceObject> Children;
};

}  // namespace vantaro

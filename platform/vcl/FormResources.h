// Form resources built into the program, by form class name, and reading a form
// from one. The build turns each app/*.vfm text file into a generated source that
// registers the text under the class name of its root object (see app/CMakeLists.txt).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantaro {

class TComponent;

// Keeps `text` (which must outlive the program, e.g. a string literal) under `className`.
void RegisterFormResource(const std::string& className, std::string_view text);
std::optional<std::string_view> FindFormResource(std::string_view className);

// Reads the resource registered for `className` into `Root`, whose class must be
// registered under that name. Exception when either is missing; EParserError or
// EReadError for a bad resource.
void ReadComponentResource(TComponent& Root, const std::string& className);

// Reads resource text into `Root`, registered as `className`; `source` names the text in
// error messages.
void ReadComponentResourceText(TComponent& Root, const std::string& className, std::string_view text,
                               const std::string& source);

}  // namespace vantaro
